// guide/entry_path.cc - a record's path, walked up through its parents.
#include "guide/entry_path.h"

#include <algorithm>

#include "guide/display_text.h"
#include "guide/text_rules.h"

namespace guide {

namespace {

// Deeper than any guide's lists go; a loop of parent fields stops here too.
constexpr std::size_t kDeepestPath = 32;
// Bounds lists_; when it is full, ListAt drops the least recently used list, at the front.
constexpr std::size_t kListsKept = 8;

}  // namespace

std::string DisplayedWrittenText(std::string_view written) {
  struct Collect {
    std::string text;
    void Plain(std::string_view bytes) { text += bytes; }
    void Code(DisplayCode, std::uint8_t, std::string_view) {}
    void Character(char shown, std::string_view) { text += shown; }
  } collect;
  VisitDisplayText(written, collect);
  return collect.text;
}

// The pointer leads into lists_, whose elements the next call may move or erase, so use it before
// calling again. Null means that no list can be read at the offset.
const EntryPaths::List* EntryPaths::ListAt(std::uint32_t offset) {
  const auto kept =
      std::find_if(lists_.begin(), lists_.end(), [&](const List& list) { return list.offset == offset; });
  if (kept != lists_.end()) {
    // Moves the list found to the back and keeps the others in order, so the front stays the one
    // to drop.
    std::rotate(kept, kept + 1, lists_.end());
    return &lists_.back();
  }
  std::string damage;
  if (map_.Find(offset) == GuideMap::kNotFound || !reader_.ReadAt(offset, record_, damage) ||
      record_.type != RecordType::kShortEntry)
    return nullptr;
  if (lists_.size() == kListsKept) lists_.erase(lists_.begin());
  List& list = lists_.emplace_back();
  list.offset = offset;
  list.links = record_.links;
  std::string displayed;
  for (const ListItem& item : record_.items) {
    DisplayedTextInto(displayed, item.text);
    list.items.emplace_back(TrimBlanks(displayed));
  }
  return &list;
}

std::vector<std::string> EntryPaths::PartsOf(const EntryLinks& links) {
  std::vector<std::string> parts;  // from the record up
  std::vector<std::uint32_t> visited;
  EntryLinks at = links;
  // Three ends: no parent, the depth limit, or a parent met before. Without the last, a loop would
  // repeat its parts up to the limit.
  while (at.parent != layout::kNoOffset && parts.size() < kDeepestPath &&
         std::find(visited.begin(), visited.end(), at.parent) == visited.end()) {
    visited.push_back(at.parent);
    const std::uint16_t line = at.parent_line;
    const List* list = ListAt(at.parent);
    if (list == nullptr) break;
    // A line past the items adds no part, but the walk still goes on upward.
    if (line < list->items.size()) parts.push_back(list->items[line]);
    at = list->links;
  }
  // `at` now holds the links of the topmost record reached, so the prompt is that record's and not
  // the starting one's. Indexes out of range leave the prompt out.
  if (at.menu < map_.menus().size() && at.prompt < map_.menus()[at.menu].prompts.size()) {
    const std::string prompt = DisplayedWrittenText(map_.menus()[at.menu].prompts[at.prompt]);
    if (!TrimBlanks(prompt).empty()) parts.emplace_back(TrimBlanks(prompt));
  }
  std::reverse(parts.begin(), parts.end());
  return parts;
}

std::string EntryPaths::PathOf(const EntryLinks& links) {
  std::string path;
  for (const std::string& part : PartsOf(links)) {
    if (!path.empty()) path += kPathSeparator;
    path += part;
  }
  return path;
}

}  // namespace guide
