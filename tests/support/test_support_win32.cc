// tests/support/test_support_win32.cc - the Windows half of the test helpers.
//
// Windows has no fork: a program runs by CreateProcessW, and a "child" body runs
// in this process with its standard output swapped for a capture file.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>

#include "tests/support/test_support.h"
#include "textfile/fatal.h"
#include "textfile/file_names.h"
#include "textfile/text_file.h"

namespace test_support {

namespace fs = std::filesystem;

namespace {

// Gives the test helpers their Windows form: fresh names, file names converted between bytes and
// wide characters, and two ways of running code with its output captured. RunProgram quotes the
// arguments into one command line and starts a process that inherits the capture handles.
// RunInChild calls the body in the test process, with the standard handles swapped for the length
// of the call. Both close the writing handles before Collect reads and deletes the captures.
constexpr UINT kNameCodePage = 437;  // as the program spells names

// Unique within the machine: the process id and a count of this process's own.
fs::path FreshName(const char* kind) {
  static std::atomic<unsigned> made{0};
  return fs::temp_directory_path() / (std::string("loomwright-") + kind + "-" +
                                      std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made));
}

fs::path OutputCapturePath() {
  const fs::path capture = FreshName("stdout");
  // The file has to exist already, because OpenCapture uses TRUNCATE_EXISTING, which does not
  // create one.
  WriteFile(capture, "");
  return capture;
}

HANDLE OpenCapture(const fs::path& capture, bool inheritable) {
  SECURITY_ATTRIBUTES security{sizeof security, nullptr, inheritable ? TRUE : FALSE};
  const HANDLE handle = CreateFileW(capture.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &security, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + capture.string());
  return handle;
}

std::string Collect(const fs::path& capture) {
  std::string bytes = ReadFile(capture);
  std::error_code ignored;
  fs::remove(capture, ignored);
  return bytes;
}

}  // namespace

TempDir::TempDir() {
  for (;;) {
    path_ = FreshName("test");
    // False means that the directory was there already, perhaps left by an earlier process with
    // the same id; the next count is tried. Other errors throw.
    if (fs::create_directory(path_)) return;
  }
}

std::string EntryName(const fs::path& path) {
  const std::wstring wide = path.filename().wstring();
  // Length -1 makes both calls count the terminating null: "ab" gives size 3, and pop_back drops
  // the null again. A failed conversion gives 0, so one byte is allocated and popped, leaving an
  // empty name.
  const int size = WideCharToMultiByte(kNameCodePage, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
  WideCharToMultiByte(kNameCodePage, 0, wide.c_str(), -1, bytes.data(), size, nullptr, nullptr);
  bytes.pop_back();
  return bytes;
}

fs::path PathOf(const fs::path& dir, const std::string& name) {
  // In this code page a byte becomes one wide character, so the name's own length is room enough.
  // An empty name makes the call return 0, and `wide` stays empty.
  std::wstring wide(name.size(), L'\0');
  const int size = MultiByteToWideChar(kNameCodePage, 0, name.data(), static_cast<int>(name.size()),
                                       wide.data(), static_cast<int>(wide.size()));
  wide.resize(static_cast<std::size_t>(size > 0 ? size : 0));
  return dir / wide;
}

// One argument as the C runtime's command-line parser reads it back.
std::wstring Quoted(const std::string& argument) {
  const std::wstring wide = PathOf("", argument).wstring();
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  // Backslashes are counted and held back until the next character shows how to write them. For
  // a\"b one is pending at the quote, so 2 * 1 + 1 = 3 are written before it.
  for (const wchar_t c : wide) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes double only before a quote, which gets one of its own.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

ProgramResult RunProgram(const fs::path& dir, const std::vector<std::string>& arguments) {
  const fs::path output_capture = OutputCapturePath(), error_capture = OutputCapturePath();
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE output = OpenCapture(output_capture, true);
  const HANDLE error = OpenCapture(error_capture, true);
  const HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                   OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  const std::wstring program = fs::path(LOOMWRIGHT_BINARY).make_preferred().wstring();
  std::wstring command = L"loomwright";
  for (const std::string& argument : arguments) command += L" " + Quoted(argument);
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the writable string. The program's path
  // is passed separately, so the first word of the command serves just as argv[0].
  const bool started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      dir.c_str(), &startup, &process) != 0;
  // The new process has its own inherited handles, so these are closed whether it started or not.
  CloseHandle(output);
  CloseHandle(error);
  CloseHandle(input);
  if (!started) throw std::runtime_error("cannot start " + fs::path(program).string());
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ProgramResult result;
  result.status = static_cast<int>(exit_code);
  result.standard_output = Collect(output_capture);
  result.standard_error = Collect(error_capture);
  return result;
}

ProgramResult RunInChild(const fs::path& dir, const std::function<int()>& body) {
  const fs::path output_capture = OutputCapturePath(), error_capture = OutputCapturePath();
  const HANDLE output = OpenCapture(output_capture, false);
  const HANDLE error = OpenCapture(error_capture, false);
  const HANDLE saved_output = GetStdHandle(STD_OUTPUT_HANDLE), saved_error = GetStdHandle(STD_ERROR_HANDLE);
  // SetStdHandle changes what GetStdHandle returns, not the C runtime's already open stdout, so
  // the capture holds what the body writes through these handles.
  SetStdHandle(STD_OUTPUT_HANDLE, output);
  SetStdHandle(STD_ERROR_HANDLE, error);
  ProgramResult result;
  {
    CurrentDirectory here(dir);
    try {
      result.status = body();
    } catch (...) {
      result.status = -1;  // as a child killed by an uncaught exception
    }
    // What a child's end would have cleaned up.
    textfile::CloseAllAfterFatal();
    textfile::ForgetDirectoryIndex();
  }
  // Restored before the captures are closed, so that the standard handles do not name closed ones.
  SetStdHandle(STD_OUTPUT_HANDLE, saved_output);
  SetStdHandle(STD_ERROR_HANDLE, saved_error);
  CloseHandle(output);
  CloseHandle(error);
  result.standard_output = Collect(output_capture);
  result.standard_error = Collect(error_capture);
  return result;
}

}  // namespace test_support
