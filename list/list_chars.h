// list/list_chars.h - the character classes the list's key and reference grammars read by.
#pragma once

#include <cstddef>
#include <string_view>

#include "guide/display_text.h"
#include "guide/text_rules.h"
#include "textfile/ascii.h"

namespace list::chars {

inline bool IsBlank(char byte) { return guide::IsBlankOrTab(byte); }
inline bool IsDigit(char byte) { return textfile::IsAsciiDigit(byte); }
inline bool IsLetter(char byte) { return textfile::IsAsciiLetter(byte); }

/// The value of a hex digit in either case, or -1.
inline int HexDigit(char byte) { return guide::HexDigitValue(byte); }

/// The first place from `at` on that holds no blank.
inline std::size_t SkipBlanks(std::string_view text, std::size_t at) {
  while (at < text.size() && IsBlank(text[at])) ++at;
  return at;
}

}  // namespace list::chars
