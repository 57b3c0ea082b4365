// guide/text_rules.cc - TAB expansion and blank run coding.
#include "guide/text_rules.h"

#include <algorithm>
#include <cstring>

#include "guide/layout.h"

namespace guide {

namespace {

constexpr char kCodeMark = '^';

bool IsHexDigit(char byte) {
  return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

// Bytes of the ^ code at `at` and the columns it takes; a ^ that starts no code is one
// byte and one column.
void MeasureCode(std::string_view text, std::size_t at, std::size_t& bytes, std::size_t& columns) {
  bytes = 1;
  columns = 1;
  if (at + 1 >= text.size()) return;
  const char code = text[at + 1];
  switch (code) {
    case 'b':
    case 'B':
    case 'u':
    case 'U':
    case 'r':
    case 'R':
    case 'n':
    case 'N':
      bytes = 2;
      columns = 0;
      return;
    case '^': bytes = 2; return;
    case 'a':
    case 'A':
    case 'c':
    case 'C':
      if (at + 3 < text.size() && IsHexDigit(text[at + 2]) && IsHexDigit(text[at + 3])) {
        bytes = 4;
        columns = (code == 'a' || code == 'A') ? 0 : 1;
      }
      return;
    default: return;
  }
}

bool IsBlankOrTab(char byte) { return byte == ' ' || byte == '\t'; }

}  // namespace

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
  std::size_t column = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    // Plain bytes up to the next TAB or code, one column each.
    std::size_t plain = at;
    while (plain < text.size() && text[plain] != '\t' && text[plain] != kCodeMark) ++plain;
    out.append(text.data() + at, plain - at);
    column += plain - at;
    at = plain;
    if (at == text.size()) break;
    if (text[at] == '\t') {
      const std::size_t blanks = kTabWidth - column % kTabWidth;
      out.append(blanks, ' ');
      column += blanks;
      ++at;
    } else {
      std::size_t bytes = 0, columns = 0;
      MeasureCode(text, at, bytes, columns);
      out.append(text.data() + at, bytes);
      column += columns;
      at += bytes;
    }
  }
}

bool IsBlankLine(std::string_view text) { return std::all_of(text.begin(), text.end(), IsBlankOrTab); }

std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && IsBlankOrTab(text[first])) ++first;
  while (last > first && IsBlankOrTab(text[last - 1])) --last;
  return text.substr(first, last - first);
}

void AppendCoded(std::string& out, std::string_view text) {
  // Coding never makes text longer, so the room is made once and filled in place.
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char* put = out.data() + start;
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    if (*at != ' ') {
      *put++ = *at++;
      continue;
    }
    const char* run_end = at + 1;
    while (run_end < end && *run_end == ' ') ++run_end;
    std::size_t blanks = static_cast<std::size_t>(run_end - at);
    while (blanks >= layout::kShortestCodedRun) {
      const std::size_t piece = std::min(blanks, layout::kLongestCodedRun);
      *put++ = static_cast<char>(layout::kBlankRunMarker);
      *put++ = static_cast<char>(piece);
      blanks -= piece;
    }
    while (blanks-- > 0) *put++ = ' ';
    at = run_end;
  }
  out.resize(static_cast<std::size_t>(put - out.data()));
}

std::size_t CodedSize(std::string_view text) {
  std::size_t size = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t blank = text.find(' ', at);
    if (blank == std::string_view::npos) return size + text.size() - at;
    size += blank - at;
    std::size_t run_end = blank;
    while (run_end < text.size() && text[run_end] == ' ') ++run_end;
    std::size_t run = run_end - blank;
    while (run >= layout::kShortestCodedRun) {
      run -= std::min(run, layout::kLongestCodedRun);
      size += 2;
    }
    size += run;
    at = run_end;
  }
  return size;
}

std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& byte : shown)
    if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) byte = '?';
  return shown;
}

}  // namespace guide
