// list/compared_guide.cc - the one forward pass that hashes every entry, and the reads back.
//
// The pass reads records in file order with the reader's Next(), so it meets damage where
// dump does and reports it alike. The parts of an entry of the list are hashed one by one
// into slots of their own and joined once the pass is over: a crafted guide may place an
// entry's parts anywhere, and the sequence hash makes their order, not the file's, count.
#include "list/compared_guide.h"

#include <algorithm>

#include "guide/display_text.h"
#include "guide/error.h"

namespace list {

using guide::Record;
using guide::RecordType;

namespace {

// Every kind of text is hashed under a tag of its own, so a key never equals a path.
constexpr char kKeyTag = 'k';
constexpr char kTitleTag = 't';
constexpr char kPathTag = 'p';
constexpr char kPathTitleTag = 'q';
constexpr char kRecordMark = '@';

// Each part is hashed by itself before it is folded in, so where one part ends and the next begins
// counts too.
std::uint64_t PathHash(std::span<const std::string> parts) {
  std::uint64_t hash = TaggedHash(kPathTag, {});
  for (const std::string& part : parts) hash = Combined(hash, TextHash(part));
  return hash;
}

}  // namespace

// The search starts past the length of the interrupt word, so a dash before that is passed over. A
// title without a later dash comes back whole. The result is a view into the argument and lives no
// longer than its text.
std::string_view TitleAfterInterrupt(std::string_view title) {
  const std::size_t separator = title.find(kTitleDash, kInterruptWord.size());
  return separator == std::string_view::npos ? title : title.substr(separator + kTitleDash.size());
}

// The first hash joins the reference text with the product, the second is the reference text
// alone. Entries of two products under one reference thus differ in the first and agree in the
// second.
EntryIdentity ListEntryIdentity(const ListIndex& index, std::size_t entry) {
  const std::uint64_t key = TaggedHash(kKeyTag, index.ReferenceText(entry));
  return {Combined(key, TextHash(index.Product(entry))), key, TaggedHash(kTitleTag, index.Title(entry))};
}

// For the path A, B, C the hashes are of A, B, C, then of A, B, then of C as the title. An empty
// path has no last part to take off, so it is handled apart, and all records without a path get
// the same identity.
EntryIdentity PathIdentity(std::span<const std::string> path) {
  if (path.empty()) return {PathHash(path), PathHash(path), TaggedHash(kPathTitleTag, {})};
  return {PathHash(path), PathHash(path.first(path.size() - 1)), TaggedHash(kPathTitleTag, path.back())};
}

// An empty list counts as no list, so index_ is either null or has entries. The paths are looked
// up through a second reader on the same file, apart from the one that makes the forward pass.
ComparedGuide::ComparedGuide(guide::GuideReader& reader, const guide::GuideMap& map, const ListIndex* index)
    : reader_(reader),
      map_(map),
      index_(index != nullptr && !index->empty() ? index : nullptr),
      path_reader_(reader.path()),
      paths_(path_reader_, map) {
  std::vector<PartSlot> slots;
  std::vector<std::uint32_t> first_slots;  // by entry of the list
  if (index_ != nullptr) {
    for (std::size_t entry = 0; entry < index_->entry_count(); ++entry) {
      // Slots are numbered in list order: entries of 2, 1 and 3 parts start at slots 0, 2 and 3.
      // Each slot keeps its number through the sort below, which only serves the search by record
      // offset.
      first_slots.push_back(static_cast<std::uint32_t>(slots.size()));
      for (const ListPart& part : index_->Parts(entry))
        slots.push_back(
            {part.record, static_cast<std::uint32_t>(slots.size()), static_cast<std::uint32_t>(entry)});
    }
    std::sort(slots.begin(), slots.end(),
              [](const PartSlot& a, const PartSlot& b) { return a.record < b.record; });
  }
  std::vector<PartHashes> parts(slots.size());
  // Every record is one entry but the parts after an entry's first and the section lists.
  const std::size_t folded = slots.size() - (index_ == nullptr ? 0 : index_->entry_count()) +
                             (index_ == nullptr ? 0 : index_->sections().size());
  // This is only a reservation. The test keeps the unsigned subtraction from wrapping to a huge
  // size.
  entries_.reserve(map_.records().size() > folded ? map_.records().size() - folded : 0);
  while (reader_.Next(record_)) {
    if (record_.type == RecordType::kMenu) continue;
    const auto offset = static_cast<std::uint32_t>(record_.offset);
    if (index_ != nullptr) {
      const auto slot =
          std::lower_bound(slots.begin(), slots.end(), offset,
                           [](const PartSlot& part, std::uint32_t at) { return part.record < at; });
      // lower_bound gives the first part at or after this offset, so the offsets must still be
      // compared.
      if (slot != slots.end() && slot->record == offset) {
        Hash(record_, parts[slot->slot]);
        // Only the record the list names for the entry adds it to entries_, so its other parts
        // just fill their slots. The line and see-also hashes wait for the loop after the pass,
        // when all parts have been met.
        if (offset == index_->entry(slot->entry).record) {
          ComparedEntry& entry = entries_.emplace_back();
          entry.identity = ListEntryIdentity(*index_, slot->entry);
          entry.record = offset;
          entry.list_entry = slot->entry;
        }
        continue;
      }
      // A section list only lists the entries, which are compared themselves.
      if (index_->SectionAt(offset) != nullptr) continue;
    }
    AddPathEntry(record_);
  }
  // The map stops where a link can no longer reach, which reading forward goes past.
  if (!map_.damage().empty()) guide::Fail(reader_.path(), 0, map_.damage());

  // Entries named by path got their hashes in AddPathEntry(). For the others the parts are joined
  // in list order, the order in which RecordsOf() gives their records.
  for (ComparedEntry& entry : entries_) {
    if (entry.list_entry == kNoListEntry) continue;
    PartHashes whole;
    const std::uint32_t first = first_slots[entry.list_entry];
    for (std::size_t part = 0; part < index_->Parts(entry.list_entry).size(); ++part) {
      whole.lines.Append(parts[first + part].lines);
      whole.see_alsos.Append(parts[first + part].see_alsos);
    }
    entry.lines = whole.lines.Value();
    entry.see_alsos = whole.see_alsos.Value();
    entry.line_count = static_cast<std::uint32_t>(whole.lines.count());
  }
}

// Hashes the text as displayed, so a difference in the stored coding alone does not count. An item
// of a short entry is one line, and PartStarts() and EntryLines::Next() must count lines the same
// way. Of a see-also only the name is hashed, not where it leads.
void ComparedGuide::Hash(const Record& record, PartHashes& hashes) {
  if (record.type == RecordType::kShortEntry) {
    for (const guide::ListItem& item : record.items) {
      guide::DisplayedTextInto(displayed_, item.text);
      hashes.lines.Append(TextHash(displayed_));
    }
  } else {
    for (const std::string& line : record.lines) {
      guide::DisplayedTextInto(displayed_, line);
      hashes.lines.Append(TextHash(displayed_));
    }
  }
  for (const guide::SeeAlso& see_also : record.see_alsos)
    hashes.see_alsos.Append(TextHash(guide::DisplayedWrittenText(see_also.name)));
}

// Such an entry is a single record, so its hashes are final at once.
void ComparedGuide::AddPathEntry(const Record& record) {
  PartHashes hashes;
  Hash(record, hashes);
  ComparedEntry& entry = entries_.emplace_back();
  entry.identity = PathIdentity(paths_.PartsOf(record.links));
  entry.lines = hashes.lines.Value();
  entry.see_alsos = hashes.see_alsos.Value();
  entry.line_count = static_cast<std::uint32_t>(hashes.lines.count());
  entry.record = static_cast<std::uint32_t>(record.offset);
}

// A path A, B, C gives the title C and the key A and B joined by the separator; a path of one part
// leaves the key empty. A record at 4096 without a path is titled @4096. The fields come through
// path_reader_, so record_ stays as it was.
EntryName ComparedGuide::NameOf(std::size_t at) {
  const ComparedEntry& entry = entries_[at];
  EntryName name;
  if (entry.list_entry != kNoListEntry) {
    name.key = index_->ReferenceText(entry.list_entry);
    name.title = TitleAfterInterrupt(index_->Title(entry.list_entry));
    return name;
  }
  guide::EntryFields fields;
  std::string damage;
  if (!path_reader_.ReadFieldsAt(entry.record, fields, damage)) guide::Fail(path(), 0, damage);
  std::vector<std::string> parts = paths_.PartsOf(fields.links);
  if (parts.empty()) {
    // Nothing leads to it: the dump's name for it.
    name.title = kRecordMark + std::to_string(entry.record);
    return name;
  }
  name.title = std::move(parts.back());
  parts.pop_back();
  for (const std::string& part : parts) {
    if (!name.key.empty()) name.key += guide::kPathSeparator;
    name.key += part;
  }
  return name;
}

std::vector<std::uint32_t> ComparedGuide::RecordsOf(std::size_t at) const {
  const ComparedEntry& entry = entries_[at];
  if (entry.list_entry == kNoListEntry) return {entry.record};
  std::vector<std::uint32_t> records;
  for (const ListPart& part : index_->Parts(entry.list_entry)) records.push_back(part.record);
  return records;
}

std::vector<std::string> ComparedGuide::SeeAlsoNames(std::size_t at) {
  std::vector<std::string> names;
  for (const std::uint32_t record : RecordsOf(at))
    for (const guide::SeeAlso& see_also : Read(record).see_alsos)
      names.push_back(guide::DisplayedWrittenText(see_also.name));
  return names;
}

ComparedGuide::LinePlace ComparedGuide::PlaceOf(std::size_t at, std::size_t line) {
  const std::vector<std::uint32_t> records = RecordsOf(at);
  const std::vector<std::uint32_t> starts = PartStarts(at);
  const std::size_t part =
      static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), line) - starts.begin()) - 1;
  return {records[part], line - starts[part]};
}

std::vector<std::uint32_t> ComparedGuide::PartStarts(std::size_t at) {
  const std::vector<std::uint32_t> records = RecordsOf(at);
  std::vector<std::uint32_t> starts;
  std::uint32_t start = 0;
  for (std::size_t part = 0; part < records.size(); ++part) {
    starts.push_back(start);
    // The last part's length starts no other part, so it is not read, and an entry of one record
    // needs no reading at all.
    if (part + 1 == records.size()) break;
    const Record& record = Read(records[part]);
    start += static_cast<std::uint32_t>(record.type == RecordType::kShortEntry ? record.items.size()
                                                                               : record.lines.size());
  }
  return starts;
}

// Every call fills the same record_, so the reference holds only until the next one.
const Record& ComparedGuide::Read(std::uint32_t offset) {
  std::string damage;
  if (!reader_.ReadAt(offset, record_, damage)) guide::Fail(reader_.path(), 0, damage);
  return record_;
}

EntryLines::EntryLines(ComparedGuide& guide, std::size_t entry)
    : guide_(guide), records_(guide.RecordsOf(entry)) {}

// Records without lines are passed over by the loop. At the end line is left alone, and further
// calls return false again.
bool EntryLines::Next(std::string& line) {
  for (;;) {
    if (record_ != nullptr) {
      const bool list = record_->type == RecordType::kShortEntry;
      const std::size_t count = list ? record_->items.size() : record_->lines.size();
      if (next_line_ < count) {
        guide::DisplayedTextInto(line, list ? record_->items[next_line_].text : record_->lines[next_line_]);
        ++next_line_;
        return true;
      }
    }
    if (next_record_ == records_.size()) return false;
    // Points into the guide's one record_. Until this entry is read to its end, nothing else may
    // call Read() on the same guide, as PlaceOf(), SeeAlsoNames() and a second EntryLines do.
    record_ = &guide_.Read(records_[next_record_++]);
    next_line_ = 0;
  }
}

}  // namespace list
