// view/list_links.h - the Interrupt List's own references as links: the items of SeeAlso:
// lines and #NNNNN tables, as the list index resolves them, with the entries' keyed
// titles, the section lists' keys and the parts of long entries.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "list/list_index.h"
#include "view/links.h"

namespace view {

/// Links through the list index, built when first needed (or by Prepare()). In a guide
/// that is not the list the index is empty and no text is a link; a typed reference the
/// index cannot read still finds a list item, as in any guide.
class ListLinks : public ReferenceLinks {
 public:
  ListLinks(guide::GuideReader& reader, const guide::GuideMap& map)
      : reader_(reader), map_(map), items_(reader, map) {}

  /// The index, built on the first call.
  const list::ListIndex& index();
  bool built() const { return index_.has_value(); }
  void LinksIn(const guide::Record& entry, std::vector<TextLink>& links) override;
  bool Resolve(std::string_view typed, std::uint32_t from, LinkTarget& target) override;
  std::vector<Choice> Choices(std::string_view typed, std::uint32_t from) override;
  std::string Heading(std::uint32_t record) override;
  std::string ItemKey(std::uint32_t list, std::size_t item) override;
  std::vector<std::uint32_t> PartsOf(std::uint32_t record) override;
  void Prepare() override { index(); }

 private:
  guide::GuideReader& reader_;
  const guide::GuideMap& map_;
  std::optional<list::ListIndex> index_;
  ItemLinks items_;
  std::string displayed_;
  std::vector<list::ListLink> found_;
};

}  // namespace view
