// tests/hostile_input_test.cc - lists edited by hand or pulled from old archives:
// odd interrupt numbers, short headers, very long lines, every letter, Ctrl-Z and NUL.
//
// Each case runs the program in a directory of its own inside a fresh parent, and
// either converts exactly or ends with the one report; nothing may appear beside
// the run directory, nor anything but regular files in it. The two charts do not
// depend on the list, so only their presence is checked here.
#ifndef _WIN32
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "convert/run.h"
#include "tests/support/expected_output.h"
#include "tests/support/list_text.h"
#include "tests/support/test_support.h"
#include "textfile/ascii.h"
#include "textfile/fatal.h"

namespace {

namespace fs = std::filesystem;
using test_support::Files;
using test_support::Lines;
using test_support::Merged;
using test_support::Report;
using namespace std::string_literals;

using test_support::Header;
using test_support::kEndHeader;
using test_support::kFirstHeader;
using test_support::kHeading;
using test_support::kIntroduction;

// The second argument of Report differs with the place where the run stops. These two fit stops
// while the data files are being read; the cases that stop in INTERRUP.1ST or at INTER spell out a
// report of their own.
const std::string kBadFileName = Report("Bad file name", "0200:0030");
const std::string kPastEnd = Report("Input past end of file", "0200:0040");

// A section as the menus show it: its file's base name and the number text in the menu.
struct MenuSection {
  // Both texts come from one number but can differ in case: a header number "2f" gives the name
  // "in2f" and the menu number "2F".
  std::string name;
  std::string menu_number;
};

// Every file after the pass of a complete run, for kHeading and `pages` credits pages.
Files GuideFiles(const std::vector<MenuSection>& sections, int pages = 1) {
  // The order of the batch lines is part of what is compared: sections in list order, then the
  // credits pages, then the fixed lines. Sections 00 and 21 with one page give "ngc in00", "ngc
  // in21", "ngc ovcred1" and then kFixedBatchLines.
  std::string batch;
  std::string menu;
  for (const MenuSection& section : sections) {
    batch += Lines({"ngc " + section.name});
    menu += Lines({"!short: INT " + section.menu_number, "!file:" + section.name + ".ngo"});
  }
  std::string credits_menu;
  for (int page = 1; page <= pages; ++page) {
    batch += Lines({"ngc ovcred" + std::to_string(page)});
    // The blank after the page number belongs to the expected menu text.
    credits_menu += Lines({"!short Orens Credit List - Part " + std::to_string(page) + " ",
                           "!file:ovcred" + std::to_string(page) + ".ngo"});
  }
  batch += test_support::kFixedBatchLines;
  Files files = {
      {"CREDIT", test_support::CreditScreenBytes("Interrupt List ", "Release 61", "Last change 16jul00")},
      {"OVCRED", credits_menu},
      {"INTERRUP.BAT", batch},
      {"INMASTER", menu},
      {"INTER", test_support::LinkControlBytes("Interrupt List ", "Release 61", "Last change 16jul00")},
  };
  // With one page the default is a list without credits, so that page is empty. A caller that asks
  // for more pages has to add the OVCRED files itself, or the comparison fails on the missing
  // names.
  if (pages == 1) files["OVCRED1"] = "";
  return files;
}

// One run and its complete outcome. `written` leaves out the inputs, because ExpectRun merges them
// in; the charts have a flag of their own because their bytes are not compared.
struct Case {
  std::string name;
  Files inputs;
  std::string screen;
  int status;
  Files written;        // every file the run writes but the charts
  bool charts = false;  // the run got as far as the charts
};

// Runs the program on `c.inputs` and checks screen, status and every file.
void ExpectRun(const Case& c) {
  SCOPED_TRACE(c.name);
  test_support::TempDir parent;
  // The run directory sits one level below the temporary one, so a file written through ".." lands
  // in `parent`, where the listing further down finds it.
  const fs::path dir = parent.path() / "run";
  fs::create_directory(dir);
  for (const auto& [name, bytes] : c.inputs) test_support::WriteFile(dir / name, bytes);

  const auto result = test_support::RunProgram(dir);
  EXPECT_EQ(c.status, result.status);
  // Both sides go through Visible, since the screens hold control bytes and bytes from 80h up that
  // would be hard to read in a failure message.
  EXPECT_EQ(test_support::Visible(c.screen), test_support::Visible(result.standard_output));

  std::vector<std::string> beside;
  for (const auto& entry : fs::directory_iterator(parent.path()))
    beside.push_back(entry.path().filename().string());
  EXPECT_EQ(std::vector<std::string>{"run"}, beside);
  for (const auto& entry : fs::directory_iterator(dir)) {
    // is_regular_file follows links, so a link to a regular file would pass without the second
    // test.
    EXPECT_TRUE(entry.is_regular_file() && !entry.is_symlink()) << entry.path();
  }

  Files actual = test_support::ReadTree(dir);
  for (const char* chart : {"INASCII", "LINES"}) {
    // This works in both directions: a chart has to be there when `charts` is set, and a run that
    // stopped earlier must not have left one.
    EXPECT_EQ(c.charts, actual.count(chart) == 1) << chart;
    actual.erase(chart);
  }
  // The inputs are part of the expected tree, so a run that altered or removed its own list fails
  // here, as does one that left an extra file.
  EXPECT_EQ("", test_support::FirstDifference(Merged(c.inputs, c.written), actual));
}

// A list of one section 00 followed by one entry whose header carries `number`.
Files ListWithNumber(const std::string& number) {
  // Section 00 comes first so that a refused number is met after one section has been converted;
  // the cases can then check that the finished IN00 stays behind.
  return {
      {"INTERRUP.1ST", kIntroduction},
      {"INTERRUP.A", Lines({kFirstHeader, "INT 00", "Desc: zero", Header(number), "INT XX", kEndHeader})}};
}

// Shows the two rewrites an ordinary entry gets: the title line is prefixed with "!short ", and
// the label "Desc:" is wrapped in ^B marks.
const std::string kIn00 = Lines({"!short INT 00", "^BDesc:^B zero"});

TEST(HostileInput, InterruptNumbers) {
  // The screen holds "in00" and then the report, without the name of the second section: a bad
  // number has to be refused before its name is shown or a file is made for it.
  const auto refused = [](const std::string& name, const std::string& number) {
    return Case{name, ListWithNumber(number), "in00\r\n" + kBadFileName, 255, {{"IN00", kIn00}}};
  };
  // `number` is the number as read, `file` the name it gets on disk.
  const auto converted = [](const std::string& name, const std::string& header_number,
                            const std::string& number, const std::string& file,
                            const std::string& menu_number) {
    return Case{name,
                ListWithNumber(header_number),
                "in00\r\nin" + number + "\r\novcredA\r\n",
                0,
                Merged(GuideFiles({{"in00", "00"}, {"in" + number, menu_number}}),
                       {{"IN00", kIn00}, {file, Lines({"!short INT XX"})}}),
                true};
  };
  // Some literals are split on purpose. "\x011" would be read as one byte, because a hex escape
  // takes all the hex digits that follow, and "\021" would be one octal escape. The s suffix keeps
  // the leading NUL, at which a plain literal would end when turned into a std::string.
  const Case cases[] = {
      refused("a slash first", "/1"),
      refused("a slash second", "1/"),
      refused("a backslash", "\\1"),
      refused("a control byte", "\x01"s + "1"),
      refused("a tab", "\t1"),
      refused("a double quote", "\"1"),
      refused("two periods", ".."),
      refused("a trailing period", "1."),
      refused("a trailing blank", "1 "),
      refused("an ampersand, a command separator", "&X"),
      refused("a percent sign, a batch parameter", "%1"),
      refused("a caret, an escape", "^1"),
      refused("a wildcard star", "*1"),
      refused("a wildcard question mark", "?1"),
      converted("a period first", ".1", ".1", "IN.1", ".1"),
      converted("bytes from 80h up", "\xC4\xFF", "\xC4\xFF", "IN\xC4\xFF", "\xC4\xFF"),
      converted("a lower-case letter", "2f", "2f", "IN2F", "2F"),
      converted("a NUL before the number is dropped", "\0"s + "21", "21", "IN21", "21"),
  };
  for (const Case& c : cases) ExpectRun(c);
}

// "--------D-2" has 11 characters, so its number is "2", the one character after the first ten.
// The two headers without a number follow each other and share the empty number, so they form one
// section: "in" is shown once and IN holds both titles.
TEST(HostileInput, HeadersShorterThanTwelveCharacters) {
  // 11 characters give a one-character number; 10 or 8 give none, which is still
  // a number of its own: the section "in".
  ExpectRun({"short headers",
             {{"INTERRUP.1ST", kIntroduction},
              {"INTERRUP.A", Lines({kFirstHeader, "INT 00", "--------D-2", "INT 2", "--------", "INT NONE",
                                    "--------D-", "INT NONE AGAIN", Header("21"), "INT 21", kEndHeader})}},
             "in00\r\nin2\r\nin\r\nin21\r\novcredA\r\n",
             0,
             Merged(GuideFiles({{"in00", "00"}, {"in2", "2"}, {"in", ""}, {"in21", "21"}}),
                    {{"IN00", Lines({"!short INT 00"})},
                     {"IN2", Lines({"!short INT 2"})},
                     {"IN", Lines({"!short INT NONE", "!short INT NONE AGAIN"})},
                     {"IN21", Lines({"!short INT 21"})}}),
             true});
}

// A list with Unix line ends: LF alone never ends a line, so each file is one line.
TEST(HostileInput, LineFeedsAloneReadAsOneLongLine) {
  // Joins with LF alone, where Lines would end each line with CR LF.
  const auto unix_lines = [](const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\n";
    return bytes;
  };
  // The header mark and the number 00 stand at the front of the one long line, so the section
  // still opens and "in00" is shown. The next read meets the end of the data, with the end header
  // swallowed by that same line, and IN00 stays empty.
  ExpectRun({"LF line ends",
             {{"INTERRUP.1ST", unix_lines({kHeading})},
              {"INTERRUP.A", unix_lines({kFirstHeader, "INT 00", "Desc: zero", kEndHeader})}},
             "in00\r\n" + kPastEnd,
             255,
             {{"IN00", ""}}});
}

TEST(HostileInput, VeryLongLines) {
  // 40000 is above 32767, the largest signed 16-bit value, and (1 << 20) + 1 is 1048577, one byte
  // over a megabyte. The different fill letters tell the three texts apart in a failure.
  const std::string over_16_bits(40000, 'x');
  const std::string over_a_megabyte((1 << 20) + 1, 'm');
  const std::string part_filler(12288, 'y');
  // Builds a list of one entry with a title and one body line; the cases differ just in these two
  // and in the IN00 they should give.
  const auto one_entry = [](const std::string& name, const std::string& title, const std::string& body,
                            const std::string& in00) {
    return Case{
        name,
        {{"INTERRUP.1ST", kIntroduction}, {"INTERRUP.A", Lines({kFirstHeader, title, body, kEndHeader})}},
        "in00\r\novcredA\r\n",
        0,
        Merged(GuideFiles({{"in00", "00"}}), {{"IN00", in00}}),
        true};
  };
  // A long body line is not split: the part marker goes in front of it and the line follows whole.
  // A long title does not bring a marker by itself, as "Desc: d" follows the 40000-byte title
  // directly; the 12288-byte body does, and the marker then repeats the full title.
  const Case cases[] = {
      one_entry("a body line over 32767 bytes", "INT 00", over_16_bits,
                Lines({"!short INT 00", "!short INT 00 (Part 2)", over_16_bits})),
      one_entry("a body line over 1 MB", "INT 00", over_a_megabyte,
                Lines({"!short INT 00", "!short INT 00 (Part 2)", over_a_megabyte})),
      one_entry("a title over 32767 bytes", over_16_bits, "Desc: d",
                Lines({"!short " + over_16_bits, "^BDesc:^B d"})),
      one_entry("a title over 1 MB, repeated by the part marker", over_a_megabyte, part_filler,
                Lines({"!short " + over_a_megabyte, "!short " + over_a_megabyte + " (Part 2)", part_filler})),
  };
  for (const Case& c : cases) ExpectRun(c);

  // The long line does not share a page with anything: page 1 is closed while still empty, page 2
  // holds the line and "after" goes to page 3. The screen names these pages ovcredA to ovcredC,
  // while the files are numbered 1 to 3.
  Files three_pages = GuideFiles({{"in00", "00"}}, 3);
  three_pages["OVCRED1"] = "";
  three_pages["OVCRED2"] = Lines({over_16_bits});
  three_pages["OVCRED3"] = Lines({"after"});
  three_pages["IN00"] = Lines({"!short INT 00"});
  ExpectRun({"a credits line over 32767 bytes stands alone on its page",
             {{"INTERRUP.1ST", Lines({kHeading, "--------!---COPYRIGHT", over_16_bits, "after"})},
              {"INTERRUP.A", Lines({kFirstHeader, "INT 00", kEndHeader})}},
             "in00\r\novcredA\r\novcredB\r\novcredC\r\n",
             0,
             three_pages,
             true});

  // The filler directly follows the heading, so it lengthens the last of its three parts, the
  // change date. That text has to reach both CREDIT and INTER uncut.
  const std::string long_change = "Last change 16jul00" + over_a_megabyte;
  Files long_heading = GuideFiles({{"in00", "00"}});
  long_heading["CREDIT"] = test_support::CreditScreenBytes("Interrupt List ", "Release 61", long_change);
  long_heading["INTER"] = test_support::LinkControlBytes("Interrupt List ", "Release 61", long_change);
  long_heading["IN00"] = Lines({"!short INT 00"});
  ExpectRun({"a heading line over 1 MB",
             {{"INTERRUP.1ST", Lines({kHeading + over_a_megabyte})},
              {"INTERRUP.A", Lines({kFirstHeader, "INT 00", kEndHeader})}},
             "in00\r\novcredA\r\n",
             0,
             long_heading,
             true});
}

TEST(HostileInput, EveryDataFileFromAToZ) {
  // The pass ends after INTERRUP.Z: the name after it is never tested.
  for (const bool lower_case : {false, true}) {
    Files inputs = {{"INTERRUP.1ST", kIntroduction}};
    std::vector<MenuSection> sections = {{"in00", "00"}};
    Files written = {{"IN00", Lines({"!short INT 00"})}};
    std::string screen = "in00\r\n";
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      const std::string number = "0"s + letter;
      std::string list =
          letter == 'A' ? Lines({kFirstHeader, "INT 00"}) : Lines({Header(number), "INT " + number});
      inputs[(lower_case ? "interrup."s : "INTERRUP."s) +
             (lower_case ? textfile::AsciiLower(letter) : letter)] = list + Lines({kEndHeader});
      if (letter == 'A') continue;
      sections.push_back({"in" + number, number});
      written["IN" + number] = Lines({"!short INT " + number});
      screen += "in" + number + "\r\n";
    }
    ExpectRun({lower_case ? "26 data files in lower case" : "26 data files", inputs, screen + "ovcredA\r\n",
               0, Merged(GuideFiles(sections), written), true});
  }
}

TEST(HostileInput, CtrlZAndNul) {
  const auto with_list = [](const std::string& list) {
    return Files{{"INTERRUP.1ST", kIntroduction}, {"INTERRUP.A", list}};
  };
  // The result of an ordinary one-section run, shared by the cases where the odd byte must make no
  // difference. The credits case lays its own OVCRED1 over the empty one from GuideFiles.
  const Files just_00 = Merged(GuideFiles({{"in00", "00"}}), {{"IN00", Lines({"!short INT 00"})}});
  // A data file that stops before its end header is fatal, but INTERRUP.1ST may stop within the
  // credits. What was read before Ctrl-Z still counts as a line: "--------C-0" gives section 0,
  // and "--------!-" has ten characters and so an empty number. NULs are dropped after lines are
  // split, which is why CR, NUL, LF leaves the LF in the text. Literals holding a NUL need the s
  // suffix, or they would end there.
  const Case cases[] = {
      // Ctrl-Z ends the data of its file wherever it stands.
      {"Ctrl-Z as the first byte of INTERRUP.A",
       with_list("\x1a" + Lines({kFirstHeader, "INT 00", kEndHeader})),
       kPastEnd,
       255,
       {}},
      {"Ctrl-Z inside the first header",
       with_list("--------C-0\x1a"s + "0\r\nINT 00\r\n"),
       "in0\r\n" + kPastEnd,
       255,
       {{"IN0", ""}}},
      {"Ctrl-Z inside a title",
       with_list(Lines({kFirstHeader}) + "INT 00\x1a - rest\r\n" + Lines({kEndHeader})),
       "in00\r\n" + kPastEnd,
       255,
       {{"IN00", Lines({"!short INT 00"})}}},
      {"Ctrl-Z inside a body line: that line is never written",
       with_list(Lines({kFirstHeader, "INT 00", "Desc: one"}) + "Desc: two\x1a rest\r\n" +
                 Lines({kEndHeader})),
       "in00\r\n" + kPastEnd,
       255,
       {{"IN00", Lines({"!short INT 00", "^BDesc:^B one"})}}},
      {"Ctrl-Z inside the end header: a header without a number",
       with_list(Lines({kFirstHeader, "INT 00"}) + "--------!-\x1a-----\r\n"),
       "in00\r\nin\r\n" + kPastEnd,
       255,
       {{"IN00", Lines({"!short INT 00"})}, {"IN", ""}}},
      {"Ctrl-Z after the end header",
       with_list(Lines({kFirstHeader, "INT 00", kEndHeader}) + "\x1a"s + "garbage\r\n"),
       "in00\r\novcredA\r\n", 0, just_00, true},
      {"an empty later data file opens a section with no number",
       Merged(with_list(Lines({kFirstHeader, "INT 00", kEndHeader})), {{"INTERRUP.B", ""}}),
       "in00\r\nin\r\n" + kPastEnd,
       255,
       {{"IN00", Lines({"!short INT 00"})}, {"IN", ""}}},
      {"Ctrl-Z as the first byte of INTERRUP.1ST",
       {{"INTERRUP.1ST", "\x1a" + kIntroduction},
        {"INTERRUP.A", Lines({kFirstHeader, "INT 00", kEndHeader})}},
       "in00\r\n" + Report("Input past end of file", "0300:0040"),
       255,
       {{"IN00", Lines({"!short INT 00"})}}},
      {"Ctrl-Z inside a credits line",
       {{"INTERRUP.1ST", Lines({kHeading, "--------!---COPYRIGHT", "credit one"}) + "credit \x1atwo\r\n"},
        {"INTERRUP.A", Lines({kFirstHeader, "INT 00", kEndHeader})}},
       "in00\r\novcredA\r\n",
       0,
       Merged(just_00, {{"OVCRED1", Lines({"credit one", "credit "})}}),
       true},
      // NUL bytes vanish before any rule looks at the line.
      {"NUL inside the header mark", with_list("----\0----C-00\r\nINT 00\r\n"s + Lines({kEndHeader})),
       "in00\r\novcredA\r\n", 0, just_00, true},
      {"NUL inside the end header", with_list(Lines({kFirstHeader, "INT 00"}) + "--------!-\0-----\r\n"s),
       "in00\r\novcredA\r\n", 0, just_00, true},
      {"NUL inside a label and a title",
       with_list(Lines({kFirstHeader}) + "INT\0 00\r\nDe\0sc: d\r\n"s + Lines({kEndHeader})),
       "in00\r\novcredA\r\n", 0,
       Merged(GuideFiles({{"in00", "00"}}), {{"IN00", Lines({"!short INT 00", "^BDesc:^B d"})}}), true},
      {"NUL between CR and LF: the LF starts the next line",
       with_list(Lines({kFirstHeader, "INT 00"}) + "a\r\0\nb\r\n"s + Lines({kEndHeader})),
       "in00\r\novcredA\r\n", 0,
       Merged(GuideFiles({{"in00", "00"}}), {{"IN00", Lines({"!short INT 00", "a", "\nb"})}}), true},
      {"INTERRUP.A of NUL bytes only", with_list("\0\0\0\0"s), kPastEnd, 255, {}},
  };
  for (const Case& c : cases) ExpectRun(c);
}

// A period in the number puts the continuation digits into the extension, which
// keeps three characters: from the 100th continuation of ".x" on, every name is
// one this run has written already. With no free name left the run ends; it must
// not count on for ever.
TEST(HostileInput, ContinuationWithNoFreeNameLeftEndsTheRun) {
  constexpr int kSectionsOfDotX = 100;
  std::string list = Lines({kFirstHeader, "INT 00"});
  for (int i = 0; i < 200 * kSectionsOfDotX + 1; ++i) list += Lines({Header(".x"), "T"});
  list += Lines({kEndHeader});
  const Files inputs = {{"INTERRUP.1ST", kIntroduction}, {"INTERRUP.A", list}};

  std::string full_section;
  for (int i = 0; i < 200; ++i) full_section += Lines({"!short T"});
  full_section += Lines({"!short ^bInterrupt .x continued in next section...^b"});
  Files expected = Merged(inputs, {{"IN00", Lines({"!short INT 00"})}, {"IN.X", full_section}});
  std::string screen = "in00\r\nin.x\r\n";
  for (int continuation = 1; continuation < kSectionsOfDotX; ++continuation) {
    expected["IN.X" + std::to_string(continuation)] = full_section;
    screen += "in.x" + std::to_string(continuation) + "\r\n";
  }

  test_support::TempDir dir;
  for (const auto& [name, bytes] : inputs) test_support::WriteFile(dir.path() / name, bytes);
  // The alarm ends a run that never stops, instead of the test suite.
  const auto result = test_support::RunInChild(dir.path(), [] {
#ifndef _WIN32
    alarm(60);
#endif
    return convert::Run();
  });
  EXPECT_EQ(textfile::kFatalExitStatus, result.status);
  EXPECT_EQ("", test_support::FirstDifference(screen + Report("Too many files", "0200:0030"),
                                              result.standard_output));
  EXPECT_EQ("", test_support::FirstDifference(expected, test_support::ReadTree(dir.path())));
}

#ifndef _WIN32  // wine makes no symbolic links; Windows tests its own kinds of link
// An output name that stands as a link already: writing through it would put the
// file wherever the link points, outside the directory.
TEST(HostileInput, OutputNameThatIsALinkIsNeverWrittenThrough) {
  struct LinkCase {
    const char* name;
    const char* link;    // in the run directory
    const char* target;  // in the parent directory
    bool target_exists;
    std::string screen;
    Files written;
  };
  const Files pass_and_guide = Merged(GuideFiles({{"in00", "00"}}), {{"IN00", Lines({"!short INT 00"})}});
  Files before_inter = pass_and_guide;
  before_inter.erase("INTER");
  const LinkCase cases[] = {
      {"a dangling link IN00 into the parent",
       "IN00",
       "outside",
       false,
       Report("Path/File access error", "0200:0030"),
       {}},
      {"a link INTER to a file in the parent", "INTER", "victim", true,
       "in00\r\novcredA\r\n" + Report("Path/File access error", "0800:0030"), before_inter},
  };
  const Files inputs = {{"INTERRUP.1ST", kIntroduction},
                        {"INTERRUP.A", Lines({kFirstHeader, "INT 00", kEndHeader})}};
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir parent;
    const fs::path dir = parent.path() / "run";
    fs::create_directory(dir);
    for (const auto& [name, bytes] : inputs) test_support::WriteFile(dir / name, bytes);
    if (c.target_exists) test_support::WriteFile(parent.path() / c.target, "precious\r\n");
    fs::create_symlink(fs::path("..") / c.target, dir / c.link);

    const auto result = test_support::RunProgram(dir);
    EXPECT_EQ(textfile::kFatalExitStatus, result.status);
    EXPECT_EQ(test_support::Visible(c.screen), test_support::Visible(result.standard_output));
    EXPECT_TRUE(fs::is_symlink(dir / c.link));
    EXPECT_EQ(c.target_exists, fs::exists(parent.path() / c.target));
    if (c.target_exists) {
      EXPECT_EQ("precious\r\n", test_support::ReadFile(parent.path() / c.target));
    }
    Files actual = test_support::ReadTree(dir);
    actual.erase(c.link);
    EXPECT_EQ("", test_support::FirstDifference(Merged(inputs, c.written), actual));
  }
}

#endif

}  // namespace
