// guide/error.cc - the one error report of loomwright-ng.
#include "guide/error.h"

#include "guide/text_rules.h"
#include "textfile/platform.h"
#include "textfile/strings.h"

namespace guide {

namespace {

// Appended piece by piece: GCC 12 warns about the concatenated form in release builds.
void AppendPlace(std::string& out, const std::string& file, long line) {
  out += textfile::Printable(file);
  if (line > 0) {
    out += ':';
    out += std::to_string(line);
  }
}

}  // namespace

// Throws, so code after a call is not reached and locals are destroyed on the way to the handler.
void Fail(const std::string& file, long line, const std::string& message) {
  throw GuideError(file, line, message);
}

std::string ReportLine(const GuideError& error, std::string_view program) {
  std::string report;
  if (error.file().empty())
    report = program;
  else
    AppendPlace(report, error.file(), error.line());
  report += ": ";
  report += error.message();
  if (!error.origin_file().empty()) {
    report += " (from ";
    AppendPlace(report, error.origin_file(), error.origin_line());
    report += ')';
  }
  report += "\n";
  return report;
}

void Warn(const std::string& file, long line, const std::string& message) {
  std::string warning;
  AppendPlace(warning, file, line);
  warning += ": warning: ";
  warning += message;
  warning += "\n";
  // The line is built whole first and goes out in one call.
  textfile::platform::WriteStandardError(warning.data(), warning.size());
}

int ReportError(const GuideError& error, std::string_view program) {
  const std::string report = ReportLine(error, program);
  textfile::platform::WriteStandardError(report.data(), report.size());
  return kGuideErrorStatus;
}

}  // namespace guide
