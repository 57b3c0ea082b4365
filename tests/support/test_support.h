// tests/support/test_support.h - temporary directories, file bytes and running the program.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "textfile/fatal.h"

namespace test_support {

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

/// Calls `body` and returns the code of the fatal stop it ends with; fails the
/// test when it returns normally.
textfile::ErrorCode FatalCodeOf(const std::function<void()>& body);

/// Empty when both trees hold the same names and bytes; otherwise the first
/// difference, short enough to read (names, offset, the bytes around it).
std::string FirstDifference(const std::map<std::string, std::string>& expected,
                            const std::map<std::string, std::string>& actual);

/// Empty when equal; otherwise the offset and the bytes around the first difference.
std::string FirstDifference(const std::string& expected, const std::string& actual);

/// Bytes with CR, LF, tab and control bytes made visible, for failure messages.
std::string Visible(const std::string& bytes);

}  // namespace test_support
