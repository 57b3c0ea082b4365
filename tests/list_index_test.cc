// Tests of the list index on guides built here from sources shaped as the converter writes
// them, and on the sample list's guide: which records are entries of the list, their keys
// and tables, where every form of reference leads, the names for pages, guides that are
// not the list, and damaged guides.
#include "list/list_index.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "guide/compile.h"
#include "guide/display_text.h"
#include "guide/error.h"
#include "guide/linker.h"
#include "guide/make.h"
#include "guide/names.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::Files;

// Must stay above kSampleGuides, which is built from it: objects in one file are initialised in
// order of definition.
const fs::path kSourceDir = LOOMWRIGHT_SOURCE_DIR;
// Lies outside the source tree and may be absent; the test that reads it skips then.
const fs::path kSampleGuides = kSourceDir / ".." / "shared" / "ng-samples";

// Writes `sources` into `dir`, compiles each but the link file `INTER` and links it.
fs::path BuildGuide(const fs::path& dir, const Files& sources) {
  // All sources are written before the first is compiled, so no step depends on the order in which
  // `sources` lists them.
  for (const auto& [name, text] : sources) test_support::WriteFile(dir / name, text);
  guide::DirectoryIndex directory(dir.string());
  for (const auto& [name, text] : sources)
    if (name != "INTER") guide::CompileSource(directory, name, name, 0);
  // The link file refers to compiled .ngo files, so linking has to follow the loop above.
  return guide::LinkGuide(directory, "INTER", "INTER", 0);
}

// A small list in the converter's shape: INMASTER's items lead to the section lists, whose
// items are the entries' title lines; labels stand between ^B marks.
const Files kList = {
    {"INTER",
     "!name: Interrupt List\n"
     "!menu: Interrupts\n"
     "  Interrupts  inmaster.ngo\n"
     "!menu: Tables\n"
     "  Notes  notes.ngo\n"},
    {"notes", "Not an entry of the list: SeeAlso: AH=3Dh (see #01402)\n^BSeeAlso:^B AH=3Dh\n"},
    {"INMASTER",
     "!short: INT 10\n!file:in10.ngo\n"
     "!short: INT 21\n!file:in21.ngo\n"
     "!short: INT 21 (Part 2 )\n!file:in211.ngo\n"
     "!short: INT 2F\n!file:in2f.ngo\n"},
    {"IN10",
     "!short INT 10 - VIDEO - SET VIDEO MODE\n"
     "\tAH = 00h\n"
     "^BReturn:^B nothing\n"
     "!short INT 10 - VIDEO - TELETYPE OUTPUT\n"
     "\tAH = 0Eh\n"
     "^BSeeAlso:^B AH=00h,INT 21/AH=3Dh\n"},
    {"IN21",
     "!short INT 21 - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE\n"
     "\tAH = 3Dh\n"
     "\tAL = access modes (see #01402)\n"
     "^BReturn:^B AX = error code (see #01680 at AH=59h)\n"
     "^BSeeAlso:^B AH=3Ch, INT 2F/AX=1116h ,AH=0Eh\"Novell\",AX=4301h\n"
     "^BSeeAlso:^B INT 10,AH=E2h/SF=0Ah,AX=F2XXh/SF=XXh,AH=E2h,#01402,#01403\n"
     "^BSeeAlso:^B PORT 0060h,MEM 0040h:0017h,MSR 00000010h,AH=77h,INT 33,INT 2F/AX=1116h (redirector)\n"
     "^BSeeAlso:^B AX=4400h,AX=5D0Ah,AH=3Dh,AH=3Dh\"FooNet\",AH=3Dh\"Nobody\"\n"
     "\n"
     "Bitfields for access modes:\n"
     "Bit(s)\tDescription\t(Table 01402)\n"
     "!short INT 21 - FooNet - OPEN SHARED FILE\n"
     "\tAH = 3Dh\n"
     "\tDS:DX -> name\n"
     "!short INT 21 - DOS 2+ - \"CREAT\" - CREATE FILE\n"
     "\tAH = 3Ch\n"
     "!short INT 21 - DOS 1+ - SELECT DEFAULT DRIVE\n"
     "\tAH = 0Eh\n"
     "!short INT 21 - Novell NetWare - GET DRIVE\n"
     "\tAH = 0Eh\n"
     "\tBX = 0000h\n"
     "!short INT 21 - DOS 2+ - SET FILE ATTRIBUTES\n"
     "\tAX = 4301h\n"
     "!short INT 21 - DOS 2+ - IOCTL - GET DEVICE INFORMATION\n"
     "\tAH = 44h\n"
     "\tAL = 00h\n"
     "!short INT 21 - DOS 3.0+ - GET EXTENDED ERROR\n"
     "\tAH = 59h\n"
     "^BReturn:^B AX = code\n"
     "\tBX = 1234h\n"
     "!short INT 21 - DOS 3.0+ - GET EXTENDED ERROR (Part 2)\n"
     "\tcontinued\n"
     "(Table 01680)\n"
     "Values for extended error code:\n"
     "!short INT 21 - DOS 3.1+ - SERVER FUNCTION CALL\n"
     "\tAH = 5Dh\n"
     "!short ^bInterrupt 21 continued in next section...^b\n"},
    {"IN211",
     "!short INT 21 - Net - SEND MESSAGE\n"
     "\tAH = E2h subfn 09h\n"
     "!short INT 21 - Net - GET MESSAGE\n"
     "\tAH = E2h subfn 0Ah\n"
     "!short INT 21 - Net4 - READ ENTRY\n"
     "\tAX = F244h\n"
     "\tSF = 0001h\n"
     "!short INT 21 - Net4 - WRITE ENTRY\n"
     "\tAX = F244h\n"
     "\tSF = 0002h\n"
     "!short INT 21 - DOS - AN ENTRY WITHOUT A BODY\n"},
    {"IN2F",
     "!short INT 2F - DOS 4+ - REDIRECTOR - OPEN FILE\n"
     "\tAX = 1116h\n"
     "^BSeeAlso:^B INT 21/AH=3Dh,#01680\n"
     "(Table 01402)\n"},
};

// Gives each test its own guide, built from kList, with a reader, a map and an index over it. The
// helpers turn records, targets and links into plain strings, so that a failed comparison shows
// titles and line numbers and not offsets. A change to kList can therefore alter the expected
// values of several tests at once.
class ListIndexTest : public ::testing::Test {
 protected:
  ListIndexTest() : reader_(BuildGuide(dir_.path(), kList).string()), map_(reader_), index_(reader_, map_) {}

  // The entry whose title begins with `title`.
  std::size_t EntryTitled(std::string_view title) const {
    // The first title with this beginning wins, so a short one can pick the wrong entry: "INT 21 -
    // DOS 2+" fits OPEN, CREAT and others, and gives OPEN.
    for (std::size_t at = 0; at < index_.entry_count(); ++at)
      if (index_.Title(at).substr(0, title.size()) == title) return at;
    ADD_FAILURE() << "no entry titled " << title;
    return 0;
  }

  // The displayed lines of a record.
  std::vector<std::string> LinesOf(std::uint32_t record) {
    guide::Record read;
    std::string damage;
    // An ASSERT cannot be used here, since GoogleTest allows it only in functions that return
    // void.
    EXPECT_TRUE(reader_.ReadAt(record, read, damage)) << damage;
    std::vector<std::string> lines;
    for (const std::string& stored : read.lines) lines.push_back(guide::DisplayedText(stored));
    return lines;
  }

  // Where a target leads, in words: the entry's title (and part), the line, the others.
  std::string Where(const list::ListTarget& target) const {
    const list::ListPart* part = index_.PartAt(target.record);
    // Record and entry of a target must name the same place; a mismatch becomes a text that no
    // expected value contains.
    if (part == nullptr || part->entry != target.entry) return "a record of no entry";
    std::string where(index_.Title(target.entry));
    if (part->number > 1) where += " (Part " + std::to_string(part->number) + ")";
    if (target.line > 0) where += " line " + std::to_string(target.line);
    if (target.others > 0) where += " and " + std::to_string(target.others) + " more";
    return where;
  }

  // The links of a line, each as the text it covers and where it leads.
  std::vector<std::string> LinksOf(std::uint32_t record, const std::string& line) const {
    // The columns of a link refer to displayed text, so `line` has to come from LinesOf; a stored
    // line with its ^B marks would give the wrong pieces.
    std::vector<list::ListLink> links;
    index_.LinksIn(record, line, links);
    std::vector<std::string> shown;
    for (const list::ListLink& link : links)
      shown.push_back(line.substr(link.begin, link.end - link.begin) + " -> " + Where(link.target));
    return shown;
  }

  // The order of these four members matters: each is constructed from those above it and destroyed
  // before them.
  test_support::TempDir dir_;
  guide::GuideReader reader_;
  guide::GuideMap map_;
  list::ListIndex index_;
};

TEST_F(ListIndexTest, FindsTheEntriesWithTheirKeysPartsAndTables) {
  std::vector<std::string> entries;
  for (std::size_t at = 0; at < index_.entry_count(); ++at) {
    std::string shown = index_.ReferenceText(at) + " " + std::to_string(index_.Parts(at).size());
    for (const list::ListTable& table : index_.Tables(at))
      shown += " #" + std::to_string(table.number) + "@" + std::to_string(table.line);
    entries.push_back(shown);
  }
  // The entry without a body leads nowhere, and the continuation line is no entry.
  const std::vector<std::string> expected = {
      "INT 10/AH=00h 1",
      "INT 10/AH=0Eh 1",
      "INT 21/AH=3Dh 1 #1402@9",
      "INT 21/AH=3Dh 1",
      "INT 21/AH=3Ch 1",
      "INT 21/AH=0Eh 1",
      "INT 21/AH=0Eh/BX=0000h 1",
      "INT 21/AX=4301h 1",
      "INT 21/AX=4400h 1",
      "INT 21/AH=59h 2 #1680@1",
      "INT 21/AH=5Dh 1",
      "INT 21/AH=E2h/SF=09h 1",
      "INT 21/AH=E2h/SF=0Ah 1",
      "INT 21/AX=F244h/SF=0001h 1",
      "INT 21/AX=F244h/SF=0002h 1",
      "INT 2F/AX=1116h 1 #1402@2",
  };
  // Compares order as well as content: the entries follow the menu's sections, and within a
  // section the order of its items. Separate AH and AL lines are joined into one key, so 44h and
  // 00h show as AX=4400h, and "subfn 09h" becomes SF=09h.
  EXPECT_EQ(entries, expected);
  // The register lines end at the first unindented line: BX = 1234h after Return: is none.
  EXPECT_EQ(index_.Registers(EntryTitled("INT 21 - DOS 3.0+ - GET EXTENDED ERROR")).size(), 1u);
  // Headings are counted and not numbers: 01402 stands in two entries and 01680 in one.
  EXPECT_EQ(index_.table_count(), 3u);
  EXPECT_TRUE(index_.damage().empty());

  const std::size_t error = EntryTitled("INT 21 - DOS 3.0+ - GET EXTENDED ERROR");
  const std::span<const list::ListPart> parts = index_.Parts(error);
  // Guards the accesses to parts[1] below. The item titled "(Part 2)" is counted as a part of the
  // entry before it and not as an entry.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].record, index_.entry(error).record);
  EXPECT_EQ(parts[1].number, 2);
  // Compares addresses: PartAt has to return the very element that Parts shows, not a copy.
  EXPECT_EQ(index_.PartAt(parts[1].record), &parts[1]);
  EXPECT_EQ(index_.Tables(error)[0].record, parts[1].record);
}

TEST_F(ListIndexTest, SeeAlsoItemsAndTableMentionsLeadToTheirEntries) {
  const std::string open = "INT 21 - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE";
  const std::string error = "INT 21 - DOS 3.0+ - GET EXTENDED ERROR";
  struct Case {
    std::string entry;  // the title the entry's begins with
    // Counted from 0 in the entry's first record, without the title.
    std::size_t line;
    std::vector<std::string> links;
  };
  // The expected links also fix how loosely keys agree. XX stands for any digits, so
  // AX=F2XXh/SF=XXh reaches both F244h entries; AX=5D0Ah falls back to the entry that has just
  // AH=5Dh; a quoted vendor that no title holds is ignored and the registers decide. What leads
  // nowhere, such as #01403 or INT 33, is missing from the list, since it stays text.
  const Case cases[] = {
      {open, 1, {"#01402 -> " + open + " line 9 and 1 more"}},
      {open, 2, {"#01680 at AH=59h -> " + error + " (Part 2) line 1"}},
      {open,
       3,
       {
           "AH=3Ch -> INT 21 - DOS 2+ - \"CREAT\" - CREATE FILE",
           "INT 2F/AX=1116h -> INT 2F - DOS 4+ - REDIRECTOR - OPEN FILE",
           // The product quoted wins over one that matches the registers better.
           "AH=0Eh\"Novell\" -> INT 21 - Novell NetWare - GET DRIVE and 1 more",
           "AX=4301h -> INT 21 - DOS 2+ - SET FILE ATTRIBUTES",
       }},
      {open,
       4,
       {
           "INT 10 -> INT 10 - VIDEO - SET VIDEO MODE and 1 more",
           "AH=E2h/SF=0Ah -> INT 21 - Net - GET MESSAGE",
           "AX=F2XXh/SF=XXh -> INT 21 - Net4 - READ ENTRY and 1 more",
           "AH=E2h -> INT 21 - Net - SEND MESSAGE and 1 more",
           "#01402 -> " + open + " line 9 and 1 more",
       }},
      // The other files, a key no entry has, an interrupt with no entries: text.
      {open, 5, {"INT 2F/AX=1116h -> INT 2F - DOS 4+ - REDIRECTOR - OPEN FILE"}},
      {open,
       6,
       {
           "AX=4400h -> INT 21 - DOS 2+ - IOCTL - GET DEVICE INFORMATION",
           "AX=5D0Ah -> INT 21 - DOS 3.1+ - SERVER FUNCTION CALL",
           // An entry's own key names the other entries of that key.
           "AH=3Dh -> INT 21 - FooNet - OPEN SHARED FILE",
           "AH=3Dh\"FooNet\" -> INT 21 - FooNet - OPEN SHARED FILE",
           "AH=3Dh\"Nobody\" -> INT 21 - FooNet - OPEN SHARED FILE",
       }},
      {open, 9, {}},  // a table's heading is no link
      {"INT 10 - VIDEO - TELETYPE OUTPUT",
       1,
       {"AH=00h -> INT 10 - VIDEO - SET VIDEO MODE", "INT 21/AH=3Dh -> " + open + " and 1 more"}},
      {"INT 2F - DOS 4+",
       1,
       {"INT 21/AH=3Dh -> " + open + " and 1 more", "#01680 -> " + error + " (Part 2) line 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry + " line " + std::to_string(c.line));
    const std::uint32_t record = index_.entry(EntryTitled(c.entry)).record;
    const std::vector<std::string> lines = LinesOf(record);
    // Stops before an index past the end of a record that came out shorter than expected.
    ASSERT_LT(c.line, lines.size());
    // The whole list is compared, so a link too many or in another order fails as well.
    EXPECT_EQ(LinksOf(record, lines[c.line]), c.links);
  }
}

// The label and its blank take columns 0 to 8, so AH=3Ch covers [9, 15). The next item starts
// after a comma and a blank at 17 and, being 15 characters long, ends at 32, which leaves the
// blank before its comma outside the link.
TEST_F(ListIndexTest, LinksCoverTheirItemsInDisplayedColumns) {
  const std::uint32_t record = index_.entry(EntryTitled("INT 21 - DOS 2+ - \"OPEN\"")).record;
  const std::string line = LinesOf(record)[3];
  // The column numbers below hold for exactly this text, so a change to kList should fail here
  // first.
  ASSERT_EQ(line, "SeeAlso: AH=3Ch, INT 2F/AX=1116h ,AH=0Eh\"Novell\",AX=4301h");
  std::vector<list::ListLink> links;
  index_.LinksIn(record, line, links);
  ASSERT_EQ(links.size(), 4u);
  EXPECT_EQ(links[0].begin, 9u);
  EXPECT_EQ(links[0].end, 15u);
  EXPECT_EQ(links[1].begin, 17u);
  EXPECT_EQ(links[1].end, 32u);
  // Links come in order and do not overlap, though one may begin where the previous one ends.
  for (std::size_t at = 1; at < links.size(); ++at) EXPECT_LE(links[at - 1].end, links[at].begin);
  // Links are appended: the caller's earlier ones stay.
  index_.LinksIn(record, line, links);
  // Four links from the first call and the same four again.
  EXPECT_EQ(links.size(), 8u);
}

// Both lines would give links inside an entry, as the tests above show. Here they are passed with
// the offsets of other records, such as the notes and the menus, so the record and not the text
// must decide.
TEST_F(ListIndexTest, RecordsThatAreNoEntryOfTheListHoldNoLinks) {
  for (const guide::MappedRecord& record : map_.records()) {
    if (index_.PartAt(record.offset) != nullptr) continue;
    for (const std::string& line : {std::string("SeeAlso: AH=3Dh"), std::string("(see #01402)")}) {
      std::vector<list::ListLink> links;
      index_.LinksIn(record.offset, line, links);
      EXPECT_TRUE(links.empty()) << record.offset;
    }
  }
}

TEST_F(ListIndexTest, TypedReferences) {
  const std::string open = "INT 21 - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE";
  // A place to type from: a reference without an interrupt takes that of this record's entry.
  const std::uint32_t in_10 = index_.entry(EntryTitled("INT 10 - VIDEO - SET")).record;
  struct Case {
    std::string typed;
    // The record the reader is looking at, or kNoOffset for none. AH=0Eh appears with both: from
    // an INT 10 entry it finds TELETYPE OUTPUT, and without a place it leads nowhere.
    std::uint32_t from;
    std::string where;  // empty: it leads nowhere
  };
  // In the short form the number of digits selects the register: 21/3D means AH=3Dh and 2F/1116
  // means AX=1116h, while a third part as in 21/E2/0A is the subfunction. Case, blanks and the
  // final h are optional.
  const Case cases[] = {
      {"INT 21/AH=3Dh", guide::layout::kNoOffset, open + " and 1 more"},
      {"21/3D", guide::layout::kNoOffset, open + " and 1 more"},
      {"int 21 ah=3d", guide::layout::kNoOffset, open + " and 1 more"},
      {"2F/1116", guide::layout::kNoOffset, "INT 2F - DOS 4+ - REDIRECTOR - OPEN FILE"},
      {"21/E2/0A", guide::layout::kNoOffset, "INT 21 - Net - GET MESSAGE"},
      {"#01680", guide::layout::kNoOffset, "INT 21 - DOS 3.0+ - GET EXTENDED ERROR (Part 2) line 1"},
      {"INT 10", guide::layout::kNoOffset, "INT 10 - VIDEO - SET VIDEO MODE and 1 more"},
      {"AH=0Eh", in_10, "INT 10 - VIDEO - TELETYPE OUTPUT"},
      {"AH=0Eh", guide::layout::kNoOffset, ""},
      {"21/77", guide::layout::kNoOffset, ""},
      {"#09999", guide::layout::kNoOffset, ""},
      {"open file", guide::layout::kNoOffset, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<list::ListTarget> target = index_.ResolveTyped(c.typed, c.from);
    // No target and an empty expected text compare as equal, so the cases that lead nowhere need
    // no branch of their own.
    EXPECT_EQ(target ? Where(*target) : "", c.where);
  }
}

TEST_F(ListIndexTest, NamesForPages) {
  struct Case {
    std::string entry;
    // The page key has to tell entries apart within an interrupt, so the second entry with AH=3Dh
    // becomes "3D-2". The short reference gives registers alone and is "21/3D" for both. The keyed
    // title puts the registers after the interrupt and keeps the rest of the title.
    std::string page_key, short_reference, keyed_title;
  };
  const Case cases[] = {
      {"INT 21 - DOS 2+ - \"OPEN\"", "3D", "21/3D", "INT 21/AH=3Dh - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE"},
      {"INT 21 - FooNet", "3D-2", "21/3D", "INT 21/AH=3Dh - FooNet - OPEN SHARED FILE"},
      {"INT 21 - Novell", "0E-BX0000", "21/0E/BX=0000",
       "INT 21/AH=0Eh/BX=0000h - Novell NetWare - GET DRIVE"},
      {"INT 21 - DOS 2+ - SET", "4301", "21/4301", "INT 21/AX=4301h - DOS 2+ - SET FILE ATTRIBUTES"},
      {"INT 21 - DOS 2+ - IOCTL", "4400", "21/4400",
       "INT 21/AX=4400h - DOS 2+ - IOCTL - GET DEVICE INFORMATION"},
      {"INT 21 - Net - GET", "E2-SF0A", "21/E2/0A", "INT 21/AH=E2h/SF=0Ah - Net - GET MESSAGE"},
      {"INT 21 - Net4 - WRITE", "F244-SF0002", "21/F244/0002",
       "INT 21/AX=F244h/SF=0002h - Net4 - WRITE ENTRY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::size_t entry = EntryTitled(c.entry);
    EXPECT_EQ(index_.PageKey(entry), c.page_key);
    EXPECT_EQ(index_.ShortReference(entry), c.short_reference);
    EXPECT_EQ(index_.KeyedTitle(entry), c.keyed_title);
    // The short reference finds the first entry of those registers again.
    const std::optional<list::ListTarget> target = index_.ResolveTyped(c.short_reference);
    ASSERT_TRUE(target.has_value());
    // For a later entry with the same registers the short reference leads elsewhere: that of the
    // FooNet entry finds OPEN, so the comparison is limited to the first.
    if (index_.entry(entry).ordinal == 1) {
      EXPECT_EQ(target->entry, entry);
    }
  }
  // Numbers are padded to five digits, and longer ones are kept whole.
  EXPECT_EQ(list::ListIndex::TableAnchor(1402), "t01402");
  EXPECT_EQ(list::ListIndex::TableAnchor(123456), "t123456");

  std::vector<std::string> sections;
  for (const list::ListSection& section : index_.sections()) {
    // SectionAt must return the stored section itself, which the comparison of addresses checks.
    EXPECT_EQ(index_.SectionAt(section.record), &section);
    sections.push_back(list::InterruptDigits(section.interrupt) + "-" + std::to_string(section.ordinal));
  }
  // The ordinal counts sections of one interrupt: the two lists for INT 21 are 21-1 and 21-2, and
  // it starts again at 1 for the next interrupt.
  EXPECT_EQ(sections, (std::vector<std::string>{"10-1", "21-1", "21-2", "2F-1"}));
  EXPECT_EQ(index_.SectionAt(map_.Start()), nullptr);  // INMASTER: its items are no entries
}

TEST(ListIndex, AGuideThatIsNotTheListIsEmpty) {
  test_support::TempDir dir;
  // Two list titles among three other items: not the list.
  const fs::path guide_path =
      BuildGuide(dir.path(), {
                                 {"INTER", "!name: Other\n!menu: Topics\n  All  topics.ngo\n"},
                                 {"topics",
                                  "!short INT 21 - looks like the list\n\tAH = 3Dh\n"
                                  "!short INT 10 - so does this\nSeeAlso: INT 21/AH=3Dh\n"
                                  "!short Other topic\nSeeAlso: AH=3Dh\n"
                                  "!short Another\ntext\n!short A third\ntext\n"},
                             });
  // Two of the five items have titles in the list's form, with registers and references below
  // them, so a check for a single such title would accept this guide.
  guide::GuideReader reader(guide_path.string());
  const guide::GuideMap map(reader);
  const list::ListIndex index(reader, map);
  EXPECT_TRUE(index.empty());
  EXPECT_TRUE(index.sections().empty());
  std::vector<list::ListLink> links;
  // Goes through the records that do look like entries too; an empty index must give links for
  // none of them.
  for (const guide::MappedRecord& record : map.records())
    index.LinksIn(record.offset, "SeeAlso: INT 21/AH=3Dh", links);
  EXPECT_TRUE(links.empty());
  EXPECT_FALSE(index.ResolveTyped("21/3D").has_value());
  // An index made without a guide must answer in the same way and not fail.
  EXPECT_FALSE(list::ListIndex().ResolveTyped("#01402").has_value());
}

TEST(ListIndex, TheSampleGuidesAreNotTheList) {
  if (!fs::is_directory(kSampleGuides)) GTEST_SKIP() << "no sample guides in " << kSampleGuides;
  std::size_t guides = 0;
  for (const fs::directory_entry& file : fs::recursive_directory_iterator(kSampleGuides)) {
    // The comparison is case-sensitive, so a file ending in .NG is passed over.
    if (file.path().extension() != ".ng") continue;
    SCOPED_TRACE(file.path().filename().string());
    guide::GuideReader reader(file.path().string());
    const guide::GuideMap map(reader);
    EXPECT_TRUE(list::ListIndex(reader, map).empty());
    ++guides;
  }
  // Without this a folder that holds no guides would pass with nothing checked.
  EXPECT_GT(guides, 0u);
}

TEST(ListIndex, ADamagedGuideGivesWhatCanBeRead) {
  test_support::TempDir dir;
  const std::string bytes = test_support::ReadFile(BuildGuide(dir.path(), kList));
  const fs::path cut = dir.path() / "cut.ng";
  std::size_t opened = 0;
  // Cuts the file at every 37th length from 0 up, so the end falls inside headers, lengths and
  // text alike without trying each size.
  for (std::size_t size = 0; size < bytes.size(); size += 37) {
    // Each length is tried twice, plain and with one byte changed.
    for (const bool flipped : {false, true}) {
      // The position of the changed byte stays behind the header and inside the cut file, and
      // moves with the size. The size test in front also keeps the remainder from dividing by
      // zero. XOR with a nonzero value makes sure that the byte differs.
      std::string damaged = bytes.substr(0, size);
      // A flipped byte in the middle as well: a length or a target that points anywhere.
      if (flipped && size > guide::layout::kHeaderSize)
        damaged[guide::layout::kHeaderSize + (size * 7) % (size - guide::layout::kHeaderSize)] ^= 0x5A;
      // The same file is written anew each round. The reader lives inside the try block, so it is
      // gone before the next write.
      test_support::WriteFile(cut, damaged);
      try {
        guide::GuideReader reader(cut.string());
        const guide::GuideMap map(reader);
        const list::ListIndex index(reader, map);
        // Reached once reader, map and index have all been built without an exception.
        ++opened;
        std::vector<list::ListLink> links;
        // Visits what a caller could ask for. The results of PageKey and KeyedTitle are dropped,
        // since the point is that the calls return at all on damaged data.
        for (std::size_t entry = 0; entry < index.entry_count(); ++entry) {
          for (const list::ListPart& part : index.Parts(entry))
            index.LinksIn(part.record, "SeeAlso: AH=3Ch,INT 2F/AX=1116h,#01402 (see #01680 at AH=59h)",
                          links);
          index.PageKey(entry);
          index.KeyedTitle(entry);
        }
        // Links may be fewer than in the whole guide, but those given must lead to records that
        // the map knows.
        for (const list::ListLink& link : links)
          EXPECT_NE(map.Find(link.target.record), guide::GuideMap::kNotFound);
      } catch (const guide::GuideError&) {
        EXPECT_LT(size, guide::layout::kHeaderSize);  // only a cut header refuses to open
      }
    }
  }
  // Keeps the test from passing when each cut was refused and the loop body never ran to its end.
  EXPECT_GT(opened, 0u);
}

// The sample list converted and built as a user does; its entries hold every form.
TEST(ListIndexSampleList, EveryFormOfReferenceLeadsWhereItShould) {
  test_support::TempDir dir;
  // Works on copies, so that what conversion and build write stays out of the source tree.
  for (const fs::directory_entry& file : fs::directory_iterator(kSourceDir / "examples" / "sample-list"))
    fs::copy_file(file.path(), dir.path() / file.path().filename());
  // The build below needs the converted sources, so a failed conversion ends the test here.
  ASSERT_EQ(test_support::RunProgram(dir.path()).status, 0);
  guide::RunBatchFile((dir.path() / guide::kDefaultBatchFile).string());
  guide::GuideReader reader((dir.path() / "INTER.NG").string());
  const guide::GuideMap map(reader);
  const list::ListIndex index(reader, map);
  ASSERT_FALSE(index.empty());

  // Every link of every entry, as `PageKey line: text -> PageKey (part) line +others`.
  std::map<std::string, std::string> links;
  guide::Record record;
  std::string damage;
  for (std::size_t entry = 0; entry < index.entry_count(); ++entry) {
    // Page keys are unique within an interrupt and not across them, so the interrupt's digits go
    // in front, as in "21/3D".
    const std::string from = list::InterruptDigits(index.entry(entry).interrupt) + "/" + index.PageKey(entry);
    // Goes through the parts as well, since a reference in a continuation belongs to the same
    // entry and is listed under the same page key.
    for (const list::ListPart& part : index.Parts(entry)) {
      ASSERT_TRUE(reader.ReadAt(part.record, record, damage)) << damage;
      for (std::size_t line = 0; line < record.lines.size(); ++line) {
        const std::string shown = guide::DisplayedText(record.lines[line]);
        std::vector<list::ListLink> found;
        index.LinksIn(part.record, shown, found);
        for (const list::ListLink& link : found) {
          const list::ListPart* to = index.PartAt(link.target.record);
          // The target's part is used right after this, so a link to a record outside the entries
          // has to stop the test first.
          ASSERT_NE(to, nullptr);
          std::string where =
              list::InterruptDigits(index.entry(to->entry).interrupt) + "/" + index.PageKey(to->entry);
          if (to->number > 1) where += " part " + std::to_string(to->number);
          if (link.target.line > 0) where += " line " + std::to_string(link.target.line);
          if (link.target.others > 0) where += " +" + std::to_string(link.target.others);
          // The key is the page and the linked text without a line number, so a reference repeated
          // within one entry takes one place and the last target stays.
          links[from + " " + shown.substr(link.begin, link.end - link.begin)] = where;
        }
      }
    }
  }
  // An entry without registers has the page key "entry". "+1" counts further candidates, and the
  // asking entry is left out of them: AH=3Dh gives "21/3D +1" from 21/3C, but "21/3D" alone from
  // 21/3D-2.
  const std::map<std::string, std::string> expected = {
      {"00/entry INT 01", "01/entry"},
      {"01/entry INT 03", "03/entry"},
      {"10/0E AH=00h", "10/00"},
      {"21/3C #01401", "21/4301 line 7"},
      {"21/3C #01680 at AH=59h", "21/59-BX0000 line 5"},
      {"21/3C AH=3Dh", "21/3D +1"},
      {"21/3C AX=4301h", "21/4301"},
      {"21/3C INT 2F/AX=1116h", "2F/1116"},
      {"21/3D #01402", "21/3D line 10"},
      {"21/3D #01680 at AH=59h", "21/59-BX0000 line 5"},
      {"21/3D AH=3Ch", "21/3C"},
      {"21/3D AH=3Dh\"SampleNet\"", "21/3D-2"},
      {"21/3D AX=4400h", "21/4400"},
      {"21/3D INT 2F/AX=1116h", "2F/1116"},
      {"21/3D-2 #01402", "21/3D line 10"},
      {"21/3D-2 AH=3Dh", "21/3D"},
      {"21/4301 #01401", "21/4301 line 7"},
      {"21/4301 AH=3Ch", "21/3C"},
      {"21/4301 AH=44h", "21/4400"},
      {"21/4400 AX=4301h", "21/4301"},
      {"21/4400 INT 10", "10/00 +1"},
      {"21/59-BX0000 #01680", "21/59-BX0000 line 5"},
      {"21/59-BX0000 AH=3Ch", "21/3C"},
      {"21/59-BX0000 AH=3Dh", "21/3D +1"},
      {"21/E2-SF09 AH=E2h/SF=0Ah", "21/E2-SF0A"},
      {"21/E2-SF0A #01402", "21/3D line 10"},
      {"21/E2-SF0A AH=3Dh\"SampleNet\"", "21/3D-2 +1"},
      {"21/E2-SF0A AH=E2h/SF=09h", "21/E2-SF09"},
      {"21/E2-SF0A AX=F244h/SF=01h", "21/F244-SF0001"},
      {"21/E2-SF0A AX=F2XXh/SF=XXh", "21/F244-SF0001 +1"},
      {"21/E2-SF0A INT 10", "10/00 +1"},
      {"21/E2-SF0A INT 16/AH=00h", "16/00"},
      {"21/E2-SF0A INT 2F/AX=1116h", "2F/1116"},
      {"21/F244-SF0001 AX=F244h/SF=02h", "21/F244-SF0002"},
      {"21/F244-SF0002 AH=E2h", "21/E2-SF09 +1"},
      {"21/F244-SF0002 AX=F244h/SF=01h", "21/F244-SF0001"},
      {"2F/1116 #01402 at INT 21/AH=3Dh", "21/3D line 10"},
      {"2F/1116 #02001", "2F/entry part 2 line 89"},
      {"2F/1116 INT 21/AH=3Dh", "21/3D +1"},
      {"2F/entry INT 21/AH=30h", "21/30"},
  };
  // Comparing the whole maps makes an unexpected link fail as surely as a missing one, so a new
  // reference in the sample list needs a line above.
  EXPECT_EQ(links, expected);
}

}  // namespace
