// list/list_reference.h - the Interrupt List's references as its entries write them:
// the items of `SeeAlso:` lines, `#01402` table numbers, and references a user types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "list/list_key.h"

namespace list {

/// One reference, read from text; views point into that text.
struct ListReference {
  enum class Kind : std::uint8_t {
    kEntry,      // an entry by its key: `AH=3Ch`, `INT 2F/AX=1116h`, `INT 10`
    kTable,      // `#01402`, also `#01680 at AH=59h`
    kOtherFile,  // `PORT 0060h`, `MEM 0040h:0017h`, `MSR ...`: the list's other files
    kText,       // anything else
  };
  Kind kind = Kind::kText;
  bool has_interrupt = false;  // false: the interrupt of the entry that holds it
  std::uint8_t interrupt = 0;
  ListRegisters registers;
  std::string_view vendor;  // `AH=0Eh"Novell"`: Novell; entries naming it are preferred
  std::uint32_t table = 0;
  std::size_t begin = 0;  // the reference's bytes in the text read: [begin, end)
  std::size_t end = 0;
};

inline constexpr std::string_view kSeeAlsoLabel = "SeeAlso:";

/// Reads one item of a `SeeAlso:` line (the text between commas; surrounding blanks
/// allowed): `AH=3Ch`, `AX=4301h`, `INT 2F/AX=1116h`, `INT 10`, `AH=E2h/SF=0Ah`,
/// `AH=0Eh"Novell"`, `#01402`; the list's other files; else kText. A key may be followed
/// by a remark in parentheses, which is not part of the reference.
ListReference ReadSeeAlsoItem(std::string_view item);

/// Reads a reference a user types: anything ReadSeeAlsoItem reads, and the short forms
/// `21/3D`, `2F/1116`, `21/E2/0A`, `INT 21 AH=3D`, `21` (blanks or slashes between the
/// parts, `h` and letter case free; a bare value first is AH with up to two digits and AX
/// with more, a bare value after another register the sub-function).
ListReference ReadTypedReference(std::string_view typed);
inline constexpr std::size_t kTypedHalfRegisterDigits = 2;

/// A `#NNNNN` table reference found in a line: columns [begin, end) cover `#01680`, and
/// ` at AH=59h` when a register reference follows that way.
struct TableMention {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::uint32_t table = 0;
};

/// Calls mention(const TableMention&) for every `#` followed by at least four digits in
/// `text` (not preceded by a letter or digit), in text order; columns count from the
/// start of `text`.
template <typename Mention>
void ForEachTableMention(std::string_view text, Mention&& mention);

/// The table number of a `(Table NNNNN)` heading at `text`, and its size; 0 size when
/// `text` does not begin with one.
std::size_t ReadTableHeading(std::string_view text, std::uint32_t& table);

/// The smallest and largest digit counts of a table number.
inline constexpr std::size_t kTableDigitsLeast = 4;
inline constexpr std::size_t kTableDigitsMost = 6;

namespace list_reference_detail {
/// The mention whose `#` is at `text[at]`; false when none is there.
bool MentionAt(std::string_view text, std::size_t at, TableMention& found);
}  // namespace list_reference_detail

template <typename Mention>
void ForEachTableMention(std::string_view text, Mention&& mention) {
  std::size_t at = text.find('#');
  while (at != std::string_view::npos) {
    TableMention found;
    if (list_reference_detail::MentionAt(text, at, found)) {
      mention(found);
      at = text.find('#', found.end);
    } else {
      at = text.find('#', at + 1);
    }
  }
}

}  // namespace list
