// view/list_links.cc - the list index's links, in the viewer's terms.
#include "view/list_links.h"

#include "guide/display_text.h"

namespace view {

namespace {

LinkTarget TargetOf(const list::ListTarget& target) { return {target.record, target.line, target.others}; }

}  // namespace

void ListLinks::LinksIn(const guide::Record& entry, std::vector<TextLink>& links) {
  if (index_.empty() || index_.PartAt(static_cast<std::uint32_t>(entry.offset)) == nullptr) return;
  for (std::size_t line = 0; line < entry.lines.size(); ++line) {
    guide::DisplayedTextInto(displayed_, entry.lines[line]);
    found_.clear();
    index_.LinksIn(static_cast<std::uint32_t>(entry.offset), displayed_, found_);
    for (const list::ListLink& link : found_)
      links.push_back({line, link.begin, link.end, TargetOf(link.target)});
  }
}

bool ListLinks::Resolve(std::string_view typed, std::uint32_t from, LinkTarget& target) {
  if (const std::optional<list::ListTarget> found = index_.ResolveTyped(typed, from)) {
    target = TargetOf(*found);
    return true;
  }
  return items_.Resolve(typed, from, target);
}

}  // namespace view
