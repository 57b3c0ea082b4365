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

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "convert/entry_body.h"
#include "textfile/console.h"
#include "textfile/fatal.h"
#include "textfile/file_names.h"
#include "textfile/number_text.h"
#include "textfile/strings.h"
#include "textfile/text_file.h"

namespace convert {

namespace {

constexpr int kDataFile = 1;
constexpr int kSectionFile = 2;

constexpr std::string_view kDataFilePrefix = "INTERRUP.";
constexpr char kFirstLetter = 'A';
constexpr char kLastLetter = 'Z';

constexpr std::string_view kEntryHeaderMark = "--------";
constexpr std::string_view kFirstEntryMark = "--------C-00";
constexpr std::size_t kNumberOffset = 10;  // characters 11 and 12
constexpr std::size_t kNumberLength = 2;
constexpr std::string_view kEndOfDataFile = "--";

constexpr std::int64_t kContinuationThreshold = 200;
constexpr std::string_view kSectionPrefix = "in";
constexpr std::string_view kShortLinePrefix = "!short ";
constexpr std::string_view kContinuedOpen = "!short ^bInterrupt ";
constexpr std::string_view kContinuedClose = " continued in next section...^b";

// Most lines fail on their first byte, without the call.
bool IsEntryHeader(std::string_view line) {
  return !line.empty() && line[0] == kEntryHeaderMark[0] && textfile::BeginsWith(line, kEntryHeaderMark);
}

std::string_view InterruptNumberOf(std::string_view line) {
  if (line.size() <= kNumberOffset) return {};
  return line.substr(kNumberOffset, kNumberLength);
}

std::string DataFileName(char letter) { return std::string(kDataFilePrefix) + letter; }

class SectionWriter {
 public:
  explicit SectionWriter(RunValues& values) : values_(values) {}

  const std::string& current_number() const { return current_number_; }
  std::int64_t short_line_count() const { return short_line_count_; }
  void CountShortLines(std::int64_t count) { short_line_count_ += count; }

  // A header whose number differs from the current one.
  void OpenForNumber(std::string_view number) {
    current_number_.assign(number);
    std::string name = std::string(kSectionPrefix) + current_number_;
    std::string shaped = textfile::ShapeName(name, textfile::operation::kCreateForWriting);
    if (used_names_.count(shaped) == 0) {
      Open(std::move(name), std::move(shaped), 0);
    } else {
      OpenContinuation();
    }
  }

  // The current number has reached its 200 short lines.
  void Continue() {
    std::string closing(kContinuedOpen);
    closing += current_number_;
    closing += kContinuedClose;
    textfile::WriteLine(kSectionFile, closing);
    OpenContinuation();
  }

 private:
  // Every continuation number below the one tried has been used or was taken, so
  // once the name rules cut digits off, the name is one of theirs and so is every
  // later one: there is no free name left.
  void OpenContinuation() {
    std::int64_t& highest = highest_continuation_[textfile::UpperCase(current_number_)];
    std::int64_t continuation = highest;
    std::string name;
    std::string shaped;
    for (;;) {
      ++continuation;
      name = std::string(kSectionPrefix) + current_number_ + textfile::TrimmedDigits(continuation);
      bool dropped = false;
      shaped = textfile::ShapeName(name, textfile::operation::kCreateForWriting, &dropped);
      if (used_names_.count(shaped) == 0) break;
      if (dropped) textfile::Fatal(textfile::ErrorCode::kTooManyFiles, textfile::operation::kCreateForWriting);
    }
    highest = continuation;
    Open(std::move(name), std::move(shaped), continuation);
  }

  // `shaped` is the name as the disk sees it, by which it counts as used.
  void Open(std::string name, std::string shaped, std::int64_t continuation) {
    textfile::Close(kSectionFile);
    textfile::CreateForWriting(kSectionFile, name);
    short_line_count_ = 0;
    textfile::WriteConsoleLine(name);
    used_names_.insert(std::move(shaped));
    values_.section_list.push_back(Section{std::move(name), current_number_, continuation});
  }

  RunValues& values_;
  std::string current_number_;
  std::int64_t short_line_count_ = 0;
  std::unordered_set<std::string> used_names_;                      // shaped, as the disk sees them
  std::unordered_map<std::string, std::int64_t> highest_continuation_;  // by upper-case number
};

// Drops lines up to the one `is_start` accepts, which becomes `line`.
template <typename StartTest>
void SkipPreamble(std::string& line, StartTest is_start) {
  line.clear();
  while (!textfile::AtEndOfFile(kDataFile) && !is_start(line)) textfile::ReadLine(kDataFile, line);
}

}  // namespace

void InterruptListPass(RunValues& values) {
  SectionWriter sections(values);
  EntryState entry;
  std::string line;
  std::string body_storage;  // a body line that did not wait whole in the buffer
  char letter = kFirstLetter;

  textfile::OpenForReading(kDataFile, DataFileName(letter));
  SkipPreamble(line, [](std::string_view l) { return textfile::BeginsWith(l, kFirstEntryMark); });

  for (;;) {
    if (!IsEntryHeader(line)) {
      textfile::ReadLine(kDataFile, line);
      if (!IsEntryHeader(line)) continue;
    }
    std::string_view number = InterruptNumberOf(line);
    if (number != sections.current_number()) {
      if (number == kEndOfDataFile) {
        textfile::Close(kDataFile);
        // After INTERRUP.Z there is no next letter to look for.
        if (letter == kLastLetter || !textfile::IsPresent(DataFileName(++letter))) break;
        textfile::OpenForReading(kDataFile, DataFileName(letter));
        // The header that ends a later file's preamble is not tested for "--" again.
        SkipPreamble(line, IsEntryHeader);
        number = InterruptNumberOf(line);
      }
      if (number != sections.current_number()) sections.OpenForNumber(number);
    }
    if (sections.short_line_count() >= kContinuationThreshold) sections.Continue();

    textfile::ReadLine(kDataFile, line);
    textfile::WriteJoinedLine(kSectionFile, {kShortLinePrefix, line});
    sections.CountShortLines(1);
    StartEntry(entry, line);

    // Body lines go from the data file's buffer to the section file's; only the
    // line that ends the body is kept past the next read.
    if (!textfile::AtEndOfFile(kDataFile)) {
      textfile::BufferedLine body = textfile::ReadBufferedLine(kDataFile, body_storage);
      while (!IsEntryHeader(body.text) && (body.data_follows || !textfile::AtEndOfFile(kDataFile))) {
        sections.CountShortLines(WriteBodyLine(entry, kSectionFile, body.text));
        body = textfile::ReadBufferedLine(kDataFile, body_storage);
      }
      line.assign(body.text);
    }
  }
  textfile::CloseAll();
}

}  // namespace convert
