// guide/guide_search.cc - searching the displayed text, record by record.
//
// Records are only ever read forward: the reader's block serves a forward walk from
// memory, while a step backward refills it. So a search backward walks forward too,
// remembering the last record that matched.
#include "guide/guide_search.h"

#include <cstring>

#include "guide/byte_file.h"
#include "guide/display_text.h"
#include "guide/entry_path.h"
#include "guide/error.h"
#include "guide/names.h"
#include "guide/text_rules.h"
#include "textfile/ascii.h"
#include "textfile/code_page_437.h"

namespace guide {

namespace {

// Stands for no record: Load() sets loaded_ to it while no record is held. One less serves as a
// line number past the end of what a record holds.
constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);

bool Before(const TextPlace& a, const TextPlace& b) {
  if (a.record != b.record) return a.record < b.record;
  if (a.line != b.line) return a.line < b.line;
  return a.column < b.column;
}

}  // namespace

// borders_[n] is the length of the longest proper start of the text that also ends its first n + 1
// bytes, so "abab" gives 0, 0, 1, 2. Scan() falls back through these lengths after a mismatch.
TextMatcher::TextMatcher(std::string_view text, bool ignore_case)
    : text_(text), ignore_case_(ignore_case), borders_(text.size(), 0) {
  // Folding has to come first: first_ and the borders are taken from the folded bytes, which
  // Scan() compares with folded line bytes.
  if (ignore_case_)
    for (char& byte : text_) byte = FoldedByte(byte);
  if (!text_.empty()) {
    first_ = first_capital_ = text_[0];
    if (ignore_case_) first_capital_ = textfile::AsciiUpper(first_);
  }
  for (std::size_t end = 1, border = 0; end < text_.size(); ++end) {
    while (border > 0 && text_[end] != text_[border]) border = borders_[border - 1];
    if (text_[end] == text_[border]) ++border;
    borders_[end] = border;
  }
}

// An empty text gives npos, since Scan() returns at once for it; callers that want it to match
// every line test empty() themselves.
std::size_t TextMatcher::Find(std::string_view displayed, std::size_t from) const {
  std::size_t first = std::string_view::npos;
  if (from > displayed.size()) return first;
  Scan(displayed, from, false, [&first](std::size_t column) {
    first = column;
    return false;
  });
  return first;
}

std::size_t TextMatcher::NextStart(std::string_view displayed, std::size_t at) const {
  // Both are equal when case counts or the text begins with a byte that has no capital, so one
  // memchr does. Scan() calls this only with `at` inside the line.
  if (first_ == first_capital_) {
    const void* found = std::memchr(displayed.data() + at, first_, displayed.size() - at);
    return found == nullptr ? std::string_view::npos
                            : static_cast<std::size_t>(static_cast<const char*>(found) - displayed.data());
  }
  // The line is not folded here, so both cases of the first byte are tried.
  for (; at < displayed.size(); ++at)
    if (displayed[at] == first_ || displayed[at] == first_capital_) return at;
  return std::string_view::npos;
}

// Matches do not overlap here: "aa" in "aaaa" is marked at 0 and 2, while ForEachMatch() reports
// 0, 1 and 2.
std::vector<std::size_t> TextMatcher::Marks(std::string_view displayed) const {
  std::vector<std::size_t> columns;
  Scan(displayed, 0, false, [&columns](std::size_t column) {
    columns.push_back(column);
    return true;
  });
  return columns;
}

bool GuideSearch::Load(std::size_t index) {
  if (loaded_ == index) return true;
  // ReadAt() is about to write into record_, so the old index must not stay valid if the read
  // fails.
  loaded_ = kNowhere;
  std::string damage;
  if (index >= map_.records().size() || !reader_.ReadAt(map_.records()[index].offset, record_, damage)) {
    // Only the first damage is kept; an index past the last record fails without any.
    if (damage_.empty()) damage_ = damage;
    return false;
  }
  const bool list = record_.type == RecordType::kShortEntry;
  const std::size_t count = list ? record_.items.size() : record_.lines.size();
  lines_.resize(count);  // the strings kept keep their room
  for (std::size_t line = 0; line < count; ++line)
    DisplayedTextInto(lines_[line], list ? record_.items[line].text : record_.lines[line]);
  loaded_ = index;
  return true;
}

bool GuideSearch::MatchIn(const TextMatcher& matcher, std::size_t index, std::size_t line, std::size_t column,
                          bool last_before, TextPlace& found) {
  if (!Load(index)) return false;
  if (!last_before) {
    for (std::size_t at = line; at < lines_.size(); ++at) {
      // The column limits only the starting line; later lines are searched from their beginning.
      const std::size_t match = matcher.Find(lines_[at], at == line ? column : 0);
      if (match == std::string_view::npos) continue;
      found = {index, at, match};
      return true;
    }
    return false;
  }
  bool any = false;
  // Walks forward and overwrites `found` at each match, so the last one before the limit remains:
  // with matches at 2, 5 and 9 and column 9 on the limiting line, 5 is left.
  for (std::size_t at = 0; at < lines_.size() && at <= line; ++at) {
    matcher.ForEachMatch(lines_[at], [&](std::size_t match) {
      // Ends this line's scan only; matches come left to right, so the rest lie beyond the limit
      // too.
      if (at == line && match >= column) return false;
      found = {index, at, match};
      any = true;
      return true;
    });
  }
  return any;
}

bool GuideSearch::Next(const TextMatcher& matcher, const TextPlace& from, bool at_from, TextPlace& found,
                       bool& wrapped) {
  wrapped = false;
  const std::size_t count = map_.records().size();
  if (count == 0 || matcher.empty()) return false;
  TextPlace start = from;
  if (start.record >= count) start = {};
  // One column on, not one match length, so an overlapping match is still found: "aa" in "aaa"
  // after column 0 gives 1.
  if (!at_from) ++start.column;
  if (MatchIn(matcher, start.record, start.line, start.column, false, found)) return true;
  for (std::size_t index = start.record + 1; index < count; ++index)
    if (MatchIn(matcher, index, 0, 0, false, found)) return true;
  wrapped = true;
  for (std::size_t index = 0; index < start.record; ++index)
    if (MatchIn(matcher, index, 0, 0, false, found)) return true;
  // The starting record comes last, for the part before `start`. Without `at_from`, `start` is one
  // column past `from`, so a guide's sole match is found again at `from` itself.
  return MatchIn(matcher, start.record, 0, 0, false, found) && Before(found, start);
}

bool GuideSearch::Previous(const TextMatcher& matcher, const TextPlace& from, TextPlace& found,
                           bool& wrapped) {
  wrapped = false;
  const std::size_t count = map_.records().size();
  if (count == 0 || matcher.empty()) return false;
  const TextPlace start = from.record < count ? from : TextPlace{};
  // The last match of the last record before `start` that holds one; then, round the end,
  // the last after it.
  auto last_in = [&](std::size_t first, std::size_t end) {
    std::size_t last = kNowhere;
    TextPlace ignored;
    // A forward search is enough to tell whether a record matches; its last match is looked up
    // once the record is chosen.
    for (std::size_t index = first; index < end; ++index)
      if (MatchIn(matcher, index, 0, 0, false, ignored)) last = index;
    return last;
  };
  if (MatchIn(matcher, start.record, start.line, start.column, true, found)) return true;
  std::size_t last = last_in(0, start.record);
  if (last == kNowhere) {
    wrapped = true;
    last = last_in(start.record + 1, count);
  }
  // No line reaches this number, so the column test never applies and the record's last match is
  // taken.
  if (last != kNowhere) return MatchIn(matcher, last, kNowhere - 1, 0, true, found);
  wrapped = true;
  // Only a match strictly after `start` counts, so a sole match at `start` gives false, unlike in
  // Next(). `found` may have been written even then.
  return MatchIn(matcher, start.record, kNowhere - 1, 0, true, found) && Before(start, found);
}

bool SearchGuide(const std::string& path, std::string_view text, bool ignore_case, bool utf8) {
  GuideReader reader(path);
  const GuideMap map(reader);
  // The paths read lists out of order: a reader of their own keeps the search's block.
  GuideReader path_reader(path);
  EntryPaths paths(path_reader, map);
  GuideSearch search(reader, map);
  const TextMatcher matcher(text, ignore_case);
  StandardOutput out;
  bool matched = false;
  std::string line;
  search.ForEachMatchingRecord(matcher, [&](const Record& record, std::size_t, std::string_view displayed) {
    matched = true;
    line = textfile::cp437::Shown(paths.PathOf(record.links), utf8);
    line += ": ";
    line += textfile::cp437::Shown(TrimBlanks(displayed), utf8);
    out.Line(line);
  });
  // Has to precede Fail(), so that the matches found before the damage are still printed.
  out.Flush();
  const std::string& damage = search.damage().empty() ? map.first_damage() : search.damage();
  if (!damage.empty()) Fail(path, 0, damage);
  return matched;
}

}  // namespace guide
