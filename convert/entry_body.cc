// convert/entry_body.cc - an entry's body lines: bold labels and the split into parts.
#include "convert/entry_body.h"

#include <array>
#include <string>

#include "convert/guide_words.h"
#include "textfile/number_text.h"
#include "textfile/strings.h"
#include "textfile/text_file.h"

namespace convert {

namespace {

constexpr std::string_view kBoldMark = "^B";

// Each label with its written form, between bold marks: one piece to copy.
const textfile::LeadingWords& Labels() {
  static_assert(kHighlightedLabels.size() <= textfile::LeadingWords::kMostWords);
  static const auto marked = [] {
    std::array<std::string, kHighlightedLabels.size()> labels;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      labels[i] = std::string(kBoldMark) + std::string(kHighlightedLabels[i]) + std::string(kBoldMark);
    }
    return labels;
  }();
  static const auto words = [] {
    std::array<textfile::LeadingWord, kHighlightedLabels.size()> labels;
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = {kHighlightedLabels[i], marked[i]};
    return labels;
  }();
  static const textfile::LeadingWords table(words);
  return table;
}

}  // namespace

void StartEntry(EntryState& entry, std::string_view title) {
  entry.title.assign(title);
  entry.part_number = 1;
  entry.part_length = 0;
}

int WriteBodyLine(EntryState& entry, int file_number, std::string_view line) {
  int short_lines = 0;
  // The limit is tested on the line as read; the part grows by the line as written.
  if (entry.part_length + static_cast<std::int64_t>(line.size()) >= kPartLimit) {
    ++entry.part_number;
    textfile::WriteJoinedLine(file_number, {kShortLinePrefix, entry.title, kPartMarkerOpen,
                                            textfile::ShortNumericText(entry.part_number), kPartMarkerClose});
    entry.part_length = 0;
    short_lines = 1;
  }
  std::size_t written = line.size();
  const textfile::LeadingWord* const label = Labels().Find(line);
  if (label == nullptr) {
    textfile::WriteLine(file_number, line);
  } else {
    textfile::WriteJoinedLine(file_number, {label->written, line.substr(label->word.size())});
    written += label->written.size() - label->word.size();
  }
  entry.part_length += static_cast<std::int64_t>(written);
  return short_lines;
}

textfile::LineCopyRules BodyLineRules(std::string_view stop_initials) {
  return textfile::LineCopyRules(stop_initials, Labels());
}

void CopyBodyLines(EntryState& entry, int data_file_number, int file_number,
                   const textfile::LineCopyRules& rules) {
  // The part grows by the lines as written, marks included, as WriteBodyLine counts it.
  const std::int64_t room = kPartLimit - entry.part_length;
  entry.part_length += textfile::CopyLines(data_file_number, file_number, rules, room).length;
}

}  // namespace convert
