// textfile/ascii.h - the ASCII letters and digits, and letter case: the one copy every layer
// tests them by. Only A to Z and a to z have a case: no other byte of code page 437 has one
// case rule, and the C library's answers would change with the locale.
#pragma once

namespace textfile {

constexpr bool IsAsciiUpper(char byte) { return byte >= 'A' && byte <= 'Z'; }
constexpr bool IsAsciiLower(char byte) { return byte >= 'a' && byte <= 'z'; }
constexpr bool IsAsciiLetter(char byte) { return IsAsciiUpper(byte) || IsAsciiLower(byte); }
constexpr bool IsAsciiDigit(char byte) { return byte >= '0' && byte <= '9'; }
constexpr bool IsAsciiLetterOrDigit(char byte) { return IsAsciiLetter(byte) || IsAsciiDigit(byte); }

/// `byte` with a small letter made capital; every other byte as it is.
constexpr char AsciiUpper(char byte) {
  return IsAsciiLower(byte) ? static_cast<char>(byte - 'a' + 'A') : byte;
}
/// `byte` with a capital letter made small; every other byte as it is.
constexpr char AsciiLower(char byte) {
  return IsAsciiUpper(byte) ? static_cast<char>(byte - 'A' + 'a') : byte;
}

}  // namespace textfile
