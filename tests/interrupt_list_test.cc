// tests/interrupt_list_test.cc - the interrupt list pass: sections, continuations, ends.
#include "convert/interrupt_list.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/expected_output.h"
#include "tests/support/list_text.h"
#include "tests/support/test_support.h"
#include "textfile/fatal.h"

namespace {

using test_support::Files;
using test_support::Lines;

// The report goes to standard output like the section names, so the tests append it to the names
// expected before the failure.
const std::string kPastEndReport = test_support::Report("Input past end of file", "0200:0040");

// What one run left behind, gathered after the child has ended, so that a fatal error can be
// checked in the same way as a normal end.
struct PassResult {
  int status = -1;
  std::string screen;
  Files sections;  // every file the pass left besides its inputs
};

// Runs the pass alone in a child, in a directory holding `inputs`.
PassResult RunPass(const Files& inputs) {
  test_support::TempDir dir;
  for (const auto& [name, bytes] : inputs) test_support::WriteFile(dir.path() / name, bytes);
  // A child gives the pass its own working directory and lets a fatal error come back as an exit
  // status instead of ending the test program.
  const auto child = test_support::RunInChild(dir.path(), [] {
    // The pass is called directly here, without the program around it, so the phase context is set
    // by hand before the call.
    textfile::SetContext(convert::phase::kInterruptList);
    convert::RunValues values;
    return test_support::ReportedStatusOf([&] { convert::InterruptListPass(values); });
  });
  PassResult result{child.status, child.standard_output, {}};
  // Inputs are told from output by exact name. A file that the pass left by mistake therefore
  // lands in `sections` and takes part in the comparison.
  for (const auto& [name, bytes] : test_support::ReadTree(dir.path())) {
    if (inputs.count(name) == 0) result.sections[name] = bytes;
  }
  return result;
}

using test_support::kEndHeader;
using test_support::kFirstHeader;

// A number shorter than two characters ends its header line.
std::string EntryHeader(const std::string& number) {
  // For "21" this gives --------D-21 followed by dashes, with the number in the eleventh and
  // twelfth characters. For "1" the line stops right after the digit, so that no dash stands where
  // a second character would be.
  return "--------D-" + number + (number.size() < 2 ? "" : "-------------------");
}

// `count` entries of `number`, titled "INT <number> - ENTRY <i>", each with one body line.
std::string Entries(const std::string& number, int count, int first = 1) {
  // `first` lets a list be built in slices whose entries keep counting: Entries("21", 60, 151)
  // gives entries 151 to 210. Entries("00", n) from 1 can open a list by itself, while a later
  // slice of "00" gets the ordinary header.
  std::string bytes;
  for (int i = first; i < first + count; ++i) {
    // The list's very first entry header is the one that ends the preamble.
    const bool first_of_list = number == "00" && i == 1;
    bytes += Lines({first_of_list ? kFirstHeader : EntryHeader(number),
                    "INT " + number + " - ENTRY " + std::to_string(i), "\tbody " + std::to_string(i)});
  }
  return bytes;
}

// The counterpart of Entries with the same arguments: what the pass should write for them. The
// header line is gone, the title has gained its !short mark and the body line is unchanged, so
// three lines read become two written.
std::string ShortLines(const std::string& number, int count, int first = 1) {
  std::string bytes;
  for (int i = first; i < first + count; ++i) {
    bytes += Lines({"!short INT " + number + " - ENTRY " + std::to_string(i), "\tbody " + std::to_string(i)});
  }
  return bytes;
}

// The line that closes a full section when the same number goes on. It comes on top of the 200
// short lines, and it carries the number in the letter case of the list.
std::string Continued(const std::string& number) {
  return Lines({"!short ^bInterrupt " + number + " continued in next section...^b"});
}

// One small list through the whole pass: the preamble and the header lines vanish, titles become
// !short lines and labels at the start of a body line get ^B marks. Names are shown on the screen
// in lower case but the files are in upper case, in00 and IN00.
TEST(InterruptListPass, NineLineExample) {
  const PassResult result =
      RunPass({{"INTERRUP.A", Lines({"a preamble line", kFirstHeader, "INT 00 - DIVIDE ERROR",
                                     "Desc: the quotient overflowed", "SeeAlso: INT 01",
                                     "--------D-01-------------------", "INT 01 - SINGLE STEP",
                                     "Note: the trap flag is set", "--------!---Section-----------"})}});
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("in00\r\nin01\r\n", result.screen);
  const Files expected = {
      {"IN00",
       Lines({"!short INT 00 - DIVIDE ERROR", "^BDesc:^B the quotient overflowed", "^BSeeAlso:^B INT 01"})},
      {"IN01", Lines({"!short INT 01 - SINGLE STEP", "^BNote:^B the trap flag is set"})},
  };
  // FirstDifference gives an empty text when both sides agree, so comparing it with "" makes a
  // failure print the place where they part.
  EXPECT_EQ("", test_support::FirstDifference(expected, result.sections));
}

// One run of the pass with everything it should leave. In the fatal cases `screen` holds just the
// section names shown before the report, which the test adds itself.
struct StreamCase {
  const char* name;
  Files inputs;
  std::string screen;
  Files sections;
};

// Taking the array by reference lets the compiler work out the number of cases. Status 0 is
// demanded, so cases that end in a fatal error need a loop of their own.
template <std::size_t N>
void ExpectConversions(const StreamCase (&cases)[N]) {
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PassResult result = RunPass(c.inputs);
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(c.screen, result.screen);
    EXPECT_EQ("", test_support::FirstDifference(c.sections, result.sections));
  }
}

// The first file differs from later ones: its preamble runs on to the C-00 header, so an INT 21
// entry before that is lost, while a later preamble ends at whichever header comes first. The
// section stays open across files, so a second file that goes on with 00 adds to IN00 and shows no
// new name. With INTERRUP.B absent, INTERRUP.C is not read. The line after a header is the title
// and gets no label marks, even if it begins with "Note:".
TEST(InterruptListPass, PreambleAndEndRules) {
  const StreamCase cases[] = {
      {"headers before the first C-00 header are dropped",
       {{"INTERRUP.A", Lines({"intro", EntryHeader("21"), "INT 21 - EARLY", "\tearly body", kFirstHeader,
                              "INT 00", kEndHeader})}},
       "in00\r\n",
       {{"IN00", Lines({"!short INT 00"})}}},
      {"a later file's preamble ends at any header",
       {{"INTERRUP.A", Lines({kFirstHeader, "INT 00", kEndHeader})},
        {"INTERRUP.B",
         Lines({"second preamble", "more of it", EntryHeader("21"), "INT 21", "\tb", kEndHeader})}},
       "in00\r\nin21\r\n",
       {{"IN00", Lines({"!short INT 00"})}, {"IN21", Lines({"!short INT 21", "\tb"})}}},
      {"an end header mid-file ends that file",
       {{"INTERRUP.A",
         Lines({kFirstHeader, "INT 00", kEndHeader, EntryHeader("21"), "INT 21 - NEVER READ"})}},
       "in00\r\n",
       {{"IN00", Lines({"!short INT 00"})}}},
      {"a gap in the letters ends the pass",
       {{"INTERRUP.A", Lines({kFirstHeader, "INT 00", kEndHeader})},
        {"INTERRUP.C", Lines({EntryHeader("21"), "INT 21", kEndHeader})}},
       "in00\r\n",
       {{"IN00", Lines({"!short INT 00"})}}},
      {"a next file that continues the number goes on in the open section",
       {{"INTERRUP.A", Lines({kFirstHeader, "INT 00 - ONE", kEndHeader})},
        {"INTERRUP.B", Lines({"preamble", kFirstHeader, "INT 00 - TWO", "\tmore", kEndHeader})}},
       "in00\r\n",
       {{"IN00", Lines({"!short INT 00 - ONE", "!short INT 00 - TWO", "\tmore"})}}},
      {"a title beginning with a label is written as read",
       {{"INTERRUP.A", Lines({kFirstHeader, "Note: INT 00 - TITLE", "Note: body", kEndHeader})}},
       "in00\r\n",
       {{"IN00", Lines({"!short Note: INT 00 - TITLE", "^BNote:^B body"})}}},
      {"lower-case data file names are found",
       {{"interrup.a", Lines({kFirstHeader, "INT 00", kEndHeader})},
        {"Interrup.b", Lines({EntryHeader("01"), "INT 01", kEndHeader})}},
       "in00\r\nin01\r\n",
       {{"IN00", Lines({"!short INT 00"})}, {"IN01", Lines({"!short INT 01"})}}},
  };
  ExpectConversions(cases);
}

// Files B to Z hold one entry each, all of INT 01, so the 25 titles should follow one another in a
// single section whose name is shown once. That is far below 200, so no continuation interferes.
TEST(InterruptListPass, EveryLetterFromAToZ) {
  Files inputs = {{"INTERRUP.A", Lines({kFirstHeader, "INT 00", kEndHeader})}};
  for (char letter = 'B'; letter <= 'Z'; ++letter) {
    inputs[std::string("INTERRUP.") + letter] =
        Lines({EntryHeader("01"), std::string("INT 01 - ") + letter, kEndHeader});
  }
  const PassResult result = RunPass(inputs);
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("in00\r\nin01\r\n", result.screen);
  std::string in01;
  for (char letter = 'B'; letter <= 'Z'; ++letter) in01 += Lines({std::string("!short INT 01 - ") + letter});
  // at() throws if IN01 was not written, so a missing section fails the test instead of being
  // compared as empty text.
  EXPECT_EQ("", test_support::FirstDifference(in01, result.sections.at("IN01")));
}

// The split is made when a further entry arrives, not when the section fills: 200 entries leave
// IN21 without a continuation line, and entry 201 adds that line and opens IN211. Entry 401 does
// the same to IN211. The number in the continuation line stays 21, without the section's suffix.
TEST(InterruptListPass, ContinuationsAfter200ShortLines) {
  struct Case {
    const char* name;
    int entries;
    Files sections;
    std::string screen;
  };
  const Case cases[] = {
      {"200 entries fit in one section", 200, {{"IN21", ShortLines("21", 200)}}, "in21\r\n"},
      {"the 201st opens in211",
       201,
       {{"IN21", ShortLines("21", 200) + Continued("21")}, {"IN211", ShortLines("21", 1, 201)}},
       "in21\r\nin211\r\n"},
      {"the 401st opens in212",
       401,
       {{"IN21", ShortLines("21", 200) + Continued("21")},
        {"IN211", ShortLines("21", 200, 201) + Continued("21")},
        {"IN212", ShortLines("21", 1, 401)}},
       "in21\r\nin211\r\nin212\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list has to open with the C-00 header, so every case carries one INT 00 entry in front.
    // Its section is added to the expected files below rather than repeated in the table.
    const std::string list = Lines({kFirstHeader, "INT 00"}) + Entries("21", c.entries) + Lines({kEndHeader});
    const PassResult result = RunPass({{"INTERRUP.A", list}});
    Files expected = c.sections;
    expected["IN00"] = Lines({"!short INT 00"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("in00\r\n" + c.screen, result.screen);
    EXPECT_EQ("", test_support::FirstDifference(expected, result.sections));
  }
}

// 150 entries in the first file and 60 in the second make 210. Entries 151 to 200 fill up IN21
// from the second file, and 201 to 210 go to IN211. A count that began again with the file would
// leave all 210 in one section.
TEST(InterruptListPass, ShortLineCountCarriesIntoTheNextDataFile) {
  const PassResult result = RunPass({
      {"INTERRUP.A", Lines({kFirstHeader, "INT 00"}) + Entries("21", 150) + Lines({kEndHeader})},
      {"INTERRUP.B", Entries("21", 60, 151) + Lines({kEndHeader})},
  });
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("in00\r\nin21\r\nin211\r\n", result.screen);
  EXPECT_EQ(
      "", test_support::FirstDifference(ShortLines("21", 200) + Continued("21"), result.sections.at("IN21")));
  EXPECT_EQ("", test_support::FirstDifference(ShortLines("21", 10, 201), result.sections.at("IN211")));
}

// The section is not split in the middle of an entry. After 199 entries the long one adds its
// title and two part titles, taking the count to 202, and all of it stays in IN00. The next header
// then finds the limit passed, so the check must also hold for counts above 200.
TEST(InterruptListPass, PartMarkersCountTowardsTheContinuation) {
  // 199 entries, then one whose body splits into three parts: 202 short lines.
  const std::string long_line(8000, 'x');
  // The last slice starts at 200, so it uses the ordinary 00 header; the C-00 header stands just
  // once, at the top of the list.
  const std::string list = Entries("00", 199) +
                           Lines({EntryHeader("00"), "INT 00 - LONG", long_line, long_line, long_line}) +
                           Entries("00", 1, 200) + Lines({kEndHeader});
  const PassResult result = RunPass({{"INTERRUP.A", list}});
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("in00\r\nin001\r\n", result.screen);
  EXPECT_EQ("", test_support::FirstDifference(
                    ShortLines("00", 199) +
                        Lines({"!short INT 00 - LONG", long_line, "!short INT 00 - LONG (Part 2)", long_line,
                               "!short INT 00 - LONG (Part 3)", long_line}) +
                        Continued("00"),
                    result.sections.at("IN00")));
  EXPECT_EQ("", test_support::FirstDifference(ShortLines("00", 1, 200), result.sections.at("IN001")));
}

// IN00 is full when INT 01 arrives, but the number has changed: IN00 gets no continuation line and
// no IN001 appears.
TEST(InterruptListPass, NewNumberAlwaysOpensAFreshSection) {
  const std::string list = Entries("00", 200) + Entries("01", 1) + Lines({kEndHeader});
  const PassResult result = RunPass({{"INTERRUP.A", list}});
  EXPECT_EQ(0, result.status);
  EXPECT_EQ("in00\r\nin01\r\n", result.screen);
  EXPECT_EQ("", test_support::FirstDifference(ShortLines("00", 200), result.sections.at("IN00")));
  EXPECT_EQ("", test_support::FirstDifference(ShortLines("01", 1), result.sections.at("IN01")));
}

// A number that returns after another gets the next free suffix, and its earlier section keeps its
// contents without a continuation line. File names are in upper case, so 2f and 2F would meet in
// one file; they share a count instead, and 2F goes on at in2F2 after in2f and in2f1. The second
// section of number 1 would be in11, which INT 11 already holds, so it becomes in12.
TEST(InterruptListPass, ReturningNumbersNeverReplaceASection) {
  const StreamCase cases[] = {
      {"a number that comes back continues its sections",
       {{"INTERRUP.A", Lines({kFirstHeader, "INT 00"}) + Entries("15", 1) + Entries("5F", 1) +
                           Entries("15", 1, 2) + Lines({kEndHeader})}},
       "in00\r\nin15\r\nin5F\r\nin151\r\n",
       {{"IN00", Lines({"!short INT 00"})},
        {"IN15", ShortLines("15", 1)},
        {"IN5F", ShortLines("5F", 1)},
        {"IN151", ShortLines("15", 1, 2)}}},
      {"a number differing only in letter case shares the continuation count",
       {{"INTERRUP.A", Lines({kFirstHeader, "INT 00"}) + Entries("2f", 201) + Entries("30", 1) +
                           Entries("2F", 1) + Lines({kEndHeader})}},
       "in00\r\nin2f\r\nin2f1\r\nin30\r\nin2F2\r\n",
       {{"IN00", Lines({"!short INT 00"})},
        {"IN2F", ShortLines("2f", 200) + Continued("2f")},
        {"IN2F1", ShortLines("2f", 1, 201)},
        {"IN30", ShortLines("30", 1)},
        {"IN2F2", ShortLines("2F", 1)}}},
      {"a one-character number counts on past a taken name",
       {{"INTERRUP.A",
         Lines({kFirstHeader, "INT 00"}) + Entries("11", 1) + Entries("1", 201) + Lines({kEndHeader})}},
       "in00\r\nin11\r\nin1\r\nin12\r\n",
       {{"IN00", Lines({"!short INT 00"})},
        {"IN11", ShortLines("11", 1)},
        {"IN1", ShortLines("1", 200) + Continued("1")},
        {"IN12", ShortLines("1", 1, 201)}}},
  };
  ExpectConversions(cases);
}

// How much is written depends on what the last line is. A body line is lost and a title is kept,
// while a header with a new number has already opened its section, which stays empty. In a later
// file the last line is taken as a header whatever it says: in "only a preamble" the eleventh and
// twelfth characters are "am", so INAM is opened.
TEST(InterruptListPass, DataFileEndingWithoutEndHeaderIsFatal) {
  const StreamCase cases[] = {
      {"the last line is a body line: it is not written",
       {{"INTERRUP.A", Lines({kFirstHeader, "INT 00", "\tfirst", "\tlast"})}},
       "in00\r\n",
       {{"IN00", Lines({"!short INT 00", "\tfirst"})}}},
      {"the last line is a header with another number",
       {{"INTERRUP.A", Lines({kFirstHeader, "INT 00", EntryHeader("01")})}},
       "in00\r\nin01\r\n",
       {{"IN00", Lines({"!short INT 00"})}, {"IN01", ""}}},
      {"the last line is a title line",
       {{"INTERRUP.A", Lines({kFirstHeader, "INT 00 - LAST"})}},
       "in00\r\n",
       {{"IN00", Lines({"!short INT 00 - LAST"})}}},
      {"no C-00 header in the first file",
       {{"INTERRUP.A", Lines({"preamble", EntryHeader("21"), "INT 21"})}},
       "",
       {}},
      {"a later file without any header",
       {{"INTERRUP.A", Lines({kFirstHeader, "INT 00", kEndHeader})},
        {"INTERRUP.B", Lines({"only a preamble"})}},
       "in00\r\ninam\r\n",
       {{"IN00", Lines({"!short INT 00"})}, {"INAM", ""}}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PassResult result = RunPass(c.inputs);
    EXPECT_EQ(textfile::kFatalExitStatus, result.status);
    // Section names shown before the failure stay on the screen, with the report straight after
    // them.
    EXPECT_EQ(c.screen + kPastEndReport, result.screen);
    EXPECT_EQ("", test_support::FirstDifference(c.sections, result.sections));
  }
}

// The number becomes part of a file name, so "/x" asks for in/x, a path into a directory that does
// not exist.
TEST(InterruptListPass, NumberWithSlashIsABadFileName) {
  const PassResult result =
      RunPass({{"INTERRUP.A", Lines({kFirstHeader, "INT 00", "--------D-/x----", "INT /x", kEndHeader})}});
  EXPECT_EQ(textfile::kFatalExitStatus, result.status);
  // in/x is missing from the screen: a section's name is shown once its file is open, and here the
  // opening fails. The sections finished before that stay on disk.
  EXPECT_EQ("in00\r\n\r\nBad file name in module CONVERT  at address 0200:0030\r\n", result.screen);
  EXPECT_EQ("", test_support::FirstDifference((Files{{"IN00", Lines({"!short INT 00"})}}), result.sections));
}

}  // namespace
