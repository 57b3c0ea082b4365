// tests/documentation_test.cc - what a user reads about the programs agrees with the programs:
// --version with LICENSE, the manual pages' synopsis and order with the verb table.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "loomwright_version.h"
#include "tests/support/ng_program.h"
#include "tests/support/test_support.h"
#include "textfile/ascii.h"
#include "textfile/strings.h"
#include "view/key_table.h"

namespace {

namespace fs = std::filesystem;

// Compares what the README, LICENSE and manual pages say with what the built programs print. Most
// checks turn both sides into the same simple form, such as lines, words or a map from verb to
// operands and flags, and then compare them whole. The manual pages are rendered by groff, and a
// test that needs a rendered page is skipped when rendering fails. One test goes further and runs
// the README's commands in a directory laid out like a built clone.
const fs::path kSourceDir = LOOMWRIGHT_SOURCE_DIR;
const fs::path kManualDir = LOOMWRIGHT_MANUAL_DIR;
constexpr int kNotFound = 127;

// Runs a program found on the PATH, as a shell would.
test_support::ProgramResult RunTool(const std::vector<std::string>& arguments) {
  // The tool runs in a directory of its own, so a path handed to it should be absolute.
  test_support::TempDir dir;
  return test_support::RunInChild(dir.path(), [&arguments] {
    // execvp wants pointers to mutable characters, and `arguments` is const.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    return kNotFound;
  });
}

// A newline at the end of the text adds no empty last line, but empty lines in between are kept:
// "a\n\nb\n" gives "a", "" and "b". Callers rely on those empty lines to find where a section
// ends.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Runs of blanks count as one separator, and a blank line gives an empty vector, so callers must
// check before taking the first word.
std::vector<std::string> WordsOf(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream stream(line);
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// Applied only to operands from the manual page; those in the help must already be upper case for
// the two to match.
std::string Upper(std::string text) { return textfile::UpperCase(text); }

// A page as a reader sees it, without fonts, in lines long enough never to wrap.
std::string RenderedPage(const std::string& page) {
  // The options after -P go to groff's terminal driver and turn off escape sequences and
  // overstriking. With either left in, a heading would not compare equal to plain "SYNOPSIS", and
  // a wrapped synopsis line would lose the operands on its second half.
  const auto result =
      RunTool({"groff", "-man", "-Tascii", "-P-cbou", "-rLL=250n", (kManualDir / (page + ".1")).string()});
  // A groff that is missing or fails gives an empty page, which the callers take as the reason to
  // skip.
  return result.status == 0 ? result.standard_output : "";
}

// What the verb table says of one verb: its operands and its flags, upper case.
struct VerbUsage {
  // Joined by single spaces in the order they are written, so their order is part of the
  // comparison.
  std::string operands;
  // A set, because the page and the help may list the same flags in a different order.
  std::set<std::string> flags;
  bool operator==(const VerbUsage&) const = default;
};

// Lets GoogleTest print a mismatch as readable operands and flags instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const VerbUsage& usage) {
  out << "'" << usage.operands << "'";
  for (const std::string& flag : usage.flags) out << " " << flag;
  return out;
}

// The verbs of `loomwright-ng --help`, each with its usage line and options from `VERB --help`.
std::map<std::string, VerbUsage> VerbsOfHelp() {
  test_support::TempDir dir;
  std::map<std::string, VerbUsage> verbs;
  const std::vector<std::string> lines = LinesOf(test_support::RunNg(dir.path(), {"--help"}).standard_output);
  auto line = std::find(lines.begin(), lines.end(), "Verbs:");
  // Without the heading the map stays empty; the synopsis test asserts that it is not, so this
  // cannot pass for agreement.
  if (line == lines.end()) return verbs;
  for (++line; line != lines.end() && !line->empty(); ++line) {
    const std::string verb = WordsOf(*line).at(0);
    VerbUsage& usage = verbs[verb];
    const std::vector<std::string> own =
        LinesOf(test_support::RunNg(dir.path(), {verb, "--help"}).standard_output);
    const std::string usage_line = "Usage: loomwright-ng " + verb;
    // `rfind(..., 0) == 0` asks whether the line starts with the text. The placeholder stored
    // below is in lower case, which no upper-cased operand of the page can equal, so the verb
    // shows up as a mismatch.
    if (own.empty() || own[0].rfind(usage_line, 0) != 0) {
      usage.operands = "<no usage line>";
      continue;
    }
    // "[OPTION...]" is dropped because the flags are compared one by one. A rest of " [OPTION...]
    // OLD NEW" gives the operands "OLD NEW".
    for (const std::string& word : WordsOf(own[0].substr(usage_line.size())))
      if (word != "[OPTION...]") usage.operands += (usage.operands.empty() ? "" : " ") + word;
    bool in_options = false;
    for (const std::string& option_line : own) {
      if (option_line == "Options:") in_options = true;
      // Only the first word is kept, so an option's value and its description stay out of the set.
      if (in_options && option_line.rfind("  -", 0) == 0) usage.flags.insert(WordsOf(option_line)[0]);
    }
  }
  return verbs;
}

// The verbs of the page's SYNOPSIS: "loomwright-ng [-C dir] VERB [FLAG]... OPERANDS".
std::map<std::string, VerbUsage> VerbsOfSynopsis(const std::string& rendered) {
  std::map<std::string, VerbUsage> verbs;
  const std::vector<std::string> lines = LinesOf(rendered);
  auto line = std::find(lines.begin(), lines.end(), "SYNOPSIS");
  if (line == lines.end()) return verbs;
  // Section text is indented in the rendered page, so the first non-empty line that starts in
  // column 0 is the next heading and ends the synopsis.
  for (++line; line != lines.end() && (line->empty() || (*line)[0] == ' '); ++line) {
    std::vector<std::string> words = WordsOf(*line);
    if (words.empty() || words[0] != "loomwright-ng") continue;
    words.erase(words.begin());
    // The optional "[-C dir]" splits into two words, and both must go before the verb is first.
    if (words.size() >= 2 && words[0] == "[-C" && words[1] == "dir]")
      words.erase(words.begin(), words.begin() + 2);
    // The lines for the help and the version of the whole program name no verb.
    if (words.empty() || words[0][0] == '[' || words[0][0] == '-') continue;
    VerbUsage& usage = verbs[words[0]];
    // For "view [--since old] guide" the flag is "--since", the words up to the closing bracket
    // are passed over, and the operands are "GUIDE". A flag that closes its own bracket, such as
    // "[--stat]", loses one character at each end.
    for (auto word = words.begin() + 1; word != words.end(); ++word) {
      if (word->rfind("[-", 0) == 0) {
        // `[--since old]`: a flag's value is no operand.
        if (word->back() == ']') {
          usage.flags.insert(word->substr(1, word->size() - 2));
          continue;
        }
        usage.flags.insert(word->substr(1));
        while (word + 1 != words.end() && word->back() != ']') ++word;
      } else {
        usage.operands += (usage.operands.empty() ? "" : " ") + Upper(*word);
      }
    }
  }
  return verbs;
}

// The holder of LICENSE's copyright line, "Copyright (c) HOLDER".
std::string LicenceCopyright() {
  const std::string licence = test_support::ReadFile(kSourceDir / "LICENSE");
  // The leading newline ties the mark to the start of a line, so the same words in the middle of a
  // sentence do not match.
  const std::string mark = "\nCopyright (c) ";
  const std::size_t at = licence.find(mark);
  if (at == std::string::npos) return "<no copyright line in LICENSE>";
  const std::size_t from = at + mark.size();
  return licence.substr(from, licence.find('\n', from) - from);
}

// The fenced blocks above the README's first section: what a new user types first.
std::vector<std::string> OpeningBlocksOfReadme() {
  const std::string readme = test_support::ReadFile(kSourceDir / "README.md");
  const std::string opening = readme.substr(0, readme.find("\n## "));
  std::vector<std::string> blocks;
  for (std::size_t at = opening.find("```sh\n"); at != std::string::npos; at = opening.find("```sh\n", at)) {
    const std::size_t end = opening.find("\n```", at);
    if (end == std::string::npos) break;
    // The opening fence with its newline is 6 characters long. The `+ 1` keeps the newline after
    // the block's last command: in "```sh\nls\n```" the end is at 8, and 3 characters from 6 give
    // "ls\n".
    blocks.push_back(opening.substr(at + 6, end + 1 - (at + 6)));
    // Steps over the newline and the three backticks of the closing fence before looking for the
    // next block.
    at = end + 4;
  }
  return blocks;
}

// After the two set-up commands, which build the programs where the sample script builds
// them, the README's next block runs as it is written, with no program on the PATH before.
TEST(Documentation, TheReadmesFirstStepsRunAsWritten) {
  const std::vector<std::string> blocks = OpeningBlocksOfReadme();
  ASSERT_EQ(blocks.size(), 2u);
  // The set-up commands are counted but not run; the links made below take the place of what they
  // build.
  EXPECT_EQ(LinesOf(blocks[0]).size(), 2u) << "two set-up commands:\n" << blocks[0];
  const std::string sample_script = test_support::ReadFile(kSourceDir / "examples" / "convert_sample.sh");
  // Ties the layout created below to the sample script: if the script looked for the programs
  // elsewhere, the links would no longer match a real build.
  ASSERT_NE(sample_script.find("readonly bin=build/release\n"), std::string::npos);

  test_support::TempDir clone, list;
  fs::create_directories(clone.path() / "build" / "release");
  fs::create_symlink(LOOMWRIGHT_BINARY, clone.path() / "build" / "release" / "loomwright");
  fs::create_symlink(LOOMWRIGHT_NG_BINARY, clone.path() / "build" / "release" / "loomwright-ng");
  // The commands work on a copy of the sample list, so the guide they create lands in the
  // temporary directory and not in the source tree.
  for (const auto& entry : fs::directory_iterator(kSourceDir / "examples" / "sample-list"))
    fs::copy_file(entry.path(), list.path() / entry.path().filename());
  std::string script = blocks[1];
  const std::string placeholder = "/path/to/the/list";
  ASSERT_NE(script.find(placeholder), std::string::npos) << script;
  script.replace(script.find(placeholder), placeholder.size(), list.path().string());

  const auto result = test_support::RunInChild(clone.path(), [&script] {
    // Set inside the child, so the tests' own PATH stays as it is. Only system directories remain,
    // and an installed copy of the programs elsewhere cannot hide a missing path in the README.
    setenv("PATH", "/usr/bin:/bin", 1);
    // `-e` makes bash stop at the first simple command that fails, so an early failure is not
    // covered by a later success. The cast gives the variadic call a terminator of pointer type.
    execl("/bin/bash", "bash", "-e", "-c", script.c_str(), static_cast<char*>(nullptr));
    return kNotFound;
  });
  EXPECT_EQ(result.status, 0) << script << result.standard_error;
  EXPECT_TRUE(fs::is_regular_file(list.path() / "INTER.NG"));
}

TEST(Documentation, BothProgramsShowTheVersionAndTheLicencesCopyright) {
  test_support::TempDir dir;
  // Both programs must print the same text after their name, so it is built once, with the version
  // from the header and the holder from LICENSE.
  const std::string after_name =
      std::string(" ") + kLoomwrightVersion + "\nCopyright (C) " + LicenceCopyright() +
      "\nMIT License: free software, with NO WARRANTY, to the extent permitted by law.\n";
  const auto converter = test_support::RunProgram(dir.path(), {"--version"});
  EXPECT_EQ(0, converter.status);
  EXPECT_EQ("loomwright" + after_name, converter.standard_output);
  const auto toolchain = test_support::RunNg(dir.path(), {"--version"});
  EXPECT_EQ(0, toolchain.status);
  EXPECT_EQ("loomwright-ng" + after_name, toolchain.standard_output);
}

TEST(Documentation, TheSynopsisHasEveryVerbOfTheTableWithItsOperandsAndFlags) {
  const std::string rendered = RenderedPage("loomwright-ng");
  if (rendered.empty()) GTEST_SKIP() << "groff cannot render the page here";
  const auto table = VerbsOfHelp();
  ASSERT_FALSE(table.empty());
  // Comparing whole maps fails both ways: for a verb missing from the page and for one that only
  // the page has.
  EXPECT_EQ(table, VerbsOfSynopsis(rendered)) << "loomwright-ng(1)'s SYNOPSIS must follow the verb table";
}

// What whatis and apropos find and what --help says first are one sentence: a verb that
// one of them leaves out stays hidden from a user searching for it.
TEST(Documentation, TheManualPagesNameLineIsTheHelpsTagline) {
  const std::string rendered = RenderedPage("loomwright-ng");
  if (rendered.empty()) GTEST_SKIP() << "groff cannot render the page here";
  const std::vector<std::string> lines = LinesOf(rendered);
  const auto heading = std::find(lines.begin(), lines.end(), "NAME");
  ASSERT_TRUE(heading != lines.end() && heading + 1 != lines.end());
  const std::string& under_name = *(heading + 1);
  // On a line of blanks find_first_not_of returns npos, and substr would throw for it; the minimum
  // turns that case into an empty name line.
  const std::string name_line =
      under_name.substr(std::min(under_name.find_first_not_of(' '), under_name.size()));

  test_support::TempDir dir;
  const std::vector<std::string> help = LinesOf(test_support::RunNg(dir.path(), {"--help"}).standard_output);
  ASSERT_GE(help.size(), 2u);
  std::string tagline = help[1];
  ASSERT_FALSE(tagline.empty());
  // The help has a sentence and the page a phrase, so the first letter and the final period are
  // evened out: "Show a guide." becomes "show a guide".
  tagline[0] = textfile::AsciiLower(tagline[0]);
  if (tagline.back() == '.') tagline.pop_back();
  EXPECT_EQ("loomwright-ng - " + tagline, name_line);
}

TEST(Documentation, EveryHelpTextFitsEightyColumns) {
  test_support::TempDir dir;
  std::vector<std::pair<std::string, std::string>> texts = {
      {"loomwright --help", test_support::RunProgram(dir.path(), {"--help"}).standard_output},
      {"loomwright-ng --help", test_support::RunNg(dir.path(), {"--help"}).standard_output}};
  for (const auto& [verb, usage] : VerbsOfHelp())
    texts.emplace_back("loomwright-ng " + verb + " --help",
                       test_support::RunNg(dir.path(), {verb, "--help"}).standard_output);
  for (const auto& [what, text] : texts) {
    SCOPED_TRACE(what);
    // A text without lines would pass the width check below, so a program that printed nothing has
    // to fail here.
    EXPECT_FALSE(text.empty());
    // size() counts bytes, which equals columns as long as the help is plain ASCII.
    for (const std::string& line : LinesOf(text)) EXPECT_LE(line.size(), 80u) << line;
  }
}

TEST(Documentation, TheManualPagesKeepTheSectionOrderOfManPages7) {
  const std::vector<std::string> order = {"NAME",        "SYNOPSIS", "DESCRIPTION", "OPTIONS",  "EXIT STATUS",
                                          "ENVIRONMENT", "FILES",    "NOTES",       "EXAMPLES", "SEE ALSO"};
  for (const char* page : {"loomwright", "loomwright-ng"}) {
    SCOPED_TRACE(page);
    const std::string rendered = RenderedPage(page);
    if (rendered.empty()) GTEST_SKIP() << "groff cannot render the page here";
    std::vector<std::string> headings;
    // Headings start in column 0 with a capital, while section text is indented. The parenthesis
    // rules out the page's header and footer, which carry the name with its section, as in
    // "NAME(1)".
    for (const std::string& line : LinesOf(rendered))
      if (!line.empty() && textfile::IsAsciiUpper(line[0]) && line.find('(') == std::string::npos)
        headings.push_back(line);
    std::vector<std::string> known;
    // Keeps the sections of the fixed order that the page has. The result equals the page's
    // headings only if each is known, in its place and there once: NAME, NOTES, FILES gives NAME,
    // FILES, NOTES and fails, and so does a heading the order lacks.
    std::copy_if(order.begin(), order.end(), std::back_inserter(known), [&](const std::string& section) {
      return std::count(headings.begin(), headings.end(), section);
    });
    EXPECT_EQ(known, headings) << "unknown or misplaced sections";
    // The comparison above accepts a page that leaves sections out, so the required ones are
    // counted separately.
    for (const char* needed : {"NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "EXAMPLES", "SEE ALSO"})
      EXPECT_EQ(1, std::count(headings.begin(), headings.end(), needed)) << needed;
  }
}

// The viewer's keys are written once, in its table: the README's table and the manual
// page's list are what the table makes.
TEST(Documentation, TheReadmeAndTheManualPageListTheViewersKeysAsItsTableHasThem) {
  const std::string readme = test_support::ReadFile(kSourceDir / "README.md");
  // The generated table must appear as one unbroken piece, so a changed space or a reordered row
  // fails too; the message prints the whole expected text.
  EXPECT_NE(readme.find(view::KeysMarkdown()), std::string::npos) << "README.md should hold:\n"
                                                                  << view::KeysMarkdown();
  // Reads the page's source and not its rendering, because the generated list is roff markup.
  const std::string page = test_support::ReadFile(kSourceDir / "man" / "loomwright-ng.1.in");
  EXPECT_NE(page.find(view::KeysRoff()), std::string::npos) << "loomwright-ng.1.in should hold:\n"
                                                            << view::KeysRoff();
}

}  // namespace
