// guide/guide_search.h - a guide's text searched as it is displayed: the ^ codes read and
// blank runs spelled out, one line (or list item) at a time. The viewer's "/" and the
// search verb share it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "guide/names.h"

namespace guide {

/// Finds a text in displayed lines; `ignore_case` folds ASCII letters only, as code page
/// 437's other letters have no one case rule. Every call is one pass over the line, linear
/// in its length however many matches it holds.
class TextMatcher {
 public:
  TextMatcher(std::string_view text, bool ignore_case);

  /// The column of the first match in `displayed` at or after `from`, or npos.
  std::size_t Find(std::string_view displayed, std::size_t from = 0) const;
  /// The columns of the matches a display marks in `displayed`: left to right, each after
  /// the end of the one before.
  std::vector<std::size_t> Marks(std::string_view displayed) const;
  /// Calls found(column) for every match in `displayed`, left to right, overlapping ones
  /// included, until it returns false.
  template <typename Found>
  void ForEachMatch(std::string_view displayed, Found&& found) const {
    Scan(displayed, 0, true, found);
  }
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }

 private:
  // The matches from `from` on, as Knuth, Morris and Pratt find them: after a mismatch the
  // text falls back to its longest border that still matches, so the line is never read
  // again. `overlapping` false starts the next match after the end of the last.
  template <typename Found>
  void Scan(std::string_view displayed, std::size_t from, bool overlapping, Found&& found) const {
    const std::size_t size = text_.size();
    if (size == 0) return;
    std::size_t matched = 0;
    for (std::size_t at = from; at < displayed.size(); ++at) {
      if (matched == 0 && (at = NextStart(displayed, at)) == std::string_view::npos) return;
      const char byte = ignore_case_ ? FoldedByte(displayed[at]) : displayed[at];
      while (matched > 0 && text_[matched] != byte) matched = borders_[matched - 1];
      if (text_[matched] == byte) ++matched;
      if (matched < size) continue;
      if (!found(at + 1 - size)) return;
      matched = overlapping ? borders_[size - 1] : 0;
    }
  }

  // Where a match can begin at or after `at`: a fast skip over the bytes between matches.
  std::size_t NextStart(std::string_view displayed, std::size_t at) const;

  std::string text_;  // folded when ignore_case_
  bool ignore_case_;
  char first_ = 0, first_capital_ = 0;  // the bytes a match begins with (the same when not folded)
  // For each length of the text's start, the longest shorter start that also ends it.
  std::vector<std::size_t> borders_;
};

/// A place in the guide: a record (its index in GuideMap::records()), a line of a long
/// entry or an item of a list, and a column of the displayed text.
struct TextPlace {
  std::size_t record = 0;
  std::size_t line = 0;
  std::size_t column = 0;
  bool operator==(const TextPlace&) const = default;
};

/// Walks the mapped records, reading one at a time; a record that cannot be read is
/// passed over, and its damage kept.
class GuideSearch {
 public:
  GuideSearch(GuideReader& reader, const GuideMap& map) : reader_(reader), map_(map) {}

  /// The first match after `from` (or at it, with `at_from`), going on past the last
  /// record from the first; false when the guide holds none. `wrapped`: it went round.
  bool Next(const TextMatcher& matcher, const TextPlace& from, bool at_from, TextPlace& found, bool& wrapped);
  /// The last match before `from`, going on past the first record from the last.
  bool Previous(const TextMatcher& matcher, const TextPlace& from, TextPlace& found, bool& wrapped);

  /// Calls found(const Record&, std::size_t line, std::string_view displayed) once for
  /// every record that holds a match, at its first matching line, in guide order. An
  /// empty text matches every line, as grep's does.
  template <typename Found>
  void ForEachMatchingRecord(const TextMatcher& matcher, Found&& found) {
    for (std::size_t record = 0; record < map_.records().size(); ++record) {
      if (!Load(record)) continue;
      for (std::size_t line = 0; line < lines_.size(); ++line) {
        if (!matcher.empty() && matcher.Find(lines_[line]) == std::string_view::npos) continue;
        found(record_, line, std::string_view(lines_[line]));
        break;
      }
    }
  }

  /// The first damage met, empty when every record read.
  const std::string& damage() const { return damage_; }

 private:
  // Reads record `index`: its lines or items as displayed into lines_. False when it
  // cannot be read.
  bool Load(std::size_t index);
  // The first match in record `index` at or after (line, column), or before it when
  // `last_before`: the last one that starts before (line, column).
  bool MatchIn(const TextMatcher& matcher, std::size_t index, std::size_t line, std::size_t column,
               bool last_before, TextPlace& found);

  GuideReader& reader_;
  const GuideMap& map_;
  Record record_;
  std::vector<std::string> lines_;
  std::size_t loaded_ = static_cast<std::size_t>(-1);
  std::string damage_;
};

/// The search verb: prints, for every record of the guide at `path` that holds `text`,
/// its path and the first matching line ("PATH: LINE"), in UTF-8 or else in ASCII.
/// True when anything matched. Damage ends with Fail() after what was found is printed.
bool SearchGuide(const std::string& path, std::string_view text, bool ignore_case, bool utf8);

}  // namespace guide
