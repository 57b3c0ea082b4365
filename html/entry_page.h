// html/entry_page.h - the page of one record: a list, a long entry, or a menu that stands
// among the entries.
#pragma once

#include <cstdint>
#include <string>

#include "guide/guide_reader.h"
#include "html/line_links.h"
#include "html/page_skeleton.h"
#include "html/site_files.h"
#include "html/site_plan.h"
#include "html/text_index.h"
#include "html/text_render.h"

namespace html {

class EntryPages {
 public:
  /// `line_links` may be null: then only lists, menus and see-alsos link.
  EntryPages(const SitePlan& plan, const guide::GuideMap& map, std::string guide_title,
             const LineLinks* line_links);

  /// Writes the page of `page` into the file open in `files`. `record` is the record as
  /// read, or null with `damage` saying why it cannot be.
  void Write(SiteFiles& files, std::uint32_t page, const guide::Record* record, const std::string& damage);

  /// Hands the long entries' lines to `lines` as they are written, each anchored as it says.
  void IndexLinesInto(SearchLines* lines) { search_lines_ = lines; }

  /// The frame of a page: its title, breadcrumb and neighbours.
  PageFrame FrameOf(std::uint32_t page) const;

 private:
  SiteLink LinkTo(std::uint32_t page) const;
  SiteLink MenuLink(std::uint16_t menu) const;
  void AppendList(SiteFiles& files, const PagePlan& plan, const guide::Record& record);
  void AppendLongEntry(SiteFiles& files, std::uint32_t page, const guide::Record& record);
  void AppendMenu(SiteFiles& files, const PagePlan& plan, const guide::Record& record);

  const SitePlan& plan_;
  const guide::GuideMap& map_;
  std::string guide_title_;
  const LineLinks* line_links_;
  SearchLines* search_lines_ = nullptr;
  // Reused from line to line.
  ShownLine shown_line_;
  std::vector<TextReference> references_;
  std::vector<LineLink> links_;
  std::string anchor_;
};

}  // namespace html
