// convert/reference_charts.h - the two fixed reference pages of the guide.
#pragma once

namespace convert {

/// Phase 8: "inASCII", the 256 codes of code page 437 in 64 rows of four columns.
/// Closes every file first and leaves the chart open in file 1 for the next phase to close.
void WriteAsciiChart();

/// Phase 9: "LINES", four boxes drawn with the box characters and their codes.
/// Closes every file first and leaves the chart open in file 1 for the final close.
void WriteBoxChart();

}  // namespace convert
