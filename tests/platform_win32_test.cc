// tests/platform_win32_test.cc - the faults Windows has its own way: attributes, sharing,
// hard links, device names, code page 437 names and what counts as a console.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/list_text.h"
#include "tests/support/test_support.h"
#include "textfile/fatal.h"
#include "textfile/file_names.h"
#include "textfile/platform.h"
#include "textfile/text_file.h"

namespace {

namespace fs = std::filesystem;
using test_support::FatalCodeOf;
using test_support::Files;
using test_support::Lines;
using test_support::Report;
using textfile::ErrorCode;

// These two texts are the inputs for the tests below. The tests also compare the files with them
// afterwards, to show that an input was left unchanged.
const std::string kIntroduction = Lines({"Interrupt List Release 61  Last change 16jul00"});
const std::string kOneEntry = Lines({"--------C-00----", "INT 00", "--------!-------"});

// The new bit is added to those the file already has, so an attribute of 0 changes nothing. A
// failed ASSERT here marks the test as failed but returns only from this helper; the test itself
// goes on.
void SetAttribute(const fs::path& path, DWORD attribute) {
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), GetFileAttributesW(path.c_str()) | attribute)) << path;
}

// Holds a file open without sharing, as another program's lock would.
class Held {
 public:
  // A share mode of 0 makes Windows refuse other opens for reading or writing while the handle
  // lives. The file must exist already. A failed open does not throw, so the caller has to ask
  // held().
  explicit Held(const fs::path& path)
      : handle_(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~Held() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  // A copy would own the same handle and close it a second time.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  bool held() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  // INVALID_HANDLE_VALUE, not null, is what CreateFileW gives on failure.
  HANDLE handle_;
};

// Each row turns an ordinary IN00 into something that cannot be replaced, then asks for it as
// "in00", which Windows takes as the same name. The create must fail with the row's code and leave
// file number 1 closed.
TEST(Win32Files, CreateOverWhatCannotBeReplacedKeepsItsBytes) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make_out;
    ErrorCode code;
  };
  const Case cases[] = {
      {"read-only attribute", [](const fs::path& out) { SetAttribute(out, FILE_ATTRIBUTE_READONLY); },
       ErrorCode::kPathFileAccessError},
      {"a directory in the way",
       [](const fs::path& out) {
         // The plain file has to go first, since a directory cannot be made under a name in use.
         fs::remove(out);
         fs::create_directory(out);
       },
       ErrorCode::kPathFileAccessError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    const fs::path out = dir.path() / "IN00";
    test_support::WriteFile(out, "old\r\n");
    c.make_out(out);
    // Declared after dir, this object is destroyed before it, an order that matters because
    // Windows will not remove a directory that is a process's current one.
    test_support::CurrentDirectory here(dir.path());
    EXPECT_EQ(c.code, FatalCodeOf([] { textfile::CreateForWriting(1, "in00"); }));
    EXPECT_FALSE(textfile::IsOpen(1));
    // Only the read-only row still has a regular file here. Its attribute is checked along with
    // its bytes, because a create that cleared the attribute and then failed would also have
    // changed the file.
    if (fs::is_regular_file(out)) {
      EXPECT_EQ("old\r\n", test_support::ReadFile(out));
      EXPECT_NE(0u, GetFileAttributesW(out.c_str()) & FILE_ATTRIBUTE_READONLY);
    }
  }
}

// The same code is expected for reading and for writing, whichever call of the operation meets the
// lock.
TEST(Win32Files, AFileAnotherProgramHoldsIsPermissionDenied) {
  const std::pair<const char*, std::function<void()>> operations[] = {
      {"open for reading", [] { textfile::OpenForReading(1, "interrup.a"); }},
      // The old file may go at the create or at the first flush: the close is the latest.
      {"create for writing",
       [] {
         textfile::CreateForWriting(1, "interrup.a");
         textfile::Close(1);
       }},
  };
  for (const auto& [name, operation] : operations) {
    SCOPED_TRACE(name);
    test_support::TempDir dir;
    test_support::WriteFile(dir.path() / "INTERRUP.A", kOneEntry);
    {
      // The inner block ends the lock before the file is read back below; with sharing refused,
      // that read would fail too.
      Held lock(dir.path() / "INTERRUP.A");
      // Without a real lock the operations could succeed, and the test would say nothing about
      // sharing.
      ASSERT_TRUE(lock.held());
      test_support::CurrentDirectory here(dir.path());
      EXPECT_EQ(ErrorCode::kPermissionDenied, FatalCodeOf(operation));
    }
    EXPECT_EQ(kOneEntry, test_support::ReadFile(dir.path() / "INTERRUP.A"));
  }
}

TEST(Win32Files, ADeviceNameIsNeverOpened) {
  // NUL is a device in every directory: it is not a file of the list, and
  // writing to it would lose the output without a word.
  test_support::TempDir dir;
  test_support::CurrentDirectory here(dir.path());
  EXPECT_FALSE(textfile::IsPresent("NUL"));
  // The lower-case spelling names the device as well, so the check cannot depend on case.
  EXPECT_EQ(ErrorCode::kPathFileAccessError, FatalCodeOf([] { textfile::OpenForReading(1, "nul"); }));
  EXPECT_EQ(ErrorCode::kPathFileAccessError, FatalCodeOf([] { textfile::CreateForWriting(1, "nul"); }));
}

// Hidden and system files count as absent, while read-only and archived ones are present.
TEST(Win32Files, PresenceFollowsTheAttributes) {
  struct Case {
    const char* name;
    DWORD attribute;
    bool present;
  };
  const Case cases[] = {
      {"plain", 0, true},
      {"read-only", FILE_ATTRIBUTE_READONLY, true},
      {"archived", FILE_ATTRIBUTE_ARCHIVE, true},
      {"hidden", FILE_ATTRIBUTE_HIDDEN, false},
      {"system", FILE_ATTRIBUTE_SYSTEM, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    test_support::WriteFile(dir.path() / "INTERRUP.1ST", kIntroduction);
    SetAttribute(dir.path() / "INTERRUP.1ST", c.attribute);
    test_support::CurrentDirectory here(dir.path());
    EXPECT_EQ(c.present, textfile::IsPresent("interrup.1st"));
  }
}

// The test goes both ways: names given as code page 437 bytes must reach files with the matching
// Unicode names, and a file made from such bytes must be found under its Unicode name.
TEST(Win32Files, NamesFrom80hUpAreCodePage437OnEveryMachine) {
  test_support::TempDir dir;
  // 80h is C cedilla and E1h sharp s in code page 437, whatever the ANSI code page.
  test_support::WriteFile(dir.path() / L"INTERRUP.\u00C7", "read\r\n");
  {
    test_support::CurrentDirectory here(dir.path());
    EXPECT_TRUE(textfile::IsPresent("interrup.\x80"));
    textfile::OpenForReading(1, "interrup.\x80");
    std::string line;
    textfile::ReadLine(1, line);
    EXPECT_EQ("read", line);
    // E1h becomes U+00DF and B3h becomes U+2502. Only the letters "in" change to upper case, which
    // gives the name read back below.
    textfile::CreateForWriting(2, "in\xE1\xB3");
    textfile::WriteLine(2, line);
    // Both files are closed before the output is read, so that its line is sure to have reached
    // the disk.
    textfile::CloseAll();
  }
  EXPECT_EQ("read\r\n", test_support::ReadFile(dir.path() / L"IN\u00DF\u2502"));
  // ReadTree lists names as code page 437 bytes, so the same two bytes must come back.
  EXPECT_EQ(1u, test_support::ReadTree(dir.path()).count("IN\xE1\xB3"));
}

// A hard link gives one file two names, so comparing names would not show that the output is an
// input already open, and creating it could destroy that input. In the second row the run gets
// further, and its screen has the line "in00" before the report.
TEST(Win32Files, AnOutputThatIsAnOpenInputByAHardLinkIsAlreadyOpen) {
  struct Case {
    const char* name;
    const char* input;
    const char* link;
    std::string screen;
  };
  const Case cases[] = {
      {"IN00 is INTERRUP.A", "INTERRUP.A", "IN00", Report("File already open", "0200:0030")},
      {"OVCRED1 is INTERRUP.1ST", "INTERRUP.1ST", "OVCRED1",
       "in00\r\n" + Report("File already open", "0300:0030")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    test_support::WriteFile(dir.path() / "INTERRUP.1ST", kIntroduction);
    test_support::WriteFile(dir.path() / "INTERRUP.A", kOneEntry);
    // CreateHardLinkW takes the new name first and the existing file second.
    ASSERT_TRUE(CreateHardLinkW((dir.path() / c.link).c_str(), (dir.path() / c.input).c_str(), nullptr));
    const auto result = test_support::RunProgram(dir.path());
    EXPECT_EQ(textfile::kFatalExitStatus, result.status);
    EXPECT_EQ(test_support::Visible(c.screen), test_support::Visible(result.standard_output));
    // Whichever input was linked, both must keep all their bytes.
    EXPECT_EQ(kIntroduction, test_support::ReadFile(dir.path() / "INTERRUP.1ST"));
    EXPECT_EQ(kOneEntry, test_support::ReadFile(dir.path() / "INTERRUP.A"));
  }
}

// The link stands in run and its target one level above, so a write that followed the link would
// change a file outside the working directory.
TEST(Win32Files, AnOutputThatIsASymbolicLinkIsNeverWrittenThrough) {
  test_support::TempDir parent;
  const fs::path dir = parent.path() / "run";
  fs::create_directory(dir);
  test_support::WriteFile(parent.path() / "victim", "precious\r\n");
  constexpr DWORD kUnprivileged = 0x2;  // SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
  // Wine says yes and makes nothing.
  if (!CreateSymbolicLinkW((dir / "IN00").c_str(), L"..\\victim", kUnprivileged) ||
      GetFileAttributesW((dir / "IN00").c_str()) == INVALID_FILE_ATTRIBUTES) {
    GTEST_SKIP() << "no symbolic link can be made here (wine, or Windows without developer mode)";
  }
  {
    test_support::CurrentDirectory here(dir);
    EXPECT_EQ(ErrorCode::kPathFileAccessError, FatalCodeOf([] { textfile::CreateForWriting(1, "in00"); }));
  }
  EXPECT_EQ("precious\r\n", test_support::ReadFile(parent.path() / "victim"));
}

// The steps build on each other: the file made first is later the obstacle for a directory, is
// then moved, and is removed at the end. Their order cannot be changed freely.
TEST(Win32Platform, EntriesAreRemovedRenamedAndCreatedOnlyWhenNew) {
  namespace platform = textfile::platform;
  test_support::TempDir dir;
  test_support::CurrentDirectory here(dir.path());
  // The failure is examined only after a call has reported that it did not succeed.
  platform::Failure failure = platform::Failure::kNone;

  const platform::FileHandle made = platform::CreateExclusive("NEW", failure);
  ASSERT_NE(platform::kNoFile, made);
  EXPECT_EQ(3u, platform::WriteAll(made, "new", 3, failure));
  EXPECT_TRUE(platform::CloseFile(made, failure));
  // "new" and "NEW" are one name to Windows, so the exclusive create has to refuse it.
  EXPECT_EQ(platform::kNoFile, platform::CreateExclusive("new", failure));
  EXPECT_EQ(platform::Failure::kExists, failure);

  EXPECT_TRUE(platform::MakeDirectory("SUB", failure));
  // A directory that exists already counts as success, but a file of that name does not, as the
  // next line shows.
  EXPECT_TRUE(platform::MakeDirectory("SUB", failure));
  EXPECT_FALSE(platform::MakeDirectory("NEW", failure));
  EXPECT_TRUE(platform::RenameEntry("NEW", "SUB\\MOVED", failure));
  EXPECT_TRUE(platform::ChangeDirectory("SUB", failure));
  // The bare name MOVED resolves only because the current directory is now SUB.
  EXPECT_EQ(platform::EntryKind::kRegular, platform::Inspect("MOVED").kind);
  EXPECT_TRUE(platform::ChangeDirectory("..", failure));
  // A failed change must leave the current directory alone, because the names with SUB below are
  // relative to it.
  EXPECT_FALSE(platform::ChangeDirectory("MISSING", failure));
  EXPECT_EQ(platform::Failure::kMissing, failure);

  EXPECT_TRUE(platform::RemoveEntry("SUB\\MOVED", failure));
  EXPECT_FALSE(platform::EntryExists("SUB\\MOVED"));
  // Removing a name that is gone is reported as kMissing, not passed over as done.
  EXPECT_FALSE(platform::RemoveEntry("SUB\\MOVED", failure));
  EXPECT_EQ(platform::Failure::kMissing, failure);
}

TEST(Win32Platform, RemovingAFileSomeoneReadsFreesItsNameAtOnce) {
  // How an output that another program holds open is replaced by a new file.
  namespace platform = textfile::platform;
  test_support::TempDir dir;
  test_support::WriteFile(dir.path() / "IN00", "old\r\n");
  test_support::CurrentDirectory here(dir.path());
  platform::Failure failure = platform::Failure::kNone;
  const platform::FileHandle reader = platform::OpenRead("IN00", failure);
  ASSERT_NE(platform::kNoFile, reader);
  // The reader's handle is still open here, so this works only if OpenRead lets others delete the
  // file.
  EXPECT_TRUE(platform::RemoveEntry("IN00", failure));
  const platform::FileHandle made = platform::CreateExclusive("IN00", failure);
  if (made == platform::kNoFile) {
    // The reader is closed before the skip, because GTEST_SKIP returns at once and an open handle
    // could keep the directory from being removed.
    platform::CloseFile(reader, failure);
    GTEST_SKIP() << "this file system keeps a removed name until its last reader closes";
  }
  char old[8] = {};
  // The old reader still gets the five bytes of "old\r\n", although the name now belongs to the
  // new file.
  EXPECT_EQ(5, platform::Read(reader, old, sizeof old, failure));
  EXPECT_EQ("old\r\n", std::string(old, 5));
  platform::CloseFile(reader, failure);
  platform::CloseFile(made, failure);
  // The new file is empty, since nothing was written to it and it took over none of the old bytes.
  EXPECT_EQ("", test_support::ReadFile(dir.path() / "IN00"));
}

// NUL is a character device, so a test for that alone would call it a terminal. A pipe and a disk
// file complete the outputs that must be told from a console, and clearing the screen must send no
// bytes to them.
TEST(Win32Console, OnlyAConsoleIsATerminal) {
  test_support::TempDir dir;
  HANDLE read_end = nullptr, write_end = nullptr;
  ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0));
  const HANDLE null_device = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, 0, nullptr);
  const HANDLE file =
      CreateFileW((dir.path() / "SCREEN").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  const std::pair<const char*, HANDLE> outputs[] = {
      {"NUL", null_device}, {"a pipe", write_end}, {"a file", file}};
  // The standard handle belongs to the whole process, so it is saved here and put back in each
  // round before the result is checked. A failure message then goes to the real output.
  const HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
  for (const auto& [name, handle] : outputs) {
    SCOPED_TRACE(name);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    SetStdHandle(STD_OUTPUT_HANDLE, handle);
    const bool terminal = textfile::platform::StandardOutputIsTerminal();
    textfile::platform::ClearTerminalScreen();
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
    EXPECT_FALSE(terminal);
  }
  DWORD waiting = 0;
  // Peeking returns at once, whereas a plain read would wait on an empty pipe whose write end is
  // still open.
  EXPECT_TRUE(PeekNamedPipe(read_end, nullptr, 0, nullptr, &waiting, nullptr));
  EXPECT_EQ(0u, waiting) << "a pipe got clearing bytes";
  CloseHandle(write_end);
  CloseHandle(read_end);
  CloseHandle(null_device);
  // The file was opened without sharing, so it must be closed before its contents can be read
  // below.
  CloseHandle(file);
  EXPECT_EQ("", test_support::ReadFile(dir.path() / "SCREEN"));
}

}  // namespace

namespace {

// The byte 80h has to arrive in the program as U+00C7 to name the directory made here. That
// directory is empty, so the run ends with status 1 and the message about INTERRUP.1ST.
TEST(Win32CommandLine, ADirectoryNameFrom80hUpIsCodePage437) {
  // Read as the ANSI code page would read them, the argument's bytes name no directory.
  test_support::TempDir parent;
  fs::create_directory(parent.path() / L"LIST\u00C7");
  const auto result = test_support::RunProgram(parent.path(), {"-C", "LIST\x80"});
  EXPECT_EQ(1, result.status) << result.standard_error;
  EXPECT_EQ("LOOMWRIGHT VERSION 1.0\r\n\r\nTHE FILE 'INTERRUP.1ST' MUST BE IN THE CURRENT DIRECTORY\r\n",
            result.standard_output);
}

}  // namespace

namespace {

// Wine gives a full disk only where the host has one: CI mounts a small volume and
// names it here.
TEST(Win32Files, DiskFullKeepsTheBytesThatReachedTheFile) {
  const char* const volume = std::getenv("LOOMWRIGHT_FULL_VOLUME");
  if (volume == nullptr) GTEST_SKIP() << "LOOMWRIGHT_FULL_VOLUME names no small volume to fill";
  // The process number keeps runs that share the volume out of each other's directory.
  const fs::path dir = fs::path(volume) / ("loomwright-" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(dir);
  // With its line end each line takes 98 + 2 = 100 bytes.
  const std::string line(98, 'f');
  std::string written;
  ErrorCode code{};
  {
    test_support::CurrentDirectory here(dir);
    code = FatalCodeOf([&] {
      textfile::CreateForWriting(1, "ovcred1");
      // The loop writes at most 65536 × 100 = 6,553,600 bytes, so the volume must have less room
      // than that for the disk to fill.
      for (int i = 0; i < 1 << 16; ++i) {
        textfile::WriteLine(1, line);
        // A line is counted only after WriteLine has returned, so the line that meets the full
        // disk is not in written.
        written += line + "\r\n";
      }
      textfile::Close(1);
    });
  }
  EXPECT_EQ(ErrorCode::kDiskFull, code);
  const std::string kept = test_support::ReadFile(dir / "OVCRED1");
  EXPECT_FALSE(kept.empty());
  // Fewer bytes are kept than were accepted, because lines still waiting to be flushed do not
  // reach the file. What is there must be an unbroken beginning of the output, as the next check
  // shows.
  EXPECT_LT(kept.size(), written.size());
  EXPECT_EQ(written.substr(0, kept.size()), kept);
  std::error_code ignored;
  // With an error code the removal does not throw, so a failed cleanup cannot fail the test.
  fs::remove_all(dir, ignored);
}

}  // namespace
