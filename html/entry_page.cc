// html/entry_page.cc - one record's page.
#include "html/entry_page.h"

#include <algorithm>
#include <set>

#include "guide/display_text.h"
#include "html/escape.h"
#include "html/search_words.h"
#include "html/text_render.h"

namespace html {

namespace {

constexpr char kItemAnchorPrefix[] = "i";
constexpr char kEmptyText[] = "<p class=\"note\">This entry holds no text.</p>\n";
// An item with nothing to show still needs something to click.
constexpr char kBlankItem[] = " ";
// Ancestors shown in a breadcrumb: deeper than any guide nests, and an end to a crafted
// parent chain that loops.
constexpr std::size_t kDeepestCrumbs = 16;

std::string ItemAnchor(std::size_t item) { return kItemAnchorPrefix + std::to_string(item); }

}  // namespace

EntryPages::EntryPages(const SitePlan& plan, const guide::GuideMap& map, std::string guide_title,
                       const LineLinks* line_links)
    : plan_(plan), map_(map), guide_title_(std::move(guide_title)), line_links_(line_links) {}

SiteLink EntryPages::LinkTo(std::uint32_t page) const {
  const PagePlan& target = plan_.pages()[page];
  return {target.path, target.title};
}

SiteLink EntryPages::MenuLink(std::uint16_t menu) const {
  return {std::string(kIndexPage) + '#' + plan_.menus()[menu].anchor,
          PlainTitleText(map_.menus()[menu].title)};
}

PageFrame EntryPages::FrameOf(std::uint32_t page) const {
  const PagePlan& plan = plan_.pages()[page];
  PageFrame frame;
  frame.path = plan.path;
  frame.title = plan.title;
  frame.crumbs.push_back({kIndexPage, GuideTitle(guide_title_)});
  if (plan.menu != guide::layout::kNoIndex) frame.crumbs.push_back(MenuLink(plan.menu));
  std::vector<std::uint32_t> ancestors;
  for (std::uint32_t above = plan.parent;
       above != kNoPage && above != page && ancestors.size() < kDeepestCrumbs;
       above = plan_.pages()[above].parent) {
    if (std::find(ancestors.begin(), ancestors.end(), above) != ancestors.end()) break;
    ancestors.push_back(above);
  }
  for (auto above = ancestors.rbegin(); above != ancestors.rend(); ++above) {
    // A menu whose prompt leads to a list of the menu's own title is shown once, as the list.
    SiteLink crumb = LinkTo(*above);
    if (above == ancestors.rbegin() && plan.menu != guide::layout::kNoIndex &&
        frame.crumbs.back().text == crumb.text)
      frame.crumbs.pop_back();
    frame.crumbs.push_back(std::move(crumb));
  }
  if (plan.parent != kNoPage && plan.parent != page) {
    frame.up = LinkTo(plan.parent);
    if (plan.parent_line_links_here) frame.up.path += '#' + ItemAnchor(plan.parent_line);
  } else if (plan.menu != guide::layout::kNoIndex) {
    frame.up = MenuLink(plan.menu);
  } else {
    frame.up = frame.crumbs.front();
  }
  if (plan.previous != kNoPage) frame.previous = LinkTo(plan.previous);
  if (plan.next != kNoPage) frame.next = LinkTo(plan.next);
  return frame;
}

void EntryPages::Write(SiteFiles& files, std::uint32_t page, const guide::Record* record,
                       const std::string& damage) {
  const PagePlan& plan = plan_.pages()[page];
  const PageFrame frame = FrameOf(page);
  std::string& out = files.text();
  AppendPageStart(out, frame);
  if (record == nullptr) {
    out += "<p class=\"note\">This record cannot be read: ";
    AppendEscaped(out, damage);
    out += "</p>\n";
  } else if (record->type == guide::RecordType::kShortEntry) {
    AppendList(files, plan, *record);
  } else if (record->type == guide::RecordType::kLongEntry) {
    AppendLongEntry(files, page, *record);
  } else {
    AppendMenu(files, plan, *record);
  }
  AppendPageEnd(files.text(), frame);
}

void EntryPages::AppendList(SiteFiles& files, const PagePlan& plan, const guide::Record& record) {
  std::string& out = files.text();
  if (record.items.empty()) {
    out += kEmptyText;
    return;
  }
  // A parser drops the line end that follows <pre>, so each one gets a line end of its own
  // and an empty first line survives.
  out += "<pre class=\"list\">\n";
  for (std::size_t item = 0; item < record.items.size(); ++item) {
    if (item > 0) out += '\n';
    const guide::ListItem& listed = record.items[item];
    const std::uint32_t target = plan_.PageAt(listed.target);
    links_.clear();
    shown_line_.Read(listed.text);
    if (target != kNoPage && shown_line_.text.empty()) shown_line_.Read(kBlankItem);
    if (target != kNoPage)
      links_.push_back(
          {0, shown_line_.text.size(), HrefBetween(plan.path, plan_.pages()[target].path), ItemAnchor(item)});
    AppendShownLine(out, shown_line_, links_);
    files.Spill();
  }
  out += "</pre>\n";
}

void EntryPages::AppendLongEntry(SiteFiles& files, std::uint32_t page, const guide::Record& record) {
  const PagePlan& plan = plan_.pages()[page];
  std::string& out = files.text();
  if (record.lines.empty()) {
    out += kEmptyText;
  } else {
    out += "<pre class=\"entry\">\n";
    std::set<std::string> anchors;
    for (std::size_t line = 0; line < record.lines.size(); ++line) {
      if (line > 0) out += '\n';
      shown_line_.Read(record.lines[line]);
      links_.clear();
      anchor_.clear();
      if (line_links_ != nullptr) {
        references_.clear();
        line_links_->Find(static_cast<std::uint32_t>(record.offset), line, shown_line_.text, references_,
                          anchor_);
        for (const TextReference& reference : references_) {
          const std::uint32_t target = plan_.PageAt(reference.target);
          if (target == kNoPage) continue;
          // A table of the page itself is a fragment alone.
          std::string href = target == page && !reference.fragment.empty()
                                 ? std::string()
                                 : HrefBetween(plan.path, plan_.pages()[target].path);
          if (!reference.fragment.empty()) href += '#' + reference.fragment;
          links_.push_back({reference.begin, reference.end, std::move(href), {}});
        }
      }
      const std::size_t number = search_lines_ == nullptr ? 0 : search_lines_->Line(page, shown_line_.text);
      if (number != 0) out += "<span id=\"" + LineAnchor(number) + "\">";
      const bool anchored = !anchor_.empty() && anchors.insert(anchor_).second;
      if (anchored) {
        out += "<span id=\"";
        AppendEscaped(out, anchor_);
        out += "\">";
      }
      AppendShownLine(out, shown_line_, links_);
      if (anchored) out += "</span>";
      if (number != 0) out += "</span>";
      files.Spill();
    }
    out += "</pre>\n";
  }
  if (record.see_alsos.empty()) return;
  out += "<nav class=\"see-also\" aria-labelledby=\"see-also\">\n<h2 id=\"see-also\">See also</h2>\n<ul>\n";
  for (const guide::SeeAlso& see_also : record.see_alsos) {
    out += "<li>";
    const std::uint32_t target = plan_.PageAt(see_also.target);
    const SiteLink link{target == kNoPage ? std::string() : plan_.pages()[target].path, see_also.name};
    if (link.empty()) {
      AppendEscaped(out,
                    see_also.name.empty() ? std::string_view(kUntitled) : std::string_view(see_also.name));
    } else {
      AppendLink(out, plan.path, link);
    }
    out += "</li>\n";
  }
  out += "</ul>\n</nav>\n";
}

void EntryPages::AppendMenu(SiteFiles& files, const PagePlan& plan, const guide::Record& record) {
  std::string& out = files.text();
  if (record.prompts.empty()) {
    out += kEmptyText;
    return;
  }
  out += "<ul class=\"prompts\">\n";
  for (std::size_t prompt = 0; prompt < record.prompts.size(); ++prompt) {
    out += "<li>";
    const std::uint32_t target = plan_.PageAt(record.prompt_targets[prompt]);
    const std::string text = PlainTitleText(record.prompts[prompt]);
    if (target == kNoPage) {
      AppendEscaped(out, text.empty() ? std::string(kUntitled) : text);
    } else {
      AppendLink(out, plan.path, {plan_.pages()[target].path, text});
    }
    out += "</li>\n";
  }
  out += "</ul>\n";
}

}  // namespace html
