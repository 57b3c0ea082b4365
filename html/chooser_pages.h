// html/chooser_pages.h - the pages that list every entry an ambiguous reference of the
// Interrupt List may mean, one page per key, each claimed when a page first links to it
// and written once the pages are.
//
// A page is named after the key (`int/2F/matches/4A10-BX0000.html`, with the quoted product
// after it: `0E-Novell.html`; `t01402.html` for a table), numbered on as NameSpace numbers
// where two keys give one name, in the order the pages that link to them are written: so
// the names stay the same when the guide is rebuilt from unchanged sources.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "html/entry_page.h"
#include "html/page_names.h"
#include "html/site_files.h"
#include "html/site_plan.h"
#include "list/list_index.h"

namespace html {

class ChooserPages {
 public:
  /// `index` outlives this. The pages go into TOP/21/matches/, ...
  ChooserPages(const list::ListIndex& index, std::string top_directory)
      : index_(index), top_directory_(std::move(top_directory)) {}

  /// The path (from the site root) of the page that lists the entries `reference` may
  /// mean in `interrupt`.
  std::string ForEntries(const list::ListReference& reference, std::uint8_t interrupt);
  /// The same for table `number`, under `interrupt`'s, and how many entries hold it: its
  /// page is written only when that is more than one.
  std::string ForTable(std::uint32_t number, std::uint8_t interrupt, std::size_t& holders);

  /// Writes every page claimed so far; each names the index page `up` of its interrupt
  /// (kNoPage: none) as the page above it.
  void Write(SiteFiles& files, const SitePlan& plan, const EntryPages& pages,
             const std::vector<std::uint32_t>& up) const;

  /// The directory under an interrupt's that holds its choosers.
  static constexpr char kDirectory[] = "matches";

 private:
  struct Chooser {
    std::string path;
    std::uint8_t interrupt = 0;
    list::ListRegisters registers;
    std::string vendor;  // as first met
    bool table = false;
    std::uint32_t number = 0;
    std::size_t holders = 0;
  };

  // A new chooser for `key`, its path its directory until NameIn() names it; null when the
  // key has one.
  Chooser* Claim(const std::string& key, std::uint8_t interrupt);
  void NameIn(Chooser& chooser, const std::string& stem);
  void WritePage(SiteFiles& files, const SitePlan& plan, const EntryPages& pages, const Chooser& chooser,
                 std::uint32_t up) const;

  const list::ListIndex& index_;
  std::string top_directory_;
  std::string key_;  // reused from reference to reference
  std::unordered_map<std::string, std::uint32_t> by_key_;
  std::vector<Chooser> choosers_;           // in the order claimed
  std::map<std::string, NameSpace> names_;  // by directory
};

}  // namespace html
