// convert/run.cc - the driver: start-up checks, the fixed order of phases, the end.
#include "convert/run.h"

#include <new>
#include <string>
#include <string_view>

#include "convert/credits.h"
#include "convert/guide_control.h"
#include "convert/guide_words.h"
#include "convert/interrupt_list.h"
#include "convert/reference_charts.h"
#include "textfile/console.h"
#include "textfile/fatal.h"
#include "textfile/file_names.h"
#include "textfile/platform.h"
#include "textfile/strings.h"
#include "textfile/text_file.h"

namespace convert {

namespace {

constexpr char kBanner[] = "LOOMWRIGHT VERSION 1.0";
constexpr char kIntroductionMissing[] = "THE FILE 'INTERRUP.1ST' MUST BE IN THE CURRENT DIRECTORY";
constexpr char kDataFilesMissing1[] = "YOU MUST HAVE THE FILES INTERRUP.? IN THE CURRENT";
constexpr char kDataFilesMissing2[] = "DIRECTORY TO RUN THIE PROGRAM";

// What a read past the end means in the phase that made it: a data file ends with
// its "--" header, and a list copied with LF line ends reads as one long line.
constexpr std::string_view kDataFileCutShort =
    "the file ends before its \"--\" end header; a list with LF line ends must be converted to CR LF first";
constexpr std::string_view kIntroductionEmpty =
    "the file holds no line: its first line is the list's heading line";

// Kept at namespace scope because LastRunValues() hands out a reference to it after Run() has
// returned. A run that stops early leaves what its phases had stored until then.
RunValues last_run_values;

// Adds a cause only to a read past the end, chosen by the context that was set when the stop
// arose: 0x0200 gives the data file text, 0x0300 the introduction text. Other stops pass through
// unchanged.
textfile::FatalStop ExplainedByPhase(const textfile::FatalStop& stop) {
  if (stop.code() != textfile::ErrorCode::kInputPastEndOfFile) return stop;
  switch (stop.where().context) {
    case phase::kInterruptList: return stop.Explained(kDataFileCutShort);
    case phase::kCredits: return stop.Explained(kIntroductionEmpty);
    default: return stop;
  }
}

// Where the run looked, as the user named it: the screen's words say "the current
// directory" whatever -C gave, so a log needs this line.
std::string PlaceWords(std::span<const std::string> directories) {
  if (directories.empty()) return "the current directory";
  std::string words = "directory '" + textfile::Printable(directories.back()) + "'";
  // -C a -C b: b is entered from a.
  for (std::size_t at = 0; at + 1 < directories.size(); ++at)
    words += (at == 0 ? ", entered from '" : " then '") + textfile::Printable(directories[at]) + "'";
  return words;
}

void ShowStartUpStop(bool introduction_missing, std::span<const std::string> directories) {
  // The screen's lines are the original's; standard error names the file and the place.
  const std::string missing =
      introduction_missing ? std::string(kIntroductionFileName) : DataFileName(kFirstDataLetter);
  const std::string reason =
      "loomwright: " + missing + ": not found in " + PlaceWords(directories) + "; nothing was converted\n";
  textfile::ClearScreen();
  textfile::WriteConsoleLine(kBanner);
  textfile::WriteConsoleLine("");
  if (introduction_missing) {
    textfile::WriteConsoleLine(kIntroductionMissing);
  } else {
    textfile::WriteConsoleLine(kDataFilesMissing1);
    textfile::WriteConsoleLine(kDataFilesMissing2);
    textfile::WriteConsoleLine("");
  }
  textfile::platform::WriteStandardError(reason.data(), reason.size());
}

// Each context is set before its phase, so that a stop carries the phase it came from. The order
// also carries data: the credit screen cuts the fields that the link control file writes, and the
// menus need the section list and page count of the first two passes.
void RunPhases(RunValues& values) {
  using namespace phase;
  textfile::SetContext(kInterruptList);
  InterruptListPass(values);
  textfile::SetContext(kCredits);
  CreditsPass(values);
  textfile::SetContext(kCreditScreen);
  WriteCreditScreen(values);
  textfile::SetContext(kCreditsMenu);
  WriteCreditsMenu(values);
  textfile::SetContext(kBatchFile);
  WriteBuildBatchFile(values);
  textfile::SetContext(kInterruptMenu);
  WriteInterruptMenu(values);
  textfile::SetContext(kLinkControl);
  WriteLinkControlFile(values);
  textfile::SetContext(kAsciiChart);
  WriteAsciiChart();
  textfile::SetContext(kBoxChart);
  WriteBoxChart();
}

int Convert(RunValues& values, std::span<const std::string> directories) {
  textfile::SetContext(phase::kStartUp);
  textfile::ClearScreen();
  if (!textfile::IsPresent(kIntroductionFileName)) {
    ShowStartUpStop(true, directories);
    return kNothingConvertedStatus;
  }
  if (!textfile::IsPresent(DataFileName(kFirstDataLetter))) {
    ShowStartUpStop(false, directories);
    return kNothingConvertedStatus;
  }
  RunPhases(values);
  textfile::CloseAll();
  return 0;
}

}  // namespace

int Run(std::span<const std::string> directories) {
  textfile::StartNewRun();
  last_run_values = RunValues{};
  try {
    try {
      return Convert(last_run_values, directories);
    } catch (const std::bad_alloc&) {
      textfile::Fatal(textfile::ErrorCode::kOutOfStringSpace, textfile::operation::kMemory);
    }
  } catch (const textfile::FatalStop& stop) {
    return textfile::ReportFatal(ExplainedByPhase(stop));
  }
}

const RunValues& LastRunValues() { return last_run_values; }

}  // namespace convert
