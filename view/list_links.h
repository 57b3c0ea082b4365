// view/list_links.h - the Interrupt List's own references as links: the items of SeeAlso:
// lines and #NNNNN tables, as the list index resolves them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "list/list_index.h"
#include "view/links.h"

namespace view {

/// Links through the list index, built when the guide opens. In a guide that is not the
/// list the index is empty and no text is a link; a typed reference the index cannot read
/// still finds a list item, as in any guide.
class ListLinks : public ReferenceLinks {
 public:
  ListLinks(guide::GuideReader& reader, const guide::GuideMap& map)
      : index_(reader, map), items_(reader, map) {}

  const list::ListIndex& index() const { return index_; }
  void LinksIn(const guide::Record& entry, std::vector<TextLink>& links) override;
  bool Resolve(std::string_view typed, std::uint32_t from, LinkTarget& target) override;

 private:
  list::ListIndex index_;
  ItemLinks items_;
  std::string displayed_;
  std::vector<list::ListLink> found_;
};

}  // namespace view
