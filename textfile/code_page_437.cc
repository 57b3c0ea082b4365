// textfile/code_page_437.cc - the display table of code page 437, and the way back.
#include "textfile/code_page_437.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "textfile/platform.h"

namespace textfile::cp437 {

namespace {

// Code page 437 as the PC draws it, eight codes a row.
constexpr char16_t kCharacters[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00h
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 08h
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10h
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 18h
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 20h
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 28h
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 30h
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 38h
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 40h
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 48h
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 50h
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 58h
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 60h
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 68h
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 70h
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 78h
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 88h
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 98h
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // A8h
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // B8h
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // C8h
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // D8h
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // E8h
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // F8h
};

constexpr char kAscii[] =
    " oo*****#o#mfdd*><|!PS#|^v><L-^v"      // 00h
    " !\"#$%&'()*+,-./0123456789:;<=>\?"    // 20h
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"     // 40h
    "`abcdefghijklmnopqrstuvwxyz{|}~^"      // 60h
    "CueaaaaceeeiiiAAEeEooouuyOUcLY\?f"     // 80h
    "aiounNao\?--\?\?!<>###|++++++|+++++"   // A0h
    "++++-++++++++-+++++++++++++#####"      // C0h
    "aBGpSsutFOWd8fe\?=+><\?\?/~o..vn2# ";  // E0h
static_assert(sizeof kAscii == 257);

// A character of the Basic Multilingual Plane as UTF-8 at `out`; how many bytes (1 to 3).
constexpr std::size_t EncodeUtf8(char32_t character, char* out) {
  // `out` needs room for three bytes; no NUL is written, so the count returned is the only mark of
  // the end.
  if (character < 0x80) {
    out[0] = static_cast<char>(character);
    return 1;
  }
  if (character < 0x800) {
    out[0] = static_cast<char>(0xC0 | (character >> 6));
    out[1] = static_cast<char>(0x80 | (character & 0x3F));
    return 2;
  }
  // Four, six and six bits: 2588h becomes E2 96 88.
  out[0] = static_cast<char>(0xE0 | (character >> 12));
  out[1] = static_cast<char>(0x80 | ((character >> 6) & 0x3F));
  out[2] = static_cast<char>(0x80 | (character & 0x3F));
  return 3;
}

// Every character's UTF-8 bytes, worked out once from kCharacters.
struct Utf8Table {
  // The unused places stay zero, and `sizes` tells how many count.
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<unsigned char, 256> sizes{};
  constexpr Utf8Table() {
    for (std::size_t code = 0; code < 256; ++code)
      sizes[code] = static_cast<unsigned char>(EncodeUtf8(kCharacters[code], bytes[code].data()));
  }
};

// Built at compile time and kept for the whole run, so Utf8Of can hand out views into it.
constexpr Utf8Table kUtf8;

// Every character the code page shows, sorted, with its byte; a blank is 20h, not 00h.
using ReverseTable = std::array<std::pair<char32_t, unsigned char>, 255>;

ReverseTable MakeReverseTable() {
  ReverseTable table{};
  std::size_t next = 0;
  // Code 0 shows the same blank as 20h; leaving it out makes the blank's way back certain and
  // fills exactly 255 entries.
  for (unsigned code = 1; code < 256; ++code)
    table[next++] = {kCharacters[code], static_cast<unsigned char>(code)};
  // Pairs compare by character first, the order the binary search in ByteOf relies on.
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

char16_t Utf16Of(unsigned char byte) { return kCharacters[byte]; }

std::string_view Utf8Of(unsigned char byte) { return {kUtf8.bytes[byte].data(), kUtf8.sizes[byte]}; }

void AppendUtf8(char32_t character, std::string& out) {
  // EncodeUtf8 fills the buffer while the arguments are worked out, before append copies from it.
  std::array<char, 4> bytes{};
  out.append(bytes.data(), EncodeUtf8(character, bytes.data()));
}

char AsciiOf(unsigned char byte) { return kAscii[byte]; }

// Looks up the drawn character, not the control code: U+000A is not found, since 0Ah shows U+25D9.
// `byte` is left alone on failure.
bool ByteOf(char32_t character, unsigned char& byte) {
  static const ReverseTable kTable = MakeReverseTable();
  // Byte 0 sorts no later than any entry with the same character, so the search lands on that
  // entry if there is one.
  const auto found =
      std::lower_bound(kTable.begin(), kTable.end(), std::pair<char32_t, unsigned char>{character, 0});
  if (found == kTable.end() || found->first != character) return false;
  byte = found->second;
  return true;
}

// 0 marks a byte that can't start a character: 80h to BFh only continue one, C0h and C1h could
// only start overlong forms, and F5h and up would pass U+10FFFF.
std::size_t Utf8SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// `sequence` must be exactly one character, with nothing missing or left over; `character` is set
// only on success.
bool DecodeUtf8(std::string_view sequence, char32_t& character) {
  if (sequence.empty()) return false;
  const auto lead = static_cast<unsigned char>(sequence[0]);
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 0 || length != sequence.size()) return false;
  // Both tables are indexed by length: the bits the lead byte carries, and the smallest value that
  // needs so many bytes.
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  char32_t value = lead & kLeadBits[length];
  for (std::size_t at = 1; at < length; ++at) {
    const auto byte = static_cast<unsigned char>(sequence[at]);
    if ((byte & 0xC0) != 0x80) return false;
    value = (value << 6) | (byte & 0x3F);
  }
  // Turns down overlong forms, values past Unicode's end and surrogates. E0 80 AF decodes to 2Fh,
  // below 800h, so it fails.
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  character = value;
  return true;
}

// All or nothing by its result, but on failure `cp437` still holds the characters converted before
// the bad one. It is cleared first, so `utf8` must not view the same string.
bool FromUtf8(std::string_view utf8, std::string& cp437) {
  cp437.clear();
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(utf8[at]));
    char32_t character = 0;
    unsigned char byte = 0;
    // substr stops at the end of the text, so a character cut short there comes out too short and
    // DecodeUtf8 refuses it.
    if (length == 0 || !DecodeUtf8(utf8.substr(at, length), character) || !ByteOf(character, byte))
      return false;
    cp437 += static_cast<char>(byte);
    at += length;
  }
  return true;
}

// Arguments that are not UTF-8 are taken byte for byte and can't fail.
bool TypedText(std::string_view operand, std::string& cp437) {
  if (platform::ArgumentsAreUtf8()) return FromUtf8(operand, cp437);
  cp437.assign(operand);
  return true;
}

std::string Shown(std::string_view cp437, bool utf8) {
  std::string shown;
  for (const char byte : cp437) {
    // Plain char may be signed; without the cast, bytes from 80h up could turn negative.
    const auto code = static_cast<unsigned char>(byte);
    if (utf8) {
      shown += Utf8Of(code);
    } else {
      shown += AsciiOf(code);
    }
  }
  return shown;
}

}  // namespace textfile::cp437
