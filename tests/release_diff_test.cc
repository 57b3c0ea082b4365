// tests/release_diff_test.cc - what changed between two releases of a guide: the line diff
// against the shortest edit; two releases of a small list of the tests' own, converted and
// built as a user does, through the diff verb and through the core the readers call; two
// releases of a small guide of other sources; the generated list of the real one's size;
// and damaged guides, which the verb reports as dump does.
#include "list/release_diff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "guide/display_text.h"
#include "guide/make.h"
#include "list/line_diff.h"
#include "list/text_hash.h"
#include "tests/support/ng_program.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::Files;
using test_support::Lines;

// Exit statuses of the diff verb, with the same meanings as those of the Unix diff tool. Scripts
// can branch on them, so the tests check the numbers themselves.
constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

// One letter a line: "abc" is three lines.
std::vector<std::uint64_t> LettersAsLines(const std::string& letters) {
  // The iterator range converts each character to one number, so equal letters give equal lines,
  // and an empty string gives a text of no lines.
  return std::vector<std::uint64_t>(letters.begin(), letters.end());
}

// The longest common subsequence's length, by the textbook table.
std::size_t CommonLines(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
  // Cell [i][j] holds the answer for the first i lines of a and the first j of b. The extra row
  // and column of zeros stand for an empty text, so i - 1 and j - 1 stay in range. For "abc" and
  // "abxc" the last cell is 3. Time and memory grow with n times m, so this suits the random texts
  // of at most 40 lines, not the long ones further down.
  std::vector<std::vector<std::size_t>> table(a.size() + 1, std::vector<std::size_t>(b.size() + 1, 0));
  for (std::size_t i = 1; i <= a.size(); ++i)
    for (std::size_t j = 1; j <= b.size(); ++j)
      table[i][j] =
          a[i - 1] == b[j - 1] ? table[i - 1][j - 1] + 1 : std::max(table[i - 1][j], table[i][j - 1]);
  // With either text empty the loops don't run, and this is one of the zeros put in at the start.
  return table[a.size()][b.size()];
}

// The lines outside the blocks agree, in order, and the blocks lie inside the texts in order.
void ExpectBlocksFit(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b,
                     const std::vector<list::LineBlock>& blocks) {
  // The first line of each text not yet accounted for, by an agreeing run or by a block. Both move
  // forward together through a run and separately over a block.
  std::size_t old_at = 0, new_at = 0;
  // An ASSERT that fails in here returns from the lambda, not from the function around it. The
  // test is still marked as failed.
  auto same_up_to = [&](std::size_t old_end, std::size_t new_end) {
    ASSERT_EQ(old_end - old_at, new_end - new_at);
    for (; old_at < old_end; ++old_at, ++new_at) ASSERT_EQ(a[old_at], b[new_at]) << "line " << old_at;
  };
  for (const list::LineBlock& block : blocks) {
    // Blocks must not overlap or go backwards, and without this the unsigned subtraction of the
    // old gap would wrap. A new_begin that lies too early wraps the new gap to a huge number
    // instead, which then fails to equal the old one.
    ASSERT_GE(block.old_begin, old_at);
    // An empty block says that nothing differs. The sum of edited lines in the random test
    // wouldn't notice one, as it would add 0.
    ASSERT_TRUE(block.old_count > 0 || block.new_count > 0);
    same_up_to(block.old_begin, block.new_begin);
    old_at += block.old_count;
    new_at += block.new_count;
  }
  // What follows the last block has to agree as well; with no blocks at all that is the whole of
  // both texts. The check comes first so that the subtraction for the old tail can't wrap.
  ASSERT_LE(old_at, a.size());
  same_up_to(a.size(), b.size());
}

// Each case has just one shortest edit, so the exact blocks can be compared. Where several edits
// tie, only validity and length can be checked, as the random test after this one does.
TEST(LineDiff, FindsTheBlocksOfAShortestEdit) {
  struct Case {
    const char* name;
    std::string old_lines, new_lines;
    // Each block is {old_begin, old_count, new_begin, new_count}, counted from 0. Where a count is
    // 0, its begin is the place between lines where the other text has more.
    std::vector<list::LineBlock> blocks;
  };
  // In "two blocks", b at 1 becomes X, c to e agree, and f at 5 becomes the two lines YY, giving
  // {1,1,1,1} and {5,1,5,2}. A moved line has no form of its own: it is taken out at one place and
  // put in at another, here at old place 4, past the last line, and new place 3.
  const Case cases[] = {
      {"the same", "abc", "abc", {}},
      {"both empty", "", "", {}},
      {"all put in", "", "ab", {{0, 0, 0, 2}}},
      {"all taken out", "ab", "", {{0, 2, 0, 0}}},
      {"a line put in", "abc", "abxc", {{2, 0, 2, 1}}},
      {"a line taken out at the start", "abc", "bc", {{0, 1, 0, 0}}},
      {"a line rewritten at the end", "abc", "abz", {{2, 1, 2, 1}}},
      {"two blocks", "abcdefg", "aXcdeYYg", {{1, 1, 1, 1}, {5, 1, 5, 2}}},
      {"nothing in common", "abc", "xyz", {{0, 3, 0, 3}}},
      {"a line moved", "abcd", "bcda", {{0, 1, 0, 0}, {4, 0, 3, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.blocks, list::DifferingBlocks(LettersAsLines(c.old_lines), LettersAsLines(c.new_lines)));
  }
}

// Random texts over a few distinct lines, so that much is shared and much is not.
TEST(LineDiff, EveryEditIsValidAndAsShortAsTheTableSays) {
  // The fixed seed makes a failing round come back on the next run. The standard leaves the
  // distributions' method to each library, so another library may draw other texts from the same
  // seed.
  std::mt19937 random(31);
  for (int round = 0; round < 400; ++round) {
    // The highest value runs from 1 to 5 with the round, so the texts are drawn from 2 to 6
    // distinct lines. With so few there are many ties and repeated lines, the hard cases for a
    // differ. A size of 0 can be drawn too.
    std::uniform_int_distribution<int> size(0, 40), line(0, round % 5 + 1);
    std::vector<std::uint64_t> a(static_cast<std::size_t>(size(random))),
        b(static_cast<std::size_t>(size(random)));
    for (std::uint64_t& value : a) value = static_cast<std::uint64_t>(line(random));
    for (std::uint64_t& value : b) value = static_cast<std::uint64_t>(line(random));
    SCOPED_TRACE("round " + std::to_string(round));
    const std::vector<list::LineBlock> blocks = list::DifferingBlocks(a, b);
    // Validity and length are needed together: an edit that drops a difference might be short
    // enough, and one that rewrites everything is valid but too long.
    ExpectBlocksFit(a, b, blocks);
    std::size_t edited = 0;
    for (const list::LineBlock& block : blocks) edited += block.old_count + block.new_count;
    // A shortest edit keeps the common lines and takes out or puts in the rest of both texts,
    // hence n + m - 2 * common. "abc" to "abxc" gives 3 + 4 - 6 = 1.
    EXPECT_EQ(a.size() + b.size() - 2 * CommonLines(a, b), edited);
  }
}

TEST(LineDiff, LongTextsStayWithinTheWork) {
  // A few edits in a long text are found exactly.
  std::vector<std::uint64_t> a(60000), b;
  // Every line is distinct, so each has one possible partner and the expected blocks are the only
  // shortest answer.
  for (std::size_t at = 0; at < a.size(); ++at) a[at] = at;
  b = a;
  b[100] = 1'000'000;
  b.erase(b.begin() + 30000);
  b.insert(b.begin() + 50000, 2'000'000);
  EXPECT_EQ(list::DifferingBlocks(a, b),
            (std::vector<list::LineBlock>{{100, 1, 100, 1}, {30000, 1, 30000, 0}, {50001, 0, 50000, 1}}));
  // Texts with nothing in common at all give one block at once, not after n times m steps.
  std::vector<std::uint64_t> c(60000);
  // The values run from 60000 to 119999, all above those in a, so no line is shared.
  for (std::size_t at = 0; at < c.size(); ++at) c[at] = at + a.size();
  EXPECT_EQ(list::DifferingBlocks(a, c), (std::vector<list::LineBlock>{{0, 60000, 0, 60000}}));
  // Interleaved common lines deep apart: still valid, whatever is found within the work.
  std::vector<std::uint64_t> d = a;
  // Each even line gets a value found nowhere in a, which leaves 30000 common odd lines with a
  // rewritten line before each. The edit has 60000 lines in all, so the test asks for a valid
  // answer here and not for the shortest.
  for (std::size_t at = 0; at < d.size(); at += 2) d[at] += 1'000'000;
  ExpectBlocksFit(a, d, list::DifferingBlocks(a, d));
}

// A sequence's hash must not depend on where the sequence was cut, so that the hashes of pieces
// can be joined without going back to the lines.
TEST(TextHash, ALineSequenceHashesTheSameHoweverItIsSplit) {
  const std::vector<std::uint64_t> lines = {list::TextHash("AH = 3Dh"), list::TextHash(""),
                                            list::TextHash("Return: AX = handle"), list::TextHash("x")};
  list::LineSequenceHash whole, first, second;
  for (const std::uint64_t line : lines) whole.Append(line);
  for (std::size_t at = 0; at < lines.size(); ++at) (at < 1 ? first : second).Append(lines[at]);
  first.Append(second);
  EXPECT_EQ(whole.Value(), first.Value());
  EXPECT_EQ(whole.count(), 4u);
  // Order and count matter; so does a line that is empty.
  list::LineSequenceHash swapped, shorter;
  // The first two lines change places, so the count stays 4 and order alone can make the
  // difference.
  for (const std::size_t at : {1u, 0u, 2u, 3u}) swapped.Append(lines[at]);
  for (const std::size_t at : {0u, 2u, 3u}) shorter.Append(lines[at]);
  EXPECT_NE(whole.Value(), swapped.Value());
  EXPECT_NE(whole.Value(), shorter.Value());
  // The tag is part of what is hashed, so one text hashed for two purposes gives two values.
  EXPECT_NE(list::TaggedHash('k', "INT 21"), list::TaggedHash('p', "INT 21"));
}

TEST(EntryTitle, TheTitleAfterTheInterrupt) {
  struct Case {
    std::string title, after;
  };
  // Only the interrupt and the first separator go. Later " - " separators stay, as do hyphens
  // inside a name such as DR-DOS, and the interrupt may be written with or without its h.
  const Case cases[] = {
      {"INT 21 - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE", "DOS 2+ - \"OPEN\" - OPEN EXISTING FILE"},
      {"INT 10 - VIDEO - SET MODE", "VIDEO - SET MODE"},
      {"INT 2Fh - DR-DOS NLSFUNC - GET INFO", "DR-DOS NLSFUNC - GET INFO"},
      {"INT 2F - MULTIPLEX", "MULTIPLEX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(c.after, list::TitleAfterInterrupt(c.title));
  }
}

// The introduction file of a release: its heading names the release.
std::string Introduction(int release) {
  // The release number is the one thing that differs between the two introductions; the date is
  // the same in both. That gives the credits page exactly one changed line.
  return Lines({"Interrupt List\t\tRelease " + std::to_string(release) + "\t\tLast change 16jul00", "",
                "A small list of the tests' own.", "--------!---COPYRIGHT------------------------",
                "Free to copy.", "", "Credits", "-------", "\tThe tests wrote every entry."});
}

// An entry long enough for three parts of the converter's; `changed` rewrites one line of
// its second part.
std::vector<std::string> FunctionTable(bool changed) {
  // A divider, a title and two lines of text come before the functions. Counted from 0 below the
  // title, function n is therefore line n + 2.
  std::vector<std::string> lines = {"--------2-2F1200----------------", "INT 2F - MULTIPLEX - FUNCTION TABLE",
                                    "\tAX = 1200h", "Desc:\tthe functions of the table:"};
  for (int function = 0; function < 600; ++function) {
    std::string number = std::to_string(function);
    // Pads to three digits, as 7 to 007, so that the lines are of one form. Numbers stay below
    // 600, so the subtraction can't go below zero.
    number.insert(0, 3 - number.size(), '0');
    lines.push_back("\tfunction " + number + ": " +
                    (changed && function == 350 ? "get state" : "reserved for the example driver"));
  }
  return lines;
}

// A release of the tests' list, and the next one made from it by hand: entries added (a
// new interrupt among them), removed (one of two that share a key and product), changed,
// retitled with the same text (once with a new product), moved, and a table renumbered,
// with the references to it.
Files ListRelease(bool next) {
  // The renumbered table. The entry that holds it names it twice and another entry once, so this
  // one change accounts for three changed lines in two entries.
  const std::string table = next ? "01403" : "01402";
  // INT 00 keeps its key and its text while the product in its title goes from CPU to
  // CPU-generated. It must be reported as retitled, not as one entry removed and another added.
  std::vector<std::string> data = {
      "A data file of the tests' list.",
      "--------C-00----",
      next ? "INT 00 - CPU-generated - DIVIDE ERROR" : "INT 00 - CPU - DIVIDE ERROR",
      "Desc:\tgenerated when a division overflows",
      "SeeAlso: INT 01",
      "--------C-01--------------------",
      "INT 01 - CPU - SINGLE STEP",
      "Desc:\tgenerated after each instruction"};
  // Two entries of one key and product, both retitled and swapped: the one whose text
  // stayed is found by it, before the other is taken in guide order.
  const std::vector<std::string> ega = {
      "--------V-1000------------------",
      next ? "INT 10 - VIDEO - SET VIDEO MODE (EGA)" : "INT 10 - VIDEO - SET MODE (EGA)", "\tAH = 00h",
      "\tAL = mode (EGA)"};
  // Both title and text change here, so neither can tie the old entry to the new. It is expected
  // as "retitled, 1 line changed".
  const std::vector<std::string> mode = {
      "--------V-1000------------------",
      next ? "INT 10 - VIDEO - SET VIDEO MODE" : "INT 10 - VIDEO - SET MODE", "\tAH = 00h",
      next ? "\tAL = mode number" : "\tAL = mode"};
  // Two of one key and text but of two products, swapped: each is still itself.
  const std::vector<std::string> foo = {"--------N-1070------------------", "INT 10 - FooNet - RESERVED",
                                        "\tAH = 70h"};
  // Differs from the entry above in nothing but the product. A match by key and text alone would
  // pair the two crosswise and report both as retitled; the tests expect both to be the same.
  const std::vector<std::string> bar = {"--------N-1070------------------", "INT 10 - BarNet - RESERVED",
                                        "\tAH = 70h"};
  // The next release has each pair the other way round; a move by itself is not a change to
  // report. The braces make a vector of entries because there are several: a single entry in them
  // would be deduced as a copy of that entry, a vector of lines.
  for (const std::vector<std::string>& entry :
       next ? std::vector{ega, mode, bar, foo} : std::vector{mode, ega, foo, bar})
    data.insert(data.end(), entry.begin(), entry.end());
  const std::vector<std::string> version = {"--------D-2130------------------",
                                            "INT 21 - DOS 2+ - GET VERSION", "\tAH = 30h",
                                            "Return: AL = major version"};
  const std::vector<std::string> create = {"--------D-213C------------------",
                                           next ? "INT 21 - DOS 2+ - \"CREAT\" - CREATE OR TRUNCATE FILE"
                                                : "INT 21 - DOS 2+ - \"CREAT\" - CREATE FILE",
                                           "\tAH = 3Ch",
                                           "\tCX = attributes",
                                           "Return: AX = handle",
                                           "SeeAlso: AH=3Dh"};
  // The table's number stands in the AL line and in the table's heading, so the renumbering
  // changes two lines of this entry.
  const std::vector<std::string> open = {"--------D-213D------------------",
                                         "INT 21 - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE",
                                         "\tAH = 3Dh",
                                         "\tAL = access modes (see #" + table + ")",
                                         "Return: AX = handle",
                                         "",
                                         "Bitfields for access modes:",
                                         "Bit(s)\tDescription\t(Table " + table + ")",
                                         " 2-0\taccess mode"};
  // Has the key of the OPEN entry but another product, and follows it in the old release and
  // precedes it in the next. It changes only because its reference follows the table's new number.
  const std::vector<std::string> shared = {"--------N-213D------------------",
                                           "INT 21 - FooNet - OPEN SHARED FILE", "\tAH = 3Dh",
                                           "Return: as for DOS (see #" + table + ")"};
  const std::vector<std::string> unlink = {"--------D-2141------------------",
                                           "INT 21 - DOS 2+ - \"UNLINK\" - DELETE FILE", "\tAH = 41h",
                                           "Return: CF clear if successful"};
  // Two entries of one key and product, told apart by their titles: the first goes.
  const std::vector<std::string> get_device = {"--------D-2144------------------",
                                               "INT 21 - DOS 2+ - IOCTL - GET DEVICE INFORMATION",
                                               "\tAH = 44h", "Return: DX = device information word"};
  const std::vector<std::string> set_device = {"--------D-2144------------------",
                                               "INT 21 - DOS 2+ - IOCTL - SET DEVICE INFORMATION",
                                               "\tAH = 44h", "\tDX = device information word"};
  // Its own table keeps its number, and it moves from near the end of the INT 21 entries to their
  // start. Being unchanged, it shows up nowhere in the verb's output.
  const std::vector<std::string> error = {"--------D-2159------------------",
                                          "INT 21 - DOS 3.0+ - GET EXTENDED ERROR",
                                          "\tAH = 59h",
                                          "Return: AX = code (see #01680)",
                                          "",
                                          "(Table 01680)",
                                          "Values for extended error code:",
                                          " 01h\tfunction number invalid",
                                          " 02h\tfile not found"};
  const std::vector<std::string> volume = {"--------D-2171A0----------------",
                                           "INT 21 - Windows95 - LONG FILENAME - GET VOLUME INFORMATION",
                                           "\tAX = 71A0h", "Return: CF clear if successful"};
  // The only entry of INT 33, so adding it also adds a line to the guide's list of interrupts,
  // which is then reported as changed itself.
  const std::vector<std::string> mouse = {"--------M-330000----------------",
                                          "INT 33 - MS MOUSE - RESET DRIVER AND READ STATUS", "\tAX = 0000h",
                                          "Return: AX = status"};
  std::vector<std::string> version_now = version;
  if (next) version_now.push_back("\tAH = minor version");
  // An entry added here, or left out of one of the two orders, also changes the expected lines,
  // the counts in the summary and the list of statuses in the tests below.
  const std::vector<std::vector<std::string>> order =
      next ? std::vector{error,  version_now,         create, shared, open, set_device,
                         volume, FunctionTable(true), mouse}
           : std::vector{
                 version, create, open, shared, unlink, get_device, set_device, error, FunctionTable(false)};
  for (const std::vector<std::string>& entry : order) data.insert(data.end(), entry.begin(), entry.end());
  data.push_back("--------!-------");
  return {{"INTERRUP.1ST", Introduction(next ? 62 : 61)}, {"INTERRUP.A", Lines(data)}};
}

// Converts the list in `dir` and builds its guide, as a user does.
fs::path BuildList(const fs::path& dir, const Files& files) {
  // The files may be empty when the directory already holds a list, as with the generated one. The
  // converter leaves a batch file beside the list, and running that makes the guide.
  fs::create_directories(dir);
  for (const auto& [name, bytes] : files) test_support::WriteFile(dir / name, bytes);
  // ASSERT can't be used in a function that returns a value. If the converter fails, the failure
  // is recorded and the work goes on to the batch file.
  EXPECT_EQ(test_support::RunProgram(dir).status, 0);
  guide::RunBatchFile((dir / guide::kDefaultBatchFile).string());
  return dir / "INTER.NG";
}

// Builds both releases once more for every test, since GoogleTest makes a new fixture for each. A
// test can therefore write into the directory without disturbing the others.
class ListReleases : public ::testing::Test {
 protected:
  ListReleases()
      : old_path_(BuildList(dir_.path() / "61", ListRelease(false))),
        new_path_(BuildList(dir_.path() / "62", ListRelease(true))) {}

  // Puts the verb first and the two guides last, old before new, so {"-u"} becomes diff -u old
  // new. The order of the guides decides what counts as added and what as removed.
  test_support::ProgramResult Diff(std::vector<std::string> flags) {
    flags.insert(flags.begin(), "diff");
    flags.push_back(old_path_.string());
    flags.push_back(new_path_.string());
    return test_support::RunNg(dir_.path(), flags);
  }

  // Has to stay above the paths: members are initialized in the order of their declaration, and
  // both paths are built inside this directory.
  test_support::TempDir dir_;
  fs::path old_path_, new_path_;
};

// The new release's order, then the removed entry; the NG credits page names the release.
const std::string kListChanges =
    "~ Interrupts  (1 line changed)\n"
    "~ NG Credits  (1 line changed)\n"
    "~ INT 00  CPU-generated - DIVIDE ERROR  (retitled)\n"
    "~ INT 10/AH=00h  VIDEO - SET VIDEO MODE (EGA)  (retitled)\n"
    "~ INT 10/AH=00h  VIDEO - SET VIDEO MODE  (retitled, 1 line changed)\n"
    "~ INT 21/AH=30h  DOS 2+ - GET VERSION  (1 line changed)\n"
    "~ INT 21/AH=3Ch  DOS 2+ - \"CREAT\" - CREATE OR TRUNCATE FILE  (retitled)\n"
    "~ INT 21/AH=3Dh  FooNet - OPEN SHARED FILE  (1 line changed)\n"
    "~ INT 21/AH=3Dh  DOS 2+ - \"OPEN\" - OPEN EXISTING FILE  (2 lines changed)\n"
    "+ INT 21/AX=71A0h  Windows95 - LONG FILENAME - GET VOLUME INFORMATION\n"
    "~ INT 2F/AX=1200h  MULTIPLEX - FUNCTION TABLE  (1 line changed)\n"
    "+ INT 33/AX=0000h  MS MOUSE - RESET DRIVER AND READ STATUS\n"
    "- INT 21/AH=41h  DOS 2+ - \"UNLINK\" - DELETE FILE\n"
    "- INT 21/AH=44h  DOS 2+ - IOCTL - GET DEVICE INFORMATION\n";
// Counts the lines above by their first sign. Two of the ten changed ones are pages, the list of
// interrupts and the credits. An entry counts once, however many of its lines changed.
const std::string kListSummary = "2 added, 10 changed, 2 removed\n";

TEST_F(ListReleases, OneLinePerEntryAddedChangedOrRemovedThenTheSummary) {
  const test_support::ProgramResult result = Diff({});
  EXPECT_EQ(result.status, kDifferent);
  EXPECT_EQ(result.standard_output, kListChanges + kListSummary);
  EXPECT_EQ(result.standard_error, "");

  // With --stat the list is left out, but the status still tells that the guides differ.
  const test_support::ProgramResult stat = Diff({"--stat"});
  EXPECT_EQ(stat.status, kDifferent);
  EXPECT_EQ(stat.standard_output, kListSummary);

  // A release against itself.
  const test_support::ProgramResult same =
      test_support::RunNg(dir_.path(), {"diff", new_path_.string(), new_path_.string()});
  // The summary is printed even when nothing changed, so it is the status that tells a script the
  // guides are equal.
  EXPECT_EQ(same.status, kSame);
  EXPECT_EQ(same.standard_output, "0 added, 0 changed, 0 removed\n");
}

TEST_F(ListReleases, HunksShowTheChangedLinesAsDisplayed) {
  const test_support::ProgramResult result = Diff({"-u"});
  EXPECT_EQ(result.status, kDifferent);
  // The labels' ^B codes are read, not shown; TABs were expanded when the guide was built.
  EXPECT_EQ(result.standard_output,
            "~ Interrupts  (1 line changed)\n"
            "--- Interrupts\n"
            "+++ Interrupts\n"
            "@@ -3,3 +3,4 @@\n"
            "  INT 10\n"
            "  INT 21\n"
            "  INT 2F\n"
            "+ INT 33\n"
            "~ NG Credits  (1 line changed)\n"
            "--- NG Credits\n"
            "+++ NG Credits\n"
            "@@ -1,5 +1,5 @@\n"
            "                         Interrupt List  \n"
            "-        Release 61  Last change 16jul00\n"
            "+        Release 62  Last change 16jul00\n"
            "                 Interrupt List compiled by Orens\n"
            "                 Norton Guide Formatting done by\n"
            "                        Tomas Ferrold\n"
            "~ INT 00  CPU-generated - DIVIDE ERROR  (retitled)\n"
            "--- INT 00  CPU - DIVIDE ERROR\n"
            "+++ INT 00  CPU-generated - DIVIDE ERROR\n"
            "~ INT 10/AH=00h  VIDEO - SET VIDEO MODE (EGA)  (retitled)\n"
            "--- INT 10/AH=00h  VIDEO - SET MODE (EGA)\n"
            "+++ INT 10/AH=00h  VIDEO - SET VIDEO MODE (EGA)\n"
            "~ INT 10/AH=00h  VIDEO - SET VIDEO MODE  (retitled, 1 line changed)\n"
            "--- INT 10/AH=00h  VIDEO - SET MODE\n"
            "+++ INT 10/AH=00h  VIDEO - SET VIDEO MODE\n"
            "@@ -1,2 +1,2 @@\n"
            "         AH = 00h\n"
            "-        AL = mode\n"
            "+        AL = mode number\n"
            "~ INT 21/AH=30h  DOS 2+ - GET VERSION  (1 line changed)\n"
            "--- INT 21/AH=30h  DOS 2+ - GET VERSION\n"
            "+++ INT 21/AH=30h  DOS 2+ - GET VERSION\n"
            "@@ -1,2 +1,3 @@\n"
            "         AH = 30h\n"
            " Return: AL = major version\n"
            "+        AH = minor version\n"
            "~ INT 21/AH=3Ch  DOS 2+ - \"CREAT\" - CREATE OR TRUNCATE FILE  (retitled)\n"
            "--- INT 21/AH=3Ch  DOS 2+ - \"CREAT\" - CREATE FILE\n"
            "+++ INT 21/AH=3Ch  DOS 2+ - \"CREAT\" - CREATE OR TRUNCATE FILE\n"
            "~ INT 21/AH=3Dh  FooNet - OPEN SHARED FILE  (1 line changed)\n"
            "--- INT 21/AH=3Dh  FooNet - OPEN SHARED FILE\n"
            "+++ INT 21/AH=3Dh  FooNet - OPEN SHARED FILE\n"
            "@@ -1,2 +1,2 @@\n"
            "         AH = 3Dh\n"
            "-Return: as for DOS (see #01402)\n"
            "+Return: as for DOS (see #01403)\n"
            "~ INT 21/AH=3Dh  DOS 2+ - \"OPEN\" - OPEN EXISTING FILE  (2 lines changed)\n"
            "--- INT 21/AH=3Dh  DOS 2+ - \"OPEN\" - OPEN EXISTING FILE\n"
            "+++ INT 21/AH=3Dh  DOS 2+ - \"OPEN\" - OPEN EXISTING FILE\n"
            "@@ -1,7 +1,7 @@\n"
            "         AH = 3Dh\n"
            "-        AL = access modes (see #01402)\n"
            "+        AL = access modes (see #01403)\n"
            " Return: AX = handle\n"
            " \n"
            " Bitfields for access modes:\n"
            "-Bit(s)  Description     (Table 01402)\n"
            "+Bit(s)  Description     (Table 01403)\n"
            "  2-0    access mode\n"
            "+ INT 21/AX=71A0h  Windows95 - LONG FILENAME - GET VOLUME INFORMATION\n"
            "~ INT 2F/AX=1200h  MULTIPLEX - FUNCTION TABLE  (1 line changed)\n"
            "--- INT 2F/AX=1200h  MULTIPLEX - FUNCTION TABLE\n"
            "+++ INT 2F/AX=1200h  MULTIPLEX - FUNCTION TABLE\n"
            "@@ -350,7 +350,7 @@\n"
            "         function 347: reserved for the example driver\n"
            "         function 348: reserved for the example driver\n"
            "         function 349: reserved for the example driver\n"
            "-        function 350: reserved for the example driver\n"
            "+        function 350: get state\n"
            "         function 351: reserved for the example driver\n"
            "         function 352: reserved for the example driver\n"
            "         function 353: reserved for the example driver\n"
            "+ INT 33/AX=0000h  MS MOUSE - RESET DRIVER AND READ STATUS\n"
            "- INT 21/AH=41h  DOS 2+ - \"UNLINK\" - DELETE FILE\n"
            "- INT 21/AH=44h  DOS 2+ - IOCTL - GET DEVICE INFORMATION\n" +
                kListSummary);
}

// The core as the web edition and the viewer call it: every entry of the new release with
// its status, and a changed line's place in the part that holds it.
TEST_F(ListReleases, TheCoreGivesEveryEntryItsStatusAndItsChangedLinesPlaces) {
  // The order of these declarations matters: each map is built from its reader, each index from
  // both, and the compared guides and the diff from all of them.
  guide::GuideReader old_reader(old_path_.string()), new_reader(new_path_.string());
  const guide::GuideMap old_map(old_reader), new_map(new_reader);
  const list::ListIndex old_index(old_reader, old_map), new_index(new_reader, new_map);
  ASSERT_TRUE(list::ComparedAsList(old_index, new_index));
  list::ComparedGuide old_guide(old_reader, old_map, &old_index), new_guide(new_reader, new_map, &new_index);
  list::ReleaseDiff diff(old_guide, new_guide);
  // The counts can be read before the first call of Next, and they equal those in the verb's
  // summary.
  EXPECT_EQ(diff.added(), 2u);
  EXPECT_EQ(diff.changed(), 10u);
  EXPECT_EQ(diff.removed(), 2u);

  std::vector<std::string> seen;
  list::EntryChange change;
  while (diff.Next(change, true)) {
    // A removed entry exists only in the old guide, so its number counts there; for every other
    // status it counts in the new one. Asked of the wrong guide, the number would name some other
    // entry.
    list::ComparedGuide& guide = change.status == list::EntryStatus::kRemoved ? old_guide : new_guide;
    const list::EntryName name = guide.NameOf(change.entry);
    // Indexed by the value of EntryStatus, so the words must stand in the order of the
    // enumerators.
    const char* status[] = {"same", "added", "changed", "removed"};
    // Pages such as the credits have no interrupt key and are noted by their titles.
    seen.push_back(std::string(status[static_cast<int>(change.status)]) + " " +
                   (name.key.empty() ? name.title : name.key));
    if (name.key != "INT 2F/AX=1200h") continue;
    // Line 352 of the entry, in its second part.
    ASSERT_EQ(change.blocks, (std::vector<list::LineBlock>{{352, 1, 352, 1}}));
    // Turns a line number within the whole entry into the record that holds it and the line within
    // that record, which a reader needs to open the right part and mark the line.
    const list::ComparedGuide::LinePlace place = new_guide.PlaceOf(change.entry, 352);
    const std::size_t entry = new_guide.entry(change.entry).list_entry;
    // Checks the split into three before the second part is used. A shorter table might fit in
    // fewer parts, and the line would no longer test a place beyond the first.
    ASSERT_EQ(new_index.Parts(entry).size(), 3u);
    EXPECT_EQ(place.record, new_index.Parts(entry)[1].record);
    EXPECT_EQ(guide::DisplayedText(new_guide.Read(place.record).lines.at(place.line)),
              "        function 350: get state");
  }
  // The section lists are not entries; the other records are, by their paths: the menus'
  // lists and pages first, as the guide holds them, and the credits page under its list last.
  const std::vector<std::string> expected = {"changed Interrupts",
                                             "same ASCII Chart",
                                             "same Box Characters",
                                             "changed NG Credits",
                                             "same OV Credits",
                                             "changed INT 00",
                                             "same INT 01",
                                             "changed INT 10/AH=00h",
                                             "changed INT 10/AH=00h",
                                             "same INT 10/AH=70h",
                                             "same INT 10/AH=70h",
                                             "same INT 21/AH=59h",
                                             "changed INT 21/AH=30h",
                                             "changed INT 21/AH=3Ch",
                                             "changed INT 21/AH=3Dh",
                                             "changed INT 21/AH=3Dh",
                                             "same INT 21/AH=44h",
                                             "added INT 21/AX=71A0h",
                                             "changed INT 2F/AX=1200h",
                                             "added INT 33/AX=0000h",
                                             "same OV Credits",
                                             "removed INT 21/AH=41h",
                                             "removed INT 21/AH=44h"};
  // The 23 entries are the 14 that the verb lists and 9 that are the same. Removed ones come last,
  // as they have no place in the new order.
  EXPECT_EQ(seen, expected);
}

// Norton Guides sources of the tests' own, compiled and linked by a batch file.
fs::path BuildGuide(const fs::path& dir, const Files& sources) {
  // The batch file names its sources, so callers must pass them as WEAVE, looms and yarns. The
  // compile step comes first because WEAVE links the .ngo files it makes.
  fs::create_directories(dir);
  for (const auto& [name, bytes] : sources) test_support::WriteFile(dir / name, bytes);
  test_support::WriteFile(dir / "MAKE.BAT", "ngc looms yarns\r\nngml WEAVE\r\n");
  guide::RunBatchFile((dir / "MAKE.BAT").string());
  return dir / "WEAVE.NG";
}

// Shared by both guides, so their menus agree. The labels Looms and Yarns become the first part of
// each entry's path, as in "Looms  Floor loom".
const std::string kWeaveLinks =
    "!name: Weaving\n"
    "!menu: Contents\n"
    "  Looms  looms.ngo\n"
    "  Yarns  yarns.ngo\n";

// These entries have no interrupt keys, so an entry is found by its list and its title, or by its
// text within the same list if the title is new. Table loom keeps its text and counts as retitled.
// Tapestry loom and Inkle loom hold the same place but share neither title nor text, so one is
// removed and the other added.
TEST(OtherGuides, EntriesAreKnownByTheirPaths) {
  test_support::TempDir dir;
  const fs::path old_path = BuildGuide(dir.path() / "old", {{"WEAVE", kWeaveLinks},
                                                            {"looms",
                                                             "!short Floor loom\nTreadles lift the shafts.\n"
                                                             "Up to ^bsixteen^b shafts.\nA bench.\n"
                                                             "!short Table loom\nLevers lift the shafts.\n"
                                                             "!short Tapestry loom\nAn upright frame.\n"},
                                                            {"yarns",
                                                             "!short Wool\nSpun from fleece.\n"
                                                             "!short Cotton\nSpun from bolls.\n"}});
  const fs::path new_path =
      BuildGuide(dir.path() / "new", {{"WEAVE", kWeaveLinks},
                                      {"looms",
                                       "!short Floor loom\nTreadles lift the shafts.\n"
                                       "Up to ^btwenty^b shafts.\nA bench.\n"
                                       "!short Table-top loom\nLevers lift the shafts.\n"
                                       "!short Inkle loom\nFor bands.\n"},
                                      {"yarns",
                                       "!short Wool\nSpun from fleece.\n"
                                       "!short Cotton\nSpun from bolls.\n!seealso: Wool\n"
                                       "!short Linen\nSpun from flax.\n"}});
  // A see-also added to Cotton is a change without any changed line, so it has its own wording and
  // its own hunk heading. A line replaced by another counts once: Looms has two lines out and two
  // in, and reports 2.
  const test_support::ProgramResult result =
      test_support::RunNg(dir.path(), {"diff", "-u", old_path.string(), new_path.string()});
  EXPECT_EQ(result.status, kDifferent) << result.standard_error;
  // A retitled entry with the same text under the same list is changed; one whose list
  // lost it is removed.
  EXPECT_EQ(result.standard_output,
            "~ Looms  (2 lines changed)\n"
            "--- Looms\n"
            "+++ Looms\n"
            "@@ -1,3 +1,3 @@\n"
            " Floor loom\n"
            "-Table loom\n"
            "-Tapestry loom\n"
            "+Table-top loom\n"
            "+Inkle loom\n"
            "~ Looms  Floor loom  (1 line changed)\n"
            "--- Looms  Floor loom\n"
            "+++ Looms  Floor loom\n"
            "@@ -1,3 +1,3 @@\n"
            " Treadles lift the shafts.\n"
            "-Up to sixteen shafts.\n"
            "+Up to twenty shafts.\n"
            " A bench.\n"
            "~ Looms  Table-top loom  (retitled)\n"
            "--- Looms  Table loom\n"
            "+++ Looms  Table-top loom\n"
            "+ Looms  Inkle loom\n"
            "~ Yarns  (1 line changed)\n"
            "--- Yarns\n"
            "+++ Yarns\n"
            "@@ -1,2 +1,3 @@\n"
            " Wool\n"
            " Cotton\n"
            "+Linen\n"
            "~ Yarns  Cotton  (see-alsos changed)\n"
            "--- Yarns  Cotton\n"
            "+++ Yarns  Cotton\n"
            "@@ see also @@\n"
            "+Wool\n"
            "+ Yarns  Linen\n"
            "- Looms  Tapestry loom\n"
            "2 added, 5 changed, 1 removed\n");
}

// A list of the real one's size (bench/generate_list.py) against itself, and against itself
// with one line of one entry edited. Needs python3; skips without it.
TEST(GeneratedList, AgainstItselfIsTheSameAndOneEditIsOneChange) {
  if (std::system("python3 --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "no python3 to generate the list";
  test_support::TempDir dir;
  const fs::path generator = fs::path(LOOMWRIGHT_SOURCE_DIR) / "bench" / "generate_list.py";
  const std::string command =
      "python3 \"" + generator.string() + "\" --scale 1 \"" + (dir.path() / "old").string() + "\" >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Read before the guide is built, because the build puts its own output into the same directory
  // and that must not be copied into the new release.
  Files files;
  for (const fs::directory_entry& file : fs::directory_iterator(dir.path() / "old"))
    files[file.path().filename().string()] = test_support::ReadFile(file.path());
  // No files to write: the generator has already put them there.
  const fs::path old_path = BuildList(dir.path() / "old", {});
  const test_support::ProgramResult same =
      test_support::RunNg(dir.path(), {"diff", old_path.string(), old_path.string()});
  EXPECT_EQ(same.status, kSame);
  EXPECT_EQ(same.standard_output, "0 added, 0 changed, 0 removed\n");

  // The first Return: line of the first INT 21 entry of the fourth data file.
  std::string& data = files.at("INTERRUP.D");
  // The line break in front ties the match to the start of a line, so a mention of INT 21 inside a
  // text isn't taken for a title.
  const std::string title_start = "\r\nINT 21 - ";
  const std::size_t title_at = data.find(title_start) + title_start.size();
  // If nothing is found, npos plus the 11 characters of the search text wraps to 10, which is not
  // greater than 11, and the test stops here instead of editing at a wrong place.
  ASSERT_GT(title_at, title_start.size());
  const std::string title = data.substr(title_at, data.find("\r\n", title_at) - title_at);
  // The 2 steps over the line break, to the R of Return.
  const std::size_t line = data.find("\r\nReturn: ", title_at) + 2;
  // Replaces the text up to the line break and leaves the break itself, so the number of lines
  // stays the same and exactly one is changed. The edit is made to the copy in memory; the old
  // release on disk is untouched.
  data.replace(line, data.find("\r\n", line) - line, "Return: an edited line");
  const fs::path new_path = BuildList(dir.path() / "new", files);
  const test_support::ProgramResult edited =
      test_support::RunNg(dir.path(), {"diff", old_path.string(), new_path.string()});
  EXPECT_EQ(edited.status, kDifferent);
  // The first line with its newline. If there were no newline at all, npos + 1 would be 0 and the
  // empty result would fail the next check.
  const std::string listed = edited.standard_output.substr(0, edited.standard_output.find('\n') + 1);
  EXPECT_EQ(listed.substr(0, 9), "~ INT 21/");
  EXPECT_NE(listed.find("  " + title + "  (1 line changed)\n"), std::string::npos) << listed;
  // What remains must be the summary alone, which shows that no second entry was reported.
  EXPECT_EQ(edited.standard_output.substr(listed.size()), "0 added, 1 changed, 0 removed\n");
}

// Cut and flipped guides: diff says what dump says, in the same one line, with status 2;
// a guide dump reads whole is compared.
TEST_F(ListReleases, DamagedGuidesAreReportedAsDumpReportsThem) {
  const std::string bytes = test_support::ReadFile(old_path_);
  const fs::path damaged = dir_.path() / "damaged.ng";
  std::size_t refused = 0, compared = 0;
  // Each size runs the program three times: few enough for a run under wine.
  constexpr std::size_t kSizes = 13;
  // Goes from 0 to kSizes inclusive, so there are 14 sizes, from an empty file to the whole guide.
  // The last one, not flipped, is the undamaged guide.
  for (std::size_t step = 0; step <= kSizes; ++step) {
    const std::size_t size = bytes.size() * step / kSizes;
    for (const bool flipped : {false, true}) {
      std::string guide_bytes = bytes.substr(0, size);
      // Leaves the header alone, and the condition also keeps the remainder from dividing by zero.
      // The remainder is less than the number of bytes after the header, so the index stays inside
      // the cut file, and it moves with the size. Flipping with a value other than 0 is sure to
      // change the byte. At sizes up to the header, the flipped round repeats the plain one.
      if (flipped && size > guide::layout::kHeaderSize)
        guide_bytes[guide::layout::kHeaderSize + (size * 7) % (size - guide::layout::kHeaderSize)] ^= 0x5A;
      test_support::WriteFile(damaged, guide_bytes);
      SCOPED_TRACE("size " + std::to_string(size) + (flipped ? " flipped" : ""));
      const test_support::ProgramResult dump = test_support::RunNg(dir_.path(), {"dump", damaged.string()});
      // The damaged guide is tried on both sides, so that an error in either argument is reported
      // in the same way.
      for (const bool damaged_is_old : {true, false}) {
        const test_support::ProgramResult diff =
            test_support::RunNg(dir_.path(), {"diff", damaged_is_old ? damaged.string() : new_path_.string(),
                                              damaged_is_old ? new_path_.string() : damaged.string()});
        // What dump can read, diff must be able to compare. Whether the damage shows as a
        // difference is left open, as that depends on where it fell.
        if (dump.status == 0) {
          EXPECT_TRUE(diff.status == kSame || diff.status == kDifferent) << diff.standard_error;
          EXPECT_EQ(diff.standard_error, "");
          ++compared;
        } else {
          EXPECT_EQ(diff.status, kTrouble);
          EXPECT_EQ(diff.standard_error, dump.standard_error);
          // Nothing may be printed before the trouble is found, or a half-finished list could pass
          // for a result.
          EXPECT_EQ(diff.standard_output, "");
          ++refused;
        }
      }
    }
  }
  // Guards the test itself: if every guide were refused, or none, one of the two branches above
  // would never have been checked.
  EXPECT_GT(refused, 0u);
  EXPECT_GT(compared, 0u);
  // No guide at all is trouble too; a usage error is 2 as for every verb.
  EXPECT_EQ(test_support::RunNg(dir_.path(), {"diff", "missing.ng", new_path_.string()}).standard_error,
            test_support::RunNg(dir_.path(), {"dump", "missing.ng"}).standard_error);
  EXPECT_EQ(test_support::RunNg(dir_.path(), {"diff", "missing.ng", new_path_.string()}).status, kTrouble);
  EXPECT_EQ(test_support::RunNg(dir_.path(), {"diff", new_path_.string()}).status, kTrouble);
}

}  // namespace
