// textfile/terminal.cc - the terminal layer's words and characters, the same on every platform.
#include "textfile/terminal.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "textfile/code_page_437.h"

namespace textfile::terminal {

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts are needed because tolower accepts no negative value except EOF.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

bool ContainsIgnoringCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at)
    if (EqualIgnoringCase(text.substr(at, part.size()), part)) return true;
  return false;
}

// Every character code page 437 shows, sorted, with its byte; a blank is 20h, not 00h.
using ReverseTable = std::array<std::pair<char32_t, unsigned char>, 255>;

ReverseTable MakeReverseTable() {
  ReverseTable table{};
  std::size_t next = 0;
  for (unsigned code = 1; code < 256; ++code)
    table[next++] = {cp437::Utf16Of(static_cast<unsigned char>(code)), static_cast<unsigned char>(code)};
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

bool NamesDumbTerminal(std::string_view term) { return term.empty() || term == "dumb"; }

bool NamesMonochromeTerminal(std::string_view term) {
  // The DEC terminals and the "-m"/"-mono" entries terminfo keeps for colourless screens.
  static constexpr std::string_view kMonochrome[] = {"vt52", "vt100", "vt102", "vt220", "vt320", "vt420"};
  // Indexing term is in range here: a term that starts with the name but is not equal to it must
  // be longer. So "vt100-am" matches, while "vt100-color" and "vt1000" do not.
  for (const std::string_view name : kMonochrome)
    if (term == name || (term.starts_with(name) && term[name.size()] == '-' && !term.ends_with("color")))
      return true;
  return term.ends_with("-m") || term.ends_with("-mono") || term.find("-m-") != std::string_view::npos;
}

bool NamesUtf8Locale(std::string_view locale) {
  return ContainsIgnoringCase(locale, "utf-8") || ContainsIgnoringCase(locale, "utf8");
}

bool Cp437Of(char32_t character, unsigned char& byte) {
  static const ReverseTable kTable = MakeReverseTable();
  // Pairs sort by character and then by byte, so searching with byte 0 lands on the character's
  // first entry if it has one.
  const auto found =
      std::lower_bound(kTable.begin(), kTable.end(), std::pair<char32_t, unsigned char>{character, 0});
  if (found == kTable.end() || found->first != character) return false;
  byte = found->second;
  return true;
}

// Gives 0 for a byte that cannot start a character: continuation bytes 80h to BFh, C0h and C1h,
// which could only begin overlong forms, and F5h up, which would pass 10FFFFh.
std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool DecodeUtf8(std::string_view sequence, char32_t& character) {
  if (sequence.empty()) return false;
  const auto lead = static_cast<unsigned char>(sequence[0]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 0 || length != sequence.size()) return false;
  // Both tables are indexed by sequence length; entry 0 is filler, since length 0 has already
  // returned.
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t value = lead & kLeadBits[length];
  for (std::size_t at = 1; at < length; ++at) {
    const auto byte = static_cast<unsigned char>(sequence[at]);
    if ((byte & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: E2 96 88 goes from 2 to 96h to 2588h.
    value = (value << 6) | (byte & 0x3F);
  }
  // The bit patterns alone still admit overlong forms (E0 80 80 gives 0, below 800h), surrogates
  // (ED A0 80 gives D800h) and values past the last code point (F4 90 80 80 gives 110000h).
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  character = value;
  return true;
}

bool Cp437FromUtf8(std::string_view utf8, std::string& cp437) {
  // The output is emptied before the input is read, so utf8 must not be a view of cp437.
  cp437.clear();
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8[at]));
    char32_t character = 0;
    unsigned char byte = 0;
    // A character cut off at the end makes substr return fewer bytes than length, which DecodeUtf8
    // refuses. On failure cp437 keeps what was converted before the bad character.
    if (length == 0 || !DecodeUtf8(utf8.substr(at, length), character) || !Cp437Of(character, byte))
      return false;
    cp437 += static_cast<char>(byte);
    at += length;
  }
  return true;
}

}  // namespace textfile::terminal
