// guide/error.cc - the one error report of loomwright-ng.
#include "guide/error.h"

#include "textfile/platform.h"

namespace guide {

void Fail(const std::string& file, long line, const std::string& message) {
  throw GuideError(file, line, message);
}

std::string ReportLine(const GuideError& error, std::string_view program) {
  // Appended piece by piece: GCC 12 warns about the concatenated form in release builds.
  std::string report = error.file().empty() ? std::string(program) : error.file();
  if (error.line() > 0) {
    report += ':';
    report += std::to_string(error.line());
  }
  report += ": ";
  report += error.message();
  report += "\n";
  return report;
}

int ReportError(const GuideError& error, std::string_view program) {
  const std::string report = ReportLine(error, program);
  textfile::platform::WriteStandardError(report.data(), report.size());
  return kGuideErrorStatus;
}

}  // namespace guide
