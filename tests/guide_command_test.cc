// Tests of loomwright-ng as a program: its command line, its exit statuses, make on a
// batch file, and the whole path from a list directory to INTER.NG.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "loomwright_version.h"
#include "support/guide_records.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs `program` with `arguments` in `dir`, standard input from /dev/null.
Result RunIn(const fs::path& dir, const char* program, const std::vector<std::string>& arguments) {
  const fs::path out = dir / ".out", err = dir / ".err";
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out_fd < 0 || err_fd < 0) _exit(127);
    dup2(in, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Result result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFile(out);
  result.err = ReadFile(err);
  fs::remove(out);
  fs::remove(err);
  return result;
}

Result Ng(const fs::path& dir, const std::vector<std::string>& arguments) {
  return RunIn(dir, LOOMWRIGHT_NG_BINARY, arguments);
}

TEST(GuideCommand, UsageErrorsEndWithStatusTwo) {
  TempDir dir;
  struct Case {
    std::vector<std::string> arguments;
    const char* first_line;
  };
  const Case cases[] = {
      {{}, "loomwright-ng: missing verb"},
      {{"--x"}, "loomwright-ng: unknown option '--x'"},
      {{"link", "a", "-q"}, "loomwright-ng: unknown option '-q'"},
      {{"build"}, "loomwright-ng: unknown verb 'build'"},
      {{"compile"}, "loomwright-ng: compile needs at least one FILE"},
      {{"link"}, "loomwright-ng: link needs one LINKFILE"},
      {{"link", "a", "b"}, "loomwright-ng: link needs one LINKFILE"},
      {{"make", "a", "b"}, "loomwright-ng: make takes at most one BATCHFILE"},
      {{"decompile", "a.ng"}, "loomwright-ng: decompile needs GUIDE and DIR"},
      {{"dump"}, "loomwright-ng: dump needs one GUIDE"},
      {{"compile", ""}, "loomwright-ng: an empty file name"},
  };
  for (const Case& c : cases) {
    const Result result = Ng(dir.path(), c.arguments);
    EXPECT_EQ(result.status, 2) << c.first_line;
    EXPECT_EQ(result.err, std::string(c.first_line) + "\nTry 'loomwright-ng --help'.\n");
    EXPECT_EQ(result.out, "");
  }
}

TEST(GuideCommand, HelpAndVersion) {
  TempDir dir;
  const Result help = Ng(dir.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: loomwright-ng [-C DIR] VERB", 0), 0u);
  for (const char* verb : {"compile", "link", "make", "decompile", "dump"})
    EXPECT_NE(help.out.find("  " + std::string(verb) + " "), std::string::npos) << verb;
  EXPECT_EQ(Ng(dir.path(), {"-h"}).out, help.out);
  const Result version = Ng(dir.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out,
            std::string("loomwright-ng ") + kLoomwrightVersion + "\n" + kLoomwrightCopyrightLines);
  EXPECT_EQ(version.err, "");
}

TEST(GuideCommand, ASourceErrorIsOneLineAndStatusOne) {
  TempDir dir;
  WriteFile(dir.path() / "bad", "!file:x.ngo\n");
  const Result result = Ng(dir.path(), {"compile", "bad"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "bad:1: !file: without a !short before it\n");
  const Result missing = Ng(dir.path(), {"make"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "INTERRUP.BAT: the batch file 'INTERRUP.BAT' not found\n");
}

// Operands in one directory share its listing: it must still know the objects written
// for the earlier ones, and a change of directory must list the new one.
TEST(GuideCommand, CompileKnowsWhatItWroteForEarlierOperands) {
  TempDir dir;
  fs::create_directory(dir.path() / "sub");
  WriteFile(dir.path() / "a", "text\r\n");
  WriteFile(dir.path() / "sub" / "b", "text\r\n");
  WriteFile(dir.path() / "c", "text\r\n");
  const Result result = Ng(dir.path(), {"compile", "sub/b", "a", "c", "A.NGO"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "a.ngo: a source file may not be named .ng or .ngo\n");
  for (const fs::path& written : {dir.path() / "a.ngo", dir.path() / "sub" / "b.ngo", dir.path() / "c.ngo"})
    EXPECT_TRUE(fs::exists(written)) << written;
}

TEST(GuideCommand, MakeRunsTheCompileAndLinkLinesInOrder) {
  TempDir dir;
  WriteFile(dir.path() / "A", "!short: one\r\ntext\r\n");
  WriteFile(dir.path() / "b.ngs", "more\r\n");
  WriteFile(dir.path() / "guide", "!name: G\r\n!menu M\r\n  One a.ngo\r\n  Two B.NGO\r\n");
  WriteFile(dir.path() / "build.bat", "ngc a\r\n\r\n  NGC\tb.ngs  \r\nNgMl GUIDE\r\n");
  const Result result = Ng(dir.path(), {"make", "BUILD.BAT"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  const guide_records::Guide guide = guide_records::Decode(ReadFile(dir.path() / "guide.ng"));
  EXPECT_EQ(guide.records.size(), 4u);

  struct Case {
    const char* batch;
    const char* error;
  };
  const Case cases[] = {
      {"ngc a\r\n@echo off\r\nngml guide\r\n", "x.bat:2: not an ngc or ngml line: @echo off\n"},
      {"ngc\r\n", "x.bat:1: not an ngc or ngml line: ngc\n"},
      {"ngml guide other\r\n", "x.bat:1: not an ngc or ngml line: ngml guide other\n"},
      {"ngc sub/a\r\n", "x.bat:1: the source file 'sub/a' is not a plain file name\n"},
      {"ngc nothere\r\n", "x.bat:1: the source file 'nothere' not found\n"},
  };
  for (const Case& c : cases) {
    WriteFile(dir.path() / "x.bat", c.batch);
    const Result failed = Ng(dir.path(), {"make", "x.bat"});
    EXPECT_EQ(failed.status, 1) << c.batch;
    EXPECT_EQ(failed.err, c.error);
  }
}

TEST(GuideCommand, FromAListDirectoryToInterNg) {
  TempDir dir;
  for (const auto& entry :
       fs::directory_iterator(fs::path(LOOMWRIGHT_SOURCE_DIR) / "examples" / "sample-list"))
    fs::copy_file(entry.path(), dir.path() / entry.path().filename());
  ASSERT_EQ(RunIn(dir.path(), LOOMWRIGHT_BINARY, {}).status, 0);
  const Result made = Ng(dir.path(), {"make"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out + made.err, "");
  const guide_records::Guide guide = guide_records::Decode(ReadFile(dir.path() / "INTER.NG"));
  EXPECT_EQ(guide.title, "Interrupt List");
  ASSERT_EQ(guide.menu_count, 2);
  // Every menu prompt and every list item that leads somewhere leads to a record's start.
  for (const guide_records::Record& record : guide.records)
    for (const std::uint32_t target : record.targets)
      if (target != guide_records::kNone) {
        EXPECT_NE(guide.At(target), nullptr) << record.offset;
      }
}

}  // namespace
