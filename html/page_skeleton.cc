// html/page_skeleton.cc - the page around the text, as constants and a few joins.
#include "html/page_skeleton.h"

#include "html/escape.h"
#include "html/page_names.h"

namespace html {

namespace {

// Builds the HTML around a page's text by appending to the caller's string. AppendPageStart leaves
// the main element open, the caller adds the body, and AppendPageEnd closes it, so both calls need
// the same frame. Frame paths count from the site root and are made relative to the page's own
// path, which lets the site work from any directory or from disk.
constexpr char kHeadStart[] =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<meta charset=\"utf-8\">\n"
    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
    "<meta name=\"color-scheme\" content=\"light dark\">\n"
    "<title>";
constexpr char kBodyStart[] =
    "</head>\n"
    "<body>\n"
    "<a class=\"skip\" href=\"#main\">Skip to the text</a>\n"
    "<header>\n";
// Split where the path to the search page goes, since that depends on the page's depth. Submitting
// adds the words as `q`, which the search script reads from the address.
constexpr char kSearchBoxStart[] = "<form class=\"find\" role=\"search\" action=\"";
constexpr char kSearchBoxEnd[] =
    "\" method=\"get\"><input name=\"q\" type=\"search\" aria-label=\"Search the guide\" "
    "placeholder=\"Search\"></form>\n";
// Closes the header that kBodyStart opens; the id is where the skip link leads.
constexpr char kMainStart[] = "</header>\n<main id=\"main\">\n<h1>";

// From int/21/3D.html to int/21/index.html the shared directories drop out, leaving `index.html`.
void AppendHref(std::string& out, std::string_view from, std::string_view to) {
  out += "href=\"";
  AppendEscaped(out, HrefBetween(from, to));
  out += '"';
}

// An empty link writes nothing, so callers need no test. `relation` goes out unescaped and must be
// a plain literal.
void AppendRelation(std::string& out, std::string_view from, std::string_view relation,
                    const SiteLink& link) {
  if (link.empty()) return;
  out += "<link rel=\"";
  out += relation;
  out += "\" ";
  AppendHref(out, from, link.path);
  out += ">\n";
}

// The visible word is fixed; the target's own title goes into the tooltip.
void AppendPagerLink(std::string& out, std::string_view from, std::string_view relation,
                     std::string_view word, const SiteLink& link) {
  if (link.empty()) return;
  out += "<a rel=\"";
  out += relation;
  out += "\" ";
  AppendHref(out, from, link.path);
  out += " title=\"";
  AppendEscaped(out, link.text);
  out += "\">";
  out += word;
  out += "</a>\n";
}

}  // namespace

void AppendLink(std::string& out, std::string_view from, const SiteLink& link) {
  AppendHrefLink(out, HrefBetween(from, link.path), link.text);
}

// `href` is escaped here, so pass it raw.
void AppendHrefLink(std::string& out, std::string_view href, std::string_view text) {
  out += "<a href=\"";
  AppendEscaped(out, href);
  out += "\">";
  // A link whose own text is empty still needs something to click.
  AppendEscaped(out, text.empty() ? std::string_view(kUntitled) : text);
  out += "</a>";
}

void AppendPageStart(std::string& out, const PageFrame& frame) {
  out += kHeadStart;
  AppendEscaped(out, frame.title);
  out += "</title>\n<link rel=\"stylesheet\" ";
  AppendHref(out, frame.path, kStyleSheet);
  out += ">\n";
  // These must precede kBodyStart, which closes the head.
  AppendRelation(out, frame.path, "up", frame.up);
  AppendRelation(out, frame.path, "prev", frame.previous);
  AppendRelation(out, frame.path, "next", frame.next);
  out += kBodyStart;
  if (!frame.crumbs.empty()) {
    out += "<nav class=\"crumbs\" aria-label=\"Breadcrumb\"><ol>\n";
    for (const SiteLink& crumb : frame.crumbs) {
      out += "<li>";
      AppendLink(out, frame.path, crumb);
      out += "</li>\n";
    }
    out += "</ol></nav>\n";
  }
  // Without this test a page with no neighbours would get an empty navigation landmark.
  if (!frame.up.empty() || !frame.previous.empty() || !frame.next.empty()) {
    out += "<nav class=\"pager\" aria-label=\"Pages\">\n";
    AppendPagerLink(out, frame.path, "prev", "Previous", frame.previous);
    AppendPagerLink(out, frame.path, "up", "Up", frame.up);
    AppendPagerLink(out, frame.path, "next", "Next", frame.next);
    out += "</nav>\n";
  }
  // The search page brings its own form, so a second box would be redundant there.
  if (frame.path != kSearchPage) {
    out += kSearchBoxStart;
    AppendEscaped(out, HrefBetween(frame.path, kSearchPage));
    out += kSearchBoxEnd;
  }
  out += kMainStart;
  AppendEscaped(out, frame.title);
  out += "</h1>\n";
}

void AppendPageEnd(std::string& out, const PageFrame& frame) {
  out += "</main>\n";
  // Plain scripts run in the order written, so a script that supplies data must be listed before
  // the one that reads it, as search-index.js is before search.js.
  for (const std::string& script : frame.scripts) {
    out += "<script ";
    out += "src=\"";
    AppendEscaped(out, HrefBetween(frame.path, script));
    out += "\"></script>\n";
  }
  out += "</body>\n</html>\n";
}

}  // namespace html
