// html/site_plan.cc - names, titles and neighbours of every page.
#include "html/site_plan.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "guide/display_text.h"
#include "html/page_skeleton.h"

namespace html {

namespace {

// Fallback stem of the directory for records that no menu reaches, used when the guide's own title
// is blank.
constexpr char kOtherDirectory[] = "pages";
// Followed by the menu's number counted from 1: a blank third menu title gives the directory stem
// "menu-3". The menu's anchor on the index page is made the same way, title or not.
constexpr char kMenuDirectoryPrefix[] = "menu-";
constexpr char kTitleCut[] = "...";

bool IsTitleBlank(char byte) {
  // Where char is signed, bytes from 0x80 up would be negative and pass as blanks without this
  // cast.
  const auto code = static_cast<unsigned char>(byte);
  return code <= ' ' || code == guide::layout::kBlankRunMarker;
}

// Blanks collapsed and trimmed, cut to the longest title.
std::string Collapsed(std::string_view shown) {
  std::string title;
  bool blank = false;
  for (const char byte : shown) {
    if (IsTitleBlank(byte)) {
      // A blank is only noted here and written before the next visible byte, so none can end the
      // title; while the title is empty it is not even noted. "  A \t B " becomes "A B".
      blank = !title.empty();
      continue;
    }
    if (blank) title += ' ';
    blank = false;
    title += byte;
    // A noted blank and its byte go in together, so the size may step from 159 to 161: the test is
    // >=, not ==. The title is then cut to 157 bytes and the three dots bring it to 160. One of
    // exactly 160 bytes is cut as well.
    if (title.size() >= kLongestTitle) {
      title.resize(kLongestTitle - (sizeof kTitleCut - 1));
      title += kTitleCut;
      break;
    }
  }
  return title;
}

bool IsLongEntry(const PagePlan& page) { return page.type == guide::RecordType::kLongEntry; }

}  // namespace

std::string TitleText(std::string_view stored) { return Collapsed(guide::DisplayedText(stored)); }

std::string PlainTitleText(std::string_view text) { return Collapsed(text); }

std::string GuideTitle(std::string_view header_title) {
  std::string title = PlainTitleText(header_title);
  return title.empty() ? std::string(kUntitledGuide) : title;
}

// The passes build on each other: ReadRecords fills the links and items, the walks settle which
// text and directory lead to each page, ClaimNames turns those into paths and decides which
// records are shown on a host's page, and ChainNeighbours needs those hosts to link the pages.
SitePlan::SitePlan(guide::GuideReader& reader, const guide::GuideMap& map, const EntryNaming* naming)
    : map_(map), guide_title_(reader.header().title) {
  const std::size_t count = map.records().size();
  pages_.resize(count);
  items_.resize(count);
  leads_.resize(count);
  reached_.assign(count, false);
  ReadRecords(reader);

  // Reserved before a menu claims its name, so that a menu with the same title does not take the
  // naming's directory.
  if (naming != nullptr) top_names_.Reserve(naming->TopDirectory());
  for (std::size_t menu = 0; menu < map.menus().size(); ++menu) {
    const std::string title = PlainTitleText(map.menus()[menu].title);
    const std::string stem =
        title.empty() ? kMenuDirectoryPrefix + std::to_string(menu + 1) : SafeStem(title);
    // LeadTo() keeps pointers to these strings, so the vector must be complete before the first
    // walk: growing it later would leave them dangling.
    menu_directories_.push_back(top_names_.Claim(stem));
    menus_.push_back({kMenuDirectoryPrefix + std::to_string(menu + 1)});
  }
  // A record is named by its own item, the one its parent line names, before any other
  // item or prompt that leads there too.
  for (const bool own_only : {true, false}) {
    for (std::size_t menu = 0; menu < map.menus().size(); ++menu) {
      const guide::MappedMenu& mapped = map.menus()[menu];
      for (std::size_t prompt = 0; prompt < mapped.targets.size(); ++prompt) {
        const std::uint32_t page = PageAt(mapped.targets[prompt]);
        // In the first pass a record that has a parent list waits for its own item there; the
        // second pass lets this prompt name it if that item was not reached.
        if (own_only && page != kNoPage && pages_[page].parent != kNoPage) continue;
        std::string text =
            prompt < mapped.prompts.size() ? PlainTitleText(mapped.prompts[prompt]) : std::string();
        LeadTo(page, menu_directories_[menu], text);
      }
    }
    // The second walk starts at 0 again, since pages reached in the first may have items that were
    // passed over then. LeadTo() ignores those already reached.
    WalkFrom(0, own_only);
  }
  // What no menu reaches is named from its own text, and leads on from there.
  for (std::uint32_t page = 0; page < count; ++page) {
    if (reached_[page]) continue;
    const PagePlan& plan = pages_[page];
    // LeadTo() is about to append this page at that index, so both walks start with it and leave
    // the earlier pages alone.
    const std::size_t first = order_.size();
    pages_[page].outside_menus = true;
    std::string no_text;
    LeadTo(page, plan.menu != guide::layout::kNoIndex ? menu_directories_[plan.menu] : OtherDirectory(),
           no_text);
    WalkFrom(first, true);
    WalkFrom(first, false);
  }
  std::vector<bool> chained(count, false);
  // Hosts are settled here, so this comes before the chaining and the row numbers, which both
  // leave out records shown on another page.
  ClaimNames(reader, naming, chained);
  ChainNeighbours(chained);
  rows_.assign(count, kNoPage);
  std::uint32_t rows = 0;
  for (std::uint32_t page = 0; page < count; ++page)
    if (pages_[page].host == kNoPage) rows_[page] = rows++;
  // Planning tables, emptied once the plan stands; the public methods use none of them.
  items_ = {};
  leads_ = {};
  reached_ = {};
  order_ = {};
}

std::uint32_t SitePlan::PageAt(std::uint32_t offset) const {
  const std::size_t found = map_.Find(offset);
  return found == guide::GuideMap::kNotFound ? kNoPage : static_cast<std::uint32_t>(found);
}

void SitePlan::ReadRecords(guide::GuideReader& reader) {
  guide::Record record;
  std::string damage;
  const auto& menus = map_.menus();
  for (std::size_t page = 0; page < pages_.size(); ++page) {
    PagePlan& plan = pages_[page];
    const std::uint32_t offset = map_.records()[page].offset;
    plan.type = map_.records()[page].type;
    // Only lists and menus lead on; of a long entry the fixed part says all the plan needs.
    guide::EntryFields fields;
    bool read = false;
    // A list that cannot be read whole still gets its fixed fields from the second call, but no
    // items. When that fails too, the page keeps its defaults and has no parent, menu or
    // neighbours.
    if (plan.type != guide::RecordType::kLongEntry && reader.ReadAt(offset, record, damage)) {
      fields = record;
      read = true;
    } else if (!reader.ReadFieldsAt(offset, fields, damage)) {
      continue;
    }
    if (plan.type == guide::RecordType::kMenu) continue;  // a menu among the entries has no links
    const guide::EntryLinks& links = fields.links;
    plan.parent = PageAt(links.parent);
    plan.parent_line = links.parent_line;
    if (IsLongEntry(plan)) {
      plan.previous = PageAt(links.previous);
      plan.next = PageAt(links.next);
    }
    // Both indices come from the guide, so they are checked together here; later code indexes
    // menu_directories_ with plan.menu and tests only for kNoIndex.
    if (links.menu < menus.size() && links.prompt < menus[links.menu].prompts.size()) {
      plan.menu = links.menu;
      plan.prompt = links.prompt;
    }
    // `record` is reused from page to page: for a long entry it still holds what an earlier page
    // read.
    if (!read) continue;
    // An item's index must stay its line in the list, because parent_line is compared with it.
    // Items that lead nowhere are therefore kept, with kNoPage as target.
    std::vector<Item>& items = items_[page];
    for (const guide::ListItem& item : record.items)
      items.push_back({PageAt(item.target), TitleText(item.text)});
    for (std::size_t prompt = 0; prompt < record.prompt_targets.size(); ++prompt)
      items.push_back({PageAt(record.prompt_targets[prompt]), PlainTitleText(record.prompts[prompt])});
  }
}

// The first lead wins: later ones return before touching the page's directory or their own text.
// `directory` is kept by address, so it must be a string that outlives the walks.
void SitePlan::LeadTo(std::uint32_t page, const std::string& directory, std::string& text) {
  if (page == kNoPage || reached_[page]) return;
  reached_[page] = true;
  leads_[page] = {&directory, std::move(text)};
  order_.push_back(page);
}

// order_ serves as the queue: LeadTo() appends to it while this loop runs, which makes the walk
// breadth first and calls for an index, as an iterator would not survive the growth. A page is
// queued once, so lists that lead to each other end too.
void SitePlan::WalkFrom(std::size_t first, bool own_only) {
  for (std::size_t at = first; at < order_.size(); ++at) {
    const std::uint32_t page = order_[at];
    std::vector<Item>& items = items_[page];
    for (std::size_t item = 0; item < items.size(); ++item) {
      const std::uint32_t target = items[item].target;
      // An item is a record's own when both the parent and the line stored in the record point
      // back to it.
      if (own_only && target != kNoPage &&
          (pages_[target].parent != page || pages_[target].parent_line != item))
        continue;
      // The target inherits the directory of the page that leads to it, so whatever is first
      // reached through a menu stays in that menu's directory.
      LeadTo(target, *leads_[page].directory, items[item].text);
    }
  }
}

// Claimed at the first call, so a guide whose records are all reached from menus gets no such
// directory. It shares top_names_ with the menus, whose names were claimed before.
const std::string& SitePlan::OtherDirectory() {
  if (other_directory_.empty()) {
    const std::string title = PlainTitleText(guide_title_);
    other_directory_ = top_names_.Claim(title.empty() ? std::string(kOtherDirectory) : SafeStem(title));
  }
  return other_directory_;
}

// Reads the record again, so ClaimNames() turns to it last. The first item or line with a title
// that is not blank serves; an unreadable record gives an empty title.
std::string SitePlan::OwnTitle(guide::GuideReader& reader, std::uint32_t page) {
  guide::Record record;
  std::string damage;
  if (!reader.ReadAt(map_.records()[page].offset, record, damage)) return {};
  if (record.type == guide::RecordType::kMenu) return PlainTitleText(record.menu_title);
  for (const guide::ListItem& item : record.items)
    if (std::string title = TitleText(item.text); !title.empty()) return title;
  for (const std::string& line : record.lines)
    if (std::string title = TitleText(line); !title.empty()) return title;
  return {};
}

void SitePlan::ClaimNames(guide::GuideReader& reader, const EntryNaming* naming, std::vector<bool>& chained) {
  std::map<std::string, NameSpace> spaces;
  std::vector<std::string> made;
  auto claim = [&](PagePlan& plan, const std::string& directory, std::string_view stem) {
    // Stems are claimed per directory, so the same stem in two directories does not clash. An
    // empty directory puts the page at the site's root, with no slash before its name.
    auto [space, added] = spaces.try_emplace(directory);
    if (added) made.push_back(directory);
    plan.path = directory.empty() ? std::string() : directory + '/';
    plan.path += space->second.Claim(stem) + kPageExtension;
  };
  // Records shown on another record's page, as (host, order, page): they take the host's
  // path once every host has one.
  std::vector<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>> shown;
  for (const std::uint32_t page : order_) {
    PagePlan& plan = pages_[page];
    NamedRecord named;
    const bool by_naming = naming != nullptr && naming->Name(map_.records()[page].offset, named);
    plan.title = std::move(named.title);
    if (plan.title.empty()) plan.title = std::move(leads_[page].text);
    if (plan.title.empty()) plan.title = OwnTitle(reader, page);
    if (plan.title.empty()) plan.title = kUntitled;
    if (by_naming) {
      plan.row = std::move(named.row);
      plan.keyed = named.keyed;
      if (named.chained) {
        chained[page] = true;
        plan.previous = PageAt(named.previous);
        plan.next = PageAt(named.next);
      }
      const std::uint32_t host = PageAt(named.host);
      // A record that names itself as host, or a host that is not in the map, gets a page of its
      // own.
      if (host != kNoPage && host != page) {
        plan.host = host;
        plan.anchor = std::move(named.anchor);
        // The host may come later in order_ and have no path yet, so the record is set aside until
        // the loop is done.
        shown.emplace_back(host, named.order, page);
        continue;
      }
      claim(plan, named.directory, named.stem.empty() ? SafeStem(plan.title) : named.stem);
    } else {
      claim(plan, *leads_[page].directory, SafeStem(plan.title));
    }
  }
  // A page shows records of its own kind after it, and is shown on no other page: other
  // records get pages of their own.
  std::sort(shown.begin(), shown.end());
  std::uint32_t last_host = kNoPage, last = kNoPage;
  for (const auto& [host, order, page] : shown) {
    PagePlan& plan = pages_[page];
    // Hosts are only cleared in this loop, not set, so a host accepted here remains a page with a
    // path of its own. A refused record falls back to the directory of the text that led to it.
    if (pages_[host].host != kNoPage || pages_[host].type != plan.type) {
      plan.host = kNoPage;
      plan.anchor.clear();
      claim(plan, *leads_[page].directory, SafeStem(plan.title));
      continue;
    }
    plan.path = pages_[host].path;
    // The first record hangs from its host, the next from the one before: records 7 and 9 on host
    // 4 give 4 to 7 and 7 to 9. A refused record leaves `last` alone and so does not break the
    // chain.
    pages_[host != last_host ? host : last].next_shown = page;
    last_host = host;
    last = page;
  }
  // Each directory after the ones that hold it: "int" before "int/21".
  std::sort(made.begin(), made.end());
  for (const std::string& directory : made) {
    // Adds missing holders first: "int/21" alone yields "int", then "int/21". A holder sorts
    // before what it holds, so one that is itself in `made` is already listed and not added twice.
    for (std::size_t slash = directory.find('/'); slash != std::string::npos;
         slash = directory.find('/', slash + 1))
      if (std::find(directories_.begin(), directories_.end(), directory.substr(0, slash)) ==
          directories_.end())
        directories_.push_back(directory.substr(0, slash));
    if (!directory.empty()) directories_.push_back(directory);
  }
}

std::string SitePlan::Location(std::uint32_t page) const {
  const PagePlan& plan = pages_[page];
  return plan.anchor.empty() ? plan.path : plan.path + '#' + plan.anchor;
}

// The first page other than `page`'s own that `step` leads to from it, past the records
// its page shows (at most `most` of them, so a crafted chain that loops ends).
std::uint32_t SitePlan::Beyond(std::uint32_t page, std::uint32_t PagePlan::*step, std::uint32_t most) const {
  std::uint32_t at = pages_[page].*step;
  // Allows `most` + 1 looks: a host showing two records may pass both and still find the page
  // after them on the third.
  for (std::uint32_t passed = 0; at != kNoPage && passed <= most; ++passed) {
    if (Shown(at) != Shown(page)) return Shown(at);
    at = pages_[at].*step;
  }
  return kNoPage;
}

void SitePlan::ChainNeighbours(const std::vector<bool>& chained) {
  for (std::uint32_t page = 0; page < pages_.size(); ++page) {
    PagePlan& plan = pages_[page];
    if (plan.parent == kNoPage || plan.parent_line == guide::layout::kNoIndex) continue;
    const std::vector<Item>& siblings = items_[plan.parent];
    // The line comes from the guide and may lie past the list's end, or the parent may have no
    // items, hence the bound before the index.
    plan.parent_line_links_here =
        plan.parent_line < siblings.size() && siblings[plan.parent_line].target == page;
  }
  // Pages the guide chains nowhere (lists, entries alone in their object) are chained to
  // their siblings: the other items of their list, or the other prompts of their menu.
  // Records shown on another's page are none of them.
  constexpr std::uint64_t kMenuGroup = std::uint64_t{1} << 32;
  std::vector<std::tuple<std::uint64_t, std::uint32_t, std::uint32_t>> groups;
  for (std::uint32_t page = 0; page < pages_.size(); ++page) {
    const PagePlan& plan = pages_[page];
    // A page that the naming chained is left out even when it was given no neighbours: that is the
    // naming's answer, not a gap to fill.
    if (plan.previous != kNoPage || plan.next != kNoPage || chained[page] || plan.host != kNoPage) continue;
    if (plan.parent != kNoPage && plan.parent != page) {
      groups.emplace_back(plan.parent, plan.parent_line, page);
    } else if (plan.parent == kNoPage && plan.menu != guide::layout::kNoIndex) {
      // Parents are below 2^32, so menus sort after them and cannot share a group: list 2 has key
      // 2, menu 2 has 4294967298.
      groups.emplace_back(kMenuGroup + plan.menu, plan.prompt, page);
    }
  }
  std::sort(groups.begin(), groups.end());
  for (std::size_t at = 1; at < groups.size(); ++at) {
    if (std::get<0>(groups[at]) != std::get<0>(groups[at - 1])) continue;
    const std::uint32_t before = std::get<2>(groups[at - 1]), after = std::get<2>(groups[at]);
    pages_[before].next = after;
    pages_[after].previous = before;
  }
  // Neighbours are pages: a link to a record shown on another page leads there, and a
  // page's own records are passed over.
  std::vector<std::uint32_t> shown_count(pages_.size(), 0);
  for (const PagePlan& plan : pages_)
    if (plan.host != kNoPage) ++shown_count[plan.host];
  // Beyond() follows the links of other pages, so the results are collected apart and copied back
  // once every page is done; writing them in place would change chains still to be followed.
  std::vector<std::uint32_t> previous(pages_.size()), next(pages_.size());
  for (std::uint32_t page = 0; page < pages_.size(); ++page) {
    previous[page] = Beyond(page, &PagePlan::previous, shown_count[page]);
    next[page] = Beyond(page, &PagePlan::next, shown_count[page]);
  }
  for (std::uint32_t page = 0; page < pages_.size(); ++page) {
    pages_[page].previous = previous[page];
    pages_[page].next = next[page];
  }
}

}  // namespace html
