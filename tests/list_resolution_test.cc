// Where the list's references lead when several entries share a key: a small list of the
// tests' own, converted and built as a user does, whose entries are shaped as the real
// list's are where a reference used to lead to another product's entry, or to one whose
// registers disagree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guide/display_text.h"
#include "guide/error.h"
#include "list/list_index.h"
#include "tests/support/built_list.h"

namespace {

using test_support::ListEntryText;

// clang-format off
const std::vector<ListEntryText> kEntries = {
    // INT 20 alone: every entry of INT 20 agrees; the referring entry's product decides.
    {"20", "INT 20 - Minix - SEND/RECEIVE MESSAGE", {"\tAX = process ID of other process", "Return: AX = status"}},
    {"20", "INT 20 - DOS 1+ - TERMINATE PROGRAM", {"\tCS = PSP segment", "Return: never"}},
    {"21", "INT 21 - DOS 1+ - TERMINATE PROGRAM", {"\tAH = 00h", "\tCS = PSP segment", "SeeAlso: INT 20"}},
    // EAX is not AX: Phar Lap states AH=30h too, yet the AX=3000h reference means DOS's.
    {"21", "INT 21 - Phar Lap 386/DOS-Extender - GET VERSION", {"\tAH = 30h", "\tEAX = 00003000h", "Return: EAX"}},
    {"21", "INT 21 - DOS 2+ - GET DOS VERSION", {"\tAH = 30h", "Return: AL = major"}},
    // A register set again begins another way to call the entry: no part of its key.
    {"21", "INT 21 - DOS 3+ - SET COUNTRY CODE", {"\tAH = 38h", "\tDX = FFFFh", "\tAL = 01h", "\tAL = FFh",
                                                 "\tBX = country code", "Return: CF set on error"}},
    // Products are compared word by word: MS-DOS is not DOS.
    {"21", "INT 21 - European MS-DOS 4.0 - EXECUTE PROGRAM IN BACKGROUND", {"\tAH = 80h"}},
    {"21", "INT 21 - DOS 3.3+ - BACKGROUND TASK (SAMPLE)", {"\tAH = 80h"}},
    {"21", "INT 21 - DOS 3.3+ - COMMIT FILE", {"\tAH = 68h", "SeeAlso: AH=80h"}},
    // AL=00h shares a byte of AX=1400h, and is no AX=1400h entry; the one meant has a
    // letter h after its interrupt.
    {"2F", "INT 2F - BMB Compuscience Canada Utilities Interface - INSTALLATION CHECK",
     {"\tAL = 00h", "\tBX = 4D42h"}},
    {"2F", "INT 2F - NLSFUNC.COM - INSTALLATION CHECK", {"\tAX = 1400h", "SeeAlso: AX=1400h/BX=0EDCh,#09001"}},
    {"2F", "INT 2Fh - DR-DOS NLSFUNC - GET EXTENDED COUNTRY INFORMATION",
     {"\tAX = 1400h", "\tBX = 0EDCh", "Return: AL = status (see #09001)", "", "(Table 09001)",
      "Values for NLSFUNC status:"}},
    // Two entries agree with every register; the referring entry's product decides.
    {"2F", "INT 2F - Novell NWCACHE - INSTALLATION CHECK", {"\tAX = 4A10h", "\tBX = 0000h"}},
    {"2F", "INT 2F - SMARTDRV v4.00+ - INSTALLATION CHECK", {"\tAX = 4A10h", "\tBX = 0000h", "\tCX = EBABh"}},
    {"2F", "INT 2F - SMARTDRV v4.00+ - UNLOAD", {"\tAX = 4A10h", "\tBX = 0003h", "SeeAlso: AX=4A10h/BX=0000h"}},
    {"10", "INT 10 - Tseng ET-4000 BIOS - GET DAC TYPE", {"\tAH = 12h", "\tBL = 80h"}},
    {"10", "INT 10 - Cirrus Logic BIOS - INQUIRE VGA TYPE", {"\tAH = 12h", "\tBL = 80h"}},
    {"10", "INT 10 - Cirrus Logic BIOS - GET MEMORY", {"\tAH = 12h", "\tBL = 9Ah", "SeeAlso: AH=12h/BL=80h"}},
    {"38", "INT 38 - FLOATING POINT EMULATION", {"Desc: an opcode"}},
    {"38", "INT 38 - PC-MOS/386 v3.0 - API", {"\tAX = function"}},
    // No entry has SF=0009h: the one that agrees with AX=0001h, of the same product.
    {"61", "INT 61 - PC/TCP kernel - GET VERSION", {"\tAH = 00h"}},
    {"61", "INT 61 - Banyan VINES - SESSION FUNCTIONS", {"\tAX = 0001h"}},
    {"61", "INT 61 - Banyan VINES - SEND DATAGRAM", {"\tAX = 0001h", "\tSF = 0005h", "SeeAlso: AX=0001h/SF=0009h"}},
    // A title the list breaks in two.
    {"66", "INT 66 -", {"\tLoomwright Weave Driver - GET VERSION", "\tAX = 6600h", "(Table 09002)"}},
    {"D4", "INT D4 - PC-MOS/386 v3.0+ - WAIT FOR EVENT",
     {"\tAH = 12h", "SeeAlso: INT 38,INT 21/AX=3000h,INT 66/AX=6600h,#09002"}},
};
// clang-format on

class ListResolution : public ::testing::Test {
 protected:
  ListResolution() : reader_(Built(dir_.path())), map_(reader_), index_(reader_, map_) {}

  static std::string Built(const std::filesystem::path& dir) {
    try {
      return test_support::BuildListGuide(dir, kEntries).string();
    } catch (const guide::GuideError& error) {
      ADD_FAILURE() << guide::ReportLine(error, "make");
      throw;
    }
  }

  std::size_t EntryTitled(std::string_view title) const {
    for (std::size_t at = 0; at < index_.entry_count(); ++at)
      if (index_.Title(at).substr(0, title.size()) == title) return at;
    ADD_FAILURE() << "no entry titled " << title;
    return 0;
  }

  // The links of the entry's lines: "REFERENCE -> TITLE".
  std::vector<std::string> LinksOf(std::size_t entry) {
    std::vector<std::string> shown;
    guide::Record record;
    std::string damage;
    EXPECT_TRUE(reader_.ReadAt(index_.entry(entry).record, record, damage)) << damage;
    for (const std::string& stored : record.lines) {
      const std::string line = guide::DisplayedText(stored);
      std::vector<list::ListLink> links;
      index_.LinksIn(index_.entry(entry).record, line, links);
      for (const list::ListLink& link : links)
        shown.push_back(line.substr(link.begin, link.end - link.begin) + " -> " +
                        std::string(index_.Title(link.target.entry)));
    }
    return shown;
  }

  test_support::TempDir dir_;
  guide::GuideReader reader_;
  guide::GuideMap map_;
  list::ListIndex index_;
};

TEST_F(ListResolution, AReferenceLeadsToAnEntryOfTheReferringEntrysProduct) {
  struct Case {
    std::string from;
    std::vector<std::string> links;
  };
  const Case cases[] = {
      {"INT 21 - DOS 1+ - TERMINATE", {"INT 20 -> INT 20 - DOS 1+ - TERMINATE PROGRAM"}},
      {"INT 2F - SMARTDRV v4.00+ - UNLOAD",
       {"AX=4A10h/BX=0000h -> INT 2F - SMARTDRV v4.00+ - INSTALLATION CHECK"}},
      {"INT 10 - Cirrus Logic BIOS - GET",
       {"AH=12h/BL=80h -> INT 10 - Cirrus Logic BIOS - INQUIRE VGA TYPE"}},
      {"INT 21 - DOS 3.3+ - COMMIT", {"AH=80h -> INT 21 - DOS 3.3+ - BACKGROUND TASK (SAMPLE)"}},
      {"INT D4",
       {"INT 38 -> INT 38 - PC-MOS/386 v3.0 - API", "INT 21/AX=3000h -> INT 21 - DOS 2+ - GET DOS VERSION",
        "INT 66/AX=6600h -> INT 66 - Loomwright Weave Driver - GET VERSION",
        "#09002 -> INT 66 - Loomwright Weave Driver - GET VERSION"}},
      // Registers are compared as registers: AL=00h alone never serves AX=1400h.
      {"INT 2F - NLSFUNC.COM",
       {"AX=1400h/BX=0EDCh -> INT 2Fh - DR-DOS NLSFUNC - GET EXTENDED COUNTRY INFORMATION",
        "#09001 -> INT 2Fh - DR-DOS NLSFUNC - GET EXTENDED COUNTRY INFORMATION"}},
      // Where no entry agrees with every register, those that agree with the first ones.
      {"INT 61 - Banyan VINES - SEND", {"AX=0001h/SF=0009h -> INT 61 - Banyan VINES - SESSION FUNCTIONS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(LinksOf(EntryTitled(c.from)), c.links);
  }
}

TEST_F(ListResolution, NoLinkLeadsToAnEntryThatDisagreesWithARegisterItStates) {
  for (std::size_t entry = 0; entry < index_.entry_count(); ++entry) {
    guide::Record record;
    std::string damage;
    ASSERT_TRUE(reader_.ReadAt(index_.entry(entry).record, record, damage)) << damage;
    for (const std::string& stored : record.lines) {
      const std::string line = guide::DisplayedText(stored);
      if (line.rfind(list::kSeeAlsoLabel, 0) != 0) continue;
      std::vector<list::ListLink> links;
      index_.LinksIn(index_.entry(entry).record, line, links);
      for (const list::ListLink& link : links) {
        const list::ListReference reference =
            list::ReadSeeAlsoItem(std::string_view(line).substr(link.begin, link.end - link.begin));
        if (reference.kind != list::ListReference::Kind::kEntry) continue;
        EXPECT_FALSE(list::CompareKeys(reference.registers, index_.Registers(link.target.entry)).conflicts)
            << line << " -> " << index_.Title(link.target.entry);
      }
    }
  }
}

TEST_F(ListResolution, TheChooserListsEveryCandidateTheBestFirst) {
  struct Case {
    std::string typed;
    std::string from;  // empty: typed with no entry open
    std::vector<std::string> candidates;
  };
  const Case cases[] = {
      {"INT 20",
       "INT 21 - DOS 1+ - TERMINATE",
       {"INT 20 - DOS 1+ - TERMINATE PROGRAM", "INT 20 - Minix - SEND/RECEIVE MESSAGE"}},
      {"INT 20", "", {"INT 20 - Minix - SEND/RECEIVE MESSAGE", "INT 20 - DOS 1+ - TERMINATE PROGRAM"}},
      {"21/30",
       "",
       {"INT 21 - DOS 2+ - GET DOS VERSION", "INT 21 - Phar Lap 386/DOS-Extender - GET VERSION"}},
      // The referring entry itself is no candidate while others are.
      {"AH=12h/BL=80h", "INT 10 - Tseng", {"INT 10 - Cirrus Logic BIOS - INQUIRE VGA TYPE"}},
      {"AX=4A10h/BX=0000h\"Novell\"",
       "INT 2F - SMARTDRV v4.00+ - UNLOAD",
       {"INT 2F - Novell NWCACHE - INSTALLATION CHECK", "INT 2F - SMARTDRV v4.00+ - INSTALLATION CHECK"}},
      {"#09001", "", {"INT 2Fh - DR-DOS NLSFUNC - GET EXTENDED COUNTRY INFORMATION"}},
      {"21/77", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + " from " + c.from);
    const std::uint32_t from =
        c.from.empty() ? guide::layout::kNoOffset : index_.entry(EntryTitled(c.from)).record;
    std::vector<std::string> titles;
    for (const std::size_t entry : index_.CandidatesTyped(c.typed, from))
      titles.emplace_back(index_.Title(entry));
    EXPECT_EQ(titles, c.candidates);
    const std::optional<list::ListTarget> target = index_.ResolveTyped(c.typed, from);
    ASSERT_EQ(target.has_value(), !c.candidates.empty());
    if (target) {
      EXPECT_EQ(index_.Title(target->entry), c.candidates.front());
      EXPECT_EQ(target->others, c.candidates.size() - 1);
    }
  }
}

TEST_F(ListResolution, OddTitlesAreEntriesNamedByTheirRegistersWithoutRepeats) {
  struct Case {
    std::string title;
    std::string keyed_title, page_key, product;
  };
  const Case cases[] = {
      {"INT 2Fh - DR-DOS", "INT 2F/AX=1400h/BX=0EDCh - DR-DOS NLSFUNC - GET EXTENDED COUNTRY INFORMATION",
       "1400-BX0EDC", "DR-DOS NLSFUNC"},
      {"INT 66", "INT 66/AX=6600h - Loomwright Weave Driver - GET VERSION", "6600",
       "Loomwright Weave Driver"},
      {"INT 21 - DOS 3+ - SET COUNTRY", "INT 21/AX=3801h/DX=FFFFh - DOS 3+ - SET COUNTRY CODE", "3801-DXFFFF",
       "DOS 3+"},
      {"INT 38 - FLOATING", "INT 38 - FLOATING POINT EMULATION", "entry", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const std::size_t entry = EntryTitled(c.title);
    EXPECT_EQ(index_.KeyedTitle(entry), c.keyed_title);
    EXPECT_EQ(index_.PageKey(entry), c.page_key);
    EXPECT_EQ(index_.Product(entry), c.product);
  }
  // Their tables are anchored where their text holds them.
  const std::size_t weave = EntryTitled("INT 66");
  ASSERT_EQ(index_.Tables(weave).size(), 1u);
  EXPECT_EQ(index_.Tables(weave)[0].number, 9002u);
  EXPECT_EQ(index_.Tables(weave)[0].line, 2u);
}

}  // namespace
