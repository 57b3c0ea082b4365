// tests/fatal_test.cc - the fatal report: its exact bytes, closing the files, the key prompt.
#include "textfile/fatal.h"

#ifndef _WIN32  // pseudo-terminals are POSIX's; Windows has its own tests of the console
#include <fcntl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>

#ifndef _WIN32
#include "tests/support/terminal_child.h"
#endif
#include "tests/support/test_support.h"
#include "textfile/text_file.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
#ifndef _WIN32
using test_support::ExitStatusWithin;
using test_support::kStillRunning;
using test_support::ReadTerminal;
using test_support::TerminalChild;
#endif
using test_support::Visible;
using textfile::ErrorCode;

// It has no line end of its own: the tests expect one more "\r\n" after it, and only once a key
// has been taken.
constexpr std::string_view kKeyPrompt = "\r\nHit any key to return to system";
// What ReportMissingDataFile must produce: 0200 is the context it sets and 0020 belongs to the
// failed open for reading. The two spaces after CONVERT are part of the bytes.
const std::string kFileNotFoundReport = "\r\nFile not found in module CONVERT  at address 0200:0020\r\n";
// Standard error is the terminal too: the reason line follows the report there.
const std::string kFileNotFoundReason = "loomwright: INTERRUP.A: No such file or directory\n";

// Both halves of the address are padded to four upper-case hex digits, so {0xBEEF, 0x00AB} must
// read BEEF:00AB. The line both starts and ends with CR LF.
TEST(Fatal, ReportLineBytes) {
  struct Case {
    ErrorCode code;
    textfile::Location where;
    std::string line;
  };
  const Case cases[] = {
      {ErrorCode::kFileNotFound,
       {0x0200, 0x0020},
       "\r\nFile not found in module CONVERT  at address 0200:0020\r\n"},
      {ErrorCode::kDiskFull, {0x0A00, 0x0060}, "\r\nDisk full in module CONVERT  at address 0A00:0060\r\n"},
      {ErrorCode::kInputPastEndOfFile,
       {0x0300, 0x0040},
       "\r\nInput past end of file in module CONVERT  at address 0300:0040\r\n"},
      {ErrorCode::kPathFileAccessError,
       {0xBEEF, 0x00AB},
       "\r\nPath/File access error in module CONVERT  at address BEEF:00AB\r\n"},
      {ErrorCode::kIllegalFunctionCall,
       {0x0000, 0xFFFF},
       "\r\nIllegal function call in module CONVERT  at address 0000:FFFF\r\n"},
  };
  for (const Case& c : cases) {
    const std::string line = textfile::ReportLine(c.code, c.where);
    EXPECT_EQ(c.line, line) << Visible(line);
  }
}

TEST(Fatal, EachCodeHasItsMessage) {
  // These are the bare words that ReportLine puts before " in module", without line ends. Being a
  // map, it holds one message for a code.
  const std::map<ErrorCode, std::string> messages = {
      {ErrorCode::kIllegalFunctionCall, "Illegal function call"},
      {ErrorCode::kOutOfMemory, "Out of memory"},
      {ErrorCode::kOutOfStringSpace, "Out of string space"},
      {ErrorCode::kFileNotFound, "File not found"},
      {ErrorCode::kFileAlreadyOpen, "File already open"},
      {ErrorCode::kDeviceIoError, "Device I/O error"},
      {ErrorCode::kDiskFull, "Disk full"},
      {ErrorCode::kInputPastEndOfFile, "Input past end of file"},
      {ErrorCode::kBadFileName, "Bad file name"},
      {ErrorCode::kTooManyFiles, "Too many files"},
      {ErrorCode::kPermissionDenied, "Permission denied"},
      {ErrorCode::kDiskNotReady, "Disk not ready"},
      {ErrorCode::kDiskMediaError, "Disk-media error"},
      {ErrorCode::kPathFileAccessError, "Path/File access error"},
      {ErrorCode::kPathNotFound, "Path not found"},
  };
  // The code is printed as a number on a mismatch, to tell which entry failed.
  for (const auto& [code, message] : messages) {
    EXPECT_EQ(message, textfile::MessageOf(code)) << static_cast<int>(code);
  }
}

// The reason is picked in order: a rule, then the system's failure, then words for the code. Those
// last words differ from MessageOf: kOutOfStringSpace reads "out of memory" here but "Out of
// string space" in the report.
TEST(Fatal, ReasonLineNamesTheFileAndWhy) {
  using textfile::platform::Failure;
  const textfile::Location where{0x0200, 0x0060};
  struct Case {
    const char* name;
    // Built from the code, the place and, where a file is involved, its name, failure and rule.
    // Without the third part the line goes straight from the program's name to the reason.
    textfile::FatalStop stop;
    std::string line;
  };
  const Case cases[] = {
      {"the system's failure",
       {ErrorCode::kDiskFull, where, {"IN00", Failure::kDiskFull, {}}},
       "loomwright: IN00: No space left on device\n"},
      {"a rule wins over the failure",
       {ErrorCode::kPathFileAccessError, where, {"CREDIT", Failure::kAccessRefused, "a rule"}},
       "loomwright: CREDIT: a rule\n"},
      {"neither: the code's words",
       {ErrorCode::kInputPastEndOfFile, where, {"INTERRUP.B", Failure::kNone, {}}},
       "loomwright: INTERRUP.B: unexpected end of file\n"},
      {"no file", {ErrorCode::kOutOfStringSpace, where}, "loomwright: out of memory\n"},
      {"a control byte in the name stays on the line",
       {ErrorCode::kBadFileName, where, {"in\n1", Failure::kNone, "refused"}},
       "loomwright: in?1: refused\n"},
      {"explained by the caller",
       textfile::FatalStop(ErrorCode::kInputPastEndOfFile, where, {"INTERRUP.A", Failure::kNone, {}})
           .Explained("cut short"),
       "loomwright: INTERRUP.A: cut short\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.line, textfile::ReasonLine(c.stop));
  }
}

// The third open fails while two outputs are open, one of them with text still in its buffer. The
// report must close both, or the 8 bytes of "ngc in00" would be missing from the directory
// afterwards.
TEST(Fatal, ReportWithOutputRedirectedClosesEveryFileAndGives255) {
  test_support::TempDir dir;
  // Run in a child so that the context, the open files and the captured output belong to this case
  // alone.
  const auto child = test_support::RunInChild(dir.path(), [] {
    textfile::SetContext(0x0600);
    try {
      textfile::CreateForWriting(1, "interrup.bat");
      textfile::WriteText(1, "ngc in00");  // not yet flushed
      textfile::CreateForWriting(2, "empty");
      textfile::OpenForReading(3, "missing");
    } catch (const textfile::FatalStop& stop) {
      const int status = textfile::ReportFatal(stop);
      // Asked only after ReportFatal has returned, since that is the call that must close the
      // files. Status 1 means one stayed open, and 2 below means that the open of the missing file
      // did not stop the run.
      return textfile::IsOpen(1) || textfile::IsOpen(2) ? 1 : status;
    }
    return 2;
  });
  EXPECT_EQ(255, child.status);
  EXPECT_EQ("\r\nFile not found in module CONVERT  at address 0600:0020\r\n", child.standard_output)
      << Visible(child.standard_output);
  EXPECT_EQ("loomwright: MISSING: No such file or directory\n", child.standard_error);
  // The names are in upper case although they were given in lower case, and the output that
  // received no text still exists with no bytes.
  const std::map<std::string, std::string> expected = {{"INTERRUP.BAT", "ngc in00"}, {"EMPTY", ""}};
  EXPECT_EQ(expected, test_support::ReadTree(dir.path()));
}

#ifndef _WIN32
// Presses a key, again if a slow child was not yet listening, until it exits.
int PressKeyUntilExit(TerminalChild& child, std::string& output) {
  // At most ten keys, about a second apart. If none ends the child, the result is kStillRunning,
  // which fails the caller's comparison with 255.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (ExitStatusWithin(child, 0ms) != kStillRunning) break;
    if (write(child.master, "x", 1) != 1) break;
    const auto deadline = std::chrono::steady_clock::now() + 1s;
    // Output is collected while waiting, so that what the child writes after the key is not lost
    // to the comparison.
    while (std::chrono::steady_clock::now() < deadline && ExitStatusWithin(child, 0ms) == kStillRunning) {
      ReadTerminal(child, output, 50ms);
    }
  }
  const int status = ExitStatusWithin(child, 0ms);
  ReadTerminal(child, output, 200ms);
  return status;
}

// The failure of the interrupt list pass opening its first data file in an empty directory.
int ReportMissingDataFile(const fs::path& dir) {
  // Status 1 for a failed change of directory, and 2 for an open that reported nothing, keep a
  // broken setup apart from the 255 of a real report.
  if (chdir(dir.c_str()) != 0) return 1;
  textfile::SetContext(0x0200);
  const int status = test_support::ReportedStatusOf([] { textfile::OpenForReading(1, "INTERRUP.A"); });
  return status == 0 ? 2 : status;
}

TEST(Fatal, OnATerminalTheRunEndsOnlyAfterAKey) {
  test_support::TempDir dir;
  TerminalChild child(true, [&] { return ReportMissingDataFile(dir.path()); });
  const std::string prompted = kFileNotFoundReport + kFileNotFoundReason + std::string(kKeyPrompt);
  ASSERT_GT(child.pid, 0);
  std::string output;
  ReadTerminal(child, output, 10s, prompted);
  EXPECT_EQ(prompted, output) << Visible(output);
  ReadTerminal(child, output, 700ms);  // the pause and the discarding of waiting keys
  // The prompt has been out for 700 ms and no key was sent, so an exit by now would mean that the
  // run did not wait.
  EXPECT_EQ(kStillRunning, ExitStatusWithin(child, 0ms));
  EXPECT_EQ(255, PressKeyUntilExit(child, output));
  // The key is not shown; one line end follows it.
  EXPECT_EQ(prompted + "\r\n", output) << Visible(output);
}

TEST(Fatal, KeysTypedBeforeThePromptAreThrownAway) {
  test_support::TempDir dir;
  TerminalChild child(false, [&] {
    // Delays the report so that "ab" is already waiting at the terminal when the prompt appears.
    // If either key were accepted, the child would have ended before the kStillRunning check.
    std::this_thread::sleep_for(300ms);  // the keys below arrive meanwhile
    return ReportMissingDataFile(dir.path());
  });
  ASSERT_GT(child.pid, 0);
  ASSERT_EQ(2, write(child.master, "ab", 2));
  const std::string prompted = kFileNotFoundReport + kFileNotFoundReason + std::string(kKeyPrompt);
  std::string output;
  ReadTerminal(child, output, 10s, prompted);
  EXPECT_EQ(prompted, output) << Visible(output);
  ReadTerminal(child, output, 700ms);
  EXPECT_EQ(kStillRunning, ExitStatusWithin(child, 0ms));
  EXPECT_EQ(255, PressKeyUntilExit(child, output));
}

TEST(Fatal, KeysPressedDuringThePauseAreNotShown) {
  test_support::TempDir dir;
  TerminalChild child(true, [&] { return ReportMissingDataFile(dir.path()); });
  ASSERT_GT(child.pid, 0);
  const std::string prompted = kFileNotFoundReport + kFileNotFoundReason + std::string(kKeyPrompt);
  std::string output;
  ReadTerminal(child, output, 10s, prompted);
  // Sent only once the whole prompt has been read, so these keys fall into the pause after it,
  // unlike those of the test above.
  ASSERT_EQ(2, write(child.master, "ab", 2));
  ReadTerminal(child, output, 700ms);
  // An unchanged screen shows two things: the keys were not echoed, and neither was taken as the
  // answer, which would have added a line end.
  EXPECT_EQ(prompted, output) << Visible(output);
  EXPECT_EQ(255, PressKeyUntilExit(child, output));
  EXPECT_EQ(prompted + "\r\n", output) << Visible(output);
}

TEST(Fatal, NoPromptUnlessStandardInputAndOutputAreBothTerminals) {
  struct Case {
    const char* name;
    int redirected;  // the stream that is not the terminal
    // The report goes to standard output and the reason to standard error, so redirecting standard
    // output leaves just the reason on the terminal.
    bool report_on_terminal;
  };
  const Case cases[] = {
      {"standard output to a file", STDOUT_FILENO, false},
      {"standard input from a file", STDIN_FILENO, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    const fs::path file = dir.path() / "screen";
    // The file must exist beforehand, as the child opens it without O_CREAT.
    test_support::WriteFile(file, "");
    TerminalChild child(true, [&] {
      const int fd = open(file.c_str(), c.redirected == STDIN_FILENO ? O_RDONLY : O_WRONLY);
      // Status 3 marks a failed redirection, distinct from the statuses of ReportMissingDataFile.
      if (fd < 0 || dup2(fd, c.redirected) < 0) return 3;
      close(fd);
      return ReportMissingDataFile(dir.path());
    });
    ASSERT_GT(child.pid, 0);
    // No key is ever sent.
    EXPECT_EQ(255, ExitStatusWithin(child, 10s));
    std::string output;
    ReadTerminal(child, output, 200ms);
    EXPECT_EQ(c.report_on_terminal ? kFileNotFoundReport + kFileNotFoundReason : kFileNotFoundReason, output)
        << Visible(output);
    // As standard input the file stays empty; as standard output it holds the report alone, with
    // neither reason nor prompt.
    EXPECT_EQ(c.report_on_terminal ? "" : kFileNotFoundReport, test_support::ReadFile(file));
  }
}

#endif
}  // namespace
