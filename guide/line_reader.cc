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
    piece_.clear();
    const std::size_t room = kLongestSourceLine + 2 - line.size();
    if (!file_.ReadThrough('\n', piece_, room, kTooLong)) break;
    any = true;
    const bool ended = piece_.back() == '\n';
    line += piece_;
    if (!ended) break;
    line.pop_back();  // the LF
    if (rule_ == Rule::kUndecided)
      rule_ = EndsWithCarriageReturn(line) ? Rule::kCarriageReturnLineFeed : Rule::kLineFeed;
    if (EndsWithCarriageReturn(line)) {
      line.pop_back();
      break;
    }
    if (rule_ == Rule::kLineFeed) break;
    line += '\n';  // under CR LF rules an LF alone belongs to the line
  }
  if (!any) return false;
  ++line_number_;
  if (line.size() > kLongestSourceLine) Fail(name(), line_number_, kTooLong);
  if (std::memchr(line.data(), '\0', line.size()) != nullptr)
    Fail(name(), line_number_, "a NUL byte in the line (write ^c00 for it)");
  return true;
}

}  // namespace guide
