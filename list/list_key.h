// list/list_key.h - what selects an Interrupt List entry: its interrupt and the registers
// its register lines set (`AH = 3Dh`, `AX = 4301h`, `AH = E2h subfn 0Ah`, `SF = 0001h`).
//
// A register value may hold wildcard digits (`AX=F2XXh`). For matching, every register is
// seen as the bits it fixes in one of a few 16-bit slots: AH and AL are the high and low
// halves of AX, EAX's low word is AX, and a `subfn` or `SF` is the sub-function slot.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace list {

// clang-format off
enum class ListRegisterName : std::uint8_t {
  kAL, kAH, kAX, kEAX, kBL, kBH, kBX, kEBX, kCL, kCH, kCX, kECX, kDL, kDH, kDX, kEDX,
  kSI, kESI, kDI, kEDI, kBP, kEBP, kSP, kDS, kES, kFS, kGS, kSS, kCS, kSF,
};
// clang-format on

/// One register as the list writes it: `AH = 3Dh` is {kAH, 0x3D, 2 digits, no wildcards}.
struct ListRegister {
  ListRegisterName name = ListRegisterName::kAH;
  std::uint8_t digits = 0;    // hex digits as written (1 to 8)
  std::uint8_t wildcard = 0;  // bit i set: digit i, counted from the right, is an X (any)
  std::uint32_t value = 0;    // wildcard digits read as 0
  bool operator==(const ListRegister&) const = default;
};

/// The most registers one key holds; register lines past it are not read.
inline constexpr std::size_t kListRegisterLimit = 8;

/// The registers of one key, in the order written.
struct ListRegisters {
  std::array<ListRegister, kListRegisterLimit> registers{};
  std::uint8_t count = 0;
  const ListRegister* begin() const { return registers.data(); }
  const ListRegister* end() const { return registers.data() + count; }
  bool empty() const { return count == 0; }
  /// False, and nothing added, when the key is full.
  bool Add(const ListRegister& added);
};

/// The register `text` names exactly (capitals: "AH", "EAX", "SF"), if any.
std::optional<ListRegisterName> RegisterNamed(std::string_view text);
std::string_view NameOf(ListRegisterName name);

/// A hex value as the list writes it, at the start of `text`: digits and X wildcards (at
/// most 8), then `h` (optional when `h_optional`). Returns its size, 0 when none; a value
/// that runs on into a letter, a digit or a range dash is none.
std::size_t ReadHexValue(std::string_view text, bool h_optional, ListRegister& value);

/// Adds the registers an entry's register line sets: blanks, then `REG = VALUEh`, maybe
/// `subfn VALUEh` (the sub-function), and more `, REG = VALUEh` on the same line. False
/// for a line that is not a register line (`AL = access mode`, `DS:DX -> name`).
bool ReadRegisterLine(std::string_view line, ListRegisters& key);

/// The registers as a see-also line names them: an AH line directly followed by an AL
/// line (`AH = 44h`, `AL = 00h`) is the one register AX (`AX=4400h`).
ListRegisters NamedRegisters(std::span<const ListRegister> key);

/// `AH=3Dh`, as a see-also line writes one register.
std::string RegisterText(const ListRegister& reg);
/// The digits alone, wildcards as X: "3D", "F2XX".
std::string ValueDigits(const ListRegister& reg);

/// How well an entry's key serves a reference's key, worst first: kPartial agrees where
/// both fix bits and fixes fewer of them; kCovers fixes at least the reference's bits;
/// kExact fixes the same bits. Any disagreement is kNone.
enum class KeyMatch : std::uint8_t { kNone, kPartial, kCovers, kExact };
KeyMatch MatchKey(std::span<const ListRegister> reference, std::span<const ListRegister> entry);

/// The bits a key fixes in the AX slot: a cheap first test before MatchKey, since nearly
/// every entry of the list is told apart by AH or AX. `mask` 0: the key fixes none.
struct AxBits {
  std::uint16_t value = 0;
  std::uint16_t mask = 0;
};
AxBits AxBitsOf(std::span<const ListRegister> key);
/// False when both fix some AX bit and disagree there: then MatchKey is kNone.
inline bool MayMatch(AxBits reference, AxBits entry) {
  return ((reference.value ^ entry.value) & reference.mask & entry.mask) == 0;
}

inline constexpr std::string_view kInterruptWord = "INT";

/// The interrupt of an entry's title line `INT 21 - DOS 2+ - ...`: "INT ", two hex
/// digits, a blank, and " - " somewhere after. Nothing for any other text.
std::optional<std::uint8_t> TitleInterrupt(std::string_view title);
/// The interrupt as the list writes it: "21", "2F".
std::string InterruptDigits(std::uint8_t interrupt);

}  // namespace list
