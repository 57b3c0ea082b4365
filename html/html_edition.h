// html/html_edition.h - `loomwright-ng html GUIDE DIR`: a guide as a static web site.
#pragma once

#include <string>

namespace html {

/// Writes the web edition of the guide at `guide_path` into `directory`, a new directory
/// or an empty one: index.html, a page per list and long entry, style.css, search.html,
/// search.js and search-index.js. A failure ends with guide::Fail() and leaves nothing of
/// the site, nor the directory when it was made here. The same guide gives the same bytes.
void WriteWebEdition(const std::string& guide_path, const std::string& directory);

}  // namespace html
