// textfile/strings.h - the string operations the phases use, with their edge rules.
// Positions count from 1; an invalid argument is error 5.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace textfile {

/// The first `count` bytes (all of them when the text is shorter).
std::string LeftPart(std::string_view text, std::int64_t count);

/// `count` bytes from position `start`; empty when start lies beyond the end.
std::string MiddlePart(std::string_view text, std::int64_t start, std::int64_t count);

/// Position of the first occurrence of `pattern`, or 0; case counts.
std::int64_t Find(std::string_view text, std::string_view pattern);

/// A text of the one byte of that code; a code outside 0 to 255 is error 5.
std::string CharacterOfCode(std::int64_t code);

/// Only a to z change, into A to Z.
std::string UpperCase(std::string_view text);

/// How much of a name or text a message echoes.
inline constexpr std::size_t kLongestShownText = 200;

/// A name or text of the input as a message echoes it: control bytes and DEL become '?',
/// so a name or an argument from anywhere can neither break the line nor reach the
/// terminal, and it is cut at 200 bytes with "...".
std::string Printable(std::string_view text);

/// True when `text` begins with exactly the bytes of `prefix`.
inline bool BeginsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }

}  // namespace textfile
