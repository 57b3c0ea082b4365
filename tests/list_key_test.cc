// Tests of the list's key grammar: register lines, entry titles, and how two keys compare.
#include "list/list_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using list::ListRegisters;

// The registers of `lines` read as an entry's register lines, as see-also text.
std::string KeyOf(const std::vector<std::string>& lines) {
  // All lines go into one key in order, and what each read returns is ignored: a line that is not
  // a register line adds nothing, so a rejected line shows up as empty text in the comparison.
  ListRegisters key;
  for (const std::string& line : lines) list::ReadRegisterLine(line, key);
  std::string text;
  // The slash goes in only once there is text before it, so one register has none and two read as
  // AH=44h/AL=00h.
  for (const list::ListRegister& reg : key) text += (text.empty() ? "" : "/") + list::RegisterText(reg);
  return text;
}

// A line counts only when a known register is given hex digits closed by h. A remark may follow
// the value, but 00h-05h sets nothing, since a range fixes no single value. Wildcard digits are
// kept and come out as capital X, and the written width is kept too: EAX=0000E820h does not shrink
// to E820h.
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
  // Three lines more than the limit are read, so the surplus has to be dropped. They all repeat
  // one register, which also shows that duplicates are not merged: each takes a slot until the
  // limit is reached.
  std::vector<std::string> lines(list::kListRegisterLimit + 3, "        BX = 0001h");
  ListRegisters key;
  for (const std::string& line : lines) list::ReadRegisterLine(line, key);
  EXPECT_EQ(key.count, list::kListRegisterLimit);
}

// Registers are compared by the bytes they cover, not by name: AX=4400h against AH=44h and AL=00h
// shares 8 + 8 = 16 bits. A byte with two different values is a conflict, while a register that
// only one side sets is not. EAX stands apart from AX, so EAX=00003000h adds 32 extra bits and
// agrees with nothing in AX.
TEST(ListKey, KeysAgreeRegisterByRegisterInTheReferencesOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> reference;  // as register lines
    std::vector<std::string> entry;
    // Leading counts the reference's registers that agree from the first one on, so it is 0 when
    // only the second agrees. Shared bits are those both sides fix, extra bits those only the
    // entry fixes. With AX=F2xxh and SF=xxh against AX=F244h and SF=0001h, both registers agree,
    // F2h is shared (8), and 44h plus the 16 bits of SF are extra (24).
    std::string agreement;  // "conflict", or "leading/shared bits/extra bits"
  };
  const Case cases[] = {
      {"same register", {" AH = 3Dh"}, {" AH = 3Dh"}, "1/8/0"},
      {"other value", {" AH = 3Dh"}, {" AH = 3Ch"}, "conflict"},
      {"AX is AH and AL", {" AX = 4400h"}, {" AH = 44h", " AL = 00h"}, "1/16/0"},
      {"AH of an AX entry", {" AH = 43h"}, {" AX = 4301h"}, "1/8/8"},
      {"AX of an AH entry", {" AX = 4301h"}, {" AH = 43h"}, "1/8/0"},
      // AL=00h shares a byte with AX=1400h, but is no AH=14h entry.
      {"AX of an AL entry", {" AX = 1400h"}, {" AL = 00h"}, "0/0/8"},
      {"AX against another AL", {" AX = 4301h"}, {" AX = 4300h"}, "conflict"},
      {"EAX is not AX", {" AX = 3000h"}, {" AH = 30h", " EAX = 00003000h"}, "1/8/32"},
      {"EAX alone", {" AX = E820h"}, {" EAX = 0000E820h"}, "0/0/32"},
      {"subfn is SF", {" AH = E2h", " SF = 000Ah"}, {" AH = E2h subfn 0Ah"}, "2/24/0"},
      {"other sub-function", {" AH = E2h subfn 09h"}, {" AH = E2h subfn 0Ah"}, "conflict"},
      {"entry fixes more", {" AX = 4B00h"}, {" AX = 4B00h", " BX = 1234h"}, "1/16/16"},
      {"a second register the entry lacks", {" AX = 0001h", " SF = 0009h"}, {" AX = 0001h"}, "1/16/0"},
      {"only the second agrees", {" AH = 12h", " BL = 80h"}, {" BL = 80h"}, "0/8/0"},
      {"wildcard AL", {" AX = F2xxh"}, {" AX = F244h"}, "1/8/8"},
      {"wildcard SF, an entry without", {" AX = F2xxh", " SF = xxh"}, {" AX = F244h"}, "1/8/8"},
      {"wildcard SF", {" AX = F2xxh", " SF = xxh"}, {" AX = F244h", " SF = 0001h"}, "2/8/24"},
      {"nothing shared", {" BX = 0001h"}, {" AH = 3Dh"}, "0/0/8"},
      {"empty reference, keyless entry", {}, {}, "0/0/0"},
      {"empty reference", {}, {" AH = 3Dh"}, "0/0/8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListRegisters reference, entry;
    for (const std::string& line : c.reference) list::ReadRegisterLine(line, reference);
    for (const std::string& line : c.entry) list::ReadRegisterLine(line, entry);
    const list::KeyAgreement agreement = list::CompareKeys(reference, entry);
    EXPECT_EQ(agreement.conflicts
                  ? std::string("conflict")
                  : std::to_string(agreement.leading) + "/" + std::to_string(agreement.shared_bits) + "/" +
                        std::to_string(agreement.extra_bits),
              c.agreement);
    // An entry is filed under every byte it fixes whole; one that agrees with the first
    // register is found under its leading byte.
    if (!agreement.conflicts && agreement.leading > 0) {
      // Leading above zero means the reference has a first register, so begin() may be
      // dereferenced; the cases with an empty reference never get here.
      const std::optional<list::KeyByte> lead = list::LeadingByte(*reference.begin());
      ASSERT_TRUE(lead.has_value());
      // A wildcard digit in the leading byte leaves the mask short of 0xFF, and an entry is filed
      // only under whole bytes, so there would be nothing to look for.
      if (lead->mask == 0xFF) {
        bool filed = false;
        // One match among the entry's bytes is enough. For AX=4301h against an AH=43h entry, this
        // holds only if the leading byte is the 43h of AH, as the entry fixes no AL.
        for (const list::KeyByte& byte : list::FixedBytes(entry)) filed |= byte == *lead;
        EXPECT_TRUE(filed);
      }
    }
  }
}

// Overlap decides, not the value: AX=3801h repeats the 38h already in AH and still counts as set
// again. DL lies inside DX, so it counts, while AL is still free when only AH is set. EAX does not
// count against AH, just as the comparison keeps the two apart.
TEST(ListKey, ARegisterSetAgainBeginsAnotherWayToCallTheEntry) {
  ListRegisters key;
  list::ReadRegisterLine(" AH = 38h", key);
  list::ReadRegisterLine(" DX = FFFFh", key);
  struct Case {
    const char* line;
    bool again;
  };
  const Case cases[] = {
      {" AL = 01h", false}, {" AH = 39h", true},         {" AX = 3801h", true},
      {" DL = 00h", true},  {" EAX = 00000001h", false}, {" SF = 0001h", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh list for each case leaves the shared key as it was for the next one.
    ListRegisters read;
    // A failed read would leave the list empty, so the test must stop here before begin() is
    // dereferenced.
    ASSERT_TRUE(list::ReadRegisterLine(c.line, read));
    EXPECT_EQ(list::SetsAgain(key, *read.begin()), c.again);
  }
}

// The joined AX takes the place of AH, even when another register stands before AL: AH, DX, AL
// gives AX and then DX. Joining needs AH to come first and two digits in each half. 44h and 0xh
// make 440Xh, but 4h and 01h would run together as 401h, so they stay apart.
TEST(ListKey, NamedRegistersJoinAnAhAndAlIntoAx) {
  struct Case {
    std::vector<std::string> lines;
    std::string named;
  };
  const Case cases[] = {
      {{" AH = 44h", " AL = 0xh", " BX = 0001h"}, "AX=440Xh/BX=0001h"},
      {{" AH = 38h", " DX = FFFFh", " AL = 01h"}, "AX=3801h/DX=FFFFh"},
      {{" AL = 01h", " AH = 38h"}, "AL=01h/AH=38h"},
      {{" AH = 4h", " AL = 01h"}, "AH=4h/AL=01h"},  // not two digits each: as written
  };
  for (const Case& c : cases) {
    ListRegisters key;
    for (const std::string& line : c.lines) list::ReadRegisterLine(line, key);
    std::string named;
    for (const list::ListRegister& reg : list::NamedRegisters(key))
      named += (named.empty() ? "" : "/") + list::RegisterText(reg);
    EXPECT_EQ(named, c.named);
  }
}

// A reference's key names the page that lists what it may mean, as an entry's key names
// the entry's page: the stem must be the same for the same registers, and a file name.
TEST(ListKey, KeyStemsNameRegistersAsFileNames) {
  // A leading AH or AX drops its name, and its two or four digits tell which it is. Other
  // registers keep theirs, so AL=01h gives AL01 and cannot be taken for AH=01h. AH and AL are
  // joined first, which gives them the same 4400 as AX=4400h. An empty key has an empty stem, so a
  // caller has to supply a file name itself.
  struct Case {
    std::vector<std::string> lines;
    std::string stem;
  };
  const Case cases[] = {
      {{" AH = 3Dh"}, "3D"},
      {{" AX = 4301h"}, "4301"},
      {{" AH = 44h", " AL = 00h"}, "4400"},
      {{" AX = 4A10h", " BX = 0000h"}, "4A10-BX0000"},
      {{" AH = E2h subfn 0Ah"}, "E2-SF0A"},
      {{" AX = F2xxh", " SF = xxh"}, "F2XX-SFXX"},
      {{" AL = 01h"}, "AL01"},
      {{" EAX = 00003000h"}, "EAX00003000"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    ListRegisters key;
    for (const std::string& line : c.lines) list::ReadRegisterLine(line, key);
    SCOPED_TRACE(c.stem);
    EXPECT_EQ(list::KeyStem(key), c.stem);
  }
}

TEST(ListKey, TitlesOfTheListNameTheirInterrupt) {
  struct Case {
    const char* title;
    // No byte can be -1, so it cannot collide with a real interrupt, INT 00 included.
    int interrupt;  // -1: not a title of the list
    bool described;
  };
  const Case cases[] = {
      {"INT 21 - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE", 0x21, true},
      {"INT 2F - MULTIPLEX - SAMPLE FUNCTION TABLE (Part 2)", 0x2F, true},
      {"INT 2f - lower-case digits - still the list", 0x2F, true},
      {"INT 21 U - DOS - a flag before the dash", 0x21, true},
      {"INT 2Fh - DR-DOS NLSFUNC - a letter h after the number", 0x2F, true},
      {"INT 21", 0x21, false},  // the title goes on in the entry's first line
      {"INT 15H", 0x15, false},
      {" INT 21", -1, false},
      {"INT 2G - not hex", -1, false},
      {"INT 210 - three digits", -1, false},
      {"int 21 - lower-case word", -1, false},
      {"^bInterrupt 21 continued in next section...^b", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::optional<list::TitleStart> start = list::ReadTitleStart(c.title);
    EXPECT_EQ(start ? start->interrupt : -1, c.interrupt);
    if (start) {
      EXPECT_EQ(start->described, c.described);
    }
    // The two readers differ on a title that stops after its number: INT 21 alone has a start with
    // interrupt 21h, but TitleInterrupt gives nothing for it.
    const std::optional<std::uint8_t> interrupt = list::TitleInterrupt(c.title);
    EXPECT_EQ(interrupt ? *interrupt : -1, c.described ? c.interrupt : -1);
  }
  // Letters come out as capitals, and a small number keeps its leading zero.
  EXPECT_EQ(list::InterruptDigits(0x2F), "2F");
  EXPECT_EQ(list::InterruptDigits(0x00), "00");
}

}  // namespace
