// html/search_page.h - search.html and search-index.js, the search that needs no server.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "guide/guide_reader.h"
#include "html/site_files.h"
#include "html/site_plan.h"
#include "html/text_index.h"

namespace html {

/// An entry's key as the search matches it: `INT 21/AH=E2h/SF=0Ah` is {"21", {{"AH",
/// "E2"}, {"SF", "0A"}}}, wildcard digits as `X`.
struct SearchKey {
  std::string reference;  // as the entry's title begins: `INT 21/AH=3Dh`
  std::string interrupt;
  std::vector<std::pair<std::string, std::string>> registers;
};

/// What the search knows of a guide beyond its pages' titles and text: the Interrupt
/// List's keys and tables.
class SearchKeys {
 public:
  virtual ~SearchKeys() = default;
  /// The key of the entry whose page is the record at `offset`; false for any other
  /// record (a later part of an entry has none of its own).
  virtual bool KeyOf(std::uint32_t offset, SearchKey& key) const = 0;
  /// Calls `table(number, offset, anchor)` for every table the guide holds, in order.
  virtual void ForEachTable(
      const std::function<void(const std::string&, std::uint32_t, const std::string&)>& table) const = 0;
};

/// Writes search.html and search.js.
void WriteSearchPage(SiteFiles& files, const guide::GuideHeader& header);

/// Writes search-index.js: every page's path and title (an entry's key given apart, and
/// the title after it), the tables of `keys` (may be null), and the shards of `text`.
/// Every page and table is there, so that keys and titles are found without a shard.
void WriteSearchIndex(SiteFiles& files, const SitePlan& plan, const guide::GuideMap& map,
                      const SearchKeys* keys, const TextIndex& text);

}  // namespace html
