// html/html_edition.cc - the site, written in one pass over the guide once it is planned.
//
// Four reads of the guide: the map (fixed parts only), the list index (the lists, and the
// long entries of the Interrupt List's), the plan (every record once, for names, titles
// and neighbours), and the pages, each written as its record is read. What stays in
// memory is the map, the list index, the plan's names and titles, and one record.
#include "html/html_edition.h"

#include <optional>

#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "html/entry_page.h"
#include "html/index_page.h"
#include "html/list_site.h"
#include "html/search_page.h"
#include "html/since_pages.h"
#include "html/site_files.h"
#include "html/site_plan.h"
#include "html/style_sheet.h"
#include "html/text_index.h"
#include "list/list_index.h"
#include "list/release_marks.h"

namespace html {

std::string WriteWebEdition(const std::string& guide_path, const std::string& directory, OldSite old_site,
                            const std::string& since_path) {
  guide::GuideReader reader(guide_path);
  const guide::GuideMap map(reader);
  // The Interrupt List's guide names its pages, and links its references, through its
  // index; any other guide's index is empty.
  const list::ListIndex list_index(reader, map);
  std::optional<ListSite> list;
  if (!list_index.empty()) list.emplace(list_index);
  ListSite* list_site = list ? &*list : nullptr;
  const SitePlan plan(reader, map, list_site);
  // What is new since an older release is known before a page is written.
  std::optional<list::ReleaseMarks> marks;
  std::optional<SincePages> since;
  if (!since_path.empty()) {
    marks.emplace(since_path, guide_path, map, list_index);
    since.emplace(*marks);
  }

  SiteFiles files(directory, old_site);
  for (const std::string& made : plan.directories()) files.MakeDirectory(made);
  EntryPages pages(reader, plan, map, reader.header().title, list_site);
  if (since) pages.MarkChanges(*since);
  TextIndex text_index(files);
  pages.IndexLinesInto(&text_index);
  guide::Record record;
  std::string damage, first_damage = map.first_damage();
  for (std::uint32_t page = 0; page < map.records().size(); ++page) {
    // A record shown on another's page is written with it.
    if (plan.pages()[page].host != kNoPage) continue;
    const bool read = reader.ReadAt(map.records()[page].offset, record, damage);
    if (!read && first_damage.empty()) first_damage = damage;
    files.Open(plan.pages()[page].path);
    pages.Write(files, page, read ? &record : nullptr, damage);
    files.Close();
    text_index.WriteReady(files);
  }
  if (first_damage.empty()) first_damage = pages.damage();
  if (list_site != nullptr) list_site->WriteChoosers(files, plan, pages);
  if (since) since->Write(files, plan, reader.header().title);
  WriteIndexPage(files, reader.header(), map, plan, first_damage, since ? since->Title() : std::string());
  files.Open(kStyleSheet);
  files.text() += kStyleSheetText;
  files.Close();
  WriteSearchPage(files, reader.header());
  text_index.Finish(files);
  WriteSearchIndex(files, plan, map, list_site, text_index);
  files.Commit();
  return first_damage;
}

}  // namespace html
