// list/list_key.h - what selects an Interrupt List entry: its interrupt and the registers
// its register lines set (`AH = 3Dh`, `AX = 4301h`, `AH = E2h subfn 0Ah`, `SF = 0001h`).
//
// A register value may hold wildcard digits (`AX=F2XXh`). For comparing, every register is
// seen as the bits it fixes in a slot: AH and AL are the high and low bytes of the AX slot,
// a `subfn` or `SF` is the sub-function slot, and the 32-bit registers have slots of their
// own, since the list's `EAX=00003000h` is another entry's selector than `AX=3000h`.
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

/// True when `reg` sets bits of a register that `key` sets already: the list then goes
/// on with another way to call the entry (`AL = 01h`, then `AL = FFh`), no part of its key.
bool SetsAgain(std::span<const ListRegister> key, const ListRegister& reg);

/// The registers as a see-also line names them: an AH and an AL of two digits each
/// (`AH = 44h`, `AL = 00h`) are the one register AX (`AX=4400h`), where the AH stood.
ListRegisters NamedRegisters(std::span<const ListRegister> key);

/// A key as a name's stem, safe in any file name: `3D` (AH=3Dh), `4301` (AX=4301h, and
/// AH=43h with AL=01h, as NamedRegisters joins them), `E2-SF0A`, `AL01`: an AH or AX first
/// gives its digits alone, every other register its name before them. Empty for no registers.
std::string KeyStem(std::span<const ListRegister> key);

/// `AH=3Dh`, as a see-also line writes one register.
std::string RegisterText(const ListRegister& reg);
/// The digits alone, wildcards as X: "3D", "F2XX".
std::string ValueDigits(const ListRegister& reg);

/// How an entry's key stands to the registers a reference names, taken one by one in the
/// reference's order. The entry agrees with a named register when it fixes the register's
/// leading byte (the highest byte the reference fixes bits of) to the same bits: AX=1400h
/// is agreed with by AH=14h and by AX=1400h, never by AL=00h alone. A register the entry
/// fixes otherwise is a conflict, and such an entry is none of the reference's.
struct KeyAgreement {
  bool conflicts = false;
  std::uint8_t leading = 0;       // the named registers agreed with, from the first on
  std::uint16_t shared_bits = 0;  // the named registers' bits the entry fixes alike
  std::uint16_t extra_bits = 0;   // the bits the entry fixes besides
};
KeyAgreement CompareKeys(std::span<const ListRegister> reference, std::span<const ListRegister> entry);

/// A byte of a register slot, fixed to `value` where `mask` has bits: what entries are
/// filed under, so that a reference finds those that agree with its first register
/// without reading the others.
struct KeyByte {
  std::uint8_t slot = 0;
  std::uint8_t byte = 0;  // 0 the lowest
  std::uint8_t value = 0;
  std::uint8_t mask = 0;
  bool operator==(const KeyByte&) const = default;
};
/// A byte fixed wholly: only such a byte of an entry can agree with a reference's leading
/// byte fixed wholly, as nearly every reference's is.
inline constexpr std::uint8_t kWholeKeyByte = 0xFF;
/// The byte an entry must fix alike to agree with `reg`; nothing when `reg` fixes no bit.
std::optional<KeyByte> LeadingByte(const ListRegister& reg);
/// Every byte of a slot that a key fixes bits of.
struct KeyBytes {
  std::array<KeyByte, 4 * kListRegisterLimit> bytes{};
  std::uint8_t count = 0;
  const KeyByte* begin() const { return bytes.data(); }
  const KeyByte* end() const { return bytes.data() + count; }
};
KeyBytes FixedBytes(std::span<const ListRegister> key);

/// The interrupt of an entry's title line `INT 21 - DOS 2+ - ...` (also `INT 21h - ...`):
/// "INT ", two hex digits, maybe `h`, then the end or a blank; nothing for any other text.
struct TitleStart {
  std::uint8_t interrupt = 0;
  std::size_t size = 0;    // of `INT 21` or `INT 21h`
  bool described = false;  // ` - ` follows: the title does not go on in the text
};
std::optional<TitleStart> ReadTitleStart(std::string_view title);
/// The interrupt of a whole title line (one that holds its ` - `), as ReadTitleStart reads it.
std::optional<std::uint8_t> TitleInterrupt(std::string_view title);
/// The interrupt as the list writes it: "21", "2F".
std::string InterruptDigits(std::uint8_t interrupt);
/// A reference to an interrupt and registers as the list writes it: `INT 21/AH=3Dh`.
std::string KeyReferenceText(std::uint8_t interrupt, std::span<const ListRegister> registers);

inline constexpr std::string_view kInterruptWord = "INT";
/// Between the interrupt and the registers of a reference, and between its registers.
inline constexpr char kRegisterSeparator = '/';
/// Between a title's fields: `INT 21 - DOS 2+ - "OPEN" - OPEN EXISTING FILE`.
inline constexpr std::string_view kTitleDash = " - ";

}  // namespace list
