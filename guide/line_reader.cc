// guide/line_reader.cc - lines of a source file.
#include "guide/line_reader.h"

#include <cstring>

#include "guide/error.h"

namespace guide {

namespace {

constexpr char kTooLong[] = "a line longer than 1,048,576 bytes";

bool EndsWithCarriageReturn(const std::string& text) { return !text.empty() && text.back() == '\r'; }

}  // namespace

bool LineReader::NextLine(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    const std::size_t start = line.size();
    // Room for the longest line plus CR LF, less what earlier pieces hold.
    if (!file_.ReadThrough('\n', line, kLongestSourceLine + 2 - start)) break;
    any = true;
    if (line.size() > kLongestSourceLine + 2) Fail(name(), line_number_ + 1, kTooLong);
    // A last line without a line end still counts.
    if (line.back() != '\n') break;
    line.pop_back();  // the LF
    if (rule_ == Rule::kUndecided)
      rule_ = EndsWithCarriageReturn(line) ? Rule::kCarriageReturnLineFeed : Rule::kLineFeed;
    // A CR before the LF goes under either rule, even when the file began with LF alone.
    if (EndsWithCarriageReturn(line) && line.size() > start) {
      line.pop_back();
      break;
    }
    if (rule_ == Rule::kLineFeed) break;
    // In a CR LF file "a\nb\r\n" is one line, "a\nb", and counts once.
    line += '\n';  // under CR LF rules an LF alone belongs to the line
  }
  if (!any) return false;
  ++line_number_;
  // Checked again without the line end, whose two bytes the first check allowed for.
  if (line.size() > kLongestSourceLine) Fail(name(), line_number_, kTooLong);
  if (std::memchr(line.data(), '\0', line.size()) != nullptr)
    Fail(name(), line_number_, "a NUL byte in the line (write ^c00 for it)");
  return true;
}

}  // namespace guide
