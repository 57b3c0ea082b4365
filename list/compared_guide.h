// list/compared_guide.h - one guide's entries as a comparison of two releases sees them:
// who each entry is, and a hash of what it shows, found in one forward pass; its lines read
// back only when they are asked for.
//
// In a guide built from the Interrupt List an entry of the list is known by its key and
// product (`INT 21/AH=3Dh` and `DOS 2+`), its lines being those of all its parts, one after
// the other; its section lists are not compared, since they only list the entries. Every
// other record, and every record of another guide, is known by its path: the menu prompt
// and the item texts that lead to it, the last being its title.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "guide/entry_path.h"
#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "list/list_index.h"
#include "list/text_hash.h"

namespace list {

inline constexpr std::size_t kNoComparedEntry = static_cast<std::size_t>(-1);

/// The title as shown after its key: `DOS 2+ - "OPEN" - OPEN EXISTING FILE`.
std::string_view TitleAfterInterrupt(std::string_view title);

/// Who an entry is, in hashes. Two entries are one when their identities are equal; a
/// retitled one keeps its kin (the list's key, or the path of the list above it).
struct EntryIdentity {
  std::uint64_t identity = 0;
  std::uint64_t kin = 0;
  std::uint64_t title = 0;
};
/// An entry of the list: its key (interrupt and registers) and product.
EntryIdentity ListEntryIdentity(const ListIndex& index, std::size_t entry);
/// Any other record: its path, the menu prompt first (EntryPaths::PartsOf).
EntryIdentity PathIdentity(std::span<const std::string> path);

struct ComparedEntry {
  EntryIdentity identity;
  std::uint64_t lines = 0;      // the hash of its displayed lines, in order
  std::uint64_t see_alsos = 0;  // the hash of its see-also names, as displayed
  std::uint32_t line_count = 0;
  std::uint32_t record = 0;               // its first record (an entry of the list's Part 1)
  std::size_t list_entry = kNoListEntry;  // the ListIndex entry it is; none: known by its path
};

/// An entry as the report names it: `INT 21/AH=3Dh` and `DOS 2+ - "OPEN" - ...`, or the
/// path of the list above a record (`Contents > Weaving`) and its own item text.
struct EntryName {
  std::string key;
  std::string title;
};

class ComparedGuide {
 public:
  /// Reads the guide of `reader` and `map` forward once, record by record, as dump does, so
  /// a damaged guide ends with Fail() and the line dump would give; `reader` must not have
  /// been read forward before. Without `index` (or with an empty one) every record is known
  /// by its path; `index` must outlive the object. Holds 56 bytes per entry, and while it
  /// reads, 60 per part of the list's entries.
  ComparedGuide(guide::GuideReader& reader, const guide::GuideMap& map, const ListIndex* index);

  std::size_t entry_count() const { return entries_.size(); }
  /// In guide order: the order of their first records in the file.
  const ComparedEntry& entry(std::size_t at) const { return entries_[at]; }
  /// The list's index, or nullptr when every record is known by its path.
  const ListIndex* index() const { return index_; }
  const std::string& path() const { return reader_.path(); }

  /// Its key and title; a record known by its path has its path read again.
  EntryName NameOf(std::size_t at);
  /// The entry's records: its parts in order, or its one record.
  std::vector<std::uint32_t> RecordsOf(std::size_t at) const;
  /// Its see-also names as displayed, read again.
  std::vector<std::string> SeeAlsoNames(std::size_t at);
  /// Where line `line` (from 0) of entry `at` stands: its record, and its line (or item)
  /// there; a line past the last is past the last record's. For marking changed lines on
  /// the pages a reader shows. Reads the entry's records but its last.
  struct LinePlace {
    std::uint32_t record = 0;
    std::size_t line = 0;
  };
  LinePlace PlaceOf(std::size_t at, std::size_t line);
  /// The line of the whole entry that each of its records (RecordsOf) begins at; reads
  /// them but the last.
  std::vector<std::uint32_t> PartStarts(std::size_t at);
  /// Reads the record at `offset` through the guide's reader; damage ends with Fail().
  const guide::Record& Read(std::uint32_t offset);

 private:
  struct PartSlot {
    std::uint32_t record = 0;
    std::uint32_t slot = 0;  // the entry's first part's slot, plus the part's place among them
    std::uint32_t entry = 0;
  };
  struct PartHashes {
    LineSequenceHash lines;
    LineSequenceHash see_alsos;
  };

  void Hash(const guide::Record& record, PartHashes& hashes);
  void AddPathEntry(const guide::Record& record);

  guide::GuideReader& reader_;
  const guide::GuideMap& map_;
  const ListIndex* index_;
  guide::GuideReader path_reader_;  // the paths' lists, read out of order, keep reader_'s block
  guide::EntryPaths paths_;
  std::vector<ComparedEntry> entries_;
  guide::Record record_;
  std::string displayed_;
};

/// The displayed lines of one entry, read forward record by record: a long entry's lines,
/// a list's item texts; blank runs spelled out, ^ codes taken (no attributes).
class EntryLines {
 public:
  EntryLines(ComparedGuide& guide, std::size_t entry);
  /// The next line into `line`; false after the last.
  bool Next(std::string& line);

 private:
  ComparedGuide& guide_;
  std::vector<std::uint32_t> records_;
  std::size_t next_record_ = 0;
  std::size_t next_line_ = 0;
  const guide::Record* record_ = nullptr;
};

}  // namespace list
