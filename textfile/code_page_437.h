// textfile/code_page_437.h - the characters code page 437 shows, both ways: the guide's
// bytes and the list's are this code page, and no byte of theirs goes out unmapped; what
// is typed in UTF-8 comes back as its bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textfile::cp437 {

/// The Unicode character shown for `byte`, with the PC's glyphs for 01h-1Fh (☺ ☻ ♥ ...) and
/// 7Fh (⌂); 00h shows as a blank. Every character is in the Basic Multilingual Plane.
char16_t Utf16Of(unsigned char byte);

/// The same character in UTF-8 (one to three bytes).
std::string_view Utf8Of(unsigned char byte);
/// Appends a character of the Basic Multilingual Plane in UTF-8 (one to three bytes).
void AppendUtf8(char32_t character, std::string& out);

/// A printable ASCII stand-in, for a terminal that shows no Unicode: box lines as '-' '|'
/// and '+', shades and blocks as '#', letters with marks as the plain letter, arrows as
/// '<' '>' '^' 'v', the rest as '?'. Printable ASCII stays itself.
char AsciiOf(unsigned char byte);

/// The byte that shows `character`; false for none. A blank is 20h.
bool ByteOf(char32_t character, unsigned char& byte);

/// The length of the UTF-8 sequence that `lead` begins (1 to 4), 0 for a byte that begins none.
std::size_t Utf8SequenceLength(unsigned char lead);
/// The character of one whole UTF-8 sequence; false for a malformed or overlong one.
bool DecodeUtf8(std::string_view sequence, char32_t& character);

/// UTF-8 text in code page 437; false when it is not UTF-8 or holds a character that
/// code page 437 lacks.
bool FromUtf8(std::string_view utf8, std::string& cp437);

/// A command-line operand in code page 437: mapped back from UTF-8 where the arguments
/// come in it (false when a character has no code), taken as it is where they come in
/// a one-byte code page, or in code page 437 already (Windows).
bool TypedText(std::string_view operand, std::string& cp437);
/// Text for a terminal: every byte's character in UTF-8, or else its ASCII stand-in.
std::string Shown(std::string_view cp437, bool utf8);

}  // namespace textfile::cp437
