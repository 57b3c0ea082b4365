// html/entry_page.h - the page of one record: a list, a long entry, or a menu that stands
// among the entries, with the records shown on its page after it (a long entry's later
// parts, a list's continuations).
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "guide/guide_reader.h"
#include "html/line_links.h"
#include "html/page_skeleton.h"
#include "html/since_pages.h"
#include "html/site_files.h"
#include "html/site_plan.h"
#include "html/text_index.h"
#include "html/text_render.h"

namespace html {

class EntryPages {
 public:
  /// `line_links` may be null: then only lists, menus and see-alsos link. The records a
  /// page shows after its own are read through `reader`.
  EntryPages(guide::GuideReader& reader, const SitePlan& plan, const guide::GuideMap& map,
             std::string guide_title, LineLinks* line_links);

  /// Writes the page of `page` into the file open in `files`. `record` is the record as
  /// read, or null with `damage` saying why it cannot be.
  void Write(SiteFiles& files, std::uint32_t page, const guide::Record* record, const std::string& damage);

  /// Hands the long entries' lines to `lines` as they are written, each anchored as it says.
  void IndexLinesInto(SearchLines* lines) { search_lines_ = lines; }

  /// The frame of a page: its title, breadcrumb and neighbours.
  PageFrame FrameOf(std::uint32_t page) const;

  /// Marks what is new since an older release: a badge on added and changed entries, in
  /// their pages and index rows, and their changed lines. `since` must outlive this.
  void MarkChanges(const SincePages& since) { since_ = &since; }

  /// The first damage met reading the records shown on pages after their own; empty when none.
  const std::string& damage() const { return damage_; }

  /// A link from the page of `from` to `target`, at `fragment` there (empty: wherever
  /// `target` is shown): just "#fragment" within one page.
  std::string HrefTo(std::uint32_t from, std::uint32_t target, const std::string& fragment = {}) const;

 private:
  /// A link to the page that shows `page`, at its top, with that page's title.
  SiteLink LinkTo(std::uint32_t page) const;
  SiteLink MenuLink(std::uint16_t menu) const;
  /// The id of `item`'s row on the page of the list `list`.
  std::string RowAnchor(std::uint32_t list, std::size_t item, std::uint32_t target) const;
  /// The record of `shown` (`page` itself, or one its page shows after it); null, with
  /// `damage` set, when it cannot be read. `own` (may be null) is `page`'s.
  const guide::Record* ReadShown(std::uint32_t page, std::uint32_t shown, const guide::Record* own,
                                 std::string& damage);
  static void AppendDamage(std::string& out, std::string_view what, const std::string& damage,
                           const std::string& anchor);
  void AppendList(SiteFiles& files, std::uint32_t page, const guide::Record& record);
  // These two take a null `record` (with `damage`) for one that cannot be read, and go on
  // with the records shown after it.
  void AppendKeyedList(SiteFiles& files, std::uint32_t page, const guide::Record* record,
                       const std::string& damage);
  void AppendLongEntry(SiteFiles& files, std::uint32_t page, const guide::Record* record,
                       const std::string& damage);
  void AppendEntryLine(SiteFiles& files, std::uint32_t page, const guide::Record& record, std::size_t line);
  void AppendMenu(SiteFiles& files, std::uint32_t page, const guide::Record& record);
  void AppendChange(std::string& out, std::uint32_t page) const;
  list::EntryStatus StatusOf(std::uint32_t page) const;

  guide::GuideReader& reader_;
  const SitePlan& plan_;
  const guide::GuideMap& map_;
  std::string guide_title_;
  LineLinks* line_links_;
  const SincePages* since_ = nullptr;
  SearchLines* search_lines_ = nullptr;
  // Reused from line to line, and from record to record on one page.
  guide::Record shown_record_;
  ShownLine shown_line_;
  std::vector<TextReference> references_;
  std::vector<LineLink> links_;
  std::string anchor_, key_, title_;
  std::set<std::string> anchors_;  // the ids of lines the page holds so far
  std::string damage_;
};

}  // namespace html
