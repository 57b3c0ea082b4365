// Tests of the list's key grammar: register lines, entry titles, and how two keys compare.
#include "list/list_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using list::KeyMatch;
using list::ListRegisters;

// The registers of `lines` read as an entry's register lines, as see-also text.
std::string KeyOf(const std::vector<std::string>& lines) {
  ListRegisters key;
  for (const std::string& line : lines) list::ReadRegisterLine(line, key);
  std::string text;
  for (const list::ListRegister& reg : key) text += (text.empty() ? "" : "/") + list::RegisterText(reg);
  return text;
}

TEST(ListKey, RegisterLinesGiveTheRegistersTheySet) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string key;
  };
  const Case cases[] = {
      {"AH", {"        AH = 3Dh"}, "AH=3Dh"},
      {"AX", {"        AX = 4301h"}, "AX=4301h"},
      {"AH and AL lines", {"        AH = 44h", "        AL = 00h"}, "AH=44h/AL=00h"},
      {"sub-function after the value", {"        AH = E2h subfn 0Ah"}, "AH=E2h/SF=0Ah"},
      {"SF line", {"        AX = F244h", "        SF = 0001h"}, "AX=F244h/SF=0001h"},
      {"two on one line", {"        AX = 4B00h, BX = 1234h"}, "AX=4B00h/BX=1234h"},
      {"remark after the value", {"        BX = 0000h (reserved)"}, "BX=0000h"},
      {"32-bit register", {"        EAX = 0000E820h"}, "EAX=0000E820h"},
      {"wildcard digits", {"        AX = F2xxh"}, "AX=F2XXh"},
      {"a value in words", {"        AL = access and sharing modes (see #01402)"}, ""},
      {"hex-looking word", {"        AL = add the count"}, ""},
      {"a value without h", {"        CX = 0010"}, ""},
      {"a range", {"        AL = 00h-05h"}, ""},
      {"a pointer", {"        DS:DX -> ASCIZ filename"}, ""},
      {"not a register", {"        XY = 12h"}, ""},
      {"nine digits", {"        EAX = 123456789h"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KeyOf(c.lines), c.key);
  }
}

TEST(ListKey, AKeyHoldsAtMostItsLimit) {
  std::vector<std::string> lines(list::kListRegisterLimit + 3, "        BX = 0001h");
  ListRegisters key;
  for (const std::string& line : lines) list::ReadRegisterLine(line, key);
  EXPECT_EQ(key.count, list::kListRegisterLimit);
}

TEST(ListKey, KeysCompareByTheBitsTheyFix) {
  struct Case {
    const char* name;
    std::vector<std::string> reference;  // as register lines
    std::vector<std::string> entry;
    KeyMatch match;
  };
  const Case cases[] = {
      {"same register", {" AH = 3Dh"}, {" AH = 3Dh"}, KeyMatch::kExact},
      {"other value", {" AH = 3Dh"}, {" AH = 3Ch"}, KeyMatch::kNone},
      {"AX is AH and AL", {" AX = 4400h"}, {" AH = 44h", " AL = 00h"}, KeyMatch::kExact},
      {"AH of an AX entry", {" AH = 43h"}, {" AX = 4301h"}, KeyMatch::kCovers},
      {"AX of an AH entry", {" AX = 4301h"}, {" AH = 43h"}, KeyMatch::kPartial},
      {"AX against another AL", {" AX = 4301h"}, {" AX = 4300h"}, KeyMatch::kNone},
      {"EAX is AX", {" AX = E820h"}, {" EAX = 0000E820h"}, KeyMatch::kExact},
      {"subfn is SF", {" AH = E2h", " SF = 000Ah"}, {" AH = E2h subfn 0Ah"}, KeyMatch::kExact},
      {"other sub-function", {" AH = E2h subfn 09h"}, {" AH = E2h subfn 0Ah"}, KeyMatch::kNone},
      {"entry fixes more", {" AX = 4B00h"}, {" AX = 4B00h", " BX = 1234h"}, KeyMatch::kCovers},
      {"wildcard AL", {" AX = F2xxh"}, {" AX = F244h"}, KeyMatch::kCovers},
      {"an entry without the SF", {" AX = F2xxh", " SF = xxh"}, {" AX = F244h"}, KeyMatch::kPartial},
      {"wildcard SF", {" AX = F2xxh", " SF = xxh"}, {" AX = F244h", " SF = 0001h"}, KeyMatch::kCovers},
      {"nothing shared", {" BX = 0001h"}, {" AH = 3Dh"}, KeyMatch::kNone},
      {"empty reference, keyless entry", {}, {}, KeyMatch::kExact},
      {"empty reference", {}, {" AH = 3Dh"}, KeyMatch::kCovers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListRegisters reference, entry;
    for (const std::string& line : c.reference) list::ReadRegisterLine(line, reference);
    for (const std::string& line : c.entry) list::ReadRegisterLine(line, entry);
    EXPECT_EQ(list::MatchKey(reference, entry), c.match);
    // The quick test never rules out what MatchKey accepts.
    if (c.match != KeyMatch::kNone) {
      EXPECT_TRUE(list::MayMatch(list::AxBitsOf(reference), list::AxBitsOf(entry)));
    }
  }
}

TEST(ListKey, NamedRegistersJoinAnAhAndAlLineIntoAx) {
  ListRegisters key;
  list::ReadRegisterLine(" AH = 44h", key);
  list::ReadRegisterLine(" AL = 0xh", key);
  list::ReadRegisterLine(" BX = 0001h", key);
  const ListRegisters named = list::NamedRegisters(key);
  ASSERT_EQ(named.count, 2);
  EXPECT_EQ(list::RegisterText(named.registers[0]), "AX=440Xh");
  EXPECT_EQ(list::RegisterText(named.registers[1]), "BX=0001h");
}

TEST(ListKey, TitlesOfTheListNameTheirInterrupt) {
  struct Case {
    const char* title;
    int interrupt;  // -1: not a title of the list
  };
  const Case cases[] = {
      {"INT 21 - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE", 0x21},
      {"INT 2F - MULTIPLEX - SAMPLE FUNCTION TABLE (Part 2)", 0x2F},
      {"INT 2f - lower-case digits - still the list", 0x2F},
      {"INT 21 U - DOS - a flag before the dash", 0x21},
      {" INT 21", -1},
      {"INT 21", -1},
      {"INT 21h - a hex suffix", -1},
      {"INT 2G - not hex", -1},
      {"int 21 - lower-case word", -1},
      {"^bInterrupt 21 continued in next section...^b", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::optional<std::uint8_t> interrupt = list::TitleInterrupt(c.title);
    EXPECT_EQ(interrupt ? *interrupt : -1, c.interrupt);
  }
  EXPECT_EQ(list::InterruptDigits(0x2F), "2F");
  EXPECT_EQ(list::InterruptDigits(0x00), "00");
}

}  // namespace
