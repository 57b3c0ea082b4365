// fuzz/input_parts.cc - the scan for separator lines.
#include "fuzz/input_parts.h"

#include <cstddef>

namespace fuzz {

namespace {

constexpr std::string_view kSeparator = "%%";
constexpr std::string_view kSeparatorAfterLineEnd = "\n%%";

// Offset of the next separator line at or after `from`, or npos.
std::size_t NextSeparator(std::string_view input, std::size_t from) {
  if (from == 0 && input.substr(0, kSeparator.size()) == kSeparator) return 0;
  // Starting one byte before `from` lets the LF that ends the preceding line open a separator too;
  // the + 1 below then steps from that LF to its "%%".
  const std::size_t found = input.find(kSeparatorAfterLineEnd, from == 0 ? 0 : from - 1);
  return found == std::string_view::npos ? found : found + 1;
}

}  // namespace

// The views returned point into `input`, which must outlive them. For "ab\n%%x\r\ncd" the first
// separator is at 3, so the lead is "ab", the part's name "x" and its bytes "cd".
InputParts SplitAtSeparators(std::string_view input) {
  InputParts split;
  std::size_t separator = NextSeparator(input, 0);
  // The lead is set even when it is empty, as for an empty input; only a separator at offset 0
  // leaves it unset.
  if (separator != 0) {
    const std::size_t end = separator == std::string_view::npos ? input.size() : separator - 1;
    split.lead = input.substr(0, end);
  }
  while (separator != std::string_view::npos) {
    const std::size_t name_start = separator + kSeparator.size();
    std::size_t name_end = input.find('\n', name_start);
    const std::size_t body_start = name_end == std::string_view::npos ? input.size() : name_end + 1;
    if (name_end == std::string_view::npos) name_end = input.size();
    std::string_view name = input.substr(name_start, name_end - name_start);
    if (!name.empty() && name.back() == '\r') name.remove_suffix(1);
    separator = NextSeparator(input, body_start);
    const std::size_t body_end = separator == std::string_view::npos ? input.size() : separator - 1;
    split.parts.push_back({name, input.substr(body_start, body_end - body_start)});
  }
  return split;
}

}  // namespace fuzz
