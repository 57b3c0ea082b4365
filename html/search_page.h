// html/search_page.h - search.html and search-index.js, the search that needs no server.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "guide/guide_reader.h"
#include "html/site_files.h"
#include "html/site_plan.h"

namespace html {

/// What the search knows beyond the pages' titles, which hold the Interrupt List's
/// register keys themselves: the list's tables.
class SearchTables {
 public:
  virtual ~SearchTables() = default;
  /// Calls `table(number, offset, anchor)` for every table the guide holds, in order.
  virtual void ForEachTable(
      const std::function<void(const std::string&, std::uint32_t, const std::string&)>& table) const = 0;
};

/// Writes search.html and search.js.
void WriteSearchPage(SiteFiles& files, const guide::GuideHeader& header);

/// Writes search-index.js: every page's path and title, and the tables of `tables` (may
/// be null).
void WriteSearchIndex(SiteFiles& files, const SitePlan& plan, const SearchTables* tables);

}  // namespace html
