// html/escape.cc - code page 437 to escaped UTF-8.
#include "html/escape.h"

#include "textfile/code_page_437.h"

namespace html {

namespace {

// The bytes that need more than themselves: markup's four (every attribute value is in
// double quotes, so a single quote is only text), and everything that is not printable
// ASCII, which the code page maps.
struct BytesToEscape {
  bool escaped[256] = {};
  constexpr BytesToEscape() {
    for (int byte = 0; byte < 256; ++byte) escaped[byte] = byte < 0x20 || byte >= 0x7F;
    for (const char byte : {'&', '<', '>', '"'}) escaped[static_cast<unsigned char>(byte)] = true;
  }
};
constexpr BytesToEscape kBytesToEscape;

std::string_view ReferenceOf(char byte) {
  switch (byte) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    default: return {};
  }
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view cp437) {
  std::size_t plain = 0;
  for (std::size_t at = 0; at < cp437.size(); ++at) {
    const auto byte = static_cast<unsigned char>(cp437[at]);
    if (!kBytesToEscape.escaped[byte]) continue;
    out.append(cp437.substr(plain, at - plain));
    const std::string_view reference = ReferenceOf(cp437[at]);
    out += reference.empty() ? textfile::cp437::Utf8Of(byte) : reference;
    plain = at + 1;
  }
  out.append(cp437.substr(plain));
}

std::string Escaped(std::string_view cp437) {
  std::string out;
  AppendEscaped(out, cp437);
  return out;
}

}  // namespace html
