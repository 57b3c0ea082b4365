// html/list_site.h - what the Interrupt List's index adds to its site: pages named by
// their registers (int/21/3D.html), titles with the registers in them (which the search
// reads its keys from), one page per entry however many parts the guide holds it in, one
// index per interrupt with each entry's key, its references as links (with the other
// entries they may mean), and its tables as anchors and for the search.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "html/chooser_pages.h"
#include "html/entry_page.h"
#include "html/line_links.h"
#include "html/search_page.h"
#include "html/site_plan.h"
#include "list/list_index.h"

namespace html {

class ListSite final : public EntryNaming, public LineLinks, public SearchKeys {
 public:
  /// `index` must not be empty, and outlives this.
  explicit ListSite(const list::ListIndex& index);

  std::string TopDirectory() const override;
  bool Name(std::uint32_t offset, NamedRecord& named) const override;
  void Find(std::uint32_t offset, std::size_t line, std::string_view shown,
            std::vector<TextReference>& references, std::string& anchor) override;
  bool ItemOf(std::uint32_t offset, std::string& key, std::string& title) const override;
  bool KeyOf(std::uint32_t offset, SearchKey& key) const override;
  void ForEachTable(
      const std::function<void(const std::string&, std::uint32_t, const std::string&)>& table) const override;

  /// Writes the pages that list the entries an ambiguous reference may mean: those that
  /// the pages written so far link to.
  void WriteChoosers(SiteFiles& files, const SitePlan& plan, const EntryPages& pages) const;

 private:
  std::string RowOf(std::size_t entry) const;

  const list::ListIndex& index_;
  std::vector<std::uint32_t> first_sections_;  // by interrupt: its first section list, or kNoOffset
  // By entry: the entries before and after it in its interrupt, in guide order.
  std::vector<std::uint32_t> previous_, next_;
  ChooserPages choosers_;
  std::vector<list::ListLink> links_;  // reused from line to line
};

}  // namespace html
