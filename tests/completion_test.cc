// tests/completion_test.cc - the bash completion of both programs, run by bash on words as
// bash splits them, in a directory of guides, other files and a subdirectory that has its own.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ng_program.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs the completion scripts in a real bash and compares what they leave in COMPREPLY with what
// is expected. The free function builds the bash command, sets the variables bash would set for a
// completion and collects the printed replies; the fixture creates a tree of files and calls that
// function with its root as the working directory. The replies are compared as sets, so neither
// their order nor a repeated reply counts. The expected verbs are read from the program's own
// help, while the other expectations are written out in a table.
const fs::path kCompletionDir = fs::path(LOOMWRIGHT_SOURCE_DIR) / "completion";
// A shell's status for a command it cannot find. The child returns it only when execvp comes back,
// which happens only on failure.
constexpr int kNotFound = 127;

using Words = std::set<std::string>;

// What the completion function of `program` offers for `words`, the last being the one
// completed; the first word is replaced by the program's path, as a shell finds it.
Words Offered(const fs::path& dir, const std::string& program, const std::vector<std::string>& words) {
  // "completion" becomes $0, so the script path is $1, and after `shift 3` only the words under
  // test are left. COMP_CWORD is their count, which is also the index of the last one because the
  // binary takes index 0: for {"dump", "I"} the array is (binary dump I) and COMP_CWORD is 2. Exit
  // status 3 tells a script that cannot be sourced from other failures.
  const std::string script =
      "source \"$1\" || exit 3\n"
      "binary=$2; function=$3; shift 3\n"
      "COMP_WORDS=(\"$binary\" \"$@\"); COMP_CWORD=$#\n"
      "\"$function\"\n"
      "printf '%s\\n' \"${COMPREPLY[@]}\"\n";
  const std::string binary = program == "loomwright" ? LOOMWRIGHT_BINARY : LOOMWRIGHT_NG_BINARY;
  std::string function = "_" + program;
  // A hyphen in the program's name is an underscore in the function's: "loomwright-ng" is
  // completed by `_loomwright_ng`.
  std::replace(function.begin(), function.end(), '-', '_');
  std::vector<std::string> arguments = {
      "bash", "--norc", "-c", script, "completion", (kCompletionDir / program).string(), binary, function};
  arguments.insert(arguments.end(), words.begin(), words.end());
  const auto result = test_support::RunInChild(dir, [&arguments] {
    std::vector<char*> argv;
    // The pointers refer to the strings in `arguments`, which must stay unchanged until execvp has
    // read them; the list has to end with a null pointer.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    return kNotFound;
  });
  // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void. After
  // a failure the caller still gets the replies that were printed.
  EXPECT_EQ(0, result.status) << result.standard_error;
  EXPECT_EQ("", result.standard_error);
  Words offered;
  std::istringstream lines(result.standard_output);
  // With no replies at all printf still prints one empty line, which must not count as an offered
  // word.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) offered.insert(line);
  return offered;
}

// The verbs of `loomwright-ng --help`: the first word of each line under "Verbs:".
Words VerbsOfHelp() {
  test_support::TempDir dir;
  std::istringstream lines(test_support::RunNg(dir.path(), {"--help"}).standard_output);
  Words verbs;
  bool in_verbs = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Verbs:") {
      in_verbs = true;
    } else if (line.empty()) {
      in_verbs = false;
    } else if (in_verbs) {
      // Verb lines are indented by two spaces. In "  dump  text" the next space is at 6, so 6 - 2
      // = 4 characters from position 2 give "dump". A line of fewer than two characters would make
      // substr throw.
      verbs.insert(line.substr(2, line.find(' ', 2) - 2));
    }
  }
  return verbs;
}

// Gives each test its own tree, since GoogleTest constructs a new fixture object for every test.
// The names in the root, in "sources" and in "sources/old" all differ, so a reply also shows which
// directory the completion looked in.
class Completion : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two guides whose extensions differ in letter case, and three files that are no guides.
    // "INTER" shares its start with "INTER.NG", so completing "I" after `dump` shows that the
    // extension decides.
    for (const char* file : {"INTER.NG", "eg.ng", "INTER", "IN00", "notes.txt"})
      test_support::WriteFile(dir_.path() / file, "");
    fs::create_directory(dir_.path() / "sources");
    for (const char* file : {"BOOK.NG", "book.ngs"})
      test_support::WriteFile(dir_.path() / "sources" / file, "");
    // Creates "old" and "deeper" in one call; "old" must exist before OLD.NG is written into it.
    fs::create_directories(dir_.path() / "sources" / "old" / "deeper");
    test_support::WriteFile(dir_.path() / "sources" / "old" / "OLD.NG", "");
  }
  const fs::path& path() const { return dir_.path(); }
  Words Offered(const std::string& program, const std::vector<std::string>& words) {
    // The `::` is needed: the member hides the free function of the same name, and an unqualified
    // call would find only the member, which takes two arguments.
    return ::Offered(dir_.path(), program, words);
  }

 private:
  test_support::TempDir dir_;
};

TEST_F(Completion, KnowsEveryVerbOfTheTable) {
  const Words verbs = VerbsOfHelp();
  // Without this check, help output that could not be parsed would give an empty set, and a
  // completion that offers nothing would pass.
  ASSERT_GT(verbs.size(), 5u);
  EXPECT_EQ(verbs, Offered("loomwright-ng", {""}));
  EXPECT_EQ(verbs, Offered("loomwright-ng", {"help", ""}));
  EXPECT_EQ(verbs, Offered("loomwright-ng", {"-C", "sources", ""}));
}

TEST_F(Completion, OffersWhatEachPlaceTakes) {
  const Words files = {"INTER.NG", "eg.ng", "INTER", "IN00", "notes.txt", "sources"};
  struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> words;
    Words offered;
  };
  // `words` leaves out the program's name. Bash breaks words at '=', so an option typed as
  // --directory=sources appears here as three words: "--directory", "=" and "sources".
  const Case cases[] = {
      {"verbs by their start", "loomwright-ng", {"d"}, {"decompile", "diff", "dump"}},
      {"options before the verb",
       "loomwright-ng",
       {"-"},
       {"-C", "--directory=", "-h", "--help", "--version"}},
      {"a verb's options", "loomwright-ng", {"dump", "-"}, {"--utf8", "-h", "--help"}},
      {"-C takes a directory", "loomwright-ng", {"-C", ""}, {"sources"}},
      {"--directory= takes a directory", "loomwright-ng", {"--directory", "=", ""}, {"sources"}},
      {"dump takes a guide, in any letter case",
       "loomwright-ng",
       {"dump", ""},
       {"INTER.NG", "eg.ng", "sources"}},
      {"a guide by its start", "loomwright-ng", {"dump", "I"}, {"INTER.NG"}},
      {"decompile takes a guide, then a directory",
       "loomwright-ng",
       {"decompile", ""},
       {"INTER.NG", "eg.ng", "sources"}},
      {"decompile's second operand", "loomwright-ng", {"decompile", "INTER.NG", ""}, {"sources"}},
      {"nothing after decompile's last operand",
       "loomwright-ng",
       {"decompile", "INTER.NG", "sources", ""},
       {}},
      {"diff takes two guides",
       "loomwright-ng",
       {"diff", "-u", "INTER.NG", ""},
       {"INTER.NG", "eg.ng", "sources"}},
      {"diff's options", "loomwright-ng", {"diff", "-"}, {"-u", "--stat", "-h", "--help"}},
      {"--since takes a guide", "loomwright-ng", {"view", "--since", ""}, {"INTER.NG", "eg.ng", "sources"}},
      {"--since= takes a guide", "loomwright-ng", {"html", "--since", "=", "e"}, {"eg.ng"}},
      {"the guide after --since OLD",
       "loomwright-ng",
       {"view", "--since", "eg.ng", ""},
       {"INTER.NG", "eg.ng", "sources"}},
      {"the directory after --since=OLD and the guide",
       "loomwright-ng",
       {"html", "--since", "=", "eg.ng", "INTER.NG", ""},
       {"sources"}},
      {"compile takes files, again and again", "loomwright-ng", {"compile", "IN00", ""}, files},
      {"link takes a file", "loomwright-ng", {"link", "IN"}, {"INTER", "INTER.NG", "IN00"}},
      {"an unknown verb offers nothing", "loomwright-ng", {"frobnicate", ""}, {}},
      {"loomwright's options", "loomwright", {""}, {"-C", "--directory=", "-h", "--help", "--version"}},
      {"loomwright's long options", "loomwright", {"--"}, {"--directory=", "--help", "--version"}},
      {"loomwright's -C", "loomwright", {"-C", ""}, {"sources"}},
      {"loomwright's --directory=", "loomwright", {"--directory", "=", "s"}, {"sources"}},
      {"loomwright's --directory= before its DIR", "loomwright", {"--directory", "="}, {"sources"}},
      // After -C DIR the program looks in DIR, and so does the completion; a directory
      // found there carries its '/', which bash, looking here, cannot add.
      {"a guide under -C DIR", "loomwright-ng", {"-C", "sources", "dump", ""}, {"BOOK.NG", "old/"}},
      {"a file under -C DIR by its start", "loomwright-ng", {"-C", "sources", "compile", "b"}, {"book.ngs"}},
      {"-C glued", "loomwright-ng", {"-Csources", "dump", "B"}, {"BOOK.NG"}},
      {"--directory=DIR", "loomwright-ng", {"--directory", "=", "sources", "dump", ""}, {"BOOK.NG", "old/"}},
      {"a verb after --directory=DIR", "loomwright-ng", {"--directory", "=", "sources", "du"}, {"dump"}},
      {"-C twice, each from the last",
       "loomwright-ng",
       {"-C", "sources", "-C", "old", "decompile", ""},
       {"OLD.NG", "deeper/"}},
      {"a second -C from the first", "loomwright-ng", {"-C", "sources", "-C", ""}, {"old/"}},
      {"-C into nothing offers nothing", "loomwright-ng", {"-C", "missing", "dump", ""}, {}},
      {"loomwright's second -C from the first", "loomwright", {"-C", "sources", "-C", ""}, {"old/"}},
      {"loomwright's --directory= after -C",
       "loomwright",
       {"-C", "sources", "--directory", "=", ""},
       {"old/"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.offered, Offered(c.program, c.words));
  }
}

TEST_F(Completion, AnAbsoluteDirectoryReplacesTheOneBefore) {
  // "elsewhere" does not exist in the tree, and a -C into a missing directory offers nothing.
  // Replies can therefore come only from the absolute path having replaced it.
  const std::string sources = (path() / "sources").string();
  EXPECT_EQ(Words({"BOOK.NG", "old/"}),
            Offered("loomwright-ng", {"-C", "elsewhere", "-C", sources, "dump", ""}));
  EXPECT_EQ(Words({"old/"}), Offered("loomwright", {"-C", "elsewhere", "-C", sources, "-C", ""}));
}

}  // namespace
