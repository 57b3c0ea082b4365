// textfile/strings.cc - string operations with the edge rules the phases rely on.
#include "textfile/strings.h"

#include "textfile/ascii.h"
#include "textfile/fatal.h"

namespace textfile {

namespace {

// The range checks of LeftPart, MiddlePart and CharacterOfCode end here. It never returns, so the
// code after a check can cast its arguments to unsigned types without a negative value wrapping
// round.
[[noreturn]] void IllegalArgument() { Fatal(ErrorCode::kIllegalFunctionCall, operation::kStringArgument); }

}  // namespace

std::string LeftPart(std::string_view text, std::int64_t count) {
  if (count < 0) IllegalArgument();
  return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string MiddlePart(std::string_view text, std::int64_t start, std::int64_t count) {
  if (start < 1 || count < 0) IllegalArgument();
  const auto offset = static_cast<std::size_t>(start - 1);
  // substr throws when the offset is past the end, so that case is answered first: start 5 in
  // "abc" is offset 4 and gives an empty text.
  if (offset >= text.size()) return {};
  return std::string(text.substr(offset, static_cast<std::size_t>(count)));
}

std::int64_t Find(std::string_view text, std::string_view pattern) {
  // Without this an empty pattern would be found in an empty text and give 1; in any other text it
  // does give 1.
  if (text.empty()) return 0;
  const std::size_t at = text.find(pattern);
  return at == std::string_view::npos ? 0 : static_cast<std::int64_t>(at) + 1;
}

std::string CharacterOfCode(std::int64_t code) {
  if (code < 0 || code > 255) IllegalArgument();
  return std::string(1, static_cast<char>(static_cast<unsigned char>(code)));
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

std::string Printable(std::string_view text) {
  constexpr std::string_view kCut = "...";
  std::string shown(text.substr(0, kLongestShownText));
  for (char& byte : shown) {
    // The cast keeps bytes from 0x80 up out of the test where char is signed and they would be
    // negative.
    if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F) byte = '?';
  }
  // The mark comes on top of the limit, so a cut text is 203 bytes long.
  if (text.size() > kLongestShownText) shown += kCut;
  return shown;
}

}  // namespace textfile
