// textfile/code_page_437.h - the characters code page 437 shows, for display: the guide's
// bytes and the list's are this code page, and no byte of theirs goes out unmapped.
#pragma once

#include <string>
#include <string_view>

namespace textfile::cp437 {

/// The Unicode character shown for `byte`, with the PC's glyphs for 01h-1Fh (☺ ☻ ♥ ...) and
/// 7Fh (⌂); 00h shows as a blank. Every character is in the Basic Multilingual Plane.
char16_t Utf16Of(unsigned char byte);

/// The same character in UTF-8 (one to three bytes).
std::string_view Utf8Of(unsigned char byte);

/// A printable ASCII stand-in, for a terminal that shows no Unicode: box lines as '-' '|'
/// and '+', shades and blocks as '#', letters with marks as the plain letter, arrows as
/// '<' '>' '^' 'v', the rest as '?'. Printable ASCII stays itself.
char AsciiOf(unsigned char byte);

/// Text for a terminal: every byte's character in UTF-8, or else its ASCII stand-in.
std::string Shown(std::string_view cp437, bool utf8);

}  // namespace textfile::cp437
