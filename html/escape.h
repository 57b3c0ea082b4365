// html/escape.h - the one way text gets into a page: code page 437 bytes, escaped.
#pragma once

#include <string>
#include <string_view>

namespace html {

/// Appends `cp437` to `out` as UTF-8 markup text: every byte through the code page 437
/// table (control codes as the PC's glyphs), and & < > " as character references, so the
/// result is safe in element content and in attribute values in double quotes alike.
void AppendEscaped(std::string& out, std::string_view cp437);

/// The same, returned.
std::string Escaped(std::string_view cp437);

}  // namespace html
