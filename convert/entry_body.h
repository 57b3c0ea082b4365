// convert/entry_body.h - an entry's body lines: bold labels and the split into parts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "textfile/text_file.h"

namespace convert {

/// Tested in this order, and only at the very first character of a line: "Note:"
/// comes before "Notes:", which it cannot match since its fifth character differs.
inline constexpr std::array<std::string_view, 10> kHighlightedLabels = {
    "SeeAlso:", "Return:", "Desc:", "Note:", "Notes:", "Program:", "Range:", "Index:", "BUG:", "Warning:",
};

/// What the formatter keeps about the entry being written.
struct EntryState {
  std::string title;  // the title line, exactly as read
  std::int64_t part_number = 1;
  std::int64_t part_length = 0;  // bytes of the body lines written into the current part
};

/// Resets the state for a new entry; writes nothing.
void StartEntry(EntryState& entry, std::string_view title);

/// Writes one body line into `file_number`, after a part marker short line when
/// the part is full. Returns the number of short lines written (0 or 1).
int WriteBodyLine(EntryState& entry, int file_number, std::string_view line);

/// The rules by which CopyBodyLines copies lines in one step: a label gets its
/// marks, and a line beginning with a byte of `stop_initials` is left to be read.
textfile::LineCopyRules BodyLineRules(std::string_view stop_initials);

/// Writes the body lines that follow in `data_file_number` straight from its buffer,
/// for as long as WriteBodyLine would write them the same way without a new part
/// and none begins with a stop byte of `rules` (from BodyLineRules). The line it
/// stops at is left to be read.
void CopyBodyLines(EntryState& entry, int data_file_number, int file_number,
                   const textfile::LineCopyRules& rules);

}  // namespace convert
