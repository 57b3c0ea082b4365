// list/release_diff.h - what changed between two releases of a guide: each entry of the new
// one added, changed (with the lines that changed) or the same, and the old one's entries
// that are gone, for the diff verb and for readers that mark what is new.
//
// Entries are matched by who they are, never by where they stand. For the list's entries:
// the same key, product and title first; then the same key and the same lines (a retitled
// entry); then the same key and product, in guide order. For records known by their path:
// the same path first; then the same list above them and the same lines (retitled). What is
// left of the new guide is added, of the old one removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "list/compared_guide.h"
#include "list/line_diff.h"

namespace list {

enum class EntryStatus : std::uint8_t { kSame, kAdded, kChanged, kRemoved };

/// More lines than this in either text of a changed entry, and its lines are not compared
/// one by one: the whole text is one block. It bounds what one comparison holds (some 3 MB).
inline constexpr std::size_t kMostComparedLines = std::size_t{1} << 16;

struct EntryChange {
  EntryStatus status = EntryStatus::kSame;
  std::size_t entry = 0;                     // the new guide's; the old one's when removed
  std::size_t old_entry = kNoComparedEntry;  // kSame, kChanged: the old guide's entry it was
  bool retitled = false;
  bool see_alsos_changed = false;
  /// kChanged, when lines were asked for: where the lines differ (none when only the title
  /// or the see-alsos did).
  std::vector<LineBlock> blocks;
  std::size_t changed_lines = 0;  // the sum of ChangedLines() over the blocks
};

/// True when both guides are the list's: then its entries are known by their keys.
bool ComparedAsList(const ListIndex& old_index, const ListIndex& new_index);

class ReleaseDiff {
 public:
  /// Matches the entries of both guides from what they hold; reads no record. Holds 4 bytes
  /// per entry, and 24 per entry of each guide while it matches.
  ReleaseDiff(ComparedGuide& old_guide, ComparedGuide& new_guide);

  std::size_t added() const { return added_; }
  std::size_t changed() const { return changed_; }
  std::size_t removed() const { return removed_; }
  bool same() const { return added_ == 0 && changed_ == 0 && removed_ == 0; }

  /// The next entry: every entry of the new guide in guide order, then the old guide's
  /// removed ones in theirs; false after the last. With `lines`, a changed entry comes
  /// with its blocks, for which both of its texts are read again (one at a time).
  bool Next(EntryChange& change, bool lines);

 private:
  void Compare(EntryChange& change);
  std::vector<std::uint64_t> LineHashes(ComparedGuide& guide, std::size_t entry);

  ComparedGuide& old_guide_;
  ComparedGuide& new_guide_;
  std::vector<std::uint32_t> matches_;  // by new entry: the old entry it is, or kUnmatched
  std::vector<bool> old_matched_;
  std::size_t added_ = 0;
  std::size_t changed_ = 0;
  std::size_t removed_ = 0;
  std::size_t next_ = 0;  // new entries, then old ones
};

}  // namespace list
