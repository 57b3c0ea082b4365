// html/list_site.h - what the Interrupt List's index adds to its site: pages named by
// their registers (int/21/3D.html), titles with the registers in them (which the search
// reads its keys from), its references as links, and its tables as anchors and for the
// search.
#pragma once

#include <cstdint>
#include <string>

#include "list/list_index.h"
#include "html/line_links.h"
#include "html/search_page.h"
#include "html/site_plan.h"

namespace html {

class ListSite final : public EntryNaming, public LineLinks, public SearchKeys {
 public:
  /// `index` must not be empty, and outlives this.
  explicit ListSite(const list::ListIndex& index) : index_(index) {}

  std::string TopDirectory() const override;
  bool Name(std::uint32_t offset, std::string& directory, std::string& stem,
            std::string& title) const override;
  void Find(std::uint32_t offset, std::size_t line, std::string_view shown,
            std::vector<TextReference>& references, std::string& anchor) const override;
  bool KeyOf(std::uint32_t offset, SearchKey& key) const override;
  void ForEachTable(
      const std::function<void(const std::string&, std::uint32_t, const std::string&)>& table) const override;

 private:
  const list::ListIndex& index_;
  mutable std::vector<list::ListLink> links_;  // reused from line to line
};

}  // namespace html
