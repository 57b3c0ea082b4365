// convert/credits.cc - INTERRUP.1ST -> the list heading line and the credits pages.
//
// The first line is kept as the list heading line. From the second line on, the
// lines are passed over up to and including the credits marker; every line after
// it is copied unchanged into ovcred1, ovcred2, ... A page ends before the line
// that would bring its character count (line ends not counted) to 12288, so a
// line that alone reaches the limit stands on a page of its own, and when it is
// the first line copied ovcred1 stays empty. Page 1 exists even when nothing is
// copied.
#include "convert/credits.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/guide_words.h"
#include "textfile/console.h"
#include "textfile/fatal.h"
#include "textfile/file_names.h"
#include "textfile/number_text.h"
#include "textfile/strings.h"
#include "textfile/text_file.h"

namespace convert {

namespace {

constexpr int kIntroductionFileNumber = 1;
constexpr int kPageFileNumber = 2;

constexpr std::string_view kCreditsMarker = "--------!---COPYRIGHT";
constexpr std::string_view kNoPageNameRule = "no file name is left for another credits page";

// The screen shows a page as a letter, A for page 1, while a character of that code exists.
constexpr std::int64_t kPageLetterBase = 64;
constexpr std::int64_t kHighestCharacterCode = 255;

std::string PageScreenLine(std::int64_t page) {
  std::string line(kPageBaseName);
  if (kPageLetterBase + page <= kHighestCharacterCode) {
    line += textfile::CharacterOfCode(kPageLetterBase + page);
  } else {
    line += textfile::TrimmedDigits(page);
  }
  return line;
}

void StartPage(std::int64_t page) {
  const std::string name = PageFileName(page);
  textfile::Close(kPageFileNumber);
  textfile::CreateForWriting(kPageFileNumber, name);
  textfile::WriteConsoleLine(PageScreenLine(page));
}

}  // namespace

std::string PageFileName(std::int64_t page) {
  std::string name(kPageBaseName);
  name += textfile::TrimmedDigits(page);
  // A name the rules cut short is the name of the page numbered by its leading
  // digits, created already: no page file is ever created twice.
  bool dropped = false;
  textfile::ShapeName(name, textfile::operation::kCreateForWriting, &dropped);
  if (dropped) {
    textfile::Fatal(textfile::ErrorCode::kTooManyFiles, textfile::operation::kCreateForWriting,
                    textfile::Cause{name, textfile::platform::Failure::kNone, kNoPageNameRule});
  }
  return name;
}

void CreditsPass(RunValues& values) {
  textfile::CloseAll();
  textfile::OpenForReading(kIntroductionFileNumber, kIntroductionFileName);
  // An empty introduction file ends the run here, before any page exists.
  textfile::ReadLine(kIntroductionFileNumber, values.list_heading_line);

  std::int64_t page = 1;
  StartPage(page);

  // The heading line is never taken as the marker: the search starts at line 2.
  std::string line;
  while (!textfile::AtEndOfFile(kIntroductionFileNumber) && !textfile::BeginsWith(line, kCreditsMarker)) {
    textfile::ReadLine(kIntroductionFileNumber, line);
  }

  std::int64_t page_character_count = 0;
  while (!textfile::AtEndOfFile(kIntroductionFileNumber)) {
    textfile::ReadLine(kIntroductionFileNumber, line);
    const auto length = static_cast<std::int64_t>(line.size());
    if (page_character_count + length >= kPartLimit) {
      ++page;
      StartPage(page);
      page_character_count = 0;
    }
    textfile::WriteLine(kPageFileNumber, line);
    page_character_count += length;
  }

  values.credits_page_count = page;
  textfile::CloseAll();
}

}  // namespace convert
