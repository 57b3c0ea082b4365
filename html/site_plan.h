// html/site_plan.h - every page of the site before one is written: its file name, its
// title and its neighbours, worked out from the guide's menus, lists and fixed fields.
//
// Names come from the text that leads to a record, breadth first from the menus in order
// (a prompt, then the items of the lists it reaches; a record's own item, the one its
// parent line names, before any other), so they stay the same when the guide is rebuilt
// from unchanged sources, whatever its offsets. Each menu has a
// directory of its own; records no menu reaches go into one named after the guide. A
// guide's own naming may show a record on another's page instead (a long entry's later
// parts on its first's): links to it lead to that page, at an anchor, and Previous and
// Next pass over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "guide/entry_fields.h"
#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "html/page_names.h"

namespace html {

inline constexpr std::uint32_t kNoPage = 0xFFFFFFFF;

/// What a guide's own naming says of one record, beyond the texts that lead to it.
struct NamedRecord {
  std::string directory;  // under EntryNaming::TopDirectory(), "a/b"
  std::string stem;
  std::string title;  // code page 437; empty for the text's
  // A record shown on another record's page, at `anchor` there (a long entry's later
  // part, a list's continuation), the `order`th of those shown there; kNoOffset: a page
  // of its own.
  std::uint32_t host = guide::layout::kNoOffset;
  std::string anchor;
  std::uint32_t order = 0;
  std::string row;     // the id of its row in the list above it; empty: the item's place
  bool keyed = false;  // a list whose rows show their entries' keys (LineLinks::ItemOf)
  // Neighbours that replace the guide's own and the siblings' (kNoOffset: none).
  bool chained = false;
  std::uint32_t previous = guide::layout::kNoOffset;
  std::uint32_t next = guide::layout::kNoOffset;
};

/// What a guide may say about its own entries beyond the texts that lead to them (the
/// Interrupt List's index names its entries by their registers, and shows a long entry's
/// parts on one page).
class EntryNaming {
 public:
  virtual ~EntryNaming() = default;
  /// The directory at the site's root under which Name() puts its pages, kept from the
  /// menus' directories.
  virtual std::string TopDirectory() const = 0;
  /// What to make of the record at `offset`; false to leave it all to the texts.
  virtual bool Name(std::uint32_t offset, NamedRecord& named) const = 0;
};

/// One record's page. Indices are into GuideMap::records().
struct PagePlan {
  std::string path;   // from the site root: "Expert-Guide/Welcome-To-EG.html"
  std::string title;  // code page 437, blanks collapsed
  guide::RecordType type = guide::RecordType::kShortEntry;
  std::uint32_t parent = kNoPage;  // the list above, from the record's fields
  std::uint16_t parent_line = guide::layout::kNoIndex;
  bool parent_line_links_here = false;  // that item of the parent leads to this page
  std::uint32_t previous = kNoPage;
  std::uint32_t next = kNoPage;
  std::uint16_t menu = guide::layout::kNoIndex;  // the home prompt, when it names a real one
  std::uint16_t prompt = guide::layout::kNoIndex;
  bool outside_menus = false;  // no menu leads here, nor to a list above it
  // A record shown on the page `host` (whose path this takes) at `anchor`, or kNoPage.
  std::uint32_t host = kNoPage;
  std::string anchor;
  std::uint32_t next_shown = kNoPage;  // on a host: the next record its page shows, in order
  std::string row;                     // its row's id in the list above it, when named
  bool keyed = false;                  // a list whose rows show keys
};

struct MenuPlan {
  std::string anchor;  // its id on the index page: "menu-1"
};

class SitePlan {
 public:
  /// Reads every list once through `reader` (in file order), the fixed part of every long
  /// entry, and those records that no text names a second time for their own text.
  SitePlan(guide::GuideReader& reader, const guide::GuideMap& map, const EntryNaming* naming);

  const std::vector<PagePlan>& pages() const { return pages_; }
  const std::vector<MenuPlan>& menus() const { return menus_; }
  /// Every directory the pages need, each after the one that holds it.
  const std::vector<std::string>& directories() const { return directories_; }
  /// The page a stored offset leads to, or kNoPage.
  std::uint32_t PageAt(std::uint32_t offset) const;
  /// The page whose file shows `page`: its host, or itself.
  std::uint32_t Shown(std::uint32_t page) const {
    return pages_[page].host == kNoPage ? page : pages_[page].host;
  }
  /// Where a link to `page` leads, from the site root: its path, and "#anchor" when it is
  /// shown on another record's page.
  std::string Location(std::uint32_t page) const;
  /// The place of the file that shows `page` among the site's pages with files of their
  /// own, in order: how the search index names a page.
  std::uint32_t Row(std::uint32_t page) const { return rows_[Shown(page)]; }

 private:
  struct Item {
    std::uint32_t target = kNoPage;
    std::string text;  // its title, should it be the first to lead there
  };
  struct Lead {
    const std::string* directory = nullptr;  // one of menu_directories_, or other_directory_
    std::string text;
  };

  void ReadRecords(guide::GuideReader& reader);
  /// Takes `text` (leaving it empty) only when `page` is reached here first.
  void LeadTo(std::uint32_t page, const std::string& directory, std::string& text);
  void WalkFrom(std::size_t first, bool own_only);
  const std::string& OtherDirectory();
  std::string OwnTitle(guide::GuideReader& reader, std::uint32_t page);
  void ChainNeighbours(const std::vector<bool>& chained);
  void ClaimNames(guide::GuideReader& reader, const EntryNaming* naming, std::vector<bool>& chained);
  std::uint32_t Beyond(std::uint32_t page, std::uint32_t PagePlan::*step, std::uint32_t most) const;

  const guide::GuideMap& map_;
  std::vector<PagePlan> pages_;
  std::vector<std::uint32_t> rows_;  // by page: its place among those with files, or kNoPage
  std::vector<MenuPlan> menus_;
  std::vector<std::string> menu_directories_;
  std::string guide_title_;
  std::string other_directory_;  // claimed when a page first needs it
  NameSpace top_names_;
  std::vector<std::string> directories_;
  // Only while planning: the lists' items, the text that first leads to each page, and
  // the order in which pages were reached.
  std::vector<std::vector<Item>> items_;
  std::vector<Lead> leads_;
  std::vector<bool> reached_;
  std::vector<std::uint32_t> order_;
};

/// A stored string's displayed bytes as a one-line title: blank runs collapsed to one
/// blank, none at either end, at most kLongestTitle bytes.
std::string TitleText(std::string_view stored);
/// The same for a string held as it stands (menu prompts, see-also names): 0xFF is a blank.
std::string PlainTitleText(std::string_view text);
/// The guide's title from its header, as pages show it.
std::string GuideTitle(std::string_view header_title);

inline constexpr std::size_t kLongestTitle = 160;

}  // namespace html
