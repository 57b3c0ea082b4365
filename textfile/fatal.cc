// textfile/fatal.cc - the fatal error report.
#include "textfile/fatal.h"

#include <cstdio>
#include <new>
#include <utility>

#include "textfile/console.h"
#include "textfile/failure_words.h"
#include "textfile/platform.h"
#include "textfile/strings.h"
#include "textfile/text_file.h"

namespace textfile {

namespace {

// Set by SetContext and copied into each FatalStop when Fatal throws, so a report names the
// context in force at the throw, even if it changes before the stop is caught. It is 0 until first
// set.
std::uint16_t current_context = 0;

constexpr char kReportModule[] = " in module CONVERT  at address ";
constexpr char kKeyPrompt[] = "\r\nHit any key to return to system";
// The report is the converter's; the reason line names it as other tools name themselves.
constexpr std::string_view kReasonPrefix = "loomwright: ";
// A constant, so it can be written when there is no memory left to build a line.
constexpr std::string_view kOutOfMemoryLine = "loomwright: out of memory\n";

// The reason of a stop that names neither a rule nor a system failure.
std::string_view ReasonOfCode(ErrorCode code) {
  // Rewords the codes whose classic message would tell a user little; the others keep the text of
  // MessageOf.
  switch (code) {
    case ErrorCode::kInputPastEndOfFile: return "unexpected end of file";
    case ErrorCode::kOutOfMemory:
    case ErrorCode::kOutOfStringSpace: return "out of memory";
    case ErrorCode::kIllegalFunctionCall: return "internal error: a file number or an argument out of range";
    default: return MessageOf(code);
  }
}

}  // namespace

void SetContext(std::uint16_t context) { current_context = context; }

// Does not return. Nothing is printed or closed here; that is left to ReportFatal, once the stop
// has been caught.
void Fatal(ErrorCode code, std::uint16_t operation) {
  throw FatalStop(code, Location{current_context, operation});
}

void Fatal(ErrorCode code, std::uint16_t operation, Cause cause) {
  throw FatalStop(code, Location{current_context, operation}, std::move(cause));
}

const char* MessageOf(ErrorCode code) {
  switch (code) {
    case ErrorCode::kIllegalFunctionCall: return "Illegal function call";
    case ErrorCode::kOutOfMemory: return "Out of memory";
    case ErrorCode::kOutOfStringSpace: return "Out of string space";
    case ErrorCode::kFileNotFound: return "File not found";
    case ErrorCode::kFileAlreadyOpen: return "File already open";
    case ErrorCode::kDeviceIoError: return "Device I/O error";
    case ErrorCode::kDiskFull: return "Disk full";
    case ErrorCode::kInputPastEndOfFile: return "Input past end of file";
    case ErrorCode::kBadFileName: return "Bad file name";
    case ErrorCode::kTooManyFiles: return "Too many files";
    case ErrorCode::kPermissionDenied: return "Permission denied";
    case ErrorCode::kDiskNotReady: return "Disk not ready";
    case ErrorCode::kDiskMediaError: return "Disk-media error";
    case ErrorCode::kPathFileAccessError: return "Path/File access error";
    case ErrorCode::kPathNotFound: return "Path not found";
  }
  // Reached only by a value outside the enumeration, since each case above returns.
  return "Device I/O error";
}

std::string ReportLine(ErrorCode code, Location where) {
  char address[16];
  // Both numbers are padded to four hexadecimal digits: context 12h and operation 1A4h give
  // "0012:01A4".
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(where.context),
                static_cast<unsigned>(where.operation));
  std::string line = "\r\n";
  line += MessageOf(code);
  line += kReportModule;
  line += address;
  line += "\r\n";
  return line;
}

std::string ReasonLine(const FatalStop& stop) {
  const Cause& cause = stop.cause();
  std::string line(kReasonPrefix);
  // A stop without a file gets no name and no colon, just the prefix and the reason.
  if (!cause.file.empty()) {
    line += Printable(cause.file);
    line += ": ";
  }
  // The most exact reason wins: a broken rule, then the system's failure, then the bare code. A
  // missing A.TXT with no rule gives "loomwright: A.TXT: No such file or directory".
  if (!cause.rule.empty()) {
    line += cause.rule;
  } else if (cause.failure != platform::Failure::kNone) {
    line += FailureWords(cause.failure);
  } else {
    line += ReasonOfCode(stop.code());
  }
  line += '\n';
  return line;
}

int ReportFatal(const FatalStop& stop) {
  WriteConsoleText(ReportLine(stop.code(), stop.where()));
  // Building the reason takes memory, which may be what ran out. The fixed line then replaces it,
  // and the steps below are still carried out.
  try {
    const std::string reason = ReasonLine(stop);
    platform::WriteStandardError(reason.data(), reason.size());
  } catch (const std::bad_alloc&) {
    platform::WriteStandardError(kOutOfMemoryLine.data(), kOutOfMemoryLine.size());
  }
  // Comes before the wait for a key, so files are not held open while the user reads the message.
  CloseAllAfterFatal();
  // Waits only if both ends are a terminal; in a script or with redirected output there may be
  // nobody to press a key, and the program would hang.
  if (platform::StandardInputIsTerminal() && platform::StandardOutputIsTerminal()) {
    platform::WaitForKey(kKeyPrompt);
    WriteConsoleText("\r\n");
  }
  return kFatalExitStatus;
}

}  // namespace textfile
