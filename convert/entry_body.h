// convert/entry_body.h - an entry's body lines: bold labels and the split into parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace convert {

/// What the formatter keeps about the entry being written.
struct EntryState {
  std::string title;             // the title line, exactly as read
  std::int64_t part_number = 1;
  std::int64_t part_length = 0;  // bytes of the body lines written into the current part
};

/// Resets the state for a new entry; writes nothing.
void StartEntry(EntryState& entry, std::string_view title);

/// Writes one body line into `file_number`, after a part marker short line when
/// the part is full. Returns the number of short lines written (0 or 1).
int WriteBodyLine(EntryState& entry, int file_number, std::string_view line);

}  // namespace convert
