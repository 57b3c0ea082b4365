// list/list_key.cc - register lines read, and keys compared slot by slot.
#include "list/list_key.h"

#include "list/list_chars.h"
#include "guide/names.h"

namespace list {

using guide::StartsIgnoringCase;

using chars::HexDigit;
using chars::IsDigit;
using chars::IsLetter;
using chars::SkipBlanks;

namespace {

// The 16-bit slots a key's registers fix bits of.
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
  kSlotCount
};

struct RegisterFacts {
  std::string_view name;
  Slot slot;
  std::uint8_t shift;  // where its bits sit in the slot
  std::uint16_t bits;  // the bits it can fix, before the shift
};

using Name = ListRegisterName;
// In the order of ListRegisterName. The 32-bit registers fix the low word, which is what
// 16-bit code and the list's own see-also lines select by.
constexpr RegisterFacts kRegisters[] = {
    {"AL", kA, 0, 0xFF},    {"AH", kA, 8, 0xFF},     {"AX", kA, 0, 0xFFFF},  {"EAX", kA, 0, 0xFFFF},
    {"BL", kB, 0, 0xFF},    {"BH", kB, 8, 0xFF},     {"BX", kB, 0, 0xFFFF},  {"EBX", kB, 0, 0xFFFF},
    {"CL", kC, 0, 0xFF},    {"CH", kC, 8, 0xFF},     {"CX", kC, 0, 0xFFFF},  {"ECX", kC, 0, 0xFFFF},
    {"DL", kD, 0, 0xFF},    {"DH", kD, 8, 0xFF},     {"DX", kD, 0, 0xFFFF},  {"EDX", kD, 0, 0xFFFF},
    {"SI", kSI, 0, 0xFFFF}, {"ESI", kSI, 0, 0xFFFF}, {"DI", kDI, 0, 0xFFFF}, {"EDI", kDI, 0, 0xFFFF},
    {"BP", kBP, 0, 0xFFFF}, {"EBP", kBP, 0, 0xFFFF}, {"SP", kSP, 0, 0xFFFF}, {"DS", kDS, 0, 0xFFFF},
    {"ES", kES, 0, 0xFFFF}, {"FS", kFS, 0, 0xFFFF},  {"GS", kGS, 0, 0xFFFF}, {"SS", kSS, 0, 0xFFFF},
    {"CS", kCS, 0, 0xFFFF}, {"SF", kSF, 0, 0xFFFF},
};

constexpr std::size_t kMostDigits = 8;
constexpr std::string_view kSubFunctionWord = "subfn";
constexpr char kWildcardDigit = 'X';
constexpr char kHexSuffix = 'h';
constexpr std::string_view kTitleDash = " - ";

const RegisterFacts& FactsOf(ListRegisterName name) { return kRegisters[static_cast<std::size_t>(name)]; }

// The bits of every slot a key fixes, and which slots it names at all (`SF=XXh` names
// the slot and fixes none of it).
struct SlotBits {
  std::uint16_t value[kSlotCount] = {};
  std::uint16_t mask[kSlotCount] = {};
  std::uint16_t named = 0;
};

SlotBits BitsOf(std::span<const ListRegister> key) {
  SlotBits bits;
  for (const ListRegister& reg : key) {
    const RegisterFacts& facts = FactsOf(reg.name);
    std::uint32_t wild = 0;
    for (std::size_t digit = 0; digit < kMostDigits; ++digit)
      if ((reg.wildcard >> digit) & 1) wild |= 0xFu << (4 * digit);
    const auto fixed = static_cast<std::uint16_t>((facts.bits & ~wild) << facts.shift);
    const auto value = static_cast<std::uint16_t>((reg.value & facts.bits) << facts.shift);
    // Where two registers fix the same bits the first one written counts.
    const auto fresh = static_cast<std::uint16_t>(fixed & ~bits.mask[facts.slot]);
    bits.value[facts.slot] = static_cast<std::uint16_t>(bits.value[facts.slot] | (value & fresh));
    bits.mask[facts.slot] = static_cast<std::uint16_t>(bits.mask[facts.slot] | fresh);
    bits.named = static_cast<std::uint16_t>(bits.named | (1u << facts.slot));
  }
  return bits;
}

}  // namespace

bool ListRegisters::Add(const ListRegister& added) {
  if (count == kListRegisterLimit) return false;
  registers[count++] = added;
  return true;
}

std::optional<ListRegisterName> RegisterNamed(std::string_view text) {
  for (std::size_t at = 0; at < std::size(kRegisters); ++at)
    if (text.size() == kRegisters[at].name.size() && StartsIgnoringCase(text, kRegisters[at].name))
      return static_cast<ListRegisterName>(at);
  return std::nullopt;
}

std::string_view NameOf(ListRegisterName name) { return FactsOf(name).name; }

std::size_t ReadHexValue(std::string_view text, bool h_optional, ListRegister& value) {
  std::size_t at = 0;
  std::uint32_t number = 0;
  std::uint8_t wildcard = 0;
  while (at < text.size() && at < kMostDigits) {
    const char byte = text[at];
    if (byte == 'X' || byte == 'x') {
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
  if (at < text.size() && (IsLetter(text[at]) || IsDigit(text[at]) || text[at] == '-')) return 0;
  value.digits = static_cast<std::uint8_t>(digits);
  value.wildcard = wildcard;
  value.value = number;
  return at;
}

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
      if (sub_size == 0 || !key.Add(sub_function)) break;
      at = SkipBlanks(line, value_at + sub_size);
    }
    if (at == line.size() || line[at] != ',') break;
    at = SkipBlanks(line, at + 1);
  }
  return read;
}

ListRegisters NamedRegisters(std::span<const ListRegister> key) {
  constexpr std::uint8_t kHalfDigits = 2;
  ListRegisters named;
  for (std::size_t at = 0; at < key.size(); ++at) {
    ListRegister reg = key[at];
    if (reg.name == ListRegisterName::kAH && at + 1 < key.size() &&
        key[at + 1].name == ListRegisterName::kAL && reg.digits == kHalfDigits &&
        key[at + 1].digits == kHalfDigits) {
      const ListRegister& low = key[++at];
      reg.name = ListRegisterName::kAX;
      reg.digits = 2 * kHalfDigits;
      reg.value = (reg.value & 0xFF) << 8 | (low.value & 0xFF);
      reg.wildcard = static_cast<std::uint8_t>((reg.wildcard & 3) << 2 | (low.wildcard & 3));
    }
    named.Add(reg);
  }
  return named;
}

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

KeyMatch MatchKey(std::span<const ListRegister> reference, std::span<const ListRegister> entry) {
  const SlotBits wanted = BitsOf(reference), held = BitsOf(entry);
  bool covers = true, exact = true, shared = false;
  for (std::size_t slot = 0; slot < kSlotCount; ++slot) {
    const bool in_wanted = (wanted.named >> slot) & 1, in_held = (held.named >> slot) & 1;
    if (in_wanted && in_held) {
      const std::uint16_t both = wanted.mask[slot] & held.mask[slot];
      if (((wanted.value[slot] ^ held.value[slot]) & both) != 0) return KeyMatch::kNone;
      if (both != 0) shared = true;
      if (both != wanted.mask[slot]) covers = false;
      if (held.mask[slot] != wanted.mask[slot]) exact = false;
    } else if (in_wanted) {
      covers = exact = false;
    } else if (in_held) {
      exact = false;
    }
  }
  if (covers) return exact ? KeyMatch::kExact : KeyMatch::kCovers;
  return shared ? KeyMatch::kPartial : KeyMatch::kNone;
}

AxBits AxBitsOf(std::span<const ListRegister> key) {
  const SlotBits bits = BitsOf(key);
  return {bits.value[kA], bits.mask[kA]};
}

std::optional<std::uint8_t> TitleInterrupt(std::string_view title) {
  const std::size_t at = kInterruptWord.size() + 1;
  if (title.size() < at + 3 || title.substr(0, kInterruptWord.size()) != kInterruptWord ||
      title[at - 1] != ' ')
    return std::nullopt;
  const int high = HexDigit(title[at]), low = HexDigit(title[at + 1]);
  if (high < 0 || low < 0 || title[at + 2] != ' ') return std::nullopt;
  if (title.find(kTitleDash, at + 2) == std::string_view::npos) return std::nullopt;
  return static_cast<std::uint8_t>(high * 16 + low);
}

std::string InterruptDigits(std::uint8_t interrupt) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[interrupt >> 4], kDigits[interrupt & 0xF]};
}

}  // namespace list
