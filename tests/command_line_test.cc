// tests/command_line_test.cc - the installed program's arguments: what each asks for, what it
// prints where, its exit status, and which files it touches.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "loomwright_version.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The build has to define LOOMWRIGHT_SOURCE_DIR. The two paths below are built from this constant,
// so it must stay above them: constants in one source file are initialised in the order they are
// written.
const fs::path kSourceDir = LOOMWRIGHT_SOURCE_DIR;
const fs::path kSampleList = kSourceDir / "examples/sample-list";
const fs::path kSampleCase = kSourceDir / "tests/cases/sample-list";

// Every entry under `root` by its relative path; directories hold "<dir>".
std::map<std::string, std::string> WholeTree(const fs::path& root) {
  // The map sorts by path, so the unspecified order in which the iterator visits entries cannot
  // affect a comparison.
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // The generic form uses forward slashes, which the test relies on when it builds keys such as
    // "list/" + name.
    const std::string name = fs::relative(entry.path(), root).generic_string();
    // The marker gives a directory its own entry, so even a newly made empty directory shows up as
    // a difference.
    tree[name] = entry.is_directory() ? "<dir>" : test_support::ReadFile(entry.path());
  }
  return tree;
}

// The fenced block under the README's "## Usage" heading: the --help text, kept in step by this test.
std::string UsageSectionOfReadme() {
  const std::string readme = test_support::ReadFile(kSourceDir / "README.md");
  // The newlines on both sides match the heading only as a whole line, not inside a longer heading
  // or in running text.
  const std::size_t section = readme.find("\n## Usage\n");
  if (section == std::string::npos) return "<no Usage section>";
  // Only a bare opening fence matches; one with a language name after the backticks is passed
  // over. If none is found, the next search starts at npos and fails too, so one check after both
  // is enough.
  const std::size_t fence = readme.find("```\n", section);
  const std::size_t end = readme.find("\n```\n", fence);
  if (fence == std::string::npos || end == std::string::npos) return "<no fenced block in Usage>";
  // Skips the four characters of the opening fence and keeps the newline that ends the last line.
  // With fence at 100 and end at 150, the text starts at 104 and is 47 characters long, up to and
  // including position 150.
  return readme.substr(fence + 4, end + 1 - (fence + 4));
}

// Ends the messages about bad options and operands. A directory that cannot be entered also gives
// status 2, but its message comes without this line.
const std::string kTry = "Try 'loomwright --help'.\n";

// The expected effect on the disk: either the tree stays exactly as it was, or the sample's
// converted files are laid over "list".
enum class Touches { kNothing, kConvertsTheList };

struct ArgumentCase {
  const char* what;
  std::vector<std::string> arguments;
  // In the table, 0 covers conversion, help and version, 1 a directory without the list, and 2 a
  // bad command line or a directory that cannot be entered.
  int status;
  std::string standard_output;  // "<help>" and "<sample>" stand for the help text and the sample's screen
  std::string standard_error;
  Touches touches;
};

TEST(CommandLine, EachArgumentVectorGivesItsStatusOutputsAndFiles) {
  // This screen text goes to standard output with CR LF line ends, even though the run fails; the
  // diagnostic goes to standard error with a plain newline.
  const std::string no_introduction =
      "LOOMWRIGHT VERSION 1.0\r\n\r\nTHE FILE 'INTERRUP.1ST' MUST BE IN THE CURRENT DIRECTORY\r\n";
  // Relative directories are resolved from root/list, where the program starts, so "../list" leads
  // back to the same place. With "-C .. -C list" the first step goes up to root and the second
  // down again; taken from the start, the second would look for list/list, which does not exist.
  const std::vector<ArgumentCase> cases = {
      {"no arguments", {}, 0, "<sample>", "", Touches::kConvertsTheList},
      {"end of options alone", {"--"}, 0, "<sample>", "", Touches::kConvertsTheList},
      {"-C here", {"-C", "."}, 0, "<sample>", "", Touches::kConvertsTheList},
      {"-C glued", {"-C../list"}, 0, "<sample>", "", Touches::kConvertsTheList},
      {"--directory=", {"--directory=../list"}, 0, "<sample>", "", Touches::kConvertsTheList},
      {"--directory DIR", {"--directory", "."}, 0, "<sample>", "", Touches::kConvertsTheList},
      {"-C twice, each from the last",
       {"-C", "..", "-C", "list"},
       0,
       "<sample>",
       "",
       Touches::kConvertsTheList},
      {"-C into a directory without the list",
       {"-C", "../empty"},
       1,
       no_introduction,
       "loomwright: INTERRUP.1ST: not found in directory '../empty'; nothing was converted\n",
       Touches::kNothing},
      {"-C twice into a directory without the list",
       {"-C", "..", "-C", "empty"},
       1,
       no_introduction,
       "loomwright: INTERRUP.1ST: not found in directory 'empty', entered from '..'; nothing was converted\n",
       Touches::kNothing},
      {"--help", {"--help"}, 0, "<help>", "", Touches::kNothing},
      {"-h", {"-h"}, 0, "<help>", "", Touches::kNothing},
      {"help wins when it comes first", {"--help", "--bogus"}, 0, "<help>", "", Touches::kNothing},
      {"help after -C reads nothing", {"-C", "../empty", "-h"}, 0, "<help>", "", Touches::kNothing},
      {"--version",
       {"--version"},
       0,
       std::string("loomwright ") + kLoomwrightVersion + "\n" + kLoomwrightCopyrightLines,
       "",
       Touches::kNothing},
      {"unknown long option", {"--x"}, 2, "", "loomwright: unknown option '--x'\n" + kTry, Touches::kNothing},
      {"unknown short option", {"-x"}, 2, "", "loomwright: unknown option '-x'\n" + kTry, Touches::kNothing},
      {"a mistake before help",
       {"--x", "--help"},
       2,
       "",
       "loomwright: unknown option '--x'\n" + kTry,
       Touches::kNothing},
      {"help takes no value",
       {"--help=yes"},
       2,
       "",
       "loomwright: unknown option '--help=yes'\n" + kTry,
       Touches::kNothing},
      {"control bytes stay on one line",
       {"--a\nb"},
       2,
       "",
       "loomwright: unknown option '--a?b'\n" + kTry,
       Touches::kNothing},
      {"an operand",
       {"INTERRUP.A"},
       2,
       "",
       "loomwright: extra operand 'INTERRUP.A'\n" + kTry,
       Touches::kNothing},
      {"a lone dash", {"-"}, 2, "", "loomwright: extra operand '-'\n" + kTry, Touches::kNothing},
      {"an option after --",
       {"--", "--help"},
       2,
       "",
       "loomwright: extra operand '--help'\n" + kTry,
       Touches::kNothing},
      {"an operand after -C DIR",
       {"-C", ".", "x"},
       2,
       "",
       "loomwright: extra operand 'x'\n" + kTry,
       Touches::kNothing},
      {"-C without DIR",
       {"-C"},
       2,
       "",
       "loomwright: option '-C' requires an argument\n" + kTry,
       Touches::kNothing},
      {"--directory without DIR",
       {"--directory"},
       2,
       "",
       "loomwright: option '--directory' requires an argument\n" + kTry,
       Touches::kNothing},
      {"-C into nothing",
       {"-C", "../missing"},
       2,
       "",
       "loomwright: cannot enter directory '../missing': No such file or directory\n",
       Touches::kNothing},
      {"-C into a file",
       {"-C", "INTERRUP.A"},
       2,
       "",
       "loomwright: cannot enter directory 'INTERRUP.A': Not a directory\n",
       Touches::kNothing},
      {"-C into an empty name",
       {"--directory="},
       2,
       "",
       "loomwright: cannot enter directory '': No such file or directory\n",
       Touches::kNothing},
  };

  // A README without the block yields a placeholder text, so the help cases fail with a readable
  // difference instead of an exception from substr.
  const std::string help = UsageSectionOfReadme();
  const std::string sample_screen = test_support::ReadFile(kSampleCase / "stdout");
  const auto converted_files = test_support::ReadTree(kSampleCase / "expected");
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.what);
    // root/list holds the sample and is where the program starts; root/empty is a directory without it.
    test_support::TempDir root;
    // Without the recursive option, copy creates the target and takes only the files directly
    // inside the sample; a subdirectory added there would not come along.
    fs::copy(kSampleList, root.path() / "list");
    fs::create_directory(root.path() / "empty");
    // Taken over the whole root, not just "list", so a stray write to the parent or to "empty" is
    // caught as well.
    const auto before = WholeTree(root.path());

    const auto result = test_support::RunProgram(root.path() / "list", c.arguments);

    EXPECT_EQ(c.status, result.status);
    const std::string expected_output = c.standard_output == "<help>"     ? help
                                        : c.standard_output == "<sample>" ? sample_screen
                                                                          : c.standard_output;
    EXPECT_EQ(expected_output, result.standard_output)
        << (c.standard_output == "<help>" ? "README.md's Usage block must be exactly the --help text" : "");
    EXPECT_EQ(c.standard_error, result.standard_error);
    auto expected_tree = before;
    if (c.touches == Touches::kConvertsTheList) {
      // Assignment adds a new file or replaces the bytes of an input with the same name; all other
      // inputs must survive unchanged.
      for (const auto& [name, bytes] : converted_files) expected_tree["list/" + name] = bytes;
    }
    EXPECT_EQ("", test_support::FirstDifference(expected_tree, WholeTree(root.path())));
  }
}

TEST(CommandLine, DirectoryOptionGivesTheSameBytesAsRunningInside) {
  test_support::TempDir inside, elsewhere, start;
  // The target already exists, so the sample's files land directly in it, not in a nested
  // sample-list directory.
  fs::copy(kSampleList, inside.path());
  fs::copy(kSampleList, elsewhere.path());

  const auto in_place = test_support::RunProgram(inside.path());
  const auto from_afar = test_support::RunProgram(start.path(), {"-C", elsewhere.path().string()});

  // Pins success first; otherwise two runs that failed in the same way would pass the comparisons
  // below.
  EXPECT_EQ(0, in_place.status);
  EXPECT_EQ(in_place.status, from_afar.status);
  EXPECT_EQ(in_place.standard_output, from_afar.standard_output);
  EXPECT_EQ("", from_afar.standard_error);
  // Compares the two runs only with each other; the table test above is what holds the converted
  // bytes to the stored expected files.
  EXPECT_EQ("", test_support::FirstDifference(test_support::ReadTree(inside.path()),
                                              test_support::ReadTree(elsewhere.path())));
  // Nothing was put into the starting directory, so any entry here would mean that output went to
  // where the program started instead of the directory given with -C.
  EXPECT_TRUE(fs::is_empty(start.path()));
}

}  // namespace
