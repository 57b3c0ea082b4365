// view/links.h - where the links of an entry's text come from. The guide's own items,
// see-alsos and menu prompts are the viewer's; references written in the text need an
// index of the guide, which this seam hands in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "guide/layout.h"

namespace view {

/// Where a link leads: a record, and its line to show first (for a list, the item under
/// the cursor).
struct LinkTarget {
  std::uint32_t offset = guide::layout::kNoOffset;
  std::size_t line = 0;
  std::size_t others = 0;  // further records the reference names as well
};

/// A reference in an entry's text: the columns [begin, end) of a displayed line.
struct TextLink {
  std::size_t line = 0;
  std::size_t begin = 0;
  std::size_t end = 0;
  LinkTarget target;
};

/// The links in the text of entries, and where a reference typed by the reader leads.
class ReferenceLinks {
 public:
  virtual ~ReferenceLinks() = default;
  /// Appends the links in the lines of the long entry `entry`, in reading order.
  virtual void LinksIn(const guide::Record& entry, std::vector<TextLink>& links) = 0;
  /// Where `typed` leads, read as a reference written in the entry at `from`.
  virtual bool Resolve(std::string_view typed, std::uint32_t from, LinkTarget& target) = 0;
};

/// What every guide has without an index: no links in the text, and a typed reference
/// that leads where the first list item it finds leads, found as see-alsos find items.
class ItemLinks : public ReferenceLinks {
 public:
  ItemLinks(guide::GuideReader& reader, const guide::GuideMap& map) : reader_(reader), map_(map) {}
  void LinksIn(const guide::Record&, std::vector<TextLink>&) override {}
  bool Resolve(std::string_view typed, std::uint32_t from, LinkTarget& target) override;

 private:
  guide::GuideReader& reader_;
  const guide::GuideMap& map_;
  guide::Record list_;
};

}  // namespace view
