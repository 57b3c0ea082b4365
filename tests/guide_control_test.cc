// tests/guide_control_test.cc - credit screen, credits menu, build batch file,
// interrupt menu and menu link control file, byte for byte.
#include "convert/guide_control.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/run.h"
#include "tests/support/expected_output.h"
#include "tests/support/test_support.h"
#include "textfile/fatal.h"
#include "textfile/text_file.h"

namespace {

using convert::RunValues;
using convert::Section;
using test_support::Visible;

// Checks the text files that the conversion phases write, comparing them with expected strings
// down to the blanks and the CR LF line ends. A test fills a RunValues and hands a phase to
// RunPhase, which runs it in a fresh directory and returns the bytes written. RunValues also
// carries data between phases: WriteCreditScreen cuts three fields out of the heading line and
// stores them there, and WriteLinkControlFile writes those fields, so it needs the credit screen
// to run first or the fields to be set by hand. The last test starts instead from files left open
// and an old output file.
std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// Runs one phase in a fresh directory and returns the bytes of the file it wrote.
std::string RunPhase(const std::function<void()>& phase, const char* file_on_disk) {
  // A phase gets no directory to write to, so it has to run inside the new one. `here` is declared
  // after `dir` and is therefore destroyed first, before the directory it entered.
  test_support::TempDir dir;
  test_support::CurrentDirectory here(dir.path());
  // After a failed phase the caller gets an empty string, so its own comparison fails as well,
  // except where an empty file is expected, as in the interrupt menu case without sections.
  if (!test_support::ExpectNoFatal(phase)) return {};
  // Has to come before the read, because text of a file still open may not have reached the disk.
  textfile::CloseAll();
  return test_support::ReadFile(dir.path() / file_on_disk);
}

// Lines 3 to 6 of CREDIT.
const std::string kCreditScreenFixedLines = Blanks(16) + "Interrupt List compiled by ^bOrens^b\r\n" +
                                            Blanks(16) + "Norton Guide Formatting done by\r\n" + Blanks(23) +
                                            "^b^rTomas Ferrold^r^b\r\n" + Blanks(19) +
                                            "^b^rKelmworth Data Services^r^b\r\n";

// The title is the first 15 bytes, the release up to 10 bytes from the first capital R, and the
// last-change field everything from "Last" on. Each cut is made on the whole heading, so fields
// can overlap: "R5 Last" is both title and release, and "Last" is the third field. A heading
// without an R or without "Last" leaves that field empty.
TEST(CreditScreen, CutsTheThreeFieldsFromTheHeadingLine) {
  struct Case {
    const char* name;
    std::string heading;
    std::string title;
    std::string release;
    std::string last_change;
  };
  // "Interrupt List" is 14 bytes, so in the first case one tab fills the title and the second
  // belongs to no field. "RBIL Release 61" shows that the search for R starts at the first byte,
  // not after the title: the release becomes "RBIL Relea". In the last case "R Last" is 6 bytes,
  // which leaves 9 x's for the title and 4 for the release, while the last-change field keeps all
  // 40004 bytes.
  const Case cases[] = {
      {"real heading with tabs", "Interrupt List\t\tRelease 61\t\tLast change 16jul00", "Interrupt List\t",
       "Release 61", "Last change 16jul00"},
      {"short heading", "R5 Last", "R5 Last", "R5 Last", "Last"},
      {"R within the last nine characters", "Interrupt List  Rel Last", "Interrupt List ", "Rel Last",
       "Last"},
      {"R inside the title field", "RBIL Release 61 Last change 16jul00", "RBIL Release 61", "RBIL Relea",
       "Last change 16jul00"},
      {"Last before R", "Last change 16jul00, Release 61", "Last change 16j", "Release 61",
       "Last change 16jul00, Release 61"},
      {"trailing blanks stay", "Interrupt List Release 61 Last change 16jul00   ", "Interrupt List ",
       "Release 61", "Last change 16jul00   "},
      {"lower-case r only", "interrupt list, release 61, last change 16jul00", "interrupt list,", "", ""},
      {"no R", "Interrupt List, Last change 16jul00", "Interrupt List,", "", "Last change 16jul00"},
      {"no Last", "Interrupt List Release 61", "Interrupt List ", "Release 61", ""},
      {"empty heading", "", "", "", ""},
      {"last-change field longer than 32767 bytes", "R Last" + std::string(40000, 'x'),
       "R Last" + std::string(9, 'x'), "R Last" + std::string(4, 'x'), "Last" + std::string(40000, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunValues values;
    values.list_heading_line = c.heading;
    // The lambda holds `values` by reference, so the fields the phase cuts are still there for the
    // three checks after RunPhase has returned.
    const std::string credit = RunPhase([&] { convert::WriteCreditScreen(values); }, "CREDIT");
    EXPECT_EQ(c.title, values.title_field);
    EXPECT_EQ(c.release, values.release_field);
    EXPECT_EQ(c.last_change, values.last_change_field);
    // The two blanks between release and last change are written even when both are empty, so an
    // empty heading gives a second line of 8 + 2 = 10 blanks.
    const std::string expected = Blanks(24) + c.title + "\r\n" + Blanks(8) + c.release + "  " +
                                 c.last_change + "\r\n" + kCreditScreenFixedLines;
    EXPECT_EQ(expected, credit) << Visible(credit);
  }
}

TEST(CreditScreen, FixedLinesHaveTheirExactLengths) {
  RunValues values;
  values.list_heading_line = "Interrupt List Release 61 Last change 16jul00";
  const std::string credit = RunPhase([&] { convert::WriteCreditScreen(values); }, "CREDIT");
  std::vector<std::size_t> lengths;
  // Stepping by 2 skips the CR LF. Text after the last CR LF is not counted, so a sixth line
  // without its line end would show as only five lengths.
  for (std::size_t at = 0, end; (end = credit.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lengths.push_back(end - at);
  }
  // This heading gives fields of 15, 10 and 19 bytes: 24 + 15 = 39, then 8 + 10 + 2 + 19 = 39. The
  // fixed lines count their ^b and ^r codes too; the fifth is 23 blanks, 8 bytes of codes and 13
  // of text, 44 in all.
  const std::vector<std::size_t> expected = {39, 39, 52, 47, 44, 50};
  EXPECT_EQ(expected, lengths);
}

// Pages count from 1 and their numbers are not padded, so page 10 simply makes both of its lines
// one byte longer. The blank between the number and the CR LF belongs to the expected bytes.
TEST(CreditsMenu, WritesTwoLinesPerPage) {
  struct Case {
    const char* name;
    std::int64_t pages;
    std::string menu;
  };
  const Case cases[] = {
      {"one page", 1, "!short Orens Credit List - Part 1 \r\n!file:ovcred1.ngo\r\n"},
      {"ten pages", 10,
       "!short Orens Credit List - Part 1 \r\n!file:ovcred1.ngo\r\n"
       "!short Orens Credit List - Part 2 \r\n!file:ovcred2.ngo\r\n"
       "!short Orens Credit List - Part 3 \r\n!file:ovcred3.ngo\r\n"
       "!short Orens Credit List - Part 4 \r\n!file:ovcred4.ngo\r\n"
       "!short Orens Credit List - Part 5 \r\n!file:ovcred5.ngo\r\n"
       "!short Orens Credit List - Part 6 \r\n!file:ovcred6.ngo\r\n"
       "!short Orens Credit List - Part 7 \r\n!file:ovcred7.ngo\r\n"
       "!short Orens Credit List - Part 8 \r\n!file:ovcred8.ngo\r\n"
       "!short Orens Credit List - Part 9 \r\n!file:ovcred9.ngo\r\n"
       "!short Orens Credit List - Part 10 \r\n!file:ovcred10.ngo\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunValues values;
    values.credits_page_count = c.pages;
    const std::string menu = RunPhase([&] { convert::WriteCreditsMenu(values); }, "OVCRED");
    EXPECT_EQ(c.menu, menu) << Visible(menu);
  }
}

using test_support::kFixedBatchLines;

// Sections come first in list order, then the credits pages, then the fixed lines. Only the
// section's name reaches the batch file, exactly as stored, so in2F1 and in2f2 keep their
// different cases.
TEST(BuildBatchFile, CompilesEverySectionAndPageThenLinks) {
  struct Case {
    const char* name;
    std::vector<Section> sections;
    std::int64_t pages;
    std::string batch;
  };
  // A Section is given as its name, its interrupt number as text and its continuation count.
  // {"in2110", "21", 10} is thus continuation 10 of interrupt 21, not an interrupt 2110.
  const Case cases[] = {
      {"no sections", {}, 1, std::string("ngc ovcred1\r\n") + kFixedBatchLines},
      {"names kept with their case and digits",
       {{"in00", "00", 0}, {"in2F", "2F", 0}, {"in2F1", "2F", 1}, {"in2f2", "2f", 2}, {"in2110", "21", 10}},
       2,
       std::string("ngc in00\r\nngc in2F\r\nngc in2F1\r\nngc in2f2\r\nngc in2110\r\n"
                   "ngc ovcred1\r\nngc ovcred2\r\n") +
           kFixedBatchLines},
      {"page numbers in trimmed digits",
       {{"in21", "21", 0}},
       11,
       std::string("ngc in21\r\n"
                   "ngc ovcred1\r\nngc ovcred2\r\nngc ovcred3\r\nngc ovcred4\r\nngc ovcred5\r\n"
                   "ngc ovcred6\r\nngc ovcred7\r\nngc ovcred8\r\nngc ovcred9\r\nngc ovcred10\r\n"
                   "ngc ovcred11\r\n") +
           kFixedBatchLines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunValues values;
    values.section_list = c.sections;
    values.credits_page_count = c.pages;
    const std::string batch = RunPhase([&] { convert::WriteBuildBatchFile(values); }, "INTERRUP.BAT");
    EXPECT_EQ(c.batch, batch) << Visible(batch);
  }
}

// The part shown is the continuation count plus one, because the section with count 0 is the first
// part and gets no suffix: in219 with count 9 becomes "(Part 10 )". The interrupt number is shown
// in capitals, but the file name keeps its case, so "2f" gives INT 2F beside in2f.ngo.
TEST(InterruptMenu, WritesOneEntryPerSection) {
  struct Case {
    const char* name;
    std::vector<Section> sections;
    std::string menu;
  };
  // The count alone decides the suffix, not the entry before it: in2F1 comes after in30 and is
  // still part 2. "9z" shows that letters beyond F are capitalised as well.
  const Case cases[] = {
      {"no sections", {}, ""},
      {"first sections and continuations",
       {{"in00", "00", 0}, {"in21", "21", 0}, {"in211", "21", 1}, {"in212", "21", 2}, {"in2f", "2f", 0}},
       "!short: INT 00\r\n!file:in00.ngo\r\n"
       "!short: INT 21\r\n!file:in21.ngo\r\n"
       "!short: INT 21 (Part 2 )\r\n!file:in211.ngo\r\n"
       "!short: INT 21 (Part 3 )\r\n!file:in212.ngo\r\n"
       "!short: INT 2F\r\n!file:in2f.ngo\r\n"},
      {"tenth and later continuations",
       {{"in219", "21", 9}, {"in2110", "21", 10}, {"in2111", "21", 11}},
       "!short: INT 21 (Part 10 )\r\n!file:in219.ngo\r\n"
       "!short: INT 21 (Part 11 )\r\n!file:in2110.ngo\r\n"
       "!short: INT 21 (Part 12 )\r\n!file:in2111.ngo\r\n"},
      {"continuation of a number that came back, in its own case",
       {{"in2f", "2f", 0}, {"in30", "30", 0}, {"in2F1", "2F", 1}, {"in9z", "9z", 0}},
       "!short: INT 2F\r\n!file:in2f.ngo\r\n"
       "!short: INT 30\r\n!file:in30.ngo\r\n"
       "!short: INT 2F (Part 2 )\r\n!file:in2F1.ngo\r\n"
       "!short: INT 9Z\r\n!file:in9z.ngo\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunValues values;
    values.section_list = c.sections;
    const std::string menu = RunPhase([&] { convert::WriteInterruptMenu(values); }, "INMASTER");
    EXPECT_EQ(c.menu, menu) << Visible(menu);
  }
}

// Lines 5 to 15 of inter.
const std::string kLinkControlFixedEnd =
    Blanks(19) + "Interrupt List compiled by ^bOrens^b\r\n" + Blanks(16) +
    "Norton Guide Formatting done by\r\n" + Blanks(12) +
    "^b^rTomas Ferrold - Kelmworth Data Services^r^b\r\n" + "\r\n" + "!menu  Interrupts\r\n" + Blanks(7) +
    "Interrupts" + Blanks(24) + "inmaster.ngo\r\n" + "!menu  Tables\r\n" + Blanks(7) + "ASCII Chart" +
    Blanks(23) + "inascii.ngo\r\n" + Blanks(7) + "Box Characters" + Blanks(20) + "lines.ngo\r\n" + Blanks(7) +
    "NG Credits" + Blanks(24) + "credit.ngo\r\n" + Blanks(7) + "OV Credits" + Blanks(24) + "ovcred.ngo\r\n";

// Fields are neither padded nor trimmed, so "R61" is followed directly by the two separating
// blanks. In the fixed end the object file names share one column: 7 + 10 + 24, 7 + 11 + 23 and 7
// + 14 + 20 all make 41, so a longer item name takes fewer blanks after it.
TEST(LinkControlFile, WritesTheFieldsIntoFifteenLines) {
  struct Case {
    const char* name;
    std::string title;
    std::string release;
    std::string last_change;
  };
  const Case cases[] = {
      {"typical fields", "Interrupt List\t", "Release 61", "Last change 16jul00"},
      {"short release field", "Interrupt List ", "R61", "Last change 16jul00"},
      {"last-change field ending in blanks", "Interrupt List ", "Release 61", "Last change 16jul00  "},
      {"empty fields", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunValues values;
    values.title_field = c.title;
    values.release_field = c.release;
    values.last_change_field = c.last_change;
    const std::string inter = RunPhase([&] { convert::WriteLinkControlFile(values); }, "INTER");
    const std::string expected = "!name: Interrupt List\r\n!credits:\r\n" + Blanks(24) + c.title + "\r\n" +
                                 Blanks(8) + c.release + "  " + c.last_change + "\r\n" + kLinkControlFixedEnd;
    EXPECT_EQ(expected, inter) << Visible(inter);
  }
}

TEST(LinkControlFile, RepeatsTheCreditScreenFieldsOfAHeadingWithoutR) {
  RunValues values;
  values.list_heading_line = "Interrupt List, Last change 16jul00";
  const std::string inter = RunPhase(
      [&] {
        // Must run first: it cuts the heading into the three fields that the next call writes.
        convert::WriteCreditScreen(values);
        convert::WriteLinkControlFile(values);
      },
      "INTER");
  // With an empty release, the 8 blanks before it and the 2 after it run together into 10.
  const std::string expected = "!name: Interrupt List\r\n!credits:\r\n" + Blanks(24) + "Interrupt List,\r\n" +
                               Blanks(10) + "Last change 16jul00\r\n" + kLinkControlFixedEnd;
  EXPECT_EQ(expected, inter) << Visible(inter);
}

TEST(GuideControl, EachPhaseClosesWhatWasLeftOpenAndReplacesItsFile) {
  RunValues values;
  values.list_heading_line = "Interrupt List Release 61 Last change 16jul00";
  values.credits_page_count = 1;
  values.section_list = {{"in00", "00", 0}};
  struct Case {
    const char* file_on_disk;
    std::function<void()> phase;
    std::string first_line;
  };
  // The rows share one `values`, so the credit row has already filled its fields when the INTER
  // row runs. The first lines compared do not depend on that.
  const Case cases[] = {
      {"CREDIT", [&] { convert::WriteCreditScreen(values); }, Blanks(24) + "Interrupt List "},
      {"OVCRED", [&] { convert::WriteCreditsMenu(values); }, "!short Orens Credit List - Part 1 "},
      {"INTERRUP.BAT", [&] { convert::WriteBuildBatchFile(values); }, "ngc in00"},
      {"INMASTER", [&] { convert::WriteInterruptMenu(values); }, "!short: INT 00"},
      {"INTER", [&] { convert::WriteLinkControlFile(values); }, "!name: Interrupt List"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_on_disk);
    test_support::TempDir dir;
    test_support::CurrentDirectory here(dir.path());
    // Far longer than what a phase writes here, so a file overwritten in place without being cut
    // short would keep a tail of s's.
    test_support::WriteFile(dir.path() / c.file_on_disk, std::string(20000, 's'));
    // Numbers 1 and 2 stay open on purpose, so each phase begins with both taken.
    textfile::CreateForWriting(1, "in00");
    textfile::CreateForWriting(2, "in01");
    if (!test_support::ExpectNoFatal(c.phase)) continue;
    textfile::CloseAll();
    const std::string bytes = test_support::ReadFile(dir.path() / c.file_on_disk);
    EXPECT_EQ(c.first_line + "\r\n", bytes.substr(0, c.first_line.size() + 2))
        << Visible(bytes.substr(0, 80));
    // Looks for eleven s's in a row, which the expected texts never hold, whereas a single s
    // occurs in ordinary words.
    EXPECT_EQ(std::string::npos, bytes.find('s' + std::string(10, 's')));
  }
}

}  // namespace
