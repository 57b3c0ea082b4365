// view/links.h - what the viewer learns from an index of the guide beyond its records:
// links in the text, where a typed reference leads and what else it may mean, titles and
// keys to show, and entries held as several records. The guide's own items, see-alsos
// and menu prompts are the viewer's; this seam hands in the rest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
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

/// One of the places a reference may mean, as a chooser lists it.
struct Choice {
  LinkTarget target;
  std::string key;    // code page 437: `AH=3Dh`, or empty
  std::string title;  // code page 437
};

class ReferenceLinks {
 public:
  virtual ~ReferenceLinks() = default;
  /// Appends the links in the lines of the long entry `entry`, in reading order.
  virtual void LinksIn(const guide::Record& entry, std::vector<TextLink>& links) = 0;
  /// Where `typed` leads, read as a reference written in the entry at `from`.
  virtual bool Resolve(std::string_view typed, std::uint32_t from, LinkTarget& target) = 0;
  /// Every place `typed` (as Resolve reads it) may mean, the one it leads to first.
  virtual std::vector<Choice> Choices(std::string_view typed, std::uint32_t from) = 0;
  /// The title to show above the long entry `record`'s text; empty: the path's last part.
  virtual std::string Heading(std::uint32_t) { return {}; }
  /// The key to show before item `item` of the list `list`; empty for none. Never waits
  /// for an index that is not built yet.
  virtual std::string ItemKey(std::uint32_t, std::size_t) { return {}; }
  /// The long entry records that show as one entry with `record`, in order; empty when
  /// it stands alone.
  virtual std::vector<std::uint32_t> PartsOf(std::uint32_t) { return {}; }
  /// Builds now what is otherwise built when first asked (called after the first screen).
  virtual void Prepare() {}
};

/// What every guide has without an index: no links in the text, and a typed reference
/// that leads where the first list item it finds leads, found as see-alsos find items.
class ItemLinks : public ReferenceLinks {
 public:
  ItemLinks(guide::GuideReader& reader, const guide::GuideMap& map) : reader_(reader), map_(map) {}
  void LinksIn(const guide::Record&, std::vector<TextLink>&) override {}
  bool Resolve(std::string_view typed, std::uint32_t from, LinkTarget& target) override;
  std::vector<Choice> Choices(std::string_view typed, std::uint32_t from) override;

 private:
  guide::GuideReader& reader_;
  const guide::GuideMap& map_;
  guide::Record list_;
};

}  // namespace view
