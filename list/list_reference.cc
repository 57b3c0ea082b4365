// list/list_reference.cc - the reference grammar: one reader of keys for see-also items,
// table mentions and typed references; typing only loosens it (blanks, bare values, no `h`).
#include "list/list_reference.h"

#include "guide/names.h"
#include "list/list_chars.h"

namespace list {

using guide::StartsIgnoringCase;

using chars::IsBlank;
using chars::IsDigit;
using chars::IsLetter;
using chars::SkipBlanks;

namespace {

constexpr std::string_view kTableHeadingWord = "(Table ";
constexpr std::string_view kMentionQualifier = " at ";
constexpr char kTableMark = '#';
constexpr char kPartSeparator = '/';
constexpr char kVendorQuote = '"';
constexpr char kRemarkOpening = '(';
// The words that begin references into the list's other files (ports, memory, model-specific
// registers, CMOS, far calls, opcodes, the I2C bus, system management mode).
constexpr std::string_view kOtherFileWords[] = {"PORT", "MEM", "MSR", "CMOS", "CALL", "OPCODE", "I2C", "SMM"};

std::string_view Trimmed(std::string_view text, std::size_t& begin) {
  begin = SkipBlanks(text, 0);
  std::size_t end = text.size();
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// Decimal digits at `at`, as a table number: their count, 0 when outside the table range.
std::size_t ReadTableNumber(std::string_view text, std::size_t at, std::uint32_t& number) {
  std::size_t end = at;
  number = 0;
  while (end < text.size() && IsDigit(text[end])) {
    if (end - at == kTableDigitsMost) return 0;
    number = number * 10 + static_cast<std::uint32_t>(text[end] - '0');
    ++end;
  }
  const std::size_t digits = end - at;
  return digits >= kTableDigitsLeast && (end == text.size() || !IsLetter(text[end])) ? digits : 0;
}

// The interrupt at `at`: two hex digits and maybe `h`, then the text's end, a blank, a slash
// or a quote. Returns the end, 0 when there is none.
std::size_t ReadInterrupt(std::string_view text, std::size_t at, ListReference& reference) {
  ListRegister digits;
  const std::size_t size = ReadHexValue(text.substr(at), true, digits);
  if (size == 0 || digits.digits != 2 || digits.wildcard != 0) return 0;
  const std::size_t end = at + size;
  if (end < text.size() && !IsBlank(text[end]) && text[end] != kPartSeparator && text[end] != kVendorQuote)
    return 0;
  reference.has_interrupt = true;
  reference.interrupt = static_cast<std::uint8_t>(digits.value);
  return end;
}

// `REG=VALUE`, or when typed a bare value named by its place (`first`: AH or AX by its
// digits, else the sub-function); returns its end, 0 for none.
std::size_t ReadRegister(std::string_view text, std::size_t at, bool typed, bool first, ListRegister& reg) {
  std::size_t name_end = at;
  while (name_end < text.size() && IsLetter(text[name_end])) ++name_end;
  const std::size_t equals = typed ? SkipBlanks(text, name_end) : name_end;
  if (name_end > at && equals < text.size() && text[equals] == '=') {
    const std::optional<ListRegisterName> name = RegisterNamed(text.substr(at, name_end - at));
    if (!name) return 0;
    const std::size_t value = typed ? SkipBlanks(text, equals + 1) : equals + 1;
    const std::size_t size = ReadHexValue(text.substr(value), typed, reg);
    if (size == 0) return 0;
    reg.name = *name;
    return value + size;
  }
  if (!typed) return 0;
  const std::size_t size = ReadHexValue(text.substr(at), true, reg);
  if (size == 0) return 0;
  reg.name = !first                                   ? ListRegisterName::kSF
             : reg.digits <= kTypedHalfRegisterDigits ? ListRegisterName::kAH
                                                      : ListRegisterName::kAX;
  return at + size;
}

// An entry's key at the start of `text`: `[INT xx][/]REG=VALUE[/REG=VALUE...]["vendor"]`.
// Returns its size, 0 when there is none.
std::size_t ReadKey(std::string_view text, bool typed, ListReference& reference) {
  std::size_t at = 0;
  bool any = false;
  if (StartsIgnoringCase(text, kInterruptWord) &&
      (text.size() == kInterruptWord.size() || IsBlank(text[kInterruptWord.size()]))) {
    at = ReadInterrupt(text, SkipBlanks(text, kInterruptWord.size()), reference);
    if (at == 0) return 0;
    any = true;
  } else if (typed) {
    if (const std::size_t end = ReadInterrupt(text, 0, reference); end > 0) {
      at = end;
      any = true;
    }
  }
  for (;;) {
    std::size_t part = at;
    if (any) {
      if (typed) part = SkipBlanks(text, part);
      if (part < text.size() && text[part] == kPartSeparator) {
        ++part;
      } else if (!typed || part == at) {
        break;
      }
      if (typed) part = SkipBlanks(text, part);
    }
    ListRegister reg;
    const std::size_t end = ReadRegister(text, part, typed, reference.registers.empty(), reg);
    if (end == 0) break;
    if (!reference.registers.Add(reg)) break;
    at = end;
    any = true;
  }
  if (!any) return 0;
  const std::size_t quote = typed ? SkipBlanks(text, at) : at;
  if (quote < text.size() && text[quote] == kVendorQuote) {
    const std::size_t close = text.find(kVendorQuote, quote + 1);
    if (close != std::string_view::npos && close > quote + 1) {
      reference.vendor = text.substr(quote + 1, close - quote - 1);
      at = close + 1;
    }
  }
  return at;
}

bool IsOtherFile(std::string_view text) {
  for (const std::string_view word : kOtherFileWords)
    if (text.size() > word.size() && StartsIgnoringCase(text, word) && IsBlank(text[word.size()]))
      return true;
  return false;
}

ListReference Read(std::string_view text, bool typed) {
  ListReference reference;
  std::size_t begin = 0;
  const std::string_view trimmed = Trimmed(text, begin);
  reference.begin = begin;
  reference.end = begin + trimmed.size();
  if (trimmed.empty()) return reference;
  if (trimmed[0] == kTableMark) {
    TableMention mention;
    if (list_reference_detail::MentionAt(trimmed, 0, mention)) {
      reference.kind = ListReference::Kind::kTable;
      reference.table = mention.table;
      reference.end = begin + mention.end;
    }
    return reference;
  }
  if (IsOtherFile(trimmed)) {
    reference.kind = ListReference::Kind::kOtherFile;
    return reference;
  }
  ListReference key;
  const std::size_t size = ReadKey(trimmed, typed, key);
  // A see-also item may go on with a remark in parentheses; the key alone is the reference.
  if (size == 0) return reference;
  if (size < trimmed.size() &&
      (!IsBlank(trimmed[size]) || trimmed[SkipBlanks(trimmed, size)] != kRemarkOpening))
    return reference;
  key.kind = ListReference::Kind::kEntry;
  key.begin = begin;
  key.end = begin + size;
  return key;
}

}  // namespace

ListReference ReadSeeAlsoItem(std::string_view item) { return Read(item, false); }

ListReference ReadTypedReference(std::string_view typed) { return Read(typed, true); }

std::size_t ReadTableHeading(std::string_view text, std::uint32_t& table) {
  if (text.substr(0, kTableHeadingWord.size()) != kTableHeadingWord) return 0;
  const std::size_t digits = ReadTableNumber(text, kTableHeadingWord.size(), table);
  const std::size_t close = kTableHeadingWord.size() + digits;
  if (digits == 0 || close >= text.size() || text[close] != ')') return 0;
  return close + 1;
}

namespace list_reference_detail {

bool MentionAt(std::string_view text, std::size_t at, TableMention& found) {
  if (at > 0 && (IsLetter(text[at - 1]) || IsDigit(text[at - 1]))) return false;
  const std::size_t digits = ReadTableNumber(text, at + 1, found.table);
  if (digits == 0) return false;
  found.begin = at;
  found.end = at + 1 + digits;
  // `#01680 at AH=59h` names the table's place too; the link covers the whole of it.
  if (text.substr(found.end, kMentionQualifier.size()) == kMentionQualifier) {
    const std::size_t qualifier = found.end + kMentionQualifier.size();
    ListReference place;
    const std::size_t size = ReadKey(text.substr(qualifier), false, place);
    const std::size_t end = qualifier + size;
    if (size > 0 && (end == text.size() || text[end] == ')' || text[end] == ',' || text[end] == ';' ||
                     IsBlank(text[end])))
      found.end = end;
  }
  return true;
}

}  // namespace list_reference_detail

}  // namespace list
