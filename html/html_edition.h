// html/html_edition.h - `loomwright-ng html GUIDE DIR`: a guide as a static web site.
#pragma once

#include <string>

#include "html/site_files.h"

namespace html {

/// Writes the web edition of the guide at `guide_path` into `directory`, a new directory
/// or an empty one (or as `old_site` allows): index.html, a page per list and long entry,
/// style.css, search.html, search.js, search-index.js and the marker kSiteMarker. The site
/// is written beside `directory` and renamed into place once complete; a failure ends with
/// guide::Fail() and leaves `directory` as it was. Returns the first damage met in the
/// guide (empty for none): a damaged guide's site holds what could be read, and its index
/// page names the damage. The same guide gives the same bytes.
/// With `since_path`, an older release of the guide, the site also marks what is new since
/// it, as the diff verb finds it: since.html lists it, linked from index.html, and the
/// pages of added and changed entries carry a badge and their changed lines a mark.
std::string WriteWebEdition(const std::string& guide_path, const std::string& directory,
                            OldSite old_site = OldSite::kRefused, const std::string& since_path = {});

}  // namespace html
