// html/page_skeleton.h - what every page of the site has around its text: the head, the
// skip link, the breadcrumb, the previous/up/next links and the search box.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace html {

/// The site's own files, at its root.
inline constexpr char kIndexPage[] = "index.html";
inline constexpr char kStyleSheet[] = "style.css";
inline constexpr char kSearchPage[] = "search.html";
inline constexpr char kSearchScript[] = "search.js";
inline constexpr char kSearchIndex[] = "search-index.js";

/// What a page shows for a text the guide leaves empty.
inline constexpr char kUntitled[] = "(untitled)";
inline constexpr char kUntitledGuide[] = "(untitled guide)";

/// The table of entries with their keys (`AH=3Dh`) that an interrupt's index and the list
/// of what a reference may mean show: a row is <tr><td>KEY</td><td>TITLE</td></tr>.
inline constexpr char kKeyTableStart[] =
    "<table class=\"keys\">\n"
    "<thead><tr><th scope=\"col\">Key</th><th scope=\"col\">Entry</th></tr></thead>\n"
    "<tbody>\n";
inline constexpr char kKeyTableEnd[] = "</tbody>\n</table>\n";

/// A link to another file of the site: its path from the site root, with any "#fragment",
/// and its text (code page 437).
struct SiteLink {
  std::string path;
  std::string text;
  bool empty() const { return path.empty(); }
};

struct PageFrame {
  std::string path;                  // the page's own, from the site root
  std::string title;                 // code page 437
  std::vector<SiteLink> crumbs;      // from the index page down, the page itself not among them
  SiteLink up, previous, next;       // each may be empty
  std::vector<std::string> scripts;  // site paths, loaded at the end of the body
};

/// Appends the page up to and including its <h1>, inside <main>.
void AppendPageStart(std::string& out, const PageFrame& frame);
/// Appends the rest: </main>, the scripts and the closing tags.
void AppendPageEnd(std::string& out, const PageFrame& frame);

/// An <a href> from the page at `from` to `link`, its text escaped.
void AppendLink(std::string& out, std::string_view from, const SiteLink& link);
/// The same for an href already relative to the page.
void AppendHrefLink(std::string& out, std::string_view href, std::string_view text);

}  // namespace html
