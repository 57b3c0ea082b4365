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

constexpr std::size_t kNoLabel = kHighlightedLabels.size();

// The position of the label the line begins with, or kNoLabel.
std::size_t LeadingLabel(std::string_view line) {
  // Most body lines begin with a tab: one byte test settles them.
  if (line.empty() || !kLabelInitials[static_cast<unsigned char>(line[0])]) return kNoLabel;
  for (std::size_t i = 0; i < kHighlightedLabels.size(); ++i) {
    // The first byte settles most labels without the comparison's call.
    if (line[0] == kHighlightedLabels[i][0] && line.starts_with(kHighlightedLabels[i])) return i;
  }
  return kNoLabel;
}

// Each label as it is written, between its bold marks: one piece to copy.
const std::array<std::string, kHighlightedLabels.size()>& MarkedLabels() {
  static const auto marked = [] {
    std::array<std::string, kHighlightedLabels.size()> labels;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      labels[i] = std::string(kBoldMark) + std::string(kHighlightedLabels[i]) + std::string(kBoldMark);
    }
    return labels;
  }();
  return marked;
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
  const std::size_t label = LeadingLabel(line);
  if (label == kNoLabel) {
    textfile::WriteLine(file_number, line);
  } else {
    const std::string_view rest = line.substr(kHighlightedLabels[label].size());
    textfile::WriteJoinedLine(file_number, {MarkedLabels()[label], rest});
    written += 2 * kBoldMark.size();
  }
  entry.part_length += static_cast<std::int64_t>(written);
  return short_lines;
}

textfile::LineCopyRules BodyLineRules(std::string_view stop_initials) {
  static_assert(kHighlightedLabels.size() <= textfile::LineCopyRules::kMostWords);
  static const auto words = [] {
    std::array<textfile::LeadingWord, kHighlightedLabels.size()> labels;
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i] = {kHighlightedLabels[i], MarkedLabels()[i]};
    return labels;
  }();
  return textfile::LineCopyRules(stop_initials, words);
}

void CopyBodyLines(EntryState& entry, int data_file_number, int file_number,
                   const textfile::LineCopyRules& rules) {
  // The part grows by the lines as written, marks included, as WriteBodyLine counts it.
  const std::int64_t room = kPartLimit - entry.part_length;
  entry.part_length += textfile::CopyLines(data_file_number, file_number, rules, room).length;
}

}  // namespace convert
