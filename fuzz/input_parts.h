// fuzz/input_parts.h - one fuzz input cut into files at its "%%" separator lines.
//
// A separator line begins with "%%" at the start of the input or after an LF (that
// LF belongs to the separator). The rest of the line, without a final CR, names the
// part; its bytes run to the next separator. What stands before the first separator
// is the lead, which an input that begins with "%%" does not have.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace fuzz {

struct InputPart {
  std::string_view name;
  std::string_view bytes;
};

struct InputParts {
  std::optional<std::string_view> lead;
  std::vector<InputPart> parts;
};

InputParts SplitAtSeparators(std::string_view input);

}  // namespace fuzz
