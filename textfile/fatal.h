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

/// The place of a failed operation: the phase running (high half) and the
/// operation that failed (low half), shown as XXXX:XXXX.
struct Location {
  std::uint16_t phase;
  std::uint16_t operation;
};

/// Phase halves of a location; the driver's own checks use kStartUp.
namespace phase {
inline constexpr std::uint16_t kStartUp = 0x0100;
inline constexpr std::uint16_t kInterruptList = 0x0200;
inline constexpr std::uint16_t kCredits = 0x0300;
inline constexpr std::uint16_t kCreditScreen = 0x0400;
inline constexpr std::uint16_t kCreditsMenu = 0x0500;
inline constexpr std::uint16_t kBatchFile = 0x0600;
inline constexpr std::uint16_t kInterruptMenu = 0x0700;
inline constexpr std::uint16_t kLinkControl = 0x0800;
inline constexpr std::uint16_t kAsciiChart = 0x0900;
inline constexpr std::uint16_t kBoxChart = 0x0A00;
}  // namespace phase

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

/// Sets the phase half of every later failure's location.
void SetPhase(std::uint16_t phase);
std::uint16_t CurrentPhase();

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
