// html/search_page.h - search.html and search-index.js, the search that needs no server.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "guide/guide_reader.h"
#include "html/site_files.h"
#include "html/site_plan.h"

namespace html {

/// What the search knows beyond the titles: the Interrupt List's register keys and tables.
class SearchKeys {
 public:
  virtual ~SearchKeys() = default;
  /// The key of the record at `offset`, "21 AH=3D AL=01" (interrupt, then each register and
  /// its value, in hex without the "h"), or empty.
  virtual std::string KeyOf(std::uint32_t offset) const = 0;
  /// Calls `table(number, offset, anchor)` for every table the guide holds, in order.
  virtual void ForEachTable(
      const std::function<void(const std::string&, std::uint32_t, const std::string&)>& table) const = 0;
};

/// Writes search.html and search.js.
void WriteSearchPage(SiteFiles& files, const guide::GuideHeader& header);

/// Writes search-index.js: every page's path and title, and what `keys` (may be null) adds.
void WriteSearchIndex(SiteFiles& files, const guide::GuideMap& map, const SitePlan& plan,
                      const SearchKeys* keys);

}  // namespace html
