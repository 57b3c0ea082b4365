// tests/fault_injection_test.cc - file faults made real: a full disk, outputs that
// cannot be created, a data file that cannot be opened, one file under two names,
// a screen that has gone away, a directory that cannot be searched, and a web edition
// that cannot be put in place.
//
// Every fault is one the kernel really raises, also for root: a file size limit,
// a directory or an immutable file in the way, no free file handle, a hard link,
// a pipe with no reader, a removed working directory. Mode bits alone are used
// only where the program itself checks them (a read-only output).
#include <fcntl.h>
#ifdef __linux__  // immutable entries
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "convert/run.h"
#include "tests/support/expected_output.h"
#include "tests/support/guide_bytes.h"
#include "tests/support/list_text.h"
#include "tests/support/ng_program.h"
#include "tests/support/test_support.h"
#include "textfile/fatal.h"
#include "textfile/file_names.h"
#include "textfile/platform.h"
#include "textfile/text_file.h"

namespace {

namespace fs = std::filesystem;
using test_support::Files;
using test_support::Lines;
using test_support::Merged;
using test_support::Report;

using test_support::Header;
using test_support::kEndHeader;
using test_support::kFirstHeader;
using test_support::kHeading;
using test_support::kIntroduction;

// Two sections, in00 and in01, and what the pass writes for them.
const Files kTwoSectionList = {
    {"INTERRUP.1ST", kIntroduction},
    {"INTERRUP.A", Lines({kFirstHeader, "INT 00 - DIVIDE ERROR", "Desc: zero", Header("01"), "INT 01 - STEP",
                          "Note: one", kEndHeader})},
};
const std::string kIn00 = Lines({"!short INT 00 - DIVIDE ERROR", "^BDesc:^B zero"});
const std::string kIn01 = Lines({"!short INT 01 - STEP", "^BNote:^B one"});

// The guide files that follow from kHeading and one empty credits page.
const std::string kCredit =
    test_support::CreditScreenBytes("Interrupt List ", "Release 61", "Last change 16jul00");
const std::string kCreditsMenu = Lines({"!short Orens Credit List - Part 1 ", "!file:ovcred1.ngo"});
const std::string kLinkControl =
    test_support::LinkControlBytes("Interrupt List ", "Release 61", "Last change 16jul00");
using test_support::kFixedBatchLines;

void ExpectTree(const Files& expected, const fs::path& dir) {
  EXPECT_EQ("", test_support::FirstDifference(expected, test_support::ReadTree(dir)));
}

// --- limits in a child ---------------------------------------------------------

// Lowers the file size limit; a write past it then fails instead of killing the run.
void LimitFileSize(rlim_t bytes) {
  const rlimit limit{bytes, bytes};
  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
  textfile::platform::IgnoreSignalsThatEndTheRun();
}

// Leaves no free file handle: every descriptor the limit allows is in use.
void UseUpFileHandles() {
  const int lowest_free = dup(0);
  if (lowest_free < 0) _exit(126);
  close(lowest_free);
  const rlimit limit{static_cast<rlim_t>(lowest_free), static_cast<rlim_t>(lowest_free)};
  if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(126);
}

#ifdef __linux__
// --- immutable entries -------------------------------------------------------

// Marks an entry immutable: the kernel then refuses to change it, root included.
bool SetImmutable(const fs::path& path, bool immutable) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

// Clears the flag again before the directory is removed.
class ImmutableEntry {
 public:
  explicit ImmutableEntry(fs::path path) : path_(std::move(path)), set_(SetImmutable(path_, true)) {}
  ~ImmutableEntry() {
    if (set_) SetImmutable(path_, false);
  }
  ImmutableEntry(const ImmutableEntry&) = delete;
  ImmutableEntry& operator=(const ImmutableEntry&) = delete;
  bool set() const { return set_; }

 private:
  fs::path path_;
  bool set_;
};
#endif

void WriteInputs(const fs::path& dir, const Files& inputs) {
  for (const auto& [name, bytes] : inputs) test_support::WriteFile(dir / name, bytes);
}

// --- disk full -----------------------------------------------------------------

// One entry of `body_lines` lines of 50 bytes, so the section file outgrows a small limit.
std::string BigEntryBody(int body_lines) {
  std::vector<std::string> lines;
  for (int i = 0; i < body_lines; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "\tline %02d of an entry long enough for the limit.", i);
    lines.emplace_back(line);
  }
  return Lines(lines);
}

std::string TwoDigits(int n) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02d", n);
  return digits;
}

TEST(FaultInjection, DiskFullKeepsEveryByteWrittenBeforeIt) {
  struct Case {
    const char* name;
    rlim_t limit;
    Files inputs;
    std::string screen;
    Files written;  // besides the inputs
  };
  const std::string big = BigEntryBody(40);
  const std::string big_in00 = Lines({"!short INT 00 - BIG"}) + big;
  // 24 body lines bring IN00 between 1024 and 1536 bytes: its last flush is at its close.
  const std::string closing_in00 = Lines({"!short INT 00 - BIG"}) + BigEntryBody(24);
  ASSERT_GT(closing_in00.size(), 1024u);
  ASSERT_LT(closing_in00.size(), 1536u);

  // 40 small sections: every file up to the batch file fits below 1000 bytes, the
  // interrupt menu (32 bytes a section) does not.
  Files forty = {{"INTERRUP.1ST", kIntroduction}};
  std::string forty_list = Lines({kFirstHeader, "INT 00"});
  Files forty_sections = {{"IN00", Lines({"!short INT 00"})}};
  std::string forty_screen = "in00\r\n";
  std::string forty_batch = "ngc in00\r\n";
  std::string forty_menu = "!short: INT 00\r\n!file:in00.ngo\r\n";
  for (int n = 1; n < 40; ++n) {
    const std::string number = TwoDigits(n);
    forty_list += Lines({Header(number), "INT " + number});
    forty_sections["IN" + number] = Lines({"!short INT " + number});
    forty_screen += "in" + number + "\r\n";
    forty_batch += "ngc in" + number + "\r\n";
    forty_menu += "!short: INT " + number + "\r\n!file:in" + number + ".ngo\r\n";
  }
  forty["INTERRUP.A"] = forty_list + Lines({kEndHeader});
  ASSERT_GT(forty_menu.size(), 1000u);

  const Case cases[] = {
      {"a flush inside a section file; the limit cuts a block short",
       1000,
       {{"INTERRUP.1ST", kIntroduction},
        {"INTERRUP.A",
         Lines({kFirstHeader, "INT 00 - BIG"}) + big + Lines({Header("01"), "INT 01", kEndHeader})}},
       "in00\r\n" + Report("Disk full", "0200:0060"),
       {{"IN00", big_in00.substr(0, 1000)}}},
      {"a flush inside a section file; the limit falls between blocks",
       1024,
       {{"INTERRUP.1ST", kIntroduction},
        {"INTERRUP.A",
         Lines({kFirstHeader, "INT 00 - BIG"}) + big + Lines({Header("01"), "INT 01", kEndHeader})}},
       "in00\r\n" + Report("Disk full", "0200:0060"),
       {{"IN00", big_in00.substr(0, 1024)}}},
      {"the close that ends a section file; the next one is never created",
       1024,
       {{"INTERRUP.1ST", kIntroduction},
        {"INTERRUP.A", Lines({kFirstHeader, "INT 00 - BIG"}) + BigEntryBody(24) +
                           Lines({Header("01"), "INT 01", kEndHeader})}},
       "in00\r\n" + Report("Disk full", "0200:0070"),
       {{"IN00", closing_in00.substr(0, 1024)}}},
      {"the close that ends the credit screen, within its own phase",
       200,
       kTwoSectionList,
       "in00\r\nin01\r\novcredA\r\n" + Report("Disk full", "0400:0070"),
       {{"IN00", kIn00}, {"IN01", kIn01}, {"OVCRED1", ""}, {"CREDIT", kCredit.substr(0, 200)}}},
      {"the interrupt menu, after every earlier phase has written its file", 1000, forty,
       forty_screen + "ovcredA\r\n" + Report("Disk full", "0700:0060"),
       Merged(forty_sections, {{"OVCRED1", ""},
                               {"CREDIT", kCredit},
                               {"OVCRED", kCreditsMenu},
                               {"INTERRUP.BAT", forty_batch + "ngc ovcred1\r\n" + kFixedBatchLines},
                               {"INMASTER", forty_menu.substr(0, 1000)}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    WriteInputs(dir.path(), c.inputs);
    const rlim_t limit = c.limit;
    const auto result = test_support::RunInChild(dir.path(), [limit] {
      LimitFileSize(limit);
      return convert::Run();
    });
    EXPECT_EQ(textfile::kFatalExitStatus, result.status);
    EXPECT_EQ(test_support::Visible(c.screen), test_support::Visible(result.standard_output));
    ExpectTree(Merged(c.inputs, c.written), dir.path());
  }
}

// --- outputs that cannot be created ------------------------------------------------

TEST(FaultInjection, OutputThatCannotBeCreatedIsAnAccessError) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    std::string screen;
    Files left;  // every regular file the run leaves, inputs included
  };
  const auto directory = [](const char* name) {
    return [name](const fs::path& dir) { fs::create_directory(dir / name); };
  };
  const auto read_only = [](const char* name) {
    return [name](const fs::path& dir) {
      test_support::WriteFile(dir / name, "old\r\n");
      fs::permissions(dir / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    };
  };
  const Files pass_done = Merged(kTwoSectionList, {{"IN00", kIn00}, {"IN01", kIn01}});
  const std::string pass_screen = "in00\r\nin01\r\n";
  const Case cases[] = {
      {"a directory named IN00", directory("IN00"), Report("Path/File access error", "0200:0030"),
       kTwoSectionList},
      {"a directory named in00, found ignoring case", directory("in00"),
       Report("Path/File access error", "0200:0030"), kTwoSectionList},
      {"IN01 without write permission", read_only("IN01"),
       "in00\r\n" + Report("Path/File access error", "0200:0030"),
       Merged(kTwoSectionList, {{"IN00", kIn00}, {"IN01", "old\r\n"}})},
      {"CREDIT without write permission", read_only("CREDIT"),
       pass_screen + "ovcredA\r\n" + Report("Path/File access error", "0400:0030"),
       Merged(pass_done, {{"OVCRED1", ""}, {"CREDIT", "old\r\n"}})},
      {"a directory named INTERRUP.BAT", directory("INTERRUP.BAT"),
       pass_screen + "ovcredA\r\n" + Report("Path/File access error", "0600:0030"),
       Merged(pass_done, {{"OVCRED1", ""}, {"CREDIT", kCredit}, {"OVCRED", kCreditsMenu}})},
      {"inter without write permission, found ignoring case", read_only("inter"),
       pass_screen + "ovcredA\r\n" + Report("Path/File access error", "0800:0030"),
       Merged(pass_done,
              {{"OVCRED1", ""},
               {"CREDIT", kCredit},
               {"OVCRED", kCreditsMenu},
               {"INTERRUP.BAT", Lines({"ngc in00", "ngc in01", "ngc ovcred1"}) + kFixedBatchLines},
               {"INMASTER", Lines({"!short: INT 00", "!file:in00.ngo", "!short: INT 01", "!file:in01.ngo"})},
               {"inter", "old\r\n"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    WriteInputs(dir.path(), kTwoSectionList);
    c.prepare(dir.path());
    const auto result = test_support::RunProgram(dir.path());
    EXPECT_EQ(textfile::kFatalExitStatus, result.status);
    EXPECT_EQ(test_support::Visible(c.screen), test_support::Visible(result.standard_output));
    ExpectTree(c.left, dir.path());
  }
}

TEST(FaultInjection, ReadOnlyOutputKeepsItsBytesAndMode) {
  test_support::TempDir dir;
  WriteInputs(dir.path(), kTwoSectionList);
  test_support::WriteFile(dir.path() / "IN00", "old\r\n");
  fs::permissions(dir.path() / "IN00", fs::perms::owner_read);
  const auto result = test_support::RunProgram(dir.path());
  EXPECT_EQ(textfile::kFatalExitStatus, result.status);
  EXPECT_EQ("old\r\n", test_support::ReadFile(dir.path() / "IN00"));
  EXPECT_EQ(fs::perms::owner_read, fs::status(dir.path() / "IN00").permissions());
}

#ifdef __linux__
// Root may write through any mode bits, but not into an immutable entry.
TEST(FaultInjection, KernelRefusalIsAnAccessErrorEvenForRoot) {
  struct Case {
    const char* name;
    const char* immutable;  // relative to the run directory; "." is the directory itself
    std::string screen;
    Files left;
  };
  const Case cases[] = {
      // Nothing tells an immutable file from a writable one until it is replaced, at the flush.
      {"an immutable IN01", "IN01", "in00\r\nin01\r\n" + Report("Path/File access error", "0200:0070"),
       Merged(kTwoSectionList, {{"IN00", kIn00}, {"IN01", "old\r\n"}})},
      {"a working directory that takes no new entry", ".", Report("Path/File access error", "0200:0030"),
       Merged(kTwoSectionList, {{"IN01", "old\r\n"}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    WriteInputs(dir.path(), kTwoSectionList);
    test_support::WriteFile(dir.path() / "IN01", "old\r\n");
    ImmutableEntry entry(dir.path() / c.immutable);
    if (!entry.set()) GTEST_SKIP() << "this file system cannot mark entries immutable";
    const auto result = test_support::RunProgram(dir.path());
    EXPECT_EQ(textfile::kFatalExitStatus, result.status);
    EXPECT_EQ(test_support::Visible(c.screen), test_support::Visible(result.standard_output));
    ExpectTree(c.left, dir.path());
  }
}
#endif

// --- a data file that cannot be opened after its presence test ----------------------------

// The presence test and the open follow each other at once in the program, so the
// file is removed between the two calls here, in-process.
TEST(FaultInjection, DataFileRemovedAfterItsPresenceTestIsNotFound) {
  for (const char* on_disk : {"INTERRUP.B", "interrup.b"}) {
    SCOPED_TRACE(on_disk);
    test_support::TempDir dir;
    test_support::CurrentDirectory in(dir.path());
    test_support::WriteFile(dir.path() / on_disk, Lines({Header("01"), "INT 01", kEndHeader}));
    ASSERT_TRUE(textfile::IsPresent("INTERRUP.B"));
    fs::remove(dir.path() / on_disk);
    const auto stop = test_support::FatalStopOf([] { textfile::OpenForReading(1, "INTERRUP.B"); });
    ASSERT_TRUE(stop);
    EXPECT_EQ(textfile::ErrorCode::kFileNotFound, stop->code());
    EXPECT_EQ(textfile::operation::kOpenForReading, stop->where().operation);
  }
}

// The same gap made deterministic at the program's boundary: the entry passes the
// presence test, and then the open is refused.
TEST(FaultInjection, DataFileWithNoFileHandleLeftIsTooManyFiles) {
  test_support::TempDir dir;
  WriteInputs(dir.path(), kTwoSectionList);
  const auto result = test_support::RunInChild(dir.path(), [] {
    UseUpFileHandles();
    return convert::Run();
  });
  EXPECT_EQ(textfile::kFatalExitStatus, result.status);
  EXPECT_EQ(test_support::Visible(Report("Too many files", "0200:0020")),
            test_support::Visible(result.standard_output));
  ExpectTree(kTwoSectionList, dir.path());
}

TEST(FaultInjection, DataFileThatNotEvenRootMayReadIsAnAccessError) {
  // A write-only kernel setting: a regular file whose open for reading is refused to everyone.
  const fs::path write_only = "/proc/sys/vm/drop_caches";
  const int probe = open(write_only.c_str(), O_RDONLY | O_CLOEXEC);
  if (probe >= 0) close(probe);
  if (!fs::is_regular_file(write_only) || probe >= 0) {
    GTEST_SKIP() << write_only << " is not write-only here";
  }
  test_support::TempDir dir;
  Files inputs = kTwoSectionList;
  inputs["INTERRUP.A"] = Lines({kFirstHeader, "INT 00 - DIVIDE ERROR", "Desc: zero", kEndHeader});
  WriteInputs(dir.path(), inputs);
  fs::create_symlink(write_only, dir.path() / "INTERRUP.B");
  const auto result = test_support::RunProgram(dir.path());
  fs::remove(dir.path() / "INTERRUP.B");
  EXPECT_EQ(textfile::kFatalExitStatus, result.status);
  EXPECT_EQ(test_support::Visible("in00\r\n" + Report("Path/File access error", "0200:0020")),
            test_support::Visible(result.standard_output));
  ExpectTree(Merged(inputs, {{"IN00", kIn00}}), dir.path());
}

// --- one file under two names --------------------------------------------------------------

// A hard link makes an output name and an input name one file: writing the output
// would wipe the input while it is being read.
TEST(FaultInjection, OutputThatIsAnOpenInputUnderAnotherNameIsAlreadyOpen) {
  struct Case {
    const char* name;
    const char* existing;  // the input
    const char* link;      // a second name for it
    Files inputs;
    std::string screen;
    Files left;  // regular files by name; both names of the linked file appear
  };
  const std::string one_entry = Lines({kFirstHeader, "INT 00", kEndHeader});
  const Case cases[] = {
      {"IN00 is INTERRUP.A",
       "INTERRUP.A",
       "IN00",
       {{"INTERRUP.1ST", kIntroduction}, {"INTERRUP.A", one_entry}},
       Report("File already open", "0200:0030"),
       {{"INTERRUP.1ST", kIntroduction}, {"INTERRUP.A", one_entry}, {"IN00", one_entry}}},
      {"OVCRED1 is INTERRUP.1ST",
       "INTERRUP.1ST",
       "OVCRED1",
       {{"INTERRUP.1ST", kIntroduction}, {"INTERRUP.A", one_entry}},
       "in00\r\n" + Report("File already open", "0300:0030"),
       {{"INTERRUP.1ST", kIntroduction},
        {"INTERRUP.A", one_entry},
        {"IN00", Lines({"!short INT 00"})},
        {"OVCRED1", kIntroduction}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    WriteInputs(dir.path(), c.inputs);
    fs::create_hard_link(dir.path() / c.existing, dir.path() / c.link);
    const auto result = test_support::RunProgram(dir.path());
    EXPECT_EQ(textfile::kFatalExitStatus, result.status);
    EXPECT_EQ(test_support::Visible(c.screen), test_support::Visible(result.standard_output));
    ExpectTree(c.left, dir.path());
  }
}

// An output name that is a second name of a file not open at that moment: the
// output gets a new file of its own, and the other name keeps every byte.
TEST(FaultInjection, OutputThatIsASecondNameOfAnotherFileGetsAFileOfItsOwn) {
  struct Case {
    const char* name;
    const char* existing;  // relative to the run directory
    const char* link;      // a second name for it, in the run directory
  };
  const Case cases[] = {
      {"CREDIT is INTERRUP.1ST", "INTERRUP.1ST", "CREDIT"},
      {"INTERRUP.BAT is INTERRUP.A", "INTERRUP.A", "INTERRUP.BAT"},
      {"IN00 is INTERRUP.B, not yet open", "INTERRUP.B", "IN00"},
      {"INTER is a file outside the directory", "../outside", "INTER"},
      {"IN01 is IN00, written before it", "IN00", "IN01"},
  };
  Files inputs = kTwoSectionList;
  inputs["INTERRUP.A"] = Lines({kFirstHeader, "INT 00 - DIVIDE ERROR", "Desc: zero", kEndHeader});
  inputs["INTERRUP.B"] = Lines({Header("01"), "INT 01 - STEP", "Note: one", kEndHeader});
  // What a run leaves where no name is shared.
  test_support::TempDir plain;
  WriteInputs(plain.path(), inputs);
  const auto plain_result = test_support::RunProgram(plain.path());
  ASSERT_EQ(0, plain_result.status);
  const Files plain_tree = test_support::ReadTree(plain.path());
  ASSERT_EQ(kIn00, plain_tree.at("IN00"));
  ASSERT_EQ(kIn01, plain_tree.at("IN01"));

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir parent;
    const fs::path dir = parent.path() / "run";
    fs::create_directory(dir);
    WriteInputs(dir, inputs);
    const fs::path existing = dir / c.existing;
    if (!fs::exists(existing)) test_support::WriteFile(existing, "precious\r\n");
    const std::string existing_bytes = test_support::ReadFile(existing);
    fs::create_hard_link(existing, dir / c.link);

    const auto result = test_support::RunProgram(dir);
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(test_support::Visible(plain_result.standard_output),
              test_support::Visible(result.standard_output));
    EXPECT_FALSE(fs::equivalent(existing, dir / c.link));
    // An output's own bytes are in the tree; an input or an outside file keeps its own.
    if (!plain_tree.contains(c.existing) || inputs.contains(c.existing)) {
      EXPECT_EQ(existing_bytes, test_support::ReadFile(existing));
    }
    ExpectTree(plain_tree, dir);
  }
}

// --- a screen that has gone away ---------------------------------------------------------------

fs::path ProgramPath() { return LOOMWRIGHT_BINARY; }

// Standard output a pipe whose reader has gone: console lines cannot be shown, and
// the conversion still runs to its end.
TEST(FaultInjection, ScreenThatHasGoneAwayDoesNotStopTheRun) {
  const fs::path program = ProgramPath();
  ASSERT_TRUE(fs::is_regular_file(program)) << program;
  test_support::TempDir dir;
  WriteInputs(dir.path(), kTwoSectionList);
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  close(ends[0]);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A shell or a pager may leave SIGPIPE at its default; so does this child.
    signal(SIGPIPE, SIG_DFL);
    const int null_input = open("/dev/null", O_RDONLY);
    if (chdir(dir.path().c_str()) != 0 || null_input < 0) _exit(127);
    dup2(null_input, 0);
    dup2(ends[1], 1);
    execl(program.c_str(), "loomwright", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  int wait_status = 0;
  ASSERT_EQ(child, waitpid(child, &wait_status, 0));
  ASSERT_TRUE(WIFEXITED(wait_status)) << "ended by signal " << WTERMSIG(wait_status);
  EXPECT_EQ(0, WEXITSTATUS(wait_status));
  Files left = test_support::ReadTree(dir.path());
  EXPECT_EQ(1u, left.erase("INASCII"));
  EXPECT_EQ(1u, left.erase("LINES"));
  const Files expected =
      Merged(kTwoSectionList,
             {{"IN00", kIn00},
              {"IN01", kIn01},
              {"OVCRED1", ""},
              {"CREDIT", kCredit},
              {"OVCRED", kCreditsMenu},
              {"INTERRUP.BAT", Lines({"ngc in00", "ngc in01", "ngc ovcred1"}) + kFixedBatchLines},
              {"INMASTER", Lines({"!short: INT 00", "!file:in00.ngo", "!short: INT 01", "!file:in01.ngo"})},
              {"INTER", kLinkControl}});
  EXPECT_EQ("", test_support::FirstDifference(expected, left));
}

// --- help and version that cannot be written ---------------------------------------------------

// They are the output asked for: a full disk loses them, and the run says so, as
// loomwright-ng does.
TEST(FaultInjection, HelpOrVersionThatCannotBeWrittenIsAWriteError) {
  test_support::TempDir dir;
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    const auto result = test_support::RunInChild(dir.path(), [option] {
      const int full = open("/dev/full", O_WRONLY);
      if (full < 0 || dup2(full, STDOUT_FILENO) < 0) return 127;
      execl(ProgramPath().c_str(), "loomwright", option, static_cast<char*>(nullptr));
      return 127;
    });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("loomwright: write error: No space left on device\n", result.standard_error);
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

// --- closed standard streams ---------------------------------------------------------------

// Runs the program in `dir` with the listed standard descriptors closed; returns its exit status.
int RunWithClosedStreams(const fs::path& dir, const std::vector<int>& closed) {
  const fs::path program = ProgramPath();
  const pid_t child = fork();
  if (child < 0) return -2;
  if (child == 0) {
    const int null_device = open("/dev/null", O_RDWR);
    if (chdir(dir.c_str()) != 0 || null_device < 0) _exit(127);
    for (int fd = 0; fd <= 2; ++fd) dup2(null_device, fd);
    close(null_device);
    for (int fd : closed) close(fd);
    execl(program.c_str(), "loomwright", static_cast<char*>(nullptr));
    _exit(127);
  }
  int wait_status = 0;
  if (waitpid(child, &wait_status, 0) != child || !WIFEXITED(wait_status)) return -1;
  return WEXITSTATUS(wait_status);
}

// A closed standard descriptor must not be taken by the first file the run opens:
// screen lines and the report would land inside the outputs.
TEST(FaultInjection, ClosedStandardStreamsLeaveTheOutputsAsOnAScreen) {
  const Files failing =
      Merged(kTwoSectionList, {{"INTERRUP.A", Lines({kFirstHeader, "INT 00 - DIVIDE ERROR", "Desc: zero"})}});
  for (const Files* inputs : {&kTwoSectionList, &failing}) {
    test_support::TempDir plain;
    WriteInputs(plain.path(), *inputs);
    const auto plain_result = test_support::RunProgram(plain.path());
    const Files plain_tree = test_support::ReadTree(plain.path());
    for (const std::vector<int>& closed : std::vector<std::vector<int>>{{0, 1}, {1}, {0, 1, 2}}) {
      SCOPED_TRACE("descriptors closed: " + std::to_string(closed.size()) + ", exit " +
                   std::to_string(plain_result.status));
      test_support::TempDir dir;
      WriteInputs(dir.path(), *inputs);
      EXPECT_EQ(plain_result.status, RunWithClosedStreams(dir.path(), closed));
      ExpectTree(plain_tree, dir.path());
    }
  }
}

// --- a working directory the presence test cannot search ---------------------------------------

TEST(FaultInjection, PresenceTestInADirectoryThatCannotBeSearchedIsFalse) {
  const std::string introduction_missing =
      "LOOMWRIGHT VERSION 1.0\r\n\r\nTHE FILE 'INTERRUP.1ST' MUST BE IN THE CURRENT DIRECTORY\r\n";
  const std::string data_files_missing =
      "LOOMWRIGHT VERSION 1.0\r\n\r\nYOU MUST HAVE THE FILES INTERRUP.? IN THE CURRENT\r\n"
      "DIRECTORY TO RUN THIE PROGRAM\r\n\r\n";
  struct Case {
    const char* name;
    Files inputs;  // names that only a listing of the directory can find
    std::string screen;
  };
  const Case cases[] = {
      {"INTERRUP.1ST in lower case",
       {{"interrup.1st", kIntroduction}, {"interrup.a", kTwoSectionList.at("INTERRUP.A")}},
       introduction_missing},
      {"INTERRUP.A in lower case",
       {{"INTERRUP.1ST", kIntroduction}, {"interrup.a", kTwoSectionList.at("INTERRUP.A")}},
       data_files_missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    WriteInputs(dir.path(), c.inputs);
    // No handle is left to list the directory with.
    const auto result = test_support::RunInChild(dir.path(), [] {
      UseUpFileHandles();
      return convert::Run();
    });
    EXPECT_EQ(convert::kNothingConvertedStatus, result.status);
    EXPECT_EQ(test_support::Visible(c.screen), test_support::Visible(result.standard_output));
    ExpectTree(c.inputs, dir.path());
  }
  {
    SCOPED_TRACE("the working directory was removed");
    test_support::TempDir dir;
    const fs::path gone = dir.path() / "gone";
    fs::create_directory(gone);
    const auto result = test_support::RunInChild(gone, [gone] {
      fs::remove(gone);
      return convert::Run();
    });
    EXPECT_EQ(convert::kNothingConvertedStatus, result.status);
    EXPECT_EQ(test_support::Visible(introduction_missing), test_support::Visible(result.standard_output));
    EXPECT_FALSE(fs::exists(gone));
  }
}

#ifdef __linux__
// --- a web edition that cannot be put in place ------------------------------------------

// The names of the temporaries beside a site, sorted.
std::vector<std::string> SiteSlotsIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(".~lwng-site"))
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

void WriteSmallGuide(const fs::path& path, const std::string& line) {
  std::string records;
  for (int entry = 0; entry < 3; ++entry)
    records += guide_bytes::LongEntry({line}, {}, guide_bytes::Fields{});
  test_support::WriteFile(path, guide_bytes::Header(0, "Small") + guide_bytes::Body(records));
}

// The kernel refuses, root or not: no temporary can be made beside the site, or the empty
// directory cannot be replaced. The run says so, and leaves everything as it was.
TEST(FaultInjection, ASiteThatCannotBePutInPlaceLeavesTheDirectoryAsItWas) {
  struct Case {
    const char* name;
    const char* immutable;  // relative to the run directory
    const char* error;
  };
  const Case cases[] = {
      {"nothing can be made beside it", "web", "web/site: cannot make the directory: Permission denied\n"},
      {"an immutable empty directory", "web/site",
       "web/site: cannot put the site in place: Permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    WriteSmallGuide(dir.path() / "small.ng", "An entry");
    fs::create_directory(dir.path() / "web");
    if (std::string(c.immutable) == "web/site") fs::create_directory(dir.path() / "web" / "site");
    const bool existed = fs::exists(dir.path() / "web" / "site");
    ImmutableEntry entry(dir.path() / c.immutable);
    if (!entry.set()) GTEST_SKIP() << "this file system cannot mark entries immutable";
    const test_support::ProgramResult result =
        test_support::RunNg(dir.path(), {"html", "small.ng", "web/site"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.standard_error, c.error);
    EXPECT_EQ(fs::exists(dir.path() / "web" / "site"), existed);
    if (existed) {
      EXPECT_TRUE(fs::is_empty(dir.path() / "web" / "site"));
    }
    EXPECT_EQ(SiteSlotsIn(dir.path() / "web"), std::vector<std::string>());
  }
}

// The new site is in place when the old one cannot all be removed: the run succeeds, and
// what is left of the old one waits beside it, hidden, for the next run to remove.
TEST(FaultInjection, AnOldSiteThatCannotBeRemovedIsLeftToTheNextRun) {
  test_support::TempDir dir;
  WriteSmallGuide(dir.path() / "old.ng", "The old site");
  WriteSmallGuide(dir.path() / "new.ng", "The new site");
  ASSERT_EQ(test_support::RunNg(dir.path(), {"html", "old.ng", "site"}).status, 0);
  const fs::path stuck = dir.path() / "site" / "stuck.txt";
  test_support::WriteFile(stuck, "immutable");
  if (!SetImmutable(stuck, true)) GTEST_SKIP() << "this file system cannot mark entries immutable";
  const test_support::ProgramResult result =
      test_support::RunNg(dir.path(), {"html", "--replace", "new.ng", "site"});
  // The old site, whichever way it was set aside, and its lock.
  const std::vector<std::string> left = SiteSlotsIn(dir.path());
  {
    // Cleared again wherever the file is now, at the end of the block.
    const ImmutableEntry still(left.size() == 2 ? dir.path() / left[1] / "stuck.txt" : stuck);
    EXPECT_EQ(result.status, 0) << result.standard_error;
    EXPECT_EQ(result.standard_error, "");
    EXPECT_NE(test_support::ReadFile(dir.path() / "site" / "index.html").find("The new site"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(stuck));
    ASSERT_EQ(left.size(), 2u);
    // Still stuck: the next run leaves it and goes on.
    EXPECT_EQ(test_support::RunNg(dir.path(), {"html", "new.ng", "other"}).status, 0);
    EXPECT_EQ(SiteSlotsIn(dir.path()), left);
  }
  EXPECT_EQ(test_support::RunNg(dir.path(), {"html", "new.ng", "third"}).status, 0);
  EXPECT_EQ(SiteSlotsIn(dir.path()), std::vector<std::string>());
}
#endif

}  // namespace
