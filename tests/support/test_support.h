// tests/support/test_support.h - temporary directories, file bytes and running the program.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "textfile/fatal.h"

namespace test_support {

using Files = std::map<std::string, std::string>;

/// Each line followed by CR LF.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

/// The fatal report's screen bytes.
inline std::string Report(const std::string& message, const std::string& address) {
  return "\r\n" + message + " in module CONVERT  at address " + address + "\r\n";
}

/// `files` with `more` added, `more` winning where both name a file.
inline Files Merged(Files files, const Files& more) {
  for (const auto& [name, bytes] : more) files[name] = bytes;
  return files;
}

/// A fresh directory under the system's temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

/// Makes `dir` the current directory for the object's lifetime.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& dir);
  ~CurrentDirectory();
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

/// A test in a fresh temporary directory, made the current one for the test. Every
/// file slot is freed at tear-down, whatever the test left open.
class InTempDirectory : public ::testing::Test {
 protected:
  InTempDirectory() : here_(dir_.path()) {}
  ~InTempDirectory() override;
  const std::filesystem::path& dir() const { return dir_.path(); }

 private:
  TempDir dir_;
  CurrentDirectory here_;
};

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

/// Every regular file directly in `dir`: name -> bytes.
std::map<std::string, std::string> ReadTree(const std::filesystem::path& dir);

struct ProgramResult {
  int status = -1;  // exit status, or -1 when killed by a signal
  std::string standard_output;
  std::string standard_error;
};

/// Runs the loomwright binary in `dir` with `arguments`, standard input from
/// /dev/null and standard output and error each into a file.
ProgramResult RunProgram(const std::filesystem::path& dir, const std::vector<std::string>& arguments = {});

/// Runs `body` in a forked child whose current directory is `dir` and whose
/// standard output and error go to files; `body` returns the child's exit status.
ProgramResult RunInChild(const std::filesystem::path& dir, const std::function<int()>& body);

/// Calls `body` and returns the fatal stop it ends with, every slot freed; fails
/// the test when it returns normally.
std::optional<textfile::FatalStop> FatalStopOf(const std::function<void()>& body);

/// The code of the fatal stop `body` ends with, as FatalStopOf.
textfile::ErrorCode FatalCodeOf(const std::function<void()>& body);

/// Calls `body`; a fatal stop fails the test with its code and frees every slot.
/// False after a fatal stop.
bool ExpectNoFatal(const std::function<void()>& body);

/// Calls `body` as the program runs a phase: a fatal stop is reported (screen line,
/// files closed) and gives the fatal exit status; otherwise 0. For forked children.
int ReportedStatusOf(const std::function<void()>& body);

/// Empty when both trees hold the same names and bytes; otherwise the first
/// difference, short enough to read (names, offset, the bytes around it).
std::string FirstDifference(const std::map<std::string, std::string>& expected,
                            const std::map<std::string, std::string>& actual);

/// Empty when equal; otherwise the offset and the bytes around the first difference.
std::string FirstDifference(const std::string& expected, const std::string& actual);

/// Bytes with CR, LF, tab and control bytes made visible, for failure messages.
std::string Visible(const std::string& bytes);

}  // namespace test_support
