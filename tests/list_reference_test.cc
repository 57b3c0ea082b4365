// Tests of the list's reference grammar: see-also items, references a user types,
// `#NNNNN` mentions and `(Table NNNNN)` headings.
#include "list/list_reference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = list::ListReference::Kind;

// A reference as one line: its kind, then `INT xx` when it names one, the registers,
// the vendor in quotes or `#table`, and the bytes it covers.
std::string Shown(const list::ListReference& reference, std::string_view text) {
  // The enum's value is the index, so the strings must stay in the order of Kind's members; a kind
  // added at the end without a string would read past the array.
  static const char* const kKinds[] = {"entry", "table", "other file", "text"};
  std::string shown = kKinds[static_cast<int>(reference.kind)];
  if (reference.has_interrupt) shown += " INT " + list::InterruptDigits(reference.interrupt);
  for (const list::ListRegister& reg : reference.registers) shown += " " + list::RegisterText(reg);
  if (!reference.vendor.empty()) shown += " \"" + std::string(reference.vendor) + "\"";
  // The table is held as a number, so leading zeros are gone: #01402 shows as #1402.
  if (reference.kind == Kind::kTable) shown += " #" + std::to_string(reference.table);
  // The range runs from begin up to but not including end. Blanks around an item and a remark
  // after it fall outside, so the brackets show exactly what a link would cover.
  shown += " [" + std::string(text.substr(reference.begin, reference.end - reference.begin)) + "]";
  return shown;
}

// These items are read strictly: a register value needs its closing h, and a slash must join an
// interrupt to its registers. A remark after a blank or a vendor in quotes may follow, but
// AH=3Dh-style is plain text. An interrupt alone is still an entry reference, with no registers.
TEST(ListReference, SeeAlsoItems) {
  struct Case {
    std::string item;
    std::string read;
  };
  const Case cases[] = {
      {"AH=3Ch", "entry AH=3Ch [AH=3Ch]"},
      {"AX=4301h", "entry AX=4301h [AX=4301h]"},
      {" INT 2F/AX=1116h ", "entry INT 2F AX=1116h [INT 2F/AX=1116h]"},
      {"INT 10", "entry INT 10 [INT 10]"},
      {"AH=E2h/SF=0Ah", "entry AH=E2h SF=0Ah [AH=E2h/SF=0Ah]"},
      {"AX=F2XXh/SF=XXh", "entry AX=F2XXh SF=XXh [AX=F2XXh/SF=XXh]"},
      {"AH=0Eh\"Novell\"", "entry AH=0Eh \"Novell\" [AH=0Eh\"Novell\"]"},
      {"INT 21/AH=0Eh\"Novell\"", "entry INT 21 AH=0Eh \"Novell\" [INT 21/AH=0Eh\"Novell\"]"},
      {"INT 2F/AX=1116h (redirector)", "entry INT 2F AX=1116h [INT 2F/AX=1116h]"},
      {"#01402", "table #1402 [#01402]"},
      {"#01680 at AH=59h", "table #1680 [#01680 at AH=59h]"},
      {"PORT 0060h", "other file [PORT 0060h]"},
      {"MEM 0040h:0017h", "other file [MEM 0040h:0017h]"},
      {"MSR 0000001Bh", "other file [MSR 0000001Bh]"},
      {"CMOS 0Eh", "other file [CMOS 0Eh]"},
      {"AH=3Dh-style", "text [AH=3Dh-style]"},
      {"AH=3D", "text [AH=3D]"},
      {"21/3D", "text [21/3D]"},
      {"INT 21 AH=3Dh", "text [INT 21 AH=3Dh]"},
      {"XY=12h", "text [XY=12h]"},
      {"#123", "text [#123]"},
      {"", "text []"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The item is passed twice because the reference's offsets count from the start of the text it
    // was read from.
    EXPECT_EQ(Shown(list::ReadSeeAlsoItem(c.item), c.item), c.read);
  }
}

// Where no register is named, the digit count picks it: 21/3D means AH=3Dh, but 21/003D means
// AX=003Dh. A bare number after the first register is SF, as in 21/E2/0A. The h, the letter case
// and blanks around the signs are free here, unlike in see-also items, yet a one-digit interrupt
// is still refused.
TEST(ListReference, TypedReferences) {
  struct Case {
    std::string typed;
    std::string read;
  };
  const Case cases[] = {
      {"INT 21/AH=3Dh", "entry INT 21 AH=3Dh [INT 21/AH=3Dh]"},
      {"21/3D", "entry INT 21 AH=3Dh [21/3D]"},
      {"2F/1116", "entry INT 2F AX=1116h [2F/1116]"},
      {"21/E2/0A", "entry INT 21 AH=E2h SF=0Ah [21/E2/0A]"},
      {"2F/AL=01/05", "entry INT 2F AL=01h SF=05h [2F/AL=01/05]"},
      {"21/003D", "entry INT 21 AX=003Dh [21/003D]"},
      {"INT 21 AH=3D", "entry INT 21 AH=3Dh [INT 21 AH=3D]"},
      {"int 21h ah = 3dh", "entry INT 21 AH=3Dh [int 21h ah = 3dh]"},
      {"21 / 3d", "entry INT 21 AH=3Dh [21 / 3d]"},
      {"INT 10", "entry INT 10 [INT 10]"},
      {"21", "entry INT 21 [21]"},
      {"AH=3Ch", "entry AH=3Ch [AH=3Ch]"},
      {"#01402", "table #1402 [#01402]"},
      {"  #1402 ", "table #1402 [#1402]"},
      {"open file", "text [open file]"},
      {"INT", "text [INT]"},
      {"INT 2", "text [INT 2]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Shown(list::ReadTypedReference(c.typed), c.typed), c.read);
  }
}

// The word at belongs to a mention only when a reference follows it, so at AH=59h is covered and
// at the end is not. Four or five digits make a mention, one or eight do not, and a letter right
// before the # rules it out.
TEST(ListReference, TableMentionsInALine) {
  struct Case {
    std::string line;
    std::vector<std::string> mentions;  // the bytes each covers, then = and its number
  };
  const Case cases[] = {
      {"        AL = access and sharing modes (see #01402)", {"#01402=1402"}},
      {"        AX = error code (see #01680 at AH=59h)", {"#01680 at AH=59h=1680"}},
      {"(see #01402 at INT 21/AH=3Dh)", {"#01402 at INT 21/AH=3Dh=1402"}},
      {"(see #01402,#01403)", {"#01402=1402", "#01403=1403"}},
      {"(see #01680 at the end)", {"#01680=1680"}},
      {"item #1 and #12345678 and x#01402", {}},
      {"#01402", {"#01402=1402"}},
      {"#0140", {"#0140=140"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> mentions;
    list::ForEachTableMention(c.line, [&](const list::TableMention& mention) {
      mentions.push_back(c.line.substr(mention.begin, mention.end - mention.begin) + "=" +
                         std::to_string(mention.table));
    });
    // Comparing whole vectors also checks that mentions arrive from left to right.
    EXPECT_EQ(mentions, c.mentions);
  }
}

// The result is the number of bytes the heading takes, or 0 when there is none: (Table 01402) is 1
// + 5 + 1 + 5 + 1 = 13, whatever text follows it. The capital T and the closing parenthesis are
// both required.
TEST(ListReference, TableHeadings) {
  struct Case {
    std::string text;
    std::size_t size;
    std::uint32_t table;
  };
  const Case cases[] = {
      {"(Table 01402)", 13, 1402}, {"(Table 01402) and more", 13, 1402},
      {"(Table 123)", 0, 0},       {"(Table 01402", 0, 0},
      {"(table 01402)", 0, 0},     {"(Table 0140x)", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::uint32_t table = 0;
    EXPECT_EQ(list::ReadTableHeading(c.text, table), c.size);
    // The number is compared only when a heading was read, so this test sets no rule for what the
    // output holds after a 0.
    if (c.size > 0) {
      EXPECT_EQ(table, c.table);
    }
  }
}

}  // namespace
