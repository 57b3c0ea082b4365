// convert/guide_control.cc - the files that bind the guide: credit screen, menus,
// build batch file and menu link control file.
//
// Each writer closes every file first and writes its one file through file number
// 1; the credit screen, the menus and the batch file close it again when done,
// while the link control file stays open until the next phase closes it. The credit screen cuts the
// title, release and last-change fields from the list heading line; the link
// control file writes them again in the same two lines.
#include "convert/guide_control.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include "convert/guide_words.h"

#include "textfile/number_text.h"
#include "textfile/strings.h"
#include "textfile/text_file.h"

namespace convert {

namespace {

// The fields cut from the list heading line.
constexpr std::int64_t kTitleLength = 15;
constexpr std::string_view kReleaseMark = "R";
constexpr std::int64_t kReleaseLength = 10;
constexpr std::string_view kLastChangeMark = "Last";

// Credit lines; the credit screen and the link control file share these.
constexpr std::string_view kTitleIndent = "                        ";  // 24 blanks
constexpr std::string_view kReleaseIndent = "        ";                // 8 blanks
constexpr std::string_view kReleaseGap = "  ";
constexpr std::string_view kCompiledBy = "Interrupt List compiled by ^bOrens^b";
constexpr std::string_view kFormattedByLine = "                Norton Guide Formatting done by";

// Credit screen "CREDIT".
constexpr std::string_view kCreditScreenName = "CREDIT";
constexpr std::string_view kCreditScreenCompiledIndent = "                ";  // 16 blanks
constexpr std::string_view kCreditScreenFormatterLine = "                       ^b^rTomas Ferrold^r^b";
constexpr std::string_view kCreditScreenCompanyLine = "                   ^b^rKelmworth Data Services^r^b";

// Credits menu "ovcred".
constexpr std::string_view kCreditsShortLine = "!short Orens Credit List - Part";

// Build batch file "interrup.bat".
constexpr std::string_view kBatchFileName = "interrup.bat";
constexpr std::string_view kCompileCommand = "ngc ";
constexpr std::string_view kFixedBatchLines[] = {
    "NGC ovcred", "NGC inmaster", "NGC inASCII", "NGC LINES", "NGC CREDIT", "ngml INTER",
};

// Interrupt menu "inmaster".
constexpr std::string_view kInterruptMenuName = "inmaster";
constexpr std::string_view kInterruptShortLine = "!short: INT ";

// Menu link control file "inter".
constexpr std::string_view kLinkControlName = "inter";
constexpr std::string_view kGuideNameLine = "!name: Interrupt List";
constexpr std::string_view kCreditsDirective = "!credits:";
constexpr std::string_view kLinkCompiledIndent = "                   ";  // 19 blanks
constexpr std::string_view kLinkFormatterLine = "            ^b^rTomas Ferrold - Kelmworth Data Services^r^b";
constexpr std::string_view kMenuDirective = "!menu  ";
constexpr std::string_view kMenuEntryIndent = "       ";  // 7 blanks
// Labels are filled out to this width, so every object file name starts in column 42.
constexpr std::size_t kMenuLabelWidth = 34;

struct MenuEntry {
  std::string_view label;
  std::string_view object_file;
};

constexpr std::string_view kInterruptsMenuTitle = "Interrupts";
constexpr MenuEntry kInterruptsMenu[] = {{"Interrupts", "inmaster.ngo"}};
constexpr std::string_view kTablesMenuTitle = "Tables";
constexpr MenuEntry kTablesMenu[] = {
    {"ASCII Chart", "inascii.ngo"},
    {"Box Characters", "lines.ngo"},
    {"NG Credits", "credit.ngo"},
    {"OV Credits", "ovcred.ngo"},
};

void WriteJoinedLine(std::string_view first, std::string_view second) {
  textfile::WriteText(kControlFileNumber, first);
  textfile::WriteLine(kControlFileNumber, second);
}

// The two credit lines built from the list heading line.
void WriteHeadingCredits(const RunValues& values) {
  WriteJoinedLine(kTitleIndent, values.title_field);
  textfile::WriteText(kControlFileNumber, kReleaseIndent);
  textfile::WriteText(kControlFileNumber, values.release_field);
  textfile::WriteText(kControlFileNumber, kReleaseGap);
  textfile::WriteLine(kControlFileNumber, values.last_change_field);
}

// A heading line without the mark gives an empty field instead of ending the run.
std::string FieldFrom(std::string_view heading, std::string_view mark, std::int64_t length) {
  const std::int64_t at = textfile::Find(heading, mark);
  if (at == 0) return {};
  return textfile::MiddlePart(heading, at, length);
}

void WriteMenu(std::string_view title, std::span<const MenuEntry> entries) {
  WriteJoinedLine(kMenuDirective, title);
  for (const MenuEntry& entry : entries) {
    std::string line(kMenuEntryIndent);
    line += entry.label;
    line.resize(kMenuEntryIndent.size() + kMenuLabelWidth, ' ');
    line += entry.object_file;
    textfile::WriteLine(kControlFileNumber, line);
  }
}

}  // namespace

void CreateControlFile(std::string_view name) {
  textfile::CloseAll();
  textfile::CreateForWriting(kControlFileNumber, name);
}

void WriteCreditScreen(RunValues& values) {
  CreateControlFile(kCreditScreenName);
  const std::string& heading = values.list_heading_line;
  values.title_field = textfile::LeftPart(heading, kTitleLength);
  values.release_field = FieldFrom(heading, kReleaseMark, kReleaseLength);
  // The count covers the whole rest of the line, however long it is.
  values.last_change_field = FieldFrom(heading, kLastChangeMark, static_cast<std::int64_t>(heading.size()));

  WriteHeadingCredits(values);
  WriteJoinedLine(kCreditScreenCompiledIndent, kCompiledBy);
  textfile::WriteLine(kControlFileNumber, kFormattedByLine);
  textfile::WriteLine(kControlFileNumber, kCreditScreenFormatterLine);
  textfile::WriteLine(kControlFileNumber, kCreditScreenCompanyLine);
  textfile::CloseAll();
}

void WriteCreditsMenu(const RunValues& values) {
  CreateControlFile(kPageBaseName);
  for (std::int64_t page = 1; page <= values.credits_page_count; ++page) {
    textfile::WriteText(kControlFileNumber, kCreditsShortLine);
    textfile::WriteNumericText(kControlFileNumber, page, true);
    textfile::WriteText(kControlFileNumber, kFileLink);
    textfile::WriteText(kControlFileNumber, kPageBaseName);
    WriteJoinedLine(textfile::TrimmedDigits(page), kObjectExtension);
  }
  textfile::CloseAll();
}

void WriteBuildBatchFile(const RunValues& values) {
  CreateControlFile(kBatchFileName);
  for (const Section& section : values.section_list) WriteJoinedLine(kCompileCommand, section.name);
  for (std::int64_t page = 1; page <= values.credits_page_count; ++page) {
    textfile::WriteText(kControlFileNumber, kCompileCommand);
    WriteJoinedLine(kPageBaseName, textfile::TrimmedDigits(page));
  }
  for (std::string_view line : kFixedBatchLines) textfile::WriteLine(kControlFileNumber, line);
  textfile::CloseAll();
}

void WriteInterruptMenu(const RunValues& values) {
  CreateControlFile(kInterruptMenuName);
  for (const Section& section : values.section_list) {
    textfile::WriteText(kControlFileNumber, kInterruptShortLine);
    textfile::WriteText(kControlFileNumber, textfile::UpperCase(section.number));
    // The first section of a number is part 1 and shows no part; continuation n is part n + 1.
    if (section.continuation > 0) {
      textfile::WriteText(kControlFileNumber, kPartMarkerOpen);
      textfile::WriteNumericText(kControlFileNumber, section.continuation + 1, false);
      textfile::WriteText(kControlFileNumber, kPartMarkerClose);
    }
    textfile::WriteLine(kControlFileNumber, "");
    textfile::WriteText(kControlFileNumber, kFileLink);
    WriteJoinedLine(section.name, kObjectExtension);
  }
  textfile::CloseAll();
}

void WriteLinkControlFile(const RunValues& values) {
  CreateControlFile(kLinkControlName);
  textfile::WriteLine(kControlFileNumber, kGuideNameLine);
  textfile::WriteLine(kControlFileNumber, kCreditsDirective);
  WriteHeadingCredits(values);
  WriteJoinedLine(kLinkCompiledIndent, kCompiledBy);
  textfile::WriteLine(kControlFileNumber, kFormattedByLine);
  textfile::WriteLine(kControlFileNumber, kLinkFormatterLine);
  textfile::WriteLine(kControlFileNumber, "");
  WriteMenu(kInterruptsMenuTitle, kInterruptsMenu);
  WriteMenu(kTablesMenuTitle, kTablesMenu);
}

}  // namespace convert
