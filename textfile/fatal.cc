// textfile/fatal.cc - the fatal error report.
#include "textfile/fatal.h"

#include <cstdio>

#include "textfile/console.h"
#include "textfile/platform.h"
#include "textfile/text_file.h"

namespace textfile {

namespace {

std::uint16_t current_context = 0;

constexpr char kReportModule[] = " in module CONVERT  at address ";
constexpr char kKeyPrompt[] = "\r\nHit any key to return to system";

}  // namespace

void SetContext(std::uint16_t context) { current_context = context; }

void Fatal(ErrorCode code, std::uint16_t operation) {
  throw FatalStop(code, Location{current_context, operation});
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
  return "Device I/O error";
}

std::string ReportLine(ErrorCode code, Location where) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(where.context),
                static_cast<unsigned>(where.operation));
  std::string line = "\r\n";
  line += MessageOf(code);
  line += kReportModule;
  line += address;
  line += "\r\n";
  return line;
}

int ReportFatal(const FatalStop& stop) {
  WriteConsoleText(ReportLine(stop.code(), stop.where()));
  CloseAllAfterFatal();
  if (platform::StandardInputIsTerminal() && platform::StandardOutputIsTerminal()) {
    platform::WaitForKey(kKeyPrompt);
    WriteConsoleText("\r\n");
  }
  return kFatalExitStatus;
}

}  // namespace textfile
