// list/list_index.cc - one pass over the guide's records in file order.
//
// A section list comes before the long entries under its items (the linker writes an
// object's list first), so reading a list notes which records are entries of the list,
// and those records are read when the pass reaches them; every other long entry is
// skipped unread. Keys, orders and ordinals are settled once the pass is over.
#include "list/list_index.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "guide/display_text.h"
#include "list/list_chars.h"
#include "guide/names.h"

namespace list {

using guide::DisplayAttribute;
using guide::ForEachDisplaySpan;
using guide::GuideMap;
using guide::GuideReader;
using guide::MappedRecord;
using guide::Record;
using guide::RecordType;
using guide::StartsIgnoringCase;

namespace {

// Longer texts are no title of the list's, and longer lines are scanned this far: the
// list's own are under 100 columns, and it bounds what a crafted guide makes the index hold.
constexpr std::size_t kLongestTitle = 255;
constexpr std::size_t kLongestScannedLine = 4096;
constexpr std::string_view kPartWord = " (Part ";
constexpr std::string_view kTableHeadingStart = "(Table ";
constexpr std::string_view kNoRegistersKey = "entry";
constexpr std::string_view kTableAnchorMark = "t";
constexpr std::size_t kTableAnchorDigits = 5;
constexpr char kKeySeparator = '-';
constexpr std::size_t kTitleInterruptSize = kInterruptWord.size() + 3;  // `INT 21`
constexpr std::size_t kInterruptCount = 256;
constexpr std::uint16_t kMostOrdinal = std::numeric_limits<std::uint16_t>::max();

// The displayed bytes of `stored`, at most `limit` of them; false when there were more.
bool DisplayedPrefixInto(std::string& out, std::string_view stored, std::size_t limit) {
  out.clear();
  bool whole = true;
  ForEachDisplaySpan(stored, [&](std::string_view bytes, DisplayAttribute) {
    if (out.size() + bytes.size() > limit) {
      out.append(bytes.substr(0, limit - out.size()));
      whole = false;
    } else {
      out += bytes;
    }
  });
  return whole;
}

// `<title> (Part N)`: the part number N (2 or more), 0 for any other text.
std::uint16_t PartNumber(std::string_view text, std::string_view title) {
  if (text.size() <= title.size() + kPartWord.size() + 1 || text.substr(0, title.size()) != title ||
      text.substr(title.size(), kPartWord.size()) != kPartWord || text.back() != ')')
    return 0;
  const std::string_view digits =
      text.substr(title.size() + kPartWord.size(), text.size() - title.size() - kPartWord.size() - 1);
  unsigned number = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9' || number > kMostOrdinal) return 0;
    number = number * 10 + static_cast<unsigned>(digit - '0');
  }
  return number >= 2 && number <= kMostOrdinal ? static_cast<std::uint16_t>(number) : 0;
}

bool NamesVendor(std::string_view title, std::string_view vendor) {
  if (vendor.empty() || vendor.size() > title.size()) return false;
  for (std::size_t at = 0; at + vendor.size() <= title.size(); ++at)
    if (StartsIgnoringCase(title.substr(at), vendor)) return true;
  return false;
}

bool IsHalfOfAx(ListRegisterName name) {
  return name == ListRegisterName::kAH || name == ListRegisterName::kAX;
}

}  // namespace

ListIndex::ListIndex(guide::GuideReader& reader, const guide::GuideMap& map) {
  // The long entry records that items of the list lead to, and the part each one is.
  std::unordered_map<std::uint32_t, std::uint32_t> pending;
  std::size_t led_items = 0, titled_items = 0;
  Record record;
  std::string damage;
  std::string text;
  auto note = [&] {
    if (damage_.empty()) damage_ = damage;
  };
  for (const MappedRecord& mapped : map.records()) {
    if (mapped.type == RecordType::kShortEntry) {
      if (!reader.ReadAt(mapped.offset, record, damage)) {
        note();
        continue;
      }
      bool section = false;
      std::size_t last_entry = kNoListEntry;  // the entry of this list that parts join
      for (std::size_t item = 0; item < record.items.size(); ++item) {
        const std::uint32_t target = record.items[item].target;
        const std::size_t found = map.Find(target);
        if (found == GuideMap::kNotFound || map.records()[found].type != RecordType::kLongEntry) continue;
        ++led_items;
        if (!DisplayedPrefixInto(text, record.items[item].text, kLongestTitle)) continue;
        const std::optional<std::uint8_t> interrupt = TitleInterrupt(text);
        if (!interrupt) continue;
        ++titled_items;
        if (pending.contains(target)) continue;
        const std::uint16_t number = last_entry == kNoListEntry ? 0 : PartNumber(text, Title(last_entry));
        if (number == 0) {
          ListEntry entry;
          entry.record = target;
          entry.list = static_cast<std::uint32_t>(mapped.offset);
          entry.item = static_cast<std::uint16_t>(item);
          entry.interrupt = *interrupt;
          entry.title_at = static_cast<std::uint32_t>(titles_.size());
          entry.title_size = static_cast<std::uint16_t>(text.size());
          titles_ += text;
          last_entry = entries_.size();
          entries_.push_back(entry);
        }
        pending.emplace(target, static_cast<std::uint32_t>(parts_.size()));
        parts_.push_back(
            {target, static_cast<std::uint32_t>(last_entry), number == 0 ? std::uint16_t{1} : number});
        if (!section) sections_.push_back({mapped.offset, *interrupt, 1});
        section = true;
      }
    } else if (mapped.type == RecordType::kLongEntry) {
      const auto found = pending.find(mapped.offset);
      if (found == pending.end()) continue;
      if (!reader.ReadAt(mapped.offset, record, damage)) {
        note();
        continue;
      }
      ReadEntryRecord(record, parts_[found->second], text);
    }
  }
  // Most of what the lists lead to must be the list's entries, or this is another guide.
  if (titled_items * 2 <= led_items) {
    *this = ListIndex();
    return;
  }
  Finish();
}

void ListIndex::ReadEntryRecord(const guide::Record& record, const ListPart& part, std::string& line) {
  ListEntry& entry = entries_[part.entry];
  bool leading = part.number == 1;
  ListRegisters key;
  for (std::size_t at = 0; at < record.lines.size(); ++at) {
    DisplayedPrefixInto(line, record.lines[at], kLongestScannedLine);
    // The key is set by the register lines before the first line that begins unindented.
    if (leading && (line.empty() || !chars::IsBlank(line.front()))) leading = false;
    if (leading) ReadRegisterLine(line, key);
    for (std::size_t heading = line.find(kTableHeadingStart); heading != std::string::npos;
         heading = line.find(kTableHeadingStart, heading + 1)) {
      std::uint32_t number = 0;
      if (ReadTableHeading(std::string_view(line).substr(heading), number) > 0)
        tables_.push_back(
            {number, static_cast<std::uint32_t>(record.offset), static_cast<std::uint16_t>(at), part.entry});
    }
  }
  if (part.number != 1 || key.empty()) return;
  entry.first_register = static_cast<std::uint32_t>(registers_.size());
  entry.register_count = key.count;
  registers_.insert(registers_.end(), key.begin(), key.end());
  entry.ax = AxBitsOf(key);
}

void ListIndex::Finish() {
  for (std::size_t at = 0; at < parts_.size(); ++at) {
    ListEntry& entry = entries_[parts_[at].entry];
    if (entry.part_count == 0) entry.first_part = static_cast<std::uint32_t>(at);
    ++entry.part_count;
  }
  part_order_.resize(parts_.size());
  for (std::size_t at = 0; at < parts_.size(); ++at) part_order_[at] = static_cast<std::uint32_t>(at);
  std::stable_sort(part_order_.begin(), part_order_.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return parts_[a].record < parts_[b].record; });

  // Tables by entry, each entry's in reading order; the pass met them in file order.
  std::stable_sort(tables_.begin(), tables_.end(),
                   [](const ListTable& a, const ListTable& b) { return a.entry < b.entry; });
  for (std::size_t at = 0; at < tables_.size(); ++at) {
    ListEntry& entry = entries_[tables_[at].entry];
    if (entry.table_count == 0) entry.first_table = static_cast<std::uint32_t>(at);
    ++entry.table_count;
  }
  table_order_.resize(tables_.size());
  for (std::size_t at = 0; at < tables_.size(); ++at) table_order_[at] = static_cast<std::uint32_t>(at);
  std::stable_sort(table_order_.begin(), table_order_.end(), [&](std::uint32_t a, std::uint32_t b) {
    const ListTable &first = tables_[a], &second = tables_[b];
    if (first.number != second.number) return first.number < second.number;
    return first.record != second.record ? first.record < second.record : first.line < second.line;
  });

  interrupt_starts_.assign(kInterruptCount + 1, 0);
  for (const ListEntry& entry : entries_) ++interrupt_starts_[entry.interrupt + 1u];
  for (std::size_t at = 1; at <= kInterruptCount; ++at) interrupt_starts_[at] += interrupt_starts_[at - 1];
  by_interrupt_.resize(entries_.size());
  std::vector<std::uint32_t> next(interrupt_starts_.begin(), interrupt_starts_.end() - 1);
  for (std::size_t at = 0; at < entries_.size(); ++at)
    by_interrupt_[next[entries_[at].interrupt]++] = static_cast<std::uint32_t>(at);

  std::unordered_map<std::string, std::uint16_t> seen;
  for (std::size_t at = 0; at < entries_.size(); ++at) {
    std::uint16_t& count = seen[InterruptDigits(entries_[at].interrupt) + '/' + PageStem(at)];
    if (count < kMostOrdinal) ++count;
    entries_[at].ordinal = count;
  }
  std::uint16_t sections_of[kInterruptCount] = {};
  for (ListSection& section : sections_) {
    std::uint16_t& count = sections_of[section.interrupt];
    if (count < kMostOrdinal) ++count;
    section.ordinal = count;
  }
}

std::string_view ListIndex::Title(std::size_t entry) const {
  return std::string_view(titles_).substr(entries_[entry].title_at, entries_[entry].title_size);
}

std::span<const ListRegister> ListIndex::Registers(std::size_t entry) const {
  return std::span<const ListRegister>(registers_)
      .subspan(entries_[entry].first_register, entries_[entry].register_count);
}

std::span<const ListPart> ListIndex::Parts(std::size_t entry) const {
  return std::span<const ListPart>(parts_).subspan(entries_[entry].first_part, entries_[entry].part_count);
}

std::span<const ListTable> ListIndex::Tables(std::size_t entry) const {
  return std::span<const ListTable>(tables_).subspan(entries_[entry].first_table,
                                                     entries_[entry].table_count);
}

const ListPart* ListIndex::PartAt(std::uint32_t record) const {
  const auto found =
      std::lower_bound(part_order_.begin(), part_order_.end(), record,
                       [&](std::uint32_t part, std::uint32_t at) { return parts_[part].record < at; });
  return found != part_order_.end() && parts_[*found].record == record ? &parts_[*found] : nullptr;
}

const ListSection* ListIndex::SectionAt(std::uint32_t record) const {
  const auto found =
      std::lower_bound(sections_.begin(), sections_.end(), record,
                       [](const ListSection& section, std::uint32_t at) { return section.record < at; });
  return found != sections_.end() && found->record == record ? &*found : nullptr;
}

std::string ListIndex::ReferenceText(std::size_t entry) const {
  std::string text = std::string(kInterruptWord) + ' ' + InterruptDigits(entries_[entry].interrupt);
  for (const ListRegister& reg : NamedRegisters(Registers(entry))) text += '/' + RegisterText(reg);
  return text;
}

std::string ListIndex::ShortReference(std::size_t entry) const {
  std::string text = InterruptDigits(entries_[entry].interrupt);
  bool first = true;
  for (const ListRegister& reg : NamedRegisters(Registers(entry))) {
    // The typed form's bare values: AH or AX first, told apart by their digits; the
    // sub-function after.
    const bool bare = first ? (reg.name == ListRegisterName::kAH && reg.digits <= kTypedHalfRegisterDigits) ||
                                  (reg.name == ListRegisterName::kAX && reg.digits > kTypedHalfRegisterDigits)
                            : reg.name == ListRegisterName::kSF;
    text += '/';
    if (!bare) text += std::string(NameOf(reg.name)) + '=';
    text += ValueDigits(reg);
    first = false;
  }
  return text;
}

std::string ListIndex::KeyedTitle(std::size_t entry) const {
  // The title begins `INT 21`, as the reference does.
  return ReferenceText(entry) + std::string(Title(entry).substr(kTitleInterruptSize));
}

std::string ListIndex::PageStem(std::size_t entry) const {
  const ListRegisters registers = NamedRegisters(Registers(entry));
  if (registers.empty()) return std::string(kNoRegistersKey);
  std::string stem;
  for (const ListRegister& reg : registers) {
    if (&reg != registers.begin()) stem += kKeySeparator;
    if (&reg != registers.begin() || !IsHalfOfAx(reg.name)) stem += NameOf(reg.name);
    stem += ValueDigits(reg);
  }
  return stem;
}

std::string ListIndex::PageKey(std::size_t entry) const {
  std::string key = PageStem(entry);
  if (entries_[entry].ordinal > 1) key += kKeySeparator + std::to_string(entries_[entry].ordinal);
  return key;
}

std::string ListIndex::TableAnchor(std::uint32_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < kTableAnchorDigits) digits.insert(0, kTableAnchorDigits - digits.size(), '0');
  return std::string(kTableAnchorMark) + digits;
}

void ListIndex::LinksIn(std::uint32_t record, std::string_view displayed,
                        std::vector<ListLink>& links) const {
  const ListPart* part = PartAt(record);
  if (part == nullptr) return;
  const std::uint8_t own = entries_[part->entry].interrupt;
  auto mentions = [&](std::string_view text, std::size_t column) {
    ForEachTableMention(text, [&](const TableMention& mention) {
      if (const std::optional<ListTarget> target = ResolveTable(mention.table))
        links.push_back({column + mention.begin, column + mention.end, *target});
    });
  };
  if (displayed.substr(0, kSeeAlsoLabel.size()) != kSeeAlsoLabel) {
    mentions(displayed, 0);
    return;
  }
  for (std::size_t at = kSeeAlsoLabel.size();;) {
    const std::size_t comma = displayed.find(',', at);
    const std::string_view item = displayed.substr(at, comma == std::string_view::npos ? comma : comma - at);
    const ListReference reference = ReadSeeAlsoItem(item);
    if (reference.kind == ListReference::Kind::kEntry || reference.kind == ListReference::Kind::kTable) {
      if (const std::optional<ListTarget> target = Resolve(reference, own))
        links.push_back({at + reference.begin, at + reference.end, *target});
    } else if (reference.kind == ListReference::Kind::kText) {
      mentions(item, at);
    }
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
}

std::optional<ListTarget> ListIndex::Resolve(const ListReference& reference,
                                             std::optional<std::uint8_t> own_interrupt) const {
  if (reference.kind == ListReference::Kind::kTable) return ResolveTable(reference.table);
  if (reference.kind != ListReference::Kind::kEntry || empty()) return std::nullopt;
  if (reference.has_interrupt) return ResolveEntry(reference, reference.interrupt);
  if (own_interrupt) return ResolveEntry(reference, *own_interrupt);
  return std::nullopt;
}

std::optional<ListTarget> ListIndex::ResolveTyped(std::string_view typed, std::uint32_t from_record) const {
  std::optional<std::uint8_t> own;
  if (const ListPart* part = PartAt(from_record)) own = entries_[part->entry].interrupt;
  return Resolve(ReadTypedReference(typed), own);
}

std::optional<ListTarget> ListIndex::ResolveEntry(const ListReference& reference,
                                                  std::uint8_t interrupt) const {
  const AxBits wanted = AxBitsOf(reference.registers);
  std::size_t best = kNoListEntry, equals = 0;
  KeyMatch best_match = KeyMatch::kNone;
  bool best_vendor = false;
  for (std::size_t at = interrupt_starts_[interrupt]; at < interrupt_starts_[interrupt + 1u]; ++at) {
    const std::size_t entry = by_interrupt_[at];
    if (!MayMatch(wanted, entries_[entry].ax)) continue;
    const KeyMatch match = MatchKey(reference.registers, Registers(entry));
    if (match == KeyMatch::kNone) continue;
    const bool vendor = NamesVendor(Title(entry), reference.vendor);
    if (best == kNoListEntry || vendor > best_vendor || (vendor == best_vendor && match > best_match)) {
      best = entry;
      best_match = match;
      best_vendor = vendor;
      equals = 1;
    } else if (vendor == best_vendor && match == best_match) {
      ++equals;
    }
  }
  if (best == kNoListEntry) return std::nullopt;
  ListTarget target;
  target.record = entries_[best].record;
  target.entry = best;
  target.others = equals - 1;
  return target;
}

std::optional<ListTarget> ListIndex::ResolveTable(std::uint32_t number) const {
  const auto first = std::lower_bound(
      table_order_.begin(), table_order_.end(), number,
      [&](std::uint32_t table, std::uint32_t wanted) { return tables_[table].number < wanted; });
  const auto last = std::upper_bound(
      first, table_order_.end(), number,
      [&](std::uint32_t wanted, std::uint32_t table) { return wanted < tables_[table].number; });
  if (first == last) return std::nullopt;
  const ListTable& table = tables_[*first];
  ListTarget target;
  target.record = table.record;
  target.line = table.line;
  target.entry = table.entry;
  target.table = *first;
  target.others = static_cast<std::size_t>(last - first) - 1;
  return target;
}

}  // namespace list
