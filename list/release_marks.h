// list/release_marks.h - what is new in a guide since an older release, as a reader marks
// it: which entries were added or changed, which lines of theirs changed, and which of the
// old release's entries are gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "guide/guide_map.h"
#include "list/list_index.h"
#include "list/release_diff.h"

namespace list {

/// An entry the readers list as added, changed or removed: its first record (the old
/// guide's when removed), its key and title as the diff verb names them.
struct MarkedEntry {
  std::uint32_t record = 0;
  EntryStatus status = EntryStatus::kSame;
  std::string key;    // code page 437: `INT 21/AH=3Dh`, or empty
  std::string title;  // code page 437
  std::size_t changed_lines = 0;
  /// The old guide's records of the entry as it was (a changed or removed one); none for an
  /// added one.
  std::vector<std::uint32_t> old_records;
};

class ReleaseMarks {
 public:
  /// Nothing marked.
  ReleaseMarks() = default;
  /// Compares the guide at `old_path` with the one at `new_path`, which `new_map` and
  /// `new_index` (empty for a guide that is not the list) were read from, as the diff verb
  /// does; a damaged guide ends with Fail(). Holds one record offset and a few words per
  /// entry marked, and 8 bytes per changed line.
  ReleaseMarks(const std::string& old_path, const std::string& new_path, const guide::GuideMap& new_map,
               const ListIndex& new_index);

  const std::string& old_path() const { return old_path_; }
  /// The old release as a reader names it, for "New since ...": its guide's title, or
  /// its file's name where that title is the new guide's too (code page 437).
  const std::string& old_title() const { return old_title_; }
  /// Added and changed entries of the new guide, in its order; then the removed ones.
  const std::vector<MarkedEntry>& entries() const { return entries_; }
  std::size_t count(EntryStatus status) const;

  /// The status of the entry whose records hold `record` (kSame for one not marked).
  EntryStatus StatusOf(std::uint32_t record) const;
  /// True when line `line` of the record at `record` is new or changed since the old release.
  bool LineChanged(std::uint32_t record, std::size_t line) const;

 private:
  std::string old_path_;
  std::string old_title_;
  std::vector<MarkedEntry> entries_;
  std::vector<std::pair<std::uint32_t, EntryStatus>> statuses_;  // by record
  std::vector<std::pair<std::uint32_t, std::uint32_t>> lines_;   // (record, line), sorted
};

}  // namespace list
