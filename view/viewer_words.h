// view/viewer_words.h - what the viewer's messages say of a text and a count.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "guide/text_rules.h"

namespace view {

/// A name quoted in a message is cut to this.
inline constexpr std::size_t kQuotedLimit = 40;

/// `text` in double quotes, its blanks at either end dropped, cut at kQuotedLimit.
inline std::string Quoted(std::string_view text) {
  text = guide::TrimBlanks(text);
  std::string quoted = "\"";
  quoted += text.substr(0, kQuotedLimit);
  if (text.size() > kQuotedLimit) quoted += "...";
  return quoted + "\"";
}

/// `3 other entries match`: the count and the words for one or many.
inline std::string Count(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace view
