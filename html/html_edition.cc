// html/html_edition.cc - the site, written in one pass over the guide once it is planned.
//
// Three reads of the guide: the map (fixed parts only), the plan (every record once, for
// names, titles and neighbours), and the pages, each written as its record is read. What
// stays in memory is the map, the plan's names and titles, and one record.
#include "html/html_edition.h"

#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "html/entry_page.h"
#include "html/index_page.h"
#include "html/search_page.h"
#include "html/site_files.h"
#include "html/site_plan.h"
#include "html/style_sheet.h"

namespace html {

void WriteWebEdition(const std::string& guide_path, const std::string& directory) {
  guide::GuideReader reader(guide_path);
  const guide::GuideMap map(reader);
  const SitePlan plan(reader, map, nullptr);

  SiteFiles files(directory);
  for (const std::string& made : plan.directories()) files.MakeDirectory(made);
  EntryPages pages(plan, map, reader.header().title, nullptr);
  guide::Record record;
  std::string damage;
  for (std::uint32_t page = 0; page < map.records().size(); ++page) {
    const bool read = reader.ReadAt(map.records()[page].offset, record, damage);
    files.Open(plan.pages()[page].path);
    pages.Write(files, page, read ? &record : nullptr, damage);
    files.Close();
  }
  WriteIndexPage(files, reader.header(), map, plan);
  files.Open(kStyleSheet);
  files.text() += kStyleSheetText;
  files.Close();
  WriteSearchPage(files, reader.header());
  WriteSearchIndex(files, map, plan, nullptr);
  files.Keep();
}

}  // namespace html
