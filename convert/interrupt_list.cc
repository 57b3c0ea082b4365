// convert/interrupt_list.cc - data files INTERRUP.A, B, ... -> section files.
//
// The data files are one stream of lines cut into entries at entry header lines
// ("--------" and the interrupt number in characters 11 and 12). Each interrupt
// number gets a section file "in" + number; after 200 short lines the next entry
// of that number goes into a continuation section "in" + number + 1, 2, ... A
// header whose number is "--" ends its data file; the pass then goes on with the
// next letter and ends at the first letter whose file is missing.
//
// A section file is never created twice: a number that comes back later (or one
// that differs from an earlier number only in letter case, which names the same
// file) continues that number with its next free continuation name instead.
#include "convert/interrupt_list.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "convert/entry_body.h"
#include "convert/guide_words.h"
#include "textfile/console.h"
#include "textfile/fatal.h"
#include "textfile/file_names.h"
#include "textfile/number_text.h"
#include "textfile/strings.h"
#include "textfile/text_file.h"

namespace convert {

namespace {

constexpr int kDataFileNumber = 1;
constexpr int kSectionFileNumber = 2;

constexpr std::string_view kEntryHeaderMark = "--------";
constexpr std::string_view kFirstEntryMark = "--------C-00";
constexpr std::size_t kNumberOffset = 10;  // characters 11 and 12
constexpr std::size_t kNumberLength = 2;
constexpr std::string_view kEndOfDataFile = "--";

constexpr std::int64_t kContinuationThreshold = 200;
constexpr std::string_view kSectionPrefix = "in";
constexpr std::string_view kContinuedOpen = "!short ^bInterrupt ";
constexpr std::string_view kContinuedClose = " continued in next section...^b";
constexpr std::string_view kNoContinuationNameRule = "no file name is left for another continuation section";

// Most lines fail on their first byte, without the call.
bool IsEntryHeader(std::string_view line) {
  return !line.empty() && line[0] == kEntryHeaderMark[0] && textfile::BeginsWith(line, kEntryHeaderMark);
}

// Body lines are copied in one step up to a line that begins like an entry
// header, which may end the body.
constexpr std::string_view kBodyStopInitials = kEntryHeaderMark.substr(0, 1);

std::string_view InterruptNumberOf(std::string_view line) {
  if (line.size() <= kNumberOffset) return {};
  return line.substr(kNumberOffset, kNumberLength);
}

// What the pass keeps about the section files between entries.
struct SectionState {
  std::string current_number;
  std::int64_t short_line_count = 0;
  std::unordered_set<std::string> used_names;                          // shaped, as the disk sees them
  std::unordered_map<std::string, std::int64_t> highest_continuation;  // by upper-case number
};

// `shaped` is the name as the disk sees it, by which it counts as used.
void OpenSection(SectionState& sections, RunValues& values, std::string name, std::string shaped,
                 std::int64_t continuation) {
  textfile::Close(kSectionFileNumber);
  textfile::CreateForWriting(kSectionFileNumber, name);
  sections.short_line_count = 0;
  textfile::WriteConsoleLine(name);
  sections.used_names.insert(std::move(shaped));
  values.section_list.push_back(Section{std::move(name), sections.current_number, continuation});
}

// Opens the next continuation of the current number under a name this run has
// not created yet. Continuations count on from the highest one the number has had
// in any letter case, so a number that comes back carries on where it stopped.
// A name can still be taken: number "1" with continuation 11 is "in111", and so is
// number "11" with continuation 1; such a name is skipped. Once the name rules cut
// digits off the end, the name is that of a shorter continuation, used or skipped
// already, and so is every later one: no free name is left, which is error 67.
void OpenContinuation(SectionState& sections, RunValues& values) {
  std::int64_t& highest = sections.highest_continuation[textfile::UpperCase(sections.current_number)];
  std::int64_t continuation = highest;
  std::string name;
  std::string shaped;
  for (;;) {
    ++continuation;
    name = std::string(kSectionPrefix) + sections.current_number + textfile::TrimmedDigits(continuation);
    bool dropped = false;
    shaped = textfile::ShapeName(name, textfile::operation::kCreateForWriting, &dropped);
    if (sections.used_names.count(shaped) == 0) break;
    if (dropped) {
      textfile::Fatal(textfile::ErrorCode::kTooManyFiles, textfile::operation::kCreateForWriting,
                      textfile::Cause{std::string(kSectionPrefix) + sections.current_number,
                                      textfile::platform::Failure::kNone, kNoContinuationNameRule});
    }
  }
  highest = continuation;
  OpenSection(sections, values, std::move(name), std::move(shaped), continuation);
}

// A header whose number differs from the current one.
void OpenForNumber(SectionState& sections, RunValues& values, std::string_view number) {
  sections.current_number.assign(number);
  std::string name = std::string(kSectionPrefix) + sections.current_number;
  std::string shaped = textfile::ShapeName(name, textfile::operation::kCreateForWriting);
  if (sections.used_names.count(shaped) == 0) {
    OpenSection(sections, values, std::move(name), std::move(shaped), 0);
  } else {
    OpenContinuation(sections, values);
  }
}

// The current number has reached its 200 short lines.
void ContinueSection(SectionState& sections, RunValues& values) {
  std::string closing(kContinuedOpen);
  closing += sections.current_number;
  closing += kContinuedClose;
  textfile::WriteLine(kSectionFileNumber, closing);
  OpenContinuation(sections, values);
}

// Drops lines up to the one `is_start` accepts, which becomes `line`.
template <typename StartTest>
void SkipPreamble(std::string& line, StartTest is_start) {
  line.clear();
  while (!textfile::AtEndOfFile(kDataFileNumber) && !is_start(line))
    textfile::ReadLine(kDataFileNumber, line);
}

}  // namespace

void InterruptListPass(RunValues& values) {
  SectionState sections;
  EntryState entry;
  std::string line;
  std::string body_storage;  // a body line that did not wait whole in the buffer
  char letter = kFirstDataLetter;
  const textfile::LineCopyRules body_rules = BodyLineRules(kBodyStopInitials);

  textfile::OpenForReading(kDataFileNumber, DataFileName(letter));
  SkipPreamble(line, [](std::string_view l) { return textfile::BeginsWith(l, kFirstEntryMark); });

  for (;;) {
    // The line is an entry header here, unless the data file ended without its "--"
    // header and the body loop or the preamble skip stopped at its end: then this
    // read goes past the end: error 62 reports the data file cut short.
    if (!IsEntryHeader(line)) {
      textfile::ReadLine(kDataFileNumber, line);
      if (!IsEntryHeader(line)) continue;
    }
    std::string_view number = InterruptNumberOf(line);
    if (number != sections.current_number) {
      if (number == kEndOfDataFile) {
        textfile::Close(kDataFileNumber);
        // After INTERRUP.Z there is no next letter to look for.
        if (letter == kLastDataLetter || !textfile::IsPresent(DataFileName(++letter))) break;
        textfile::OpenForReading(kDataFileNumber, DataFileName(letter));
        // The header that ends a later file's preamble is not tested for "--" again.
        SkipPreamble(line, IsEntryHeader);
        number = InterruptNumberOf(line);
      }
      if (number != sections.current_number) OpenForNumber(sections, values, number);
    }
    if (sections.short_line_count >= kContinuationThreshold) ContinueSection(sections, values);

    textfile::ReadLine(kDataFileNumber, line);
    textfile::WriteJoinedLine(kSectionFileNumber, {kShortLinePrefix, line});
    ++sections.short_line_count;
    StartEntry(entry, line);

    // Body lines go from the data file's buffer to the section file's; only the
    // line that ends the body is kept past the next read.
    if (!textfile::AtEndOfFile(kDataFileNumber)) {
      textfile::BufferedLine body = textfile::ReadBufferedLine(kDataFileNumber, body_storage);
      while (!IsEntryHeader(body.text) && (body.data_follows || !textfile::AtEndOfFile(kDataFileNumber))) {
        sections.short_line_count += WriteBodyLine(entry, kSectionFileNumber, body.text);
        CopyBodyLines(entry, kDataFileNumber, kSectionFileNumber, body_rules);
        body = textfile::ReadBufferedLine(kDataFileNumber, body_storage);
      }
      line.assign(body.text);
    }
  }
  textfile::CloseAll();
}

}  // namespace convert
