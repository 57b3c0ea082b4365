// html/index_page.cc - the site's front page.
#include "html/index_page.h"

#include "guide/text_rules.h"
#include "html/escape.h"
#include "html/page_skeleton.h"
#include "html/since_pages.h"
#include "html/text_render.h"

namespace html {

namespace {

// Builds the front page by appending to one text buffer: the damage note and the link to what is
// new, if there are any, then a section per menu, the pages outside the menus, and the credits.
// WriteIndexPage opens the file and keeps one reference to its text, which the helpers fill in
// page order. The text is spilled after each menu, so a guide with many menus need not be held
// whole.
void AppendMenu(std::string& out, std::size_t index, const guide::MappedMenu& menu, const SitePlan& plan) {
  out += "<section id=\"";
  out += plan.menus()[index].anchor;
  out += "\">\n<h2>";
  const std::string title = PlainTitleText(menu.title);
  // A menu without a title is numbered from one: index 0 shows as "Menu 1".
  AppendEscaped(out, title.empty() ? "Menu " + std::to_string(index + 1) : title);
  out += "</h2>\n";
  if (menu.targets.empty()) {
    out += "<p class=\"note\">This menu holds no prompts.</p>\n</section>\n";
    return;
  }
  out += "<ul class=\"prompts\">\n";
  for (std::size_t prompt = 0; prompt < menu.targets.size(); ++prompt) {
    // There may be fewer prompts than targets: with three targets and two prompts, the third entry
    // gets empty text instead of a read past the end.
    const std::string text =
        prompt < menu.prompts.size() ? PlainTitleText(menu.prompts[prompt]) : std::string();
    const std::uint32_t page = plan.PageAt(menu.targets[prompt]);
    out += "<li>";
    // A target that leads to no page stays in the list as plain text, so the menu keeps its
    // entries without a dead link.
    if (page == kNoPage) {
      AppendEscaped(out, text.empty() ? std::string(kUntitled) : text);
    } else {
      AppendLink(out, kIndexPage, {plan.Location(page), text});
    }
    out += "</li>\n";
  }
  out += "</ul>\n</section>\n";
}

void AppendOtherPages(std::string& out, const SitePlan& plan, bool has_menus) {
  bool any = false;
  for (const PagePlan& page : plan.pages()) {
    // Records hosted on another's page are left out, since they have no page of their own to link
    // to.
    if (!page.outside_menus || page.host != kNoPage) continue;
    // The heading waits for the first match, so a guide whose pages are all in menus gets no empty
    // section.
    if (!any) {
      out += "<section id=\"other\">\n<h2>";
      out += has_menus ? "Pages no menu leads to" : "Contents";
      out += "</h2>\n<ul class=\"prompts\">\n";
      any = true;
    }
    out += "<li>";
    AppendLink(out, kIndexPage, {page.path, page.title});
    out += "</li>\n";
  }
  if (any) out += "</ul>\n</section>\n";
}

void AppendCredits(std::string& out, const guide::GuideHeader& header) {
  // Counts down past trailing blank lines only; blank lines further up stay. Five lines with the
  // last two blank give 3, and all blank gives 0, which leaves the section out.
  std::size_t lines = header.credits.size();
  while (lines > 0 && guide::IsBlankLine(header.credits[lines - 1])) --lines;
  if (lines == 0) return;
  out += "<section id=\"credits\">\n<h2>Credits</h2>\n<pre class=\"credits\">\n";
  for (std::size_t line = 0; line < lines; ++line) {
    // The break goes before each line but the first, so no empty line trails inside the pre
    // element.
    if (line > 0) out += '\n';
    // Credit lines are kept as written, TABs and all.
    AppendStoredLine(out, guide::ExpandTabs(header.credits[line]));
  }
  out += "</pre>\n</section>\n";
}

}  // namespace

void WriteIndexPage(SiteFiles& files, const guide::GuideHeader& header, const guide::GuideMap& map,
                    const SitePlan& plan, const std::string& damage, const std::string& since) {
  files.Open(kIndexPage);
  std::string& out = files.text();
  PageFrame frame;
  frame.path = kIndexPage;
  frame.title = GuideTitle(header.title);
  AppendPageStart(out, frame);
  if (!damage.empty()) {
    out += "<p class=\"note\">This guide is damaged (";
    AppendEscaped(out, damage);
    out += "); its pages hold what could be read.</p>\n";
  }
  if (!since.empty()) {
    out += "<p class=\"change\">";
    AppendLink(out, kIndexPage, {kSincePage, since});
    out += "</p>\n";
  }
  for (std::size_t menu = 0; menu < map.menus().size(); ++menu) {
    AppendMenu(out, menu, map.menus()[menu], plan);
    files.Spill();
  }
  AppendOtherPages(out, plan, !map.menus().empty());
  AppendCredits(out, header);
  AppendPageEnd(out, frame);
  files.Close();
}

}  // namespace html
