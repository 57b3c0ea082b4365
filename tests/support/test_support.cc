// tests/support/test_support.cc - helpers shared by the unit and end-to-end tests.
#include "tests/support/test_support.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "textfile/file_names.h"
#include "textfile/text_file.h"

namespace test_support {

namespace fs = std::filesystem;

#ifndef _WIN32  // Windows: test_support_win32.cc
// Gives tests a scratch directory, whole files as bytes, child processes with captured output, and
// fatal stops turned into values. RunProgram passes an exec to RunInChild, which forks with both
// output streams going to capture files; WaitAndCollect reads those back once the child has ended.
// File slots are shared by the whole process, so FatalStopOf and ExpectNoFatal free them after a
// stop. FirstDifference and Visible turn a byte mismatch into a readable message.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "loomwright-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // mkdtemp writes the chosen name over the X's in place, so the path is taken from `pattern`
  // afterwards.
  path_ = pattern;
}
#endif

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave read-only entries behind; make them removable first.
  for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
       it.increment(ignored)) {
    // Done before the increment, which is what descends into a directory: one without read
    // permission could not be listed.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  // The iterator visits what lies below path_, not path_ itself.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

// The name index lists a directory once per run; a new directory is a new run.
CurrentDirectory::CurrentDirectory(const fs::path& dir) : previous_(fs::current_path()) {
  fs::current_path(dir);
  textfile::ForgetDirectoryIndex();
}

CurrentDirectory::~CurrentDirectory() {
  std::error_code ignored;
  // An error is dropped here, since an exception leaving a destructor would end the test program.
  fs::current_path(previous_, ignored);
  textfile::ForgetDirectoryIndex();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One check serves both steps: a failed open leaves the stream failed, and write does not clear
  // that.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream bytes;
  // An empty file inserts nothing and sets failbit on `bytes`; str() still gives the empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

std::map<std::string, std::string> ReadTree(const fs::path& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file()) tree[EntryName(entry.path())] = ReadFile(entry.path());
  }
  return tree;
}

#ifndef _WIN32  // Windows: test_support_win32.cc
std::string EntryName(const fs::path& path) { return path.filename().string(); }

fs::path PathOf(const fs::path& dir, const std::string& name) { return dir / name; }

namespace {

fs::path OutputCapturePath() {
  char pattern[] = "/tmp/loomwright-stdout-XXXXXX";
  // Creates the file and not just a name, so the child can open it without O_CREAT.
  int fd = mkstemp(pattern);
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  close(fd);
  return pattern;
}

struct Captures {
  fs::path standard_output = OutputCapturePath();
  fs::path standard_error = OutputCapturePath();
};

ProgramResult WaitAndCollect(pid_t child, const Captures& captures) {
  int wait_status = 0;
  // A signal handled during the wait makes waitpid fail with EINTR; the wait then starts again.
  while (waitpid(child, &wait_status, 0) < 0) {
  }
  ProgramResult result;
  // An exit status lies between 0 and 255, so -1 cannot be mistaken for one.
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.standard_output = ReadFile(captures.standard_output);
  result.standard_error = ReadFile(captures.standard_error);
  fs::remove(captures.standard_output);
  fs::remove(captures.standard_error);
  return result;
}

// In the child: stdin from /dev/null, stdout and stderr into the capture files.
void RedirectStandardStreams(const Captures& captures) {
  int in = open("/dev/null", O_RDONLY);
  int out = open(captures.standard_output.c_str(), O_WRONLY | O_TRUNC);
  int error = open(captures.standard_error.c_str(), O_WRONLY | O_TRUNC);
  // This is a forked copy of the test program: _exit keeps it from running exit handlers or
  // returning into the test.
  if (in < 0 || out < 0 || error < 0) _exit(127);
  dup2(in, 0);
  dup2(out, 1);
  dup2(error, 2);
  close(in);
  close(out);
  close(error);
}

}  // namespace

ProgramResult RunProgram(const fs::path& dir, const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>("loomwright")};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  return RunInChild(dir, [&argv] {
    execv(LOOMWRIGHT_BINARY, argv.data());
    // execv returns only when it fails, so 127 means that the binary could not be started.
    return 127;
  });
}

ProgramResult RunInChild(const fs::path& dir, const std::function<int()>& body) {
  const Captures captures;
  // fork copies unflushed stdio buffers, and a flush in the child would put the test's own text
  // into the capture.
  std::fflush(nullptr);
  pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    RedirectStandardStreams(captures);
    // _exit does not flush stdio, so a body that uses buffered output has to flush it itself.
    _exit(body());
  }
  return WaitAndCollect(child, captures);
}
#endif

// The slots are freed first, then `here_` leaves the directory, then `dir_` removes it: members go
// in reverse order of declaration.
InTempDirectory::~InTempDirectory() { textfile::CloseAllAfterFatal(); }

std::optional<textfile::FatalStop> FatalStopOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const textfile::FatalStop& stop) {
    textfile::CloseAllAfterFatal();
    return stop;
  }
  ADD_FAILURE() << "expected a fatal stop";
  // Nothing stays open for the next test: Windows cannot remove an open file's directory.
  textfile::CloseAllAfterFatal();
  return std::nullopt;
}

textfile::ErrorCode FatalCodeOf(const std::function<void()>& body) {
  const auto stop = FatalStopOf(body);
  // Code 0 stands for a normal return, which FatalStopOf has already recorded as a test failure.
  return stop ? stop->code() : textfile::ErrorCode{0};
}

bool ExpectNoFatal(const std::function<void()>& body) {
  try {
    body();
  } catch (const textfile::FatalStop& stop) {
    textfile::CloseAllAfterFatal();  // the tests after this one need every slot free
    ADD_FAILURE() << "fatal stop: " << textfile::MessageOf(stop.code());
    return false;
  }
  return true;
}

int ReportedStatusOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const textfile::FatalStop& stop) {
    return textfile::ReportFatal(stop);
  }
  return 0;
}

std::string FirstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return {};
  std::size_t offset = 0;
  while (offset < expected.size() && offset < actual.size() && expected[offset] == actual[offset]) ++offset;
  // Shows up to 40 bytes before the difference: offset 100 gives 60, offset 12 gives 0 instead of
  // wrapping below zero. The offset is at most the shorter length, so substr stays in range for
  // both strings.
  const std::size_t from = offset < 40 ? 0 : offset - 40;
  return "first difference at offset " + std::to_string(offset) + " (expected " +
         std::to_string(expected.size()) + " bytes, got " + std::to_string(actual.size()) +
         ")\n  expected: ..." + Visible(expected.substr(from, 100)) + "\n  actual:   ..." +
         Visible(actual.substr(from, 100));
}

std::string FirstDifference(const std::map<std::string, std::string>& expected,
                            const std::map<std::string, std::string>& actual) {
  std::string report;
  for (const auto& [name, bytes] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) {
      report += name + ": missing\n";
    } else if (const std::string difference = FirstDifference(bytes, found->second); !difference.empty()) {
      report += name + ": " + difference + "\n";
    }
  }
  // The first pass cannot see names that only `actual` has, hence this second one.
  for (const auto& [name, bytes] : actual) {
    if (expected.count(name) == 0)
      report += name + ": not expected (" + std::to_string(bytes.size()) + " bytes)\n";
  }
  return report;
}

std::string Visible(const std::string& bytes) {
  std::string shown;
  for (const char byte : bytes) {
    // Where char is signed, byte FFh would be negative and print as FFFFFFFF; unsigned it gives
    // <FF>.
    const auto c = static_cast<unsigned char>(byte);
    switch (c) {
      case '\r': shown += "<CR>"; break;
      case '\n': shown += "<LF>"; break;
      case '\t': shown += "<TAB>"; break;
      default:
        if (c < 0x20 || c >= 0x7F) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "<%02X>", c);
          shown += hex;
        } else {
          shown += static_cast<char>(c);
        }
    }
  }
  return shown;
}

}  // namespace test_support
