// html/search_words.cc - words for the search, folded and normalised.
#include "html/search_words.h"

#include <array>

#include "textfile/ascii.h"
#include "textfile/code_page_437.h"

namespace html {

namespace {

constexpr char kLineAnchorMark = 'L';
constexpr char kHexSuffix = 'h';
constexpr std::string_view kHexPrefix = "0x";
// A value written with `h` alone and no decimal digit is hex from this many digits on.
constexpr std::size_t kFewestLetterDigits = 2;

// The letters search.js takes for word characters, by code point: it tests the same ranges.
bool IsWordCharacter(char32_t code) {
  if ((code >= U'0' && code <= U'9') || (code >= U'a' && code <= U'z') || (code >= U'A' && code <= U'Z'))
    return true;
  return code == 0xB5 || (code >= 0xC0 && code <= 0x24F && code != 0xD7 && code != 0xF7) ||
         (code >= 0x370 && code <= 0x3FF);
}

// Lower case as JavaScript's toLowerCase() gives it, for the letters code page 437 has.
char32_t Folded(char32_t code) {
  if ((code >= U'A' && code <= U'Z') || (code >= 0xC0 && code <= 0xDE && code != 0xD7) ||
      (code >= 0x391 && code <= 0x3A9 && code != 0x3A2))
    return code + 0x20;
  return code;
}

FoldedWordBytes FoldTable() {
  FoldedWordBytes folded;
  for (std::size_t byte = 0; byte < folded.utf8.size(); ++byte) {
    const char32_t code = textfile::cp437::Utf16Of(static_cast<unsigned char>(byte));
    if (IsWordCharacter(code)) textfile::cp437::AppendUtf8(Folded(code), folded.utf8[byte]);
    if (folded.utf8[byte].size() == 1) folded.ascii[byte] = folded.utf8[byte][0];
  }
  return folded;
}

bool IsHexDigit(char byte) { return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'f'); }

bool AllHex(std::string_view text) {
  for (const char byte : text)
    if (!IsHexDigit(byte)) return false;
  return !text.empty();
}

bool HoldsDecimalDigit(std::string_view text) {
  for (const char byte : text)
    if (textfile::IsAsciiDigit(byte)) return true;
  return false;
}

// `digits` (hex) without leading zeros, and one zero before a leading letter.
std::string HexForm(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return "0";
  std::string form;
  if (!textfile::IsAsciiDigit(digits[first])) form += '0';
  form += digits.substr(first);
  return form;
}

}  // namespace

const FoldedWordBytes& FoldedWordBytesTable() {
  static const FoldedWordBytes table = FoldTable();
  return table;
}

void NormaliseSearchWord(std::string& word) {
  const std::string_view text = word;
  if (text.starts_with(kHexPrefix) && AllHex(text.substr(kHexPrefix.size()))) {
    word = HexForm(text.substr(kHexPrefix.size()));
  } else if (text.size() > 1 && text.back() == kHexSuffix && AllHex(text.substr(0, text.size() - 1))) {
    const std::string_view digits = text.substr(0, text.size() - 1);
    if (HoldsDecimalDigit(digits) || digits.size() >= kFewestLetterDigits) word = HexForm(digits);
  } else if (AllHex(text) && HoldsDecimalDigit(text)) {
    word = HexForm(text);
  }
}

bool HoldsSearchWord(std::string_view shown) {
  const FoldedWordBytes& table = FoldedWordBytesTable();
  for (const char byte : shown)
    if (!table.utf8[static_cast<unsigned char>(byte)].empty()) return true;
  return false;
}

std::string LineAnchor(std::size_t number) { return kLineAnchorMark + std::to_string(number); }

}  // namespace html
