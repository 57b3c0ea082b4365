// textfile/fatal.h - the one fatal error report: every failure of the run ends here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textfile/platform.h"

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

/// What went wrong, for the line on standard error: the file it happened to (empty
/// when none) and why: a rule of the program's when `rule` is set, else the system's
/// failure, else the code's own words.
struct Cause {
  std::string file;
  platform::Failure failure = platform::Failure::kNone;
  std::string_view rule;  // a fixed text
};

/// Thrown by Fatal() and caught only by the run function, which reports it.
class FatalStop {
 public:
  FatalStop(ErrorCode code, Location where, Cause cause = {})
      : code_(code), where_(where), cause_(std::move(cause)) {}
  ErrorCode code() const { return code_; }
  Location where() const { return where_; }
  const Cause& cause() const { return cause_; }

  /// The same stop with `rule` as its reason, for a caller that knows what the failure means.
  FatalStop Explained(std::string_view rule) const {
    FatalStop explained = *this;
    explained.cause_.rule = rule;
    return explained;
  }

 private:
  ErrorCode code_;
  Location where_;
  Cause cause_;
};

/// Sets the first half of every later failure's location.
void SetContext(std::uint16_t context);

/// Ends the run with the report for `code`; never returns to its caller.
[[noreturn]] void Fatal(ErrorCode code, std::uint16_t operation);
[[noreturn]] void Fatal(ErrorCode code, std::uint16_t operation, Cause cause);

/// The message text of a code, exactly as the report shows it.
const char* MessageOf(ErrorCode code);

/// The report line's bytes: CR LF, message, " in module CONVERT  at address XXXX:XXXX", CR LF.
std::string ReportLine(ErrorCode code, Location where);

/// The line for standard error: "loomwright: FILE: reason", LF, the file left out when none.
std::string ReasonLine(const FatalStop& stop);

/// Writes the report, then the reason line on standard error, closes every file (keeping
/// what was flushed) and waits for a key when standard input and output are both
/// terminals. Returns the exit status.
int ReportFatal(const FatalStop& stop);

inline constexpr int kFatalExitStatus = 255;

}  // namespace textfile
