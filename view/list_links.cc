// view/list_links.cc - the list index's links, in the viewer's terms.
#include "view/list_links.h"

#include "guide/display_text.h"

namespace view {

namespace {

LinkTarget TargetOf(const list::ListTarget& target) { return {target.record, target.line, target.others}; }

}  // namespace

const list::ListIndex& ListLinks::index() {
  // Built once and then kept, so later calls return the same index and references to it stay good
  // as long as this object.
  if (!index_) index_.emplace(reader_, map_);
  return *index_;
}

void ListLinks::LinksIn(const guide::Record& entry, std::vector<TextLink>& links) {
  const list::ListIndex& list = index();
  // An entry that the index holds no part for gets no links, and its lines are not scanned.
  if (list.empty() || list.PartAt(static_cast<std::uint32_t>(entry.offset)) == nullptr) return;
  for (std::size_t line = 0; line < entry.lines.size(); ++line) {
    // A link's columns count displayed characters, so the stored line is turned into its displayed
    // form before the index searches it.
    guide::DisplayedTextInto(displayed_, entry.lines[line]);
    found_.clear();
    list.LinksIn(static_cast<std::uint32_t>(entry.offset), displayed_, found_);
    for (const list::ListLink& link : found_)
      links.push_back({line, link.begin, link.end, TargetOf(link.target)});
  }
}

// The index is asked first; only when it finds nothing are the guide's list items searched.
// Choices() falls back in the same order.
bool ListLinks::Resolve(std::string_view typed, std::uint32_t from, LinkTarget& target) {
  if (const std::optional<list::ListTarget> found = index().ResolveTyped(typed, from)) {
    target = TargetOf(*found);
    return true;
  }
  return items_.Resolve(typed, from, target);
}

std::vector<Choice> ListLinks::Choices(std::string_view typed, std::uint32_t from) {
  const list::ListIndex& list = index();
  const list::ListReference reference = list::ReadTypedReference(typed);
  // The entry that `from` belongs to is handed over as context for the reference.
  const std::vector<std::size_t> entries = list.Candidates(reference, list.EntryAt(from));
  if (entries.empty()) return items_.Choices(typed, from);
  std::vector<Choice> choices;
  for (const std::size_t entry : entries) {
    Choice& choice = choices.emplace_back();
    choice.target.offset = list.entry(entry).record;
    // A table reference opens each entry at its table's heading line.
    if (reference.kind == list::ListReference::Kind::kTable) {
      for (const list::ListTable& table : list.Tables(entry))
        if (table.number == reference.table) {
          choice.target.offset = table.record;
          choice.target.line = table.line;
          break;
        }
    }
    choice.key = list.KeyText(entry);
    choice.title = std::string(list.Title(entry));
  }
  return choices;
}

std::string ListLinks::Heading(std::uint32_t record) {
  const list::ListIndex& list = index();
  const std::size_t entry = list.EntryAt(record);
  return entry == list::kNoListEntry ? std::string() : list.KeyedTitle(entry);
}

std::string ListLinks::ItemKey(std::uint32_t list, std::size_t item) {
  // The key column is a help to the eye: it waits for the index, never the other way round.
  if (!index_ || index_->empty() || item > 0xFFFF) return {};
  // The check above keeps the cast exact: item 65536 would otherwise become item 0 and show that
  // one's key.
  const std::size_t entry = index_->EntryOfItem(list, static_cast<std::uint16_t>(item));
  return entry == list::kNoListEntry ? std::string() : index_->KeyText(entry);
}

std::vector<std::uint32_t> ListLinks::PartsOf(std::uint32_t record) {
  const list::ListIndex& list = index();
  const std::size_t entry = list.EntryAt(record);
  std::vector<std::uint32_t> parts;
  // Fewer than two parts means the record stands alone, which callers read from an empty result.
  // Otherwise the whole entry is listed, whichever of its parts was asked about.
  if (entry == list::kNoListEntry || list.Parts(entry).size() < 2) return parts;
  for (const list::ListPart& part : list.Parts(entry)) parts.push_back(part.record);
  return parts;
}

}  // namespace view
