// list/list_index.h - the Interrupt List's guide as entries, keys and tables: built from
// the guide alone when it opens, it turns the list's own references into links.
//
// An entry of the list is an item of a section list whose title reads `INT 21 - ...`
// (or `INT 21h - ...`, or `INT 21` with the rest of the title on the entry's first line),
// with the long entries under it: the item's own and those of the items that follow as
// `<title> (Part 2)`, `(Part 3)`, ... Its key is its interrupt and the registers its first
// lines set (`AH = 3Dh`, `AH = E2h subfn 0Ah`), up to the first line that does not begin
// with a blank or sets a register again. Its product is the title's field after the
// interrupt (`DOS 2+`). Its tables are the lines holding `(Table NNNNN)`. A guide in which
// such titles lead to no more than half of the long entries that list items lead to is
// not the list: its index is empty, and nothing in it is a link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "guide/layout.h"
#include "list/list_key.h"
#include "list/list_reference.h"

namespace list {

inline constexpr std::size_t kNoListEntry = static_cast<std::size_t>(-1);

/// Where a reference leads.
struct ListTarget {
  std::uint32_t record = guide::layout::kNoOffset;  // the long entry record to open
  std::uint16_t line = 0;                           // its line to show first: 0, or a table's heading
  std::size_t entry = kNoListEntry;                 // ListIndex::entry()
  std::size_t table = kNoListEntry;                 // ListIndex::table(), for a table reference
  std::size_t others = 0;                           // further entries (or tables) that match as well
};

/// A link in one displayed line: columns [begin, end), one column per displayed byte.
struct ListLink {
  std::size_t begin = 0;
  std::size_t end = 0;
  ListTarget target;
};

/// One entry of the list, in guide order.
struct ListEntry {
  std::uint32_t record = guide::layout::kNoOffset;  // its first long entry (Part 1)
  std::uint32_t list = guide::layout::kNoOffset;    // the section list whose item leads to it
  std::uint16_t item = 0;                           // that item's index
  std::uint8_t interrupt = 0;
  std::uint8_t title_start = 0;  // the size of its `INT 21` or `INT 21h`
  std::uint16_t ordinal = 1;     // 1, 2, ... among the entries of its interrupt and PageKey
  // Where the index keeps the rest (ListIndex::Title(), Registers(), Parts(), Tables()).
  std::uint32_t title_at = 0;
  std::uint16_t title_size = 0;
  std::uint8_t register_count = 0;
  std::uint32_t first_register = 0;
  std::uint32_t first_part = 0;
  std::uint16_t part_count = 0;
  std::uint32_t first_table = 0;
  std::uint32_t table_count = 0;
  // Its product's words, folded: all of them, and the first alone (0: none).
  std::uint64_t product_name = 0;
  std::uint64_t product_word = 0;
};

/// A long entry record of an entry: Part 1 is the entry's own.
struct ListPart {
  std::uint32_t record = guide::layout::kNoOffset;
  std::uint32_t entry = 0;
  std::uint16_t number = 1;
};

/// A `(Table NNNNN)` heading: the table's number and the line that holds it.
struct ListTable {
  std::uint32_t number = 0;
  std::uint32_t record = guide::layout::kNoOffset;  // the long entry record (a part of `entry`)
  std::uint16_t line = 0;
  std::uint32_t entry = 0;
};

/// A section list: the list of one interrupt's entries, or a continuation of it.
struct ListSection {
  std::uint32_t record = guide::layout::kNoOffset;
  std::uint8_t interrupt = 0;
  std::uint16_t ordinal = 1;  // 1 for the interrupt's first section, 2 for its continuation...
};

class ListIndex {
 public:
  /// An empty index: nothing is the list's.
  ListIndex() = default;
  /// Reads the lists and the list's long entries of `map`'s guide once, each record at
  /// most once. A record that cannot be read is left out (damage() says which first).
  /// Holds about 80 bytes per entry besides its title (at most 255 bytes) and 20 per
  /// table: some 1.2 MB for the real list.
  ListIndex(guide::GuideReader& reader, const guide::GuideMap& map);

  bool empty() const { return entries_.empty(); }
  /// The first record the index could not read; empty when none.
  const std::string& damage() const { return damage_; }

  std::size_t entry_count() const { return entries_.size(); }
  const ListEntry& entry(std::size_t at) const { return entries_[at]; }
  /// The entry's title line as displayed: `INT 21 - DOS 2+ - "OPEN" - OPEN EXISTING FILE`.
  std::string_view Title(std::size_t entry) const;
  std::span<const ListRegister> Registers(std::size_t entry) const;
  /// Its long entry records, Part 1 first.
  std::span<const ListPart> Parts(std::size_t entry) const;
  /// Its table headings in reading order: by record offset, then line.
  std::span<const ListTable> Tables(std::size_t entry) const;
  /// The first of its table headings at `line` of its part `record`; null for none.
  const ListTable* TableAt(std::size_t entry, std::uint32_t record, std::size_t line) const;

  std::size_t table_count() const { return tables_.size(); }
  const ListTable& table(std::size_t at) const { return tables_[at]; }
  /// The section lists in guide order.
  const std::vector<ListSection>& sections() const { return sections_; }

  /// The part of the list held by a long entry record, or nullptr.
  const ListPart* PartAt(std::uint32_t record) const;
  /// The section list that is this record, or nullptr.
  const ListSection* SectionAt(std::uint32_t record) const;

  /// The title's field after the interrupt, which names the product: `DOS 2+`,
  /// `Novell NetWare`; empty when the title has none.
  std::string_view Product(std::size_t entry) const;

  /// `INT 21/AH=3Dh`, `INT 21/AH=E2h/SF=0Ah`, `INT 08`: the entry as a see-also names it.
  std::string ReferenceText(std::size_t entry) const;
  /// `21/3D`, `21/E2/0A`, `2F/1116`: the short form a user types.
  std::string ShortReference(std::size_t entry) const;
  /// The title with the registers after the interrupt:
  /// `INT 21/AH=3Dh - DOS 2+ - "OPEN" - OPEN EXISTING FILE`.
  std::string KeyedTitle(std::size_t entry) const;
  /// `AH=3Dh`, `AX=4301h/BX=0000h`, `AH=E2h/SF=0Ah`: the registers alone, as a list's key
  /// column shows them; empty for an entry without registers.
  std::string KeyText(std::size_t entry) const;
  /// A name for the entry, unique within its interrupt and safe in any file name:
  /// `3D` (AH=3Dh), `4301` (AX=4301h), `E2-SF0A`, `AL01`, `entry` (no registers), and
  /// `-2`, `-3`, ... added for the later entries of the same registers.
  std::string PageKey(std::size_t entry) const;
  /// `t01402`: the anchor of a table's heading line.
  static std::string TableAnchor(std::uint32_t number);

  /// The entry that a long entry record is a part of, or kNoListEntry.
  std::size_t EntryAt(std::uint32_t record) const;
  /// The entry that item `item` of the section list `list` leads to, or kNoListEntry.
  std::size_t EntryOfItem(std::uint32_t list, std::uint16_t item) const;

  /// The links in one displayed line of the long entry record `record`: the items of a
  /// `SeeAlso:` line and the `#NNNNN` table references, in column order. Appends to
  /// `links`; adds none for a record that is no entry of the list.
  void LinksIn(std::uint32_t record, std::string_view displayed, std::vector<ListLink>& links) const;

  /// Where `reference`, written in the entry `from` (kNoListEntry: none), leads: to the
  /// best of Candidates(). A reference without an interrupt looks in `from`'s.
  std::optional<ListTarget> Resolve(const ListReference& reference, std::size_t from = kNoListEntry) const;
  /// The entries a reference may mean, the best first (kNoListEntry-free; tables: the
  /// entries that hold a table of that number). Those that agree with the most of its
  /// registers, from the first on, and with none otherwise (CompareKeys); among them the
  /// product the reference quotes, then `from`'s own product, then the most bits
  /// agreeing, the fewest besides, and guide order. `from` itself only when alone.
  std::vector<std::size_t> Candidates(const ListReference& reference, std::size_t from = kNoListEntry) const;
  /// Where a reference typed by the user leads (ReadTypedReference): `INT 21/AH=3Dh`,
  /// `21/3D`, `#01402`, `INT 10`, `2F/1116`; `AH=3Dh` alone within the interrupt of
  /// `from_record`, when that is an entry of the list.
  std::optional<ListTarget> ResolveTyped(std::string_view typed,
                                         std::uint32_t from_record = guide::layout::kNoOffset) const;
  std::vector<std::size_t> CandidatesTyped(std::string_view typed,
                                           std::uint32_t from_record = guide::layout::kNoOffset) const;

 private:
  // The entries a key of one interrupt may mean, best first without regard to products,
  // and the first two of each product name and first word among them.
  struct FirstTwo {
    std::uint32_t first = 0;
    std::uint32_t second = kNoSecond;
  };
  static constexpr std::uint32_t kNoSecond = 0xFFFFFFFF;
  struct CandidateSet {
    std::vector<std::uint32_t> ranked;
    std::uint8_t leading = 0;  // the reference's registers they all agree with
    std::size_t group = 0;     // the first so many: the quoted product's, or all
    std::unordered_map<std::uint64_t, FirstTwo> by_name;
    std::unordered_map<std::uint64_t, FirstTwo> by_word;
  };

  void ReadEntryRecord(const guide::Record& record, const ListPart& part, std::string& line,
                       bool title_goes_on);
  void Finish();
  std::string PageStem(std::size_t entry) const;
  // Where an entry is filed for a byte of a register slot it fixes wholly.
  static std::uint64_t FiledUnder(std::uint8_t interrupt, const KeyByte& byte);
  std::optional<std::uint8_t> InterruptOf(const ListReference& reference, std::size_t from) const;
  const CandidateSet& CandidatesOf(std::uint8_t interrupt, const ListReference& reference) const;
  std::size_t Best(const CandidateSet& set, std::size_t from) const;
  std::optional<ListTarget> ResolveTable(std::uint32_t number) const;
  std::vector<std::size_t> TableEntries(std::uint32_t number) const;

  std::vector<ListEntry> entries_;
  std::string titles_;
  std::vector<ListRegister> registers_;
  std::vector<ListPart> parts_;                  // by entry, in part order
  std::vector<std::uint32_t> part_order_;        // parts_ by record
  std::vector<ListTable> tables_;                // by entry, in reading order
  std::vector<std::uint32_t> table_order_;       // tables_ by number, then guide order
  std::vector<std::uint32_t> by_interrupt_;      // entries by interrupt, then guide order
  std::vector<std::uint32_t> interrupt_starts_;  // 257 bounds into by_interrupt_
  // Entries by (interrupt, a byte of a register slot they fix wholly), then guide order.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> by_key_byte_;
  std::vector<ListSection> sections_;
  std::string damage_;
  // While the index is read: the broken titles' second halves, by entry.
  std::vector<std::pair<std::uint32_t, std::string>> title_ends_;
  // Candidate sets already worked out, by interrupt, registers and quoted product; cleared
  // when they hold more than kMostRemembered entries in all, so memory stays bounded.
  mutable std::unordered_map<std::string, CandidateSet> remembered_;
  mutable std::size_t remembered_entries_ = 0;
  mutable std::string remembered_key_;
};

}  // namespace list
