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
#include <unordered_set>
#include <utility>

#include "guide/display_text.h"
#include "guide/names.h"
#include "list/list_chars.h"

namespace list {

using guide::DisplayAttribute;
using guide::FoldedByte;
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
    if (!chars::IsDigit(digit) || number > kMostOrdinal) return 0;
    number = number * 10 + static_cast<unsigned>(digit - '0');
  }
  return number >= 2 && number <= kMostOrdinal ? static_cast<std::uint16_t>(number) : 0;
}

// The first line of an entry whose title line stops after its interrupt goes on with the
// title, unless it is a register line or a labelled one (`Desc:`).
bool GoesOnWithTheTitle(std::string_view line) {
  const std::string_view text = guide::TrimBlanks(line);
  if (text.empty()) return false;
  ListRegisters key;
  if (ReadRegisterLine(text, key)) return false;
  const std::size_t word_end = text.find(' ');
  return text.substr(0, word_end).back() != ':';
}

// A product's words run up to its version: `DOS 2+`, `SMARTDRV v4.00+`, `PC-MOS/386 v3.0`.
bool IsVersionWord(std::string_view word) {
  if (chars::IsDigit(word.front())) return true;
  return word.size() > 1 && (word.front() == 'v' || word.front() == 'V') && chars::IsDigit(word[1]);
}

// FNV-1a over the folded bytes, words apart.
constexpr std::uint64_t kHashStart = 14695981039346656037u, kHashFactor = 1099511628211u;
std::uint64_t HashOn(std::uint64_t hash, std::string_view bytes) {
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(FoldedByte(byte));
    hash *= kHashFactor;
  }
  return hash;
}

// The hashes of a product's name words, all and the first; 0 for a product without any.
void HashProduct(std::string_view product, std::uint64_t& name, std::uint64_t& word) {
  name = word = 0;
  std::uint64_t hash = kHashStart;
  bool any = false;
  for (std::size_t at = chars::SkipBlanks(product, 0); at < product.size();
       at = chars::SkipBlanks(product, at)) {
    std::size_t end = at;
    while (end < product.size() && !chars::IsBlank(product[end])) ++end;
    const std::string_view text = product.substr(at, end - at);
    if (IsVersionWord(text)) break;
    if (any) hash = HashOn(hash, " ");
    hash = HashOn(hash, text);
    if (!any) word = hash | 1;  // never 0
    any = true;
    at = end;
  }
  if (any) name = hash | 1;
}

}  // namespace

std::uint64_t ListIndex::FiledUnder(std::uint8_t interrupt, const KeyByte& byte) {
  return std::uint64_t{interrupt} << 24 | std::uint64_t{byte.slot} << 16 | std::uint64_t{byte.byte} << 8 |
         byte.value;
}

ListIndex::ListIndex(GuideReader& reader, const GuideMap& map) {
  // The long entry records that items of the list lead to, and the part each one is.
  std::unordered_map<std::uint32_t, std::uint32_t> pending;
  // The entries whose title line stops after the interrupt: their first line goes on.
  std::unordered_set<std::uint32_t> title_goes_on;
  std::size_t led_items = 0, titled_items = 0;
  Record record;
  std::string damage;
  std::string text, last_item;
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
        const std::optional<TitleStart> start = ReadTitleStart(text);
        if (!start) continue;
        ++titled_items;
        if (pending.contains(target)) continue;
        const std::uint16_t number = last_entry == kNoListEntry ? 0 : PartNumber(text, last_item);
        if (number == 0) {
          ListEntry entry;
          entry.record = target;
          entry.list = static_cast<std::uint32_t>(mapped.offset);
          entry.item = static_cast<std::uint16_t>(item);
          entry.interrupt = start->interrupt;
          entry.title_start = static_cast<std::uint8_t>(start->size);
          entry.title_at = static_cast<std::uint32_t>(titles_.size());
          entry.title_size = static_cast<std::uint16_t>(text.size());
          titles_ += text;
          last_entry = entries_.size();
          last_item = text;
          if (!start->described) title_goes_on.insert(static_cast<std::uint32_t>(last_entry));
          entries_.push_back(entry);
        }
        pending.emplace(target, static_cast<std::uint32_t>(parts_.size()));
        parts_.push_back(
            {target, static_cast<std::uint32_t>(last_entry), number == 0 ? std::uint16_t{1} : number});
        if (!section) sections_.push_back({mapped.offset, start->interrupt, 1});
        section = true;
      }
    } else if (mapped.type == RecordType::kLongEntry) {
      const auto found = pending.find(mapped.offset);
      if (found == pending.end()) continue;
      if (!reader.ReadAt(mapped.offset, record, damage)) {
        note();
        continue;
      }
      const ListPart& part = parts_[found->second];
      ReadEntryRecord(record, part, text, part.number == 1 && title_goes_on.contains(part.entry));
    }
  }
  // Most of what the lists lead to must be the list's entries, or this is another guide.
  if (titled_items * 2 <= led_items) {
    *this = ListIndex();
    return;
  }
  Finish();
}

void ListIndex::ReadEntryRecord(const Record& record, const ListPart& part, std::string& line,
                                bool title_goes_on) {
  ListEntry& entry = entries_[part.entry];
  bool leading = part.number == 1;
  ListRegisters key;
  for (std::size_t at = 0; at < record.lines.size(); ++at) {
    DisplayedPrefixInto(line, record.lines[at], kLongestScannedLine);
    if (at == 0 && title_goes_on && GoesOnWithTheTitle(line)) {
      title_ends_.emplace_back(part.entry, std::string(guide::TrimBlanks(line)));
      continue;
    }
    // The key is set by the register lines before the first line that begins unindented;
    // a register set a second time begins another way to call the entry.
    if (leading && (line.empty() || !chars::IsBlank(line.front()))) leading = false;
    if (leading) {
      ListRegisters read;
      ReadRegisterLine(line, read);
      for (const ListRegister& reg : read) {
        if (SetsAgain(key, reg) || !key.Add(reg)) {
          leading = false;
          break;
        }
      }
    }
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
}

void ListIndex::Finish() {
  // A title the list breaks in two is one title: the item's text, then its first line.
  if (!title_ends_.empty()) {
    std::sort(title_ends_.begin(), title_ends_.end());
    std::string titles;
    auto end = title_ends_.begin();
    for (std::size_t at = 0; at < entries_.size(); ++at) {
      ListEntry& entry = entries_[at];
      std::string title(Title(at));
      if (end != title_ends_.end() && end->first == at) {
        title = std::string(guide::TrimBlanks(title)) + ' ' + end->second;
        if (title.size() > kLongestTitle) title.resize(kLongestTitle);
        ++end;
      }
      entry.title_at = static_cast<std::uint32_t>(titles.size());
      entry.title_size = static_cast<std::uint16_t>(title.size());
      titles += title;
    }
    titles_ = std::move(titles);
    title_ends_ = {};
  }
  for (std::size_t at = 0; at < entries_.size(); ++at)
    HashProduct(Product(at), entries_[at].product_name, entries_[at].product_word);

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

  // Only a byte fixed whole can agree with a reference's leading byte, which is whole in
  // nearly every reference; the rest are found by reading the interrupt's entries.
  for (std::size_t at = 0; at < entries_.size(); ++at)
    for (const KeyByte& byte : FixedBytes(Registers(at)))
      if (byte.mask == kWholeKeyByte)
        by_key_byte_.emplace_back(FiledUnder(entries_[at].interrupt, byte), static_cast<std::uint32_t>(at));
  std::sort(by_key_byte_.begin(), by_key_byte_.end());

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

std::string_view ListIndex::Product(std::size_t entry) const {
  const std::string_view title = Title(entry);
  const std::size_t dash = title.find(kTitleDash, entries_[entry].title_start);
  if (dash == std::string_view::npos) return {};
  const std::size_t begin = dash + kTitleDash.size();
  const std::size_t end = title.find(kTitleDash, begin);
  if (end == std::string_view::npos) return {};  // `INT 38 - FLOATING POINT EMULATION`: no product
  return guide::TrimBlanks(title.substr(begin, end - begin));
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

const ListTable* ListIndex::TableAt(std::size_t entry, std::uint32_t record, std::size_t line) const {
  const std::span<const ListTable> tables = Tables(entry);
  const auto found =
      std::lower_bound(tables.begin(), tables.end(), std::make_pair(record, line),
                       [](const ListTable& table, const std::pair<std::uint32_t, std::size_t>& at) {
                         return table.record != at.first ? table.record < at.first : table.line < at.second;
                       });
  return found != tables.end() && found->record == record && found->line == line ? &*found : nullptr;
}

const ListPart* ListIndex::PartAt(std::uint32_t record) const {
  const auto found =
      std::lower_bound(part_order_.begin(), part_order_.end(), record,
                       [&](std::uint32_t part, std::uint32_t at) { return parts_[part].record < at; });
  return found != part_order_.end() && parts_[*found].record == record ? &parts_[*found] : nullptr;
}

std::size_t ListIndex::EntryAt(std::uint32_t record) const {
  const ListPart* part = PartAt(record);
  return part == nullptr ? kNoListEntry : part->entry;
}

std::size_t ListIndex::EntryOfItem(std::uint32_t list, std::uint16_t item) const {
  // Entries stand in guide order, so by their list and item.
  const auto found =
      std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(list, item),
                       [](const ListEntry& entry, const std::pair<std::uint32_t, std::uint16_t>& at) {
                         return std::make_pair(entry.list, entry.item) < at;
                       });
  return found != entries_.end() && found->list == list && found->item == item
             ? static_cast<std::size_t>(found - entries_.begin())
             : kNoListEntry;
}

const ListSection* ListIndex::SectionAt(std::uint32_t record) const {
  const auto found =
      std::lower_bound(sections_.begin(), sections_.end(), record,
                       [](const ListSection& section, std::uint32_t at) { return section.record < at; });
  return found != sections_.end() && found->record == record ? &*found : nullptr;
}

std::string ListIndex::KeyText(std::size_t entry) const {
  std::string text;
  for (const ListRegister& reg : NamedRegisters(Registers(entry))) {
    if (!text.empty()) text += kRegisterSeparator;
    text += RegisterText(reg);
  }
  return text;
}

std::string ListIndex::ReferenceText(std::size_t entry) const {
  return KeyReferenceText(entries_[entry].interrupt, NamedRegisters(Registers(entry)));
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
    text += kRegisterSeparator;
    if (!bare) text += std::string(NameOf(reg.name)) + '=';
    text += ValueDigits(reg);
    first = false;
  }
  return text;
}

std::string ListIndex::KeyedTitle(std::size_t entry) const {
  // The title begins `INT 21` (or `INT 21h`), as the reference does.
  return ReferenceText(entry) + std::string(Title(entry).substr(entries_[entry].title_start));
}

std::string ListIndex::PageStem(std::size_t entry) const {
  std::string stem = KeyStem(Registers(entry));
  return stem.empty() ? std::string(kNoRegistersKey) : stem;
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

}  // namespace list
