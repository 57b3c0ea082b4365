// tests/driver_test.cc - the whole run in one process: re-runnable, with its values kept.
#include "convert/run.h"

#ifndef _WIN32  // resource limits are POSIX's
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "textfile/platform.h"
#include "textfile/strings.h"

#include "tests/support/test_support.h"

namespace {

const std::filesystem::path kSampleList =
    std::filesystem::path(LOOMWRIGHT_SOURCE_DIR) / "examples/sample-list";

TEST(Driver, RunsAgainInTheSameProcessWithFreshValues) {
  test_support::TempDir dir;
  std::filesystem::copy(kSampleList, dir.path());
  // Both runs share one child process, so state left over from the first would show in the second,
  // and their output is captured together.
  const auto child = test_support::RunInChild(dir.path(), [] {
    const int first_status = convert::Run();
    // A copy, because the second run sets the values anew and the first ones are still needed for
    // the comparison.
    const convert::RunValues first = convert::LastRunValues();
    // Taken before the second run writes the same files again, so the contents of both runs can be
    // compared.
    const auto first_files = test_support::ReadTree(".");
    const int second_status = convert::Run();
    const convert::RunValues& second = convert::LastRunValues();
    const bool same =
        first_status == 0 && second_status == 0 && first.section_list.size() == second.section_list.size() &&
        first.credits_page_count == second.credits_page_count &&
        first.list_heading_line == second.list_heading_line && first_files == test_support::ReadTree(".");
    return same ? 0 : 1;
  });
  EXPECT_EQ(0, child.status);
  // Both runs show the same screen lines, one after the other.
  const std::string& screen = child.standard_output;
  // An odd length cannot be two equal halves, and halving it would compare the wrong pieces.
  ASSERT_EQ(0u, screen.size() % 2);
  EXPECT_EQ(screen.substr(0, screen.size() / 2), screen.substr(screen.size() / 2));
}

TEST(Driver, LeavesTheSectionListAndCountsForLaterPhases) {
  test_support::TempDir dir;
  std::filesystem::copy(kSampleList, dir.path());
  const auto child = test_support::RunInChild(dir.path(), [] {
    if (convert::Run() != 0) return 1;
    const convert::RunValues& values = convert::LastRunValues();
    std::string names;
    // A blank follows each name, including the last, which is why the expected text ends in one.
    for (const convert::Section& section : values.section_list) names += section.name + " ";
    return names == "in00 in01 in03 in10 in16 in21 in2F " && values.credits_page_count == 1 &&
                   values.list_heading_line == "Interrupt List\t\tRelease 1\t\tLast change 22dec26"
               ? 0
               : 1;
  });
  EXPECT_EQ(0, child.status);
}

// The prefix itself is matched with its case, and only the rest is put in upper case. Repeated
// names collapse into one. "ngc credit" with the prefix "ngc " gives "CREDIT".
std::set<std::string> UpperCaseLines(const std::string& bytes, const std::string& prefix) {
  std::set<std::string> rest;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    // getline splits at LF, so the CR of a DOS line end would otherwise stay on the name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(prefix, 0) == 0) rest.insert(textfile::UpperCase(line.substr(prefix.size())));
  }
  return rest;
}

// DOS names ignore letter case: "NGC CREDIT" compiles CREDIT, "!file:in2F.ngo" opens IN2F.NGO.
void ExpectTheGuideCanBeBuilt(const std::filesystem::path& dir) {
  const auto files = test_support::ReadTree(dir);
  const std::string batch = files.at("INTERRUP.BAT");
  // The batch file's command occurs in both cases and the prefix match tells them apart, so two
  // passes are merged.
  std::set<std::string> compiled = UpperCaseLines(batch, "ngc ");
  compiled.merge(UpperCaseLines(batch, "NGC "));
  // The names are in upper case, so this also requires the files on disk to be named that way.
  for (const std::string& source : compiled) EXPECT_EQ(1u, files.count(source)) << source;
  for (const std::string& control : UpperCaseLines(batch, "ngml "))
    EXPECT_EQ(1u, files.count(control)) << control;

  std::set<std::string> opened = UpperCaseLines(files.at("INMASTER"), "!file:");
  opened.merge(UpperCaseLines(files.at("OVCRED"), "!file:"));
  // Menu entries of the link control file: 7 blanks, a label, the object file name.
  for (const std::string& line : UpperCaseLines(files.at("INTER"), "       ")) {
    // Without a blank find_last_of gives npos, and adding 1 wraps to 0, so the whole line is the
    // word.
    const std::string last_word = line.substr(line.find_last_of(' ') + 1);
    if (last_word.find(".NGO") != std::string::npos) opened.insert(last_word);
  }
  // Makes sure that the menus were really read, since the loop below would accept an empty set.
  EXPECT_EQ(1u, opened.count("INMASTER.NGO"));
  EXPECT_FALSE(opened.empty());
  for (const std::string& object : opened) {
    // Keeps the subtraction below from wrapping and requires a name in front of the extension.
    ASSERT_GT(object.size(), 4u);
    EXPECT_EQ(".NGO", object.substr(object.size() - 4)) << object;
    // An object file comes from the source of the same name: IN2F.NGO needs IN2F among the
    // compiled files.
    EXPECT_EQ(1u, compiled.count(object.substr(0, object.size() - 4))) << object;
  }
}

TEST(Driver, WritesEveryFileThatTheBatchFileAndMenusName) {
  test_support::TempDir sample;
  std::filesystem::copy(kSampleList, sample.path());
  ASSERT_EQ(0, test_support::RunProgram(sample.path()).status);
  ExpectTheGuideCanBeBuilt(sample.path());

  // Continuations, a number that comes back, and credits over several pages.
  test_support::TempDir larger;
  std::string list = "--------C-00----\r\nINT 00\r\n";
  // Enough entries under one number to spread it over in21, in211 and in212.
  for (int i = 0; i < 450; ++i) list += "--------D-21----\r\nINT 21 - ENTRY\r\n\tbody\r\n";
  // Number 21 returns after 2F. Its new file is in213, so the continuation count carries on rather
  // than starting over a file already written.
  list += "--------D-2f----\r\nINT 2F\r\n--------D-21----\r\nINT 21 - AGAIN\r\n--------!---\r\n";
  test_support::WriteFile(larger.path() / "INTERRUP.A", list);
  std::string introduction = "Interrupt List Release 2 Last change\r\n--------!---COPYRIGHT\r\n";
  // Twelve lines make 12000 and a thirteenth would pass the page limit of 12288, so the 40 lines
  // fall into pages of 12, 12, 12 and 4, shown as ovcredA to ovcredD.
  for (int i = 0; i < 40; ++i) introduction += std::string(1000, 'c') + "\r\n";
  test_support::WriteFile(larger.path() / "INTERRUP.1ST", introduction);
  const auto result = test_support::RunProgram(larger.path());
  ASSERT_EQ(0, result.status);
  EXPECT_EQ("in00\r\nin21\r\nin211\r\nin212\r\nin2f\r\nin213\r\novcredA\r\novcredB\r\novcredC\r\novcredD\r\n",
            result.standard_output);
  ExpectTheGuideCanBeBuilt(larger.path());
}

// A list whose run reaches every phase: one section, one credits page.
const test_support::Files kSmallList = {
    {"INTERRUP.1ST",
     test_support::Lines({"Interrupt List Release 1 Last change", "--------!---COPYRIGHT", "c"})},
    {"INTERRUP.A", test_support::Lines({"--------C-00----", "INT 00", "body", "--------!---"})},
};

struct FailingRun {
  const char* what;
  test_support::Files inputs;  // replacing kSmallList's files of the same names
  // Called once the input files are written, since it may change their permissions or link to
  // them.
  std::function<void(const std::filesystem::path&)> prepare;
  std::string screen;
  std::string reason;
};

// The early ends of a data file and of the introduction file are golden cases.
TEST(Driver, AFatalErrorNamesTheFileAndWhyOnStandardError) {
  namespace fs = std::filesystem;
  using test_support::Report;
  const auto nothing = [](const fs::path&) {};
  // A file's name reaches the screen once it has been created. So "in00" is missing when IN00
  // itself cannot be opened, while the failure on CREDIT comes after both in00 and ovcredA. The
  // second-name case matters because IN00 and INTERRUP.A would be one file, and emptying the
  // output would destroy the list being read.
  const std::vector<FailingRun> cases = {
      {"a read-only output",
       {{"CREDIT", "old"}},
       [](const fs::path& dir) {
         // Replaces the permissions outright, which leaves no write permission for anyone.
         fs::permissions(dir / "CREDIT", fs::perms::owner_read | fs::perms::group_read);
       },
       "in00\r\novcredA\r\n" + Report("Path/File access error", "0400:0030"),
       "loomwright: CREDIT: a read-only file: not replaced\n"},
      {"a directory in an output's place",
       {},
       [](const fs::path& dir) { fs::create_directory(dir / "IN00"); },
       Report("Path/File access error", "0200:0030"),
       "loomwright: IN00: Is a directory\n"},
      {"an output that is a second name of the data file being read",
       {},
       [](const fs::path& dir) { fs::create_hard_link(dir / "INTERRUP.A", dir / "IN00"); },
       Report("File already open", "0200:0030"),
       "loomwright: IN00: the list file being read, under another name: not replaced\n"},
      {"an interrupt number no file name can hold",
       {{"INTERRUP.A",
         test_support::Lines({"--------C-00----", "INT 00", "--------D-2*----", "INT 2*", "--------!---"})}},
       nothing,
       "in00\r\n" + Report("Bad file name", "0200:0030"),
       "loomwright: in2*: not a usable file name: it holds a blank, a control byte or one of "
       "\"+,:;<=>[]|/\\&%^*?, or ends in a period\n"},
  };
  for (const FailingRun& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TempDir dir;
    // Merging first means that a case's own INTERRUP.A takes the place of the small one instead of
    // being written beside it.
    for (const auto& [name, bytes] : test_support::Merged(kSmallList, c.inputs))
      test_support::WriteFile(dir.path() / name, bytes);
    c.prepare(dir.path());
    const auto result = test_support::RunProgram(dir.path());
    EXPECT_EQ(255, result.status);
    // Made visible on both sides, so that control bytes can be read in a failure message.
    EXPECT_EQ(test_support::Visible(c.screen), test_support::Visible(result.standard_output));
    EXPECT_EQ(c.reason, result.standard_error);
  }
}

#ifndef _WIN32
TEST(Driver, ASystemFailureIsGivenInTheSystemsWords) {
  struct Case {
    const char* what;
    // A plain function pointer, which the lambdas below convert to because they capture nothing.
    // It is called in the child, so the limits do not touch the test process.
    void (*limit)();
    std::string screen;
    std::string reason;
  };
  const Case cases[] = {
      // The screen's file stays under the limit; the section file's first 512 bytes do not.
      {"past the file size limit",
       [] {
         const rlimit limit{200, 200};
         // Status 126 sets a failed preparation apart from the expected 255, and _exit leaves at
         // once without the normal exit handling.
         if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
       },
       "in00\r\n" + test_support::Report("Disk full", "0200:0060"), "loomwright: IN00: File too large\n"},
      {"no file handle left",
       [] {
         // dup returns the lowest free descriptor. Descriptors must be below the limit, so if that
         // is 3, a limit of 3 keeps 0 to 2 usable and makes the next open fail, here that of
         // INTERRUP.A.
         const int lowest_free = dup(0);
         if (lowest_free < 0) _exit(126);
         close(lowest_free);
         const rlimit limit{static_cast<rlim_t>(lowest_free), static_cast<rlim_t>(lowest_free)};
         if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
       },
       test_support::Report("Too many files", "0200:0020"), "loomwright: INTERRUP.A: Too many open files\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TempDir dir;
    for (const auto& [name, bytes] : kSmallList) test_support::WriteFile(dir.path() / name, bytes);
    // Overwrites the small list with one whose 600-byte line makes the section file too big for
    // the limit.
    test_support::WriteFile(
        dir.path() / "INTERRUP.A",
        test_support::Lines({"--------C-00----", "INT 00", std::string(600, 'b'), "--------!---"}));
    const auto result = test_support::RunInChild(dir.path(), [&c] {
      // Has to come before the run: writing past the file size limit raises a signal that by
      // default ends the process, and the write can report its error only when that signal is
      // ignored.
      textfile::platform::IgnoreSignalsThatEndTheRun();
      c.limit();
      // Run is called directly because the limits must be set in the same process, just before it
      // starts.
      return convert::Run();
    });
    EXPECT_EQ(255, result.status);
    EXPECT_EQ(test_support::Visible(c.screen), test_support::Visible(result.standard_output));
    EXPECT_EQ(c.reason, result.standard_error);
  }
}
#endif

}  // namespace
