// textfile/failure_words.cc - the one table of failure words.
#include "textfile/failure_words.h"

namespace textfile {

std::string_view FailureWords(platform::Failure failure) {
  using platform::Failure;
  // The C library's own texts, so that a message reads as those of other tools do.
  switch (failure) {
    case Failure::kNone: return "Success";
    case Failure::kMissing: return "No such file or directory";
    case Failure::kMissingDirectory: return "Not a directory";
    case Failure::kAccessRefused: return "Permission denied";
    case Failure::kExists: return "File exists";
    case Failure::kIsDirectory: return "Is a directory";
    case Failure::kReadOnlyMedium: return "Read-only file system";
    case Failure::kLocked: return "Locked by another program";
    case Failure::kNoHandles: return "Too many open files";
    case Failure::kDiskFull: return "No space left on device";
    case Failure::kFileTooLarge: return "File too large";
    case Failure::kNameTooLong: return "File name too long";
    case Failure::kBrokenPipe: return "Broken pipe";
    case Failure::kNotReady: return "No medium found";
    case Failure::kMediaError: return "Input/output error";
    case Failure::kOther: break;
  }
  return "Input/output error";
}

}  // namespace textfile
