// html/since_pages.h - what is new since an older release, as pages of the site: since.html
// lists the entries added, changed and removed, and a page per changed or removed entry
// keeps its text as the old release had it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "html/site_files.h"
#include "html/site_plan.h"
#include "list/release_marks.h"

namespace html {

inline constexpr char kSincePage[] = "since.html";

class SincePages {
 public:
  /// Names the old texts' pages of `marks`, which must outlive this.
  explicit SincePages(const list::ReleaseMarks& marks);

  const list::ReleaseMarks& marks() const { return marks_; }
  /// "New since OLD", code page 437.
  std::string Title() const;
  /// The path from the site root of the old text of the entry whose new record is
  /// `record`; empty when it has none (not changed).
  std::string OldTextOf(std::uint32_t record) const;

  /// Writes since.html and the old texts' pages (in their own directory, made here); the
  /// old release is read through a reader of its own, one record at a time.
  void Write(SiteFiles& files, const SitePlan& plan, const std::string& guide_title) const;

 private:
  const list::ReleaseMarks& marks_;
  std::vector<std::string> old_paths_;                          // by entry of marks_.entries(); empty: none
  std::vector<std::pair<std::uint32_t, std::size_t>> changed_;  // (new record, entry), sorted
};

}  // namespace html
