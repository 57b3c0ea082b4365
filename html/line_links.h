// html/line_links.h - what a guide's own text says beyond its see-alsos: the Interrupt
// List's "(see #01402)" references and "(Table 01402)" anchors, the other entries a
// reference may mean, and the keys its lists show before their entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "guide/layout.h"

namespace html {

/// A reference in a displayed line: bytes [begin, end) lead to the record at `target`,
/// at the anchor `fragment` there when it is not empty. When it may mean `others` more
/// entries besides, they are listed on the page of the record `others_target`, or on the
/// site's page `others_path` (from the site root).
struct TextReference {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::uint32_t target = 0;
  std::string fragment;
  std::size_t others = 0;
  std::uint32_t others_target = guide::layout::kNoOffset;
  std::string others_path;
};

class LineLinks {
 public:
  virtual ~LineLinks() = default;
  /// For line `line` of the long entry at `offset`, whose displayed bytes are `shown`: the
  /// references in it, in order, and the anchor the line is (empty for none).
  virtual void Find(std::uint32_t offset, std::size_t line, std::string_view shown,
                    std::vector<TextReference>& references, std::string& anchor) = 0;
  /// The key (`AH=3Dh`, may be empty) and title of the entry whose page is the record at
  /// `offset`, as a keyed list's row shows it; false for a record that is no entry.
  virtual bool ItemOf(std::uint32_t offset, std::string& key, std::string& title) const = 0;
};

}  // namespace html
