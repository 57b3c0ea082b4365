// tests/support/screen_output.h - whether bytes meant for a terminal hold only what the
// screen painter sends: its own CSI sequences and glyphs of code page 437, mapped.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "textfile/ascii.h"
#include "textfile/code_page_437.h"

namespace test_support {

/// Empty when `out` holds only "ESC [ parameters letter" sequences and, between them,
/// glyphs that code page 437 maps to (their UTF-8, or with `utf8` false their ASCII
/// stand-ins); else what is wrong, and where.
inline std::string StrayScreenBytes(std::string_view out, bool utf8) {
  std::set<std::string_view> glyphs;
  for (unsigned code = 0; code < 256; ++code) {
    const auto byte = static_cast<unsigned char>(code);
    if (utf8) glyphs.insert(textfile::cp437::Utf8Of(byte));
  }
  for (std::size_t at = 0; at < out.size();) {
    const auto byte = static_cast<unsigned char>(out[at]);
    if (byte == 0x1B) {
      std::size_t end = at + 1;
      if (end == out.size() || out[end] != '[') return "an ESC that begins no CSI at " + std::to_string(at);
      ++end;
      while (end < out.size() && (textfile::IsAsciiDigit(out[end]) || out[end] == ';' || out[end] == '?'))
        ++end;
      if (end == out.size() || !textfile::IsAsciiLetter(out[end]))
        return "a CSI the painter does not send at " + std::to_string(at);
      at = end + 1;
      continue;
    }
    if (!utf8) {
      if (byte < 0x20 || byte > 0x7E) return "a byte that is no ASCII glyph at " + std::to_string(at);
      ++at;
      continue;
    }
    bool found = false;
    for (std::size_t length = 1; length <= 3 && at + length <= out.size() && !found; ++length) {
      if (glyphs.count(out.substr(at, length)) == 0) continue;
      at += length;
      found = true;
    }
    if (!found) return "bytes that are no glyph of code page 437 at " + std::to_string(at);
  }
  return "";
}

}  // namespace test_support
