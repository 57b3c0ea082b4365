// guide/text_rules.cc - TAB expansion and blank run coding.
#include "guide/text_rules.h"

#include <algorithm>
#include <cstring>

#include "guide/display_text.h"
#include "guide/layout.h"

namespace guide {

namespace {

// The first run of blanks long enough to be coded in [at, end), or `end`. Any such run
// covers one of every kShortestCodedRun positions, so only those are looked at; text is
// mostly words and single blanks.
const char* FindCodedRun(const char* at, const char* end) {
  constexpr std::size_t kRun = layout::kShortestCodedRun;
  const auto size = static_cast<std::size_t>(end - at);
  std::size_t probe = kRun - 1;
  while (probe < size) {
    if (at[probe] != ' ') {
      probe += kRun;
      continue;
    }
    std::size_t first = probe;
    while (first > 0 && at[first - 1] == ' ') --first;
    std::size_t last = probe + 1;
    while (last < size && at[last] == ' ') ++last;
    if (last - first >= kRun) return at + first;
    probe = last + kRun;
  }
  return end;
}

// Columns are counted as the reader shows the text: TABs are found inside the plain runs,
// with memchr, since most lines hold few TABs and fewer codes. The expanded text goes to
// `sink` as sink.Text(bytes) and sink.Blanks(count), a TAB's blanks.
template <typename Sink>
class TabExpander {
 public:
  explicit TabExpander(Sink& sink) : sink_(sink) {}

  void Plain(std::string_view bytes) {
    while (const void* tab = std::memchr(bytes.data(), '\t', bytes.size())) {
      const auto before = static_cast<std::size_t>(static_cast<const char*>(tab) - bytes.data());
      sink_.Text(bytes.substr(0, before));
      column_ += before;
      const std::size_t blanks = kTabWidth - column_ % kTabWidth;
      sink_.Blanks(blanks);
      column_ += blanks;
      bytes.remove_prefix(before + 1);
    }
    sink_.Text(bytes);
    column_ += bytes.size();
  }
  void Code(DisplayCode, std::uint8_t, std::string_view raw) { sink_.Text(raw); }
  void Character(char, std::string_view raw) {
    sink_.Text(raw);
    ++column_;
  }

 private:
  Sink& sink_;
  std::size_t column_ = 0;
};

// The expanded text as a string.
class ExpandedText {
 public:
  explicit ExpandedText(std::string& out) : out_(out) {}
  void Text(std::string_view bytes) { out_.append(bytes); }
  void Blanks(std::size_t count) { out_.append(count, ' '); }

 private:
  std::string& out_;
};

}  // namespace

bool IsBlankOrTab(char byte) { return byte == ' ' || byte == '\t'; }

std::string ExpandTabs(std::string_view text) {
  std::string out;
  ExpandTabsInto(out, text);
  return out;
}

void ExpandTabsInto(std::string& out, std::string_view text) {
  out.clear();
  if (text.find('\t') == std::string_view::npos) {
    out.assign(text);
    return;
  }
  out.reserve(text.size() + kTabWidth);
  ExpandedText expanded(out);
  TabExpander expander(expanded);
  VisitDisplayText(text, expander);
}

bool IsBlankLine(std::string_view text) { return std::all_of(text.begin(), text.end(), IsBlankOrTab); }

std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsBlankOrTab(text[first])) ++first;
  while (last > first && IsBlankOrTab(text[last - 1])) --last;
  return text.substr(first, last - first);
}

namespace {

// Walks `text` as the coder sees it: `literal` gets every stretch that stays as it is,
// `coded` every piece of a blank run that becomes 0xFF + count.
template <typename Literal, typename Coded>
void WalkBlankRuns(std::string_view text, Literal literal, Coded coded) {
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    const char* run = FindCodedRun(at, end);
    literal(at, static_cast<std::size_t>(run - at));
    if (run == end) break;
    const char* run_end = run + layout::kShortestCodedRun;
    while (run_end < end && *run_end == ' ') ++run_end;
    std::size_t blanks = static_cast<std::size_t>(run_end - run);
    while (blanks >= layout::kShortestCodedRun) {
      const std::size_t piece = std::min(blanks, layout::kLongestCodedRun);
      coded(piece);
      blanks -= piece;
    }
    literal(run_end - blanks, blanks);  // a remainder of 1 or 2 blanks
    at = run_end;
  }
}

}  // namespace

namespace {

// Codes the pieces of an expanded line as they come: blanks that may still grow into a
// run wait in `pending_` until the next byte that is no blank, so a run that a TAB starts
// and the text continues is coded as one, exactly as CodeInto() codes the whole line.
class LineCoder {
 public:
  explicit LineCoder(char* out) : put_(out) {}

  void Blanks(std::size_t count) { pending_ += count; }
  void Text(std::string_view bytes) {
    std::size_t first = 0;
    while (first < bytes.size() && bytes[first] == ' ') ++first;
    pending_ += first;
    if (first == bytes.size()) return;
    FlushBlanks();
    std::size_t last = bytes.size();
    while (bytes[last - 1] == ' ') --last;
    put_ += CodeInto(put_, bytes.substr(first, last - first));
    pending_ = bytes.size() - last;
  }
  void FlushBlanks() {
    std::size_t blanks = pending_;
    pending_ = 0;
    while (blanks >= layout::kShortestCodedRun) {
      const std::size_t piece = std::min(blanks, layout::kLongestCodedRun);
      *put_++ = static_cast<char>(layout::kBlankRunMarker);
      *put_++ = static_cast<char>(piece);
      blanks -= piece;
    }
    for (; blanks > 0; --blanks) *put_++ = ' ';  // a remainder of 1 or 2
  }
  char* end() const { return put_; }

 private:
  char* put_;
  std::size_t pending_ = 0;
};

}  // namespace

std::size_t StoredLineRoom(std::string_view text) { return text.size() * kTabWidth; }

std::size_t CodeStoredLine(char* out, std::string_view text) {
  if (std::memchr(text.data(), '\t', text.size()) == nullptr) return CodeInto(out, text);
  LineCoder coder(out);
  TabExpander expander(coder);
  VisitDisplayText(text, expander);
  coder.FlushBlanks();
  return static_cast<std::size_t>(coder.end() - out);
}

std::size_t CodeInto(char* out, std::string_view text) {
  char* put = out;
  WalkBlankRuns(
      text,
      [&put](const char* bytes, std::size_t size) {
        std::memcpy(put, bytes, size);
        put += size;
      },
      [&put](std::size_t piece) {
        *put++ = static_cast<char>(layout::kBlankRunMarker);
        *put++ = static_cast<char>(piece);
      });
  return static_cast<std::size_t>(put - out);
}

void AppendCoded(std::string& out, std::string_view text) {
  // Coding never makes text longer, so the room is made once and filled in place.
  const std::size_t start = out.size();
  out.resize(start + text.size());
  out.resize(start + CodeInto(out.data() + start, text));
}

std::size_t CodedSize(std::string_view text) {
  std::size_t size = 0;
  WalkBlankRuns(
      text, [&size](const char*, std::size_t literal) { size += literal; },
      [&size](std::size_t) { size += 2; });
  return size;
}

}  // namespace guide
