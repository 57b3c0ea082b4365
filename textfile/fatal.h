// textfile/fatal.h - the one fatal error report: every failure of the run ends here.
#pragma once

#include <cstdint>
#include <string>

namespace textfile {

/// The failures the run can meet; the value is the code, each with one fixed message.
enum class ErrorCode : int {
  kIllegalFunctionCall = 5,
  kOutOfMemory = 7,
  kOutOfStringSpace = 14,
  kFileNotFound = 53,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

/// The place of a failed operation, shown as XXXX:XXXX: what the caller was doing
/// (first half, a number the caller chooses) and the operation that failed.
struct Location {
  std::uint16_t context;
  std::uint16_t operation;
};

/// Operation halves of a location, one per kind of operation that can fail.
namespace operation {
inline constexpr std::uint16_t kPresenceTest = 0x0010;
inline constexpr std::uint16_t kOpenForReading = 0x0020;
inline constexpr std::uint16_t kCreateForWriting = 0x0030;
inline constexpr std::uint16_t kReadLine = 0x0040;
inline constexpr std::uint16_t kEndOfFileTest = 0x0050;
inline constexpr std::uint16_t kWrite = 0x0060;
inline constexpr std::uint16_t kClose = 0x0070;
inline constexpr std::uint16_t kStringArgument = 0x0080;
inline constexpr std::uint16_t kMemory = 0x0090;
}  // namespace operation

/// Thrown by Fatal() and caught only by the run function, which reports it.
class FatalStop {
 public:
  FatalStop(ErrorCode code, Location where) : code_(code), where_(where) {}
  ErrorCode code() const { return code_; }
  Location where() const { return where_; }

 private:
  ErrorCode code_;
  Location where_;
};

/// Sets the first half of every later failure's location.
void SetContext(std::uint16_t context);

/// Ends the run with the report for `code`; never returns to its caller.
[[noreturn]] void Fatal(ErrorCode code, std::uint16_t operation);

/// The message text of a code, exactly as the report shows it.
const char* MessageOf(ErrorCode code);

/// The report line's bytes: CR LF, message, " in module CONVERT  at address XXXX:XXXX", CR LF.
std::string ReportLine(ErrorCode code, Location where);

/// Writes the report, closes every file (keeping what was flushed) and waits for a
/// key when standard input and output are both terminals. Returns the exit status.
int ReportFatal(const FatalStop& stop);

inline constexpr int kFatalExitStatus = 255;

}  // namespace textfile
