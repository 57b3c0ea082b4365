// list/list_key.cc - register lines read, and keys compared slot by slot.
#include "list/list_key.h"

#include <bit>

#include "guide/names.h"
#include "list/list_chars.h"

namespace list {

using guide::StartsIgnoringCase;

using chars::HexDigit;
using chars::IsDigit;
using chars::IsLetter;
using chars::SkipBlanks;

namespace {

// The slots a key's registers fix bits of: the 16-bit ones, the sub-function, and the
// 32-bit registers, which the list names apart from their low words.
enum Slot : std::uint8_t {
  kA,
  kB,
  kC,
  kD,
  kSI,
  kDI,
  kBP,
  kSP,
  kDS,
  kES,
  kFS,
  kGS,
  kSS,
  kCS,
  kSF,
  // AX and EAX sit in different slots, so `EAX=00004300h` neither agrees nor conflicts with
  // `AX=4300h`.
  kEA,
  kEB,
  kEC,
  kED,
  kESI,
  kEDI,
  kEBP,
  kSlotCount
};

struct RegisterFacts {
  std::string_view name;
  Slot slot;
  // AH has shift 8, so `AH=3Dh` fills bits 8 to 15 of slot kA, just where the high byte of
  // `AX=3D00h` lies; that is what lets the two be compared.
  std::uint8_t shift;  // where its bits sit in the slot
  std::uint32_t bits;  // the bits it can fix, before the shift
};

using Name = ListRegisterName;
constexpr std::uint32_t kByte = 0xFF, kWord = 0xFFFF, kDword = 0xFFFFFFFF;
// In the order of ListRegisterName.
constexpr RegisterFacts kRegisters[] = {
    {"AL", kA, 0, kByte},  {"AH", kA, 8, kByte},     {"AX", kA, 0, kWord},  {"EAX", kEA, 0, kDword},
    {"BL", kB, 0, kByte},  {"BH", kB, 8, kByte},     {"BX", kB, 0, kWord},  {"EBX", kEB, 0, kDword},
    {"CL", kC, 0, kByte},  {"CH", kC, 8, kByte},     {"CX", kC, 0, kWord},  {"ECX", kEC, 0, kDword},
    {"DL", kD, 0, kByte},  {"DH", kD, 8, kByte},     {"DX", kD, 0, kWord},  {"EDX", kED, 0, kDword},
    {"SI", kSI, 0, kWord}, {"ESI", kESI, 0, kDword}, {"DI", kDI, 0, kWord}, {"EDI", kEDI, 0, kDword},
    {"BP", kBP, 0, kWord}, {"EBP", kEBP, 0, kDword}, {"SP", kSP, 0, kWord}, {"DS", kDS, 0, kWord},
    {"ES", kES, 0, kWord}, {"FS", kFS, 0, kWord},    {"GS", kGS, 0, kWord}, {"SS", kSS, 0, kWord},
    {"CS", kCS, 0, kWord}, {"SF", kSF, 0, kWord},
};

// Eight hex digits fill the 32-bit value, and one wildcard bit per digit fills the 8-bit wildcard
// mask.
constexpr std::size_t kMostDigits = 8;
constexpr std::size_t kSlotBytes = 4;
constexpr std::string_view kSubFunctionWord = "subfn";
constexpr char kWildcardDigit = 'X';
constexpr char kHexSuffix = 'h';
constexpr char kStemSeparator = '-';
constexpr std::uint8_t kHalfDigits = 2;

// The enum value is the row number here, and RegisterNamed() turns a row number back into the
// enum, so a register must be added at the same place in both.
const RegisterFacts& FactsOf(ListRegisterName name) { return kRegisters[static_cast<std::size_t>(name)]; }

// The bits one register fixes in its slot, and their values.
struct FixedBits {
  Slot slot = kA;
  std::uint32_t mask = 0;
  std::uint32_t value = 0;
};

// `AH=3Xh` has value 30h and wildcard bit 0 set: wild is 0Fh, so the mask becomes F0h shifted to
// F000h, and the value 3000h.
FixedBits FixedOf(const ListRegister& reg) {
  const RegisterFacts& facts = FactsOf(reg.name);
  std::uint32_t wild = 0;
  for (std::size_t digit = 0; digit < kMostDigits; ++digit)
    if ((reg.wildcard >> digit) & 1) wild |= 0xFu << (4 * digit);
  // Digits left unwritten are 0 (`SF = 01h` is SF=0001h), but `SF=XXh` is any sub-function.
  if (reg.digits > 0 && reg.wildcard == (1u << reg.digits) - 1) wild = kDword;
  FixedBits fixed;
  fixed.slot = facts.slot;
  fixed.mask = (facts.bits & ~wild) << facts.shift;
  // Bits outside the mask are cleared, so two values can be compared by XOR without stray bits
  // from wildcard digits.
  fixed.value = ((reg.value & facts.bits) << facts.shift) & fixed.mask;
  return fixed;
}

// The bits of every slot a key fixes, and which slots it names at all (`SF=XXh` names
// the slot and fixes none of it).
struct SlotBits {
  std::uint32_t value[kSlotCount] = {};
  std::uint32_t mask[kSlotCount] = {};
  std::uint32_t named = 0;
};

// After `AX=4301h`, an `AL=05h` finds its eight bits already in the mask; fresh is 0 and the slot
// keeps 4301h.
SlotBits BitsOf(std::span<const ListRegister> key) {
  SlotBits bits;
  for (const ListRegister& reg : key) {
    const FixedBits fixed = FixedOf(reg);
    // Where two registers fix the same bits the first one written counts.
    const std::uint32_t fresh = fixed.mask & ~bits.mask[fixed.slot];
    bits.value[fixed.slot] |= fixed.value & fresh;
    bits.mask[fixed.slot] |= fresh;
    // Set even when the mask is 0, as this is the one trace that `SF=XXh` leaves.
    bits.named |= 1u << fixed.slot;
  }
  return bits;
}

// The highest byte of `mask` that holds bits, as a mask.
std::uint32_t LeadingByteMask(std::uint32_t mask) {
  // A byte fixed in part gives only its fixed bits: FFFFh gives FF00h, 0F00h gives 0F00h, and 0
  // gives 0.
  for (std::size_t byte = kSlotBytes; byte-- > 0;)
    if (const std::uint32_t bits = mask & (kByte << (8 * byte)); bits != 0) return bits;
  return 0;
}

std::uint16_t BitCount(std::uint32_t bits) { return static_cast<std::uint16_t>(std::popcount(bits)); }

}  // namespace

// A full key is left as it was and the register is dropped; callers stop reading on false.
bool ListRegisters::Add(const ListRegister& added) {
  if (count == kListRegisterLimit) return false;
  registers[count++] = added;
  return true;
}

std::optional<ListRegisterName> RegisterNamed(std::string_view text) {
  // The sizes must match too, as a prefix test alone would take `AXY` for AX. Empty text matches
  // no row, which is how ReadRegisterLine() notices a line without a name.
  for (std::size_t at = 0; at < std::size(kRegisters); ++at)
    if (text.size() == kRegisters[at].name.size() && StartsIgnoringCase(text, kRegisters[at].name))
      return static_cast<ListRegisterName>(at);
  return std::nullopt;
}

std::string_view NameOf(ListRegisterName name) { return FactsOf(name).name; }

// Returns the characters taken, the suffix included, or 0 when the text is refused: `3Dh,` gives 3
// with digits 2 and value 3Dh. `value` is written only on success, and its name is left alone.
std::size_t ReadHexValue(std::string_view text, bool h_optional, ListRegister& value) {
  std::size_t at = 0;
  std::uint32_t number = 0;
  std::uint8_t wildcard = 0;
  // Stopping at eight digits keeps both shifts within their types. A ninth digit is not skipped:
  // it is refused below, as a missing suffix or as a digit that follows the value.
  while (at < text.size() && at < kMostDigits) {
    const char byte = text[at];
    if (byte == 'X' || byte == 'x') {
      // A wildcard holds its place as a 0 digit, with its bit in the mask: `4Xh` gives value 40h
      // and wildcard 1.
      wildcard = static_cast<std::uint8_t>((wildcard << 1) | 1);
      number <<= 4;
    } else if (const int digit = HexDigit(byte); digit >= 0) {
      wildcard = static_cast<std::uint8_t>(wildcard << 1);
      number = (number << 4) | static_cast<std::uint32_t>(digit);
    } else {
      break;
    }
    ++at;
  }
  if (at == 0) return 0;
  const std::size_t digits = at;
  if (at < text.size() && (text[at] == kHexSuffix || text[at] == 'H')) {
    ++at;
  } else if (!h_optional) {
    return 0;
  }
  // The value must end here: a range such as `00h-05h` is refused rather than read as its first
  // value.
  if (at < text.size() && (IsLetter(text[at]) || IsDigit(text[at]) || text[at] == '-')) return 0;
  value.digits = static_cast<std::uint8_t>(digits);
  value.wildcard = wildcard;
  value.value = number;
  return at;
}

// Reads `name = value`, perhaps with a sub-function, again after each comma. Registers read before
// the text stops making sense stay in `key`, and the result is true if there was at least one; `AH
// = 3Dh, other` yields AH and true.
bool ReadRegisterLine(std::string_view line, ListRegisters& key) {
  std::size_t at = SkipBlanks(line, 0);
  bool read = false;
  for (;;) {
    std::size_t name_end = at;
    while (name_end < line.size() && IsLetter(line[name_end])) ++name_end;
    const std::optional<ListRegisterName> name = RegisterNamed(line.substr(at, name_end - at));
    if (!name) break;
    at = SkipBlanks(line, name_end);
    if (at == line.size() || line[at] != '=') break;
    ListRegister reg;
    reg.name = *name;
    const std::size_t size = ReadHexValue(line.substr(SkipBlanks(line, at + 1)), false, reg);
    if (size == 0) break;
    at = SkipBlanks(line, at + 1) + size;
    if (!key.Add(reg)) return read;
    read = true;
    at = SkipBlanks(line, at);
    if (StartsIgnoringCase(line.substr(at), kSubFunctionWord)) {
      ListRegister sub_function;
      sub_function.name = ListRegisterName::kSF;
      const std::size_t value_at = SkipBlanks(line, at + kSubFunctionWord.size());
      const std::size_t sub_size = ReadHexValue(line.substr(value_at), false, sub_function);
      // The register before a sub-function that can't be read is already in the key and counts;
      // only the rest of the line is given up.
      if (sub_size == 0 || !key.Add(sub_function)) break;
      at = SkipBlanks(line, value_at + sub_size);
    }
    if (at == line.size() || line[at] != ',') break;
    at = SkipBlanks(line, at + 1);
  }
  return read;
}

// Writes as many digits as were read, so leading zeros stay: 0Ah gives `0A`, and value 40h with
// wildcard 1 gives `4X`.
std::string ValueDigits(const ListRegister& reg) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits(reg.digits, '0');
  for (std::size_t digit = 0; digit < reg.digits; ++digit) {
    char& shown = digits[reg.digits - 1 - digit];
    if ((reg.wildcard >> digit) & 1) {
      shown = kWildcardDigit;
    } else {
      shown = kDigits[(reg.value >> (4 * digit)) & 0xF];
    }
  }
  return digits;
}

std::string RegisterText(const ListRegister& reg) {
  std::string text(NameOf(reg.name));
  text += '=';
  text += ValueDigits(reg);
  text += kHexSuffix;
  return text;
}

// AH or AX loses its name only in first place: `AX=4301h, BX=0000h` gives `4301-BX0000`. A key
// without registers gives an empty stem, which ListIndex::PageStem() replaces.
std::string KeyStem(std::span<const ListRegister> key) {
  const ListRegisters registers = NamedRegisters(key);
  std::string stem;
  for (const ListRegister& reg : registers) {
    const bool first = &reg == registers.begin();
    if (!first) stem += kStemSeparator;
    if (!first || (reg.name != ListRegisterName::kAH && reg.name != ListRegisterName::kAX))
      stem += NameOf(reg.name);
    stem += ValueDigits(reg);
  }
  return stem;
}

// It is the bits that count, not the names or values: AL after AH is new, but AL after AX sets its
// bits again, even to the same value. A register that fixes no bits is judged by whether its slot
// was named.
bool SetsAgain(std::span<const ListRegister> key, const ListRegister& reg) {
  const SlotBits bits = BitsOf(key);
  const FixedBits fixed = FixedOf(reg);
  if (fixed.mask == 0) return (bits.named >> fixed.slot) & 1;
  return (bits.mask[fixed.slot] & fixed.mask) != 0;
}

// Joins AH with a later two-digit AL into one AX at AH's place, even with other registers between:
// `AH=43h, BX=0000h, AL=01h` becomes `AX=4301h, BX=0000h`. An AL written before its AH stays
// apart.
ListRegisters NamedRegisters(std::span<const ListRegister> key) {
  ListRegisters named;
  std::uint8_t joined = 0;  // bit i: key[i] went into an AX before it
  for (std::size_t at = 0; at < key.size(); ++at) {
    if ((joined >> at) & 1) continue;
    ListRegister reg = key[at];
    if (reg.name == ListRegisterName::kAH && reg.digits == kHalfDigits) {
      for (std::size_t low = at + 1; low < key.size(); ++low) {
        if (key[low].name != ListRegisterName::kAL || key[low].digits != kHalfDigits) continue;
        reg.name = ListRegisterName::kAX;
        reg.digits = 2 * kHalfDigits;
        reg.value = (reg.value & kByte) << 8 | (key[low].value & kByte);
        // Two wildcard bits per half move along with the digits: `4Xh` (1) and `XXh` (3) join to
        // 7, shown as `4XXX`.
        reg.wildcard = static_cast<std::uint8_t>((reg.wildcard & 3) << 2 | (key[low].wildcard & 3));
        joined = static_cast<std::uint8_t>(joined | (1u << low));
        break;
      }
    }
    named.Add(reg);
  }
  return named;
}

// Reference `AX=4301h` against entry `AH=43h`: the high byte agrees, so leading is 1, shared_bits
// 8 and extra_bits 0. The other way round, the entry's AL adds 8 extra bits.
KeyAgreement CompareKeys(std::span<const ListRegister> reference, std::span<const ListRegister> entry) {
  const SlotBits held = BitsOf(entry);
  KeyAgreement agreement;
  bool leading = true;
  unsigned shared = 0;
  for (const ListRegister& reg : reference) {
    const FixedBits named = FixedOf(reg);
    const std::uint32_t mask = held.mask[named.slot];
    // Only bits fixed on both sides can conflict; a register the entry doesn't set is no conflict,
    // merely no agreement.
    if (((named.value ^ held.value[named.slot]) & named.mask & mask) != 0) {
      agreement.conflicts = true;
      // The counts are unfinished at this point, so callers must look at `conflicts` before the
      // rest.
      return agreement;
    }
    const std::uint32_t lead = LeadingByteMask(named.mask);
    // The entry must fix all the bits of the register's highest fixed byte; lower bytes may be
    // open. A register that fixes nothing, such as `SF=XXh`, agrees with an entry that names the
    // slot at all.
    const bool agrees = lead == 0 ? ((held.named >> named.slot) & 1) != 0 : (mask & lead) == lead;
    if (agrees) {
      shared += BitCount(named.mask & mask);
      if (leading) ++agreement.leading;
    } else {
      // Ends the run counted in `leading`; later registers can still conflict or add shared bits.
      leading = false;
    }
  }
  unsigned all = 0;
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) all += BitCount(held.mask[slot]);
  agreement.shared_bits = static_cast<std::uint16_t>(shared);
  // A reference that names the same bits twice, `AX=4301h` and `AH=43h`, shares 24 bits with an
  // entry that holds 16, and the unsigned difference would wrap.
  agreement.extra_bits = static_cast<std::uint16_t>(all > shared ? all - shared : 0);
  return agreement;
}

// `AH=3Xh` gives slot kA, byte 1, value 30h and mask F0h; a register that fixes no bits gives
// nothing.
std::optional<KeyByte> LeadingByte(const ListRegister& reg) {
  const FixedBits fixed = FixedOf(reg);
  const std::uint32_t lead = LeadingByteMask(fixed.mask);
  if (lead == 0) return std::nullopt;
  // Bit width less one is the number of the top bit: F000h has width 16, and bit 15 lies in byte
  // 1, where 16 / 8 would give 2.
  const int byte = (std::bit_width(lead) - 1) / 8;
  return KeyByte{fixed.slot, static_cast<std::uint8_t>(byte),
                 static_cast<std::uint8_t>((fixed.value >> (8 * byte)) & kByte),
                 static_cast<std::uint8_t>((lead >> (8 * byte)) & kByte)};
}

// `AX=4301h` gives byte 0 with 01h and byte 1 with 43h, lowest first; `AX=43XXh` gives byte 1
// alone. Partly fixed bytes come with a partial mask, which ListIndex::Finish() passes over when
// it files entries.
KeyBytes FixedBytes(std::span<const ListRegister> key) {
  const SlotBits bits = BitsOf(key);
  KeyBytes bytes;
  for (std::size_t slot = 0; slot < kSlotCount; ++slot)
    for (std::size_t byte = 0; byte < kSlotBytes && bits.mask[slot] != 0; ++byte)
      if (const auto mask = static_cast<std::uint8_t>((bits.mask[slot] >> (8 * byte)) & kByte); mask != 0)
        bytes.bytes[bytes.count++] = {static_cast<std::uint8_t>(slot), static_cast<std::uint8_t>(byte),
                                      static_cast<std::uint8_t>((bits.value[slot] >> (8 * byte)) & kByte),
                                      mask};
  return bytes;
}

std::optional<TitleStart> ReadTitleStart(std::string_view title) {
  const std::size_t at = kInterruptWord.size() + 1;
  if (title.size() < at + 2 || title.substr(0, kInterruptWord.size()) != kInterruptWord ||
      title[at - 1] != ' ')
    return std::nullopt;
  const int high = HexDigit(title[at]), low = HexDigit(title[at + 1]);
  if (high < 0 || low < 0) return std::nullopt;
  std::size_t end = at + 2;
  if (end < title.size() && (title[end] == kHexSuffix || title[end] == 'H')) ++end;
  // Only a blank or the end may follow, so a reference such as `INT 21/AH=3Dh` is no title.
  if (end < title.size() && title[end] != ' ') return std::nullopt;
  TitleStart start;
  start.interrupt = static_cast<std::uint8_t>(high * 16 + low);
  // ListIndex::KeyedTitle() cuts this many characters off the title and puts the full reference in
  // their place, so an `h` suffix has to be counted.
  start.size = end;
  start.described = title.find(kTitleDash, end) != std::string_view::npos;
  return start;
}

// Stricter than ReadTitleStart(): a title without a dash after its interrupt gives nothing.
std::optional<std::uint8_t> TitleInterrupt(std::string_view title) {
  const std::optional<TitleStart> start = ReadTitleStart(title);
  if (!start || !start->described) return std::nullopt;
  return start->interrupt;
}

// Two digits even below 10h, so 8 gives `08`.
std::string InterruptDigits(std::uint8_t interrupt) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[interrupt >> 4], kDigits[interrupt & 0xF]};
}

// Writes the registers as they come, without joining AH and AL; ListIndex::ReferenceText() passes
// them through NamedRegisters() first.
std::string KeyReferenceText(std::uint8_t interrupt, std::span<const ListRegister> registers) {
  std::string text = std::string(kInterruptWord) + ' ' + InterruptDigits(interrupt);
  for (const ListRegister& reg : registers) text += kRegisterSeparator + RegisterText(reg);
  return text;
}

}  // namespace list
