// view/viewer_words.h - what the viewer's messages say of a text, and the widths of what it
// shows in a line: a prompt, a key column.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "guide/text_rules.h"
#include "textfile/number_text.h"

namespace view {

/// What is typed into a prompt or a list's type-ahead is cut to this, to fit the status line.
inline constexpr std::size_t kPromptLimit = 76;

/// The blanks between a list's key column and its titles.
inline constexpr int kKeyGap = 2;

/// `key` padded to a key column `width` wide and its gap; as it is when no key is shown.
inline std::string KeyColumn(std::string key, std::size_t width) {
  if (width > 0) key.resize(width + static_cast<std::size_t>(kKeyGap), ' ');
  return key;
}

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

}  // namespace view
