// html/entry_page.cc - one record's page.
#include "html/entry_page.h"

#include <algorithm>

#include "guide/display_text.h"
#include "html/escape.h"
#include "html/search_words.h"
#include "html/text_render.h"
#include "textfile/number_text.h"

namespace html {

namespace {

constexpr char kItemAnchorPrefix[] = "i";
constexpr char kEmptyText[] = "<p class=\"note\">This entry holds no text.</p>\n";
constexpr char kUnreadableRecord[] = "This record cannot be read: ";
constexpr char kUnreadablePart[] = "This part cannot be read: ";
// An item with nothing to show still needs something to click.
constexpr char kBlankItem[] = " ";
// Ancestors shown in a breadcrumb: deeper than any guide nests, and an end to a crafted
// parent chain that loops.
constexpr std::size_t kDeepestCrumbs = 16;
// The small link after a reference that may mean more entries than the one it leads to.
constexpr char kMoreMark[] = "+";
constexpr char kOneMoreLabel[] = "other entry matches";
constexpr char kMoreLabel[] = "other entries match";
constexpr char kNewBadge[] = "<span class=\"badge new\">new</span>";
constexpr char kChangedBadge[] = "<span class=\"badge changed\">changed</span>";
constexpr char kChangedLineStart[] = "<span class=\"changed\">";

// Items count from 0, so the first one gets "i0".
std::string ItemAnchor(std::size_t item) { return kItemAnchorPrefix + std::to_string(item); }

}  // namespace

// `line_links` may be null: keyed lists are then written as plain lists, and the lines of entries
// get no reference links and no table anchors. A page's number in the plan is also its record's
// number in the map, and the methods below index both with it.
EntryPages::EntryPages(guide::GuideReader& reader, const SitePlan& plan, const guide::GuideMap& map,
                       std::string guide_title, LineLinks* line_links)
    : reader_(reader),
      plan_(plan),
      map_(map),
      guide_title_(std::move(guide_title)),
      line_links_(line_links) {}

// A record may be shown on another record's page; path and title are then those of the page that
// shows it, and no fragment leads to its place there.
SiteLink EntryPages::LinkTo(std::uint32_t page) const {
  const PagePlan& shown = plan_.pages()[plan_.Shown(page)];
  return {shown.path, shown.title};
}

SiteLink EntryPages::MenuLink(std::uint16_t menu) const {
  return {std::string(kIndexPage) + '#' + plan_.menus()[menu].anchor,
          PlainTitleText(map_.menus()[menu].title)};
}

// Both ends may be records shown on another's page, so it is the showing pages that are compared.
// A given `fragment` takes the place of the target's own anchor. With the anchor "p2", a target on
// the same page gives "#p2", and one elsewhere the relative path followed by "#p2". A target on
// the same page without an anchor gets the path alone.
std::string EntryPages::HrefTo(std::uint32_t from, std::uint32_t target, const std::string& fragment) const {
  const std::uint32_t shown = plan_.Shown(target);
  const std::string& anchor = fragment.empty() ? plan_.pages()[target].anchor : fragment;
  if (shown == plan_.Shown(from) && !anchor.empty()) return '#' + anchor;
  std::string href = HrefBetween(plan_.pages()[from].path, plan_.pages()[shown].path);
  if (!anchor.empty()) href += '#' + anchor;
  return href;
}

// Gives a row's id both where the row is written and where FrameOf() links up to it, so the two
// agree. A keyed list uses the name the plan gave the target only for the very row the target
// calls its parent line; other rows that lead to the same target fall back to their number, which
// keeps that id from appearing twice. Item 3 gives "i3", or "p2-i3" in a list whose anchor is
// "p2".
std::string EntryPages::RowAnchor(std::uint32_t list, std::size_t item, std::uint32_t target) const {
  const PagePlan& listed = plan_.pages()[list];
  if (listed.keyed && target != kNoPage) {
    const PagePlan& row = plan_.pages()[target];
    if (!row.row.empty() && row.parent == list && row.parent_line == item) return row.row;
  }
  // A list shown on another's page numbers its rows after its own anchor.
  return listed.anchor.empty() ? ItemAnchor(item) : listed.anchor + '-' + ItemAnchor(item);
}

// Crumbs run from the index page through the menu and the ancestors down to the nearest parent;
// the page itself is not among them. The upward link goes to the parent, else to the menu, else to
// the index page.
PageFrame EntryPages::FrameOf(std::uint32_t page) const {
  const PagePlan& plan = plan_.pages()[page];
  PageFrame frame;
  frame.path = plan.path;
  frame.title = plan.title;
  frame.crumbs.push_back({kIndexPage, GuideTitle(guide_title_)});
  if (plan.menu != guide::layout::kNoIndex) frame.crumbs.push_back(MenuLink(plan.menu));
  std::vector<std::uint32_t> ancestors;
  // Ancestors are collected nearest first and turned round below. The walk ends at a page without
  // a parent, on coming back to `page`, or at the depth limit.
  for (std::uint32_t above = plan.parent;
       above != kNoPage && above != page && ancestors.size() < kDeepestCrumbs;
       above = plan_.pages()[above].parent) {
    // Catches a loop that does not pass through `page`: with parents 5, 6, 5, ... the second 5
    // ends the walk, so neither is listed twice.
    if (std::find(ancestors.begin(), ancestors.end(), above) != ancestors.end()) break;
    ancestors.push_back(above);
  }
  for (auto above = ancestors.rbegin(); above != ancestors.rend(); ++above) {
    // A menu whose prompt leads to a list of the menu's own title is shown once, as the list.
    SiteLink crumb = LinkTo(*above);
    // Only the topmost ancestor is compared, since only then is the last crumb the menu's.
    if (above == ancestors.rbegin() && plan.menu != guide::layout::kNoIndex &&
        frame.crumbs.back().text == crumb.text)
      frame.crumbs.pop_back();
    frame.crumbs.push_back(std::move(crumb));
  }
  if (plan.parent != kNoPage && plan.parent != page) {
    frame.up = LinkTo(plan.parent);
    frame.up.path = plan_.Location(plan.parent);
    // Going up lands on the row that led here, not at the top of the list.
    if (plan.parent_line_links_here)
      frame.up.path = plan_.pages()[plan.parent].path + '#' + RowAnchor(plan.parent, plan.parent_line, page);
  } else if (plan.menu != guide::layout::kNoIndex) {
    frame.up = MenuLink(plan.menu);
  } else {
    // The first crumb is the index page, and the removal above can only take the menu's crumb, so
    // it is still there.
    frame.up = frame.crumbs.front();
  }
  if (plan.previous != kNoPage) frame.previous = LinkTo(plan.previous);
  if (plan.next != kNoPage) frame.next = LinkTo(plan.next);
  return frame;
}

// Appends a whole page to the text of `files`, without opening or closing the file itself.
// `record` is null when it could not be read, and `damage` then says why. The branches go by the
// planned type as long as the record may be null; record->type is read only after that case is
// dealt with.
void EntryPages::Write(SiteFiles& files, std::uint32_t page, const guide::Record* record,
                       const std::string& damage) {
  const PagePlan& plan = plan_.pages()[page];
  const PageFrame frame = FrameOf(page);
  std::string& out = files.text();
  AppendPageStart(out, frame);
  AppendChange(out, page);
  // The records shown after this one are shown even when this one cannot be read.
  const bool shows_more = plan.next_shown != kNoPage;
  if (record == nullptr && !shows_more) {
    AppendDamage(out, kUnreadableRecord, damage, {});
  } else if (plan.type == guide::RecordType::kShortEntry && plan.keyed && line_links_ != nullptr) {
    AppendKeyedList(files, page, record, damage);
  } else if (plan.type == guide::RecordType::kLongEntry) {
    AppendLongEntry(files, page, record, damage);
  } else if (record == nullptr) {
    AppendDamage(out, kUnreadableRecord, damage, {});
  } else if (record->type == guide::RecordType::kShortEntry) {
    AppendList(files, page, *record);
  } else {
    AppendMenu(files, page, *record);
  }
  AppendPageEnd(files.text(), frame);
}

// Answers kSame when no older release is set or there is no page, so callers need no check of
// their own.
list::EntryStatus EntryPages::StatusOf(std::uint32_t page) const {
  if (since_ == nullptr || page == kNoPage) return list::EntryStatus::kSame;
  return since_->marks().StatusOf(map_.records()[page].offset);
}

// Under the title of an entry that is new or changed since the older release: what it is,
// and where the old text stands.
void EntryPages::AppendChange(std::string& out, std::uint32_t page) const {
  const list::EntryStatus status = StatusOf(page);
  // Past this point since_ is set, because StatusOf() answers kSame without it.
  if (status == list::EntryStatus::kSame) return;
  out += "<p class=\"change\">";
  out += status == list::EntryStatus::kAdded ? kNewBadge : kChangedBadge;
  out += " since ";
  AppendHrefLink(out, HrefBetween(plan_.pages()[page].path, kSincePage), since_->marks().old_title());
  // Without an old text to show, the sentence ends after the older release's title.
  if (const std::string old = since_->OldTextOf(map_.records()[page].offset); !old.empty()) {
    out += "; the changed lines are marked, and the old text is ";
    AppendHrefLink(out, HrefBetween(plan_.pages()[page].path, old), "here");
  }
  out += ".</p>\n";
}

// `what` goes in as it is and must be ready markup; `damage` and `anchor` are escaped. The anchor
// lets links to an unreadable part still land on its note.
void EntryPages::AppendDamage(std::string& out, std::string_view what, const std::string& damage,
                              const std::string& anchor) {
  out += "<p class=\"note\"";
  if (!anchor.empty()) {
    out += " id=\"";
    AppendEscaped(out, anchor);
    out += '"';
  }
  out += '>';
  out += what;
  AppendEscaped(out, damage);
  out += "</p>\n";
}

// For the page's own record it returns `own`, which may be null, and leaves `damage` alone;
// callers therefore start `damage` from the page's own message. Any other record is read into
// shown_record_, so the pointer holds only until the next record is read.
const guide::Record* EntryPages::ReadShown(std::uint32_t page, std::uint32_t shown, const guide::Record* own,
                                           std::string& damage) {
  if (shown == page) return own;
  if (reader_.ReadAt(map_.records()[shown].offset, shown_record_, damage)) return &shown_record_;
  // Only the first failure met is kept here; later ones appear just in the page's text.
  if (damage_.empty()) damage_ = damage;
  return nullptr;
}

void EntryPages::AppendList(SiteFiles& files, std::uint32_t page, const guide::Record& record) {
  std::string& out = files.text();
  if (record.items.empty()) {
    out += kEmptyText;
    return;
  }
  // A parser drops the line end that follows <pre>, so each one gets a line end of its own
  // and an empty first line survives.
  out += "<pre class=\"list\">\n";
  for (std::size_t item = 0; item < record.items.size(); ++item) {
    // Line ends go between items and not after them, so the list does not end in an empty line.
    if (item > 0) out += '\n';
    const guide::ListItem& listed = record.items[item];
    const std::uint32_t target = plan_.PageAt(listed.target);
    links_.clear();
    shown_line_.Read(listed.text);
    if (target != kNoPage && shown_line_.text.empty()) shown_line_.Read(kBlankItem);
    // The link spans the whole displayed line and carries the row's id, which is why a blank item
    // was given one blank above.
    if (target != kNoPage)
      links_.push_back(
          {0, shown_line_.text.size(), HrefTo(page, target), RowAnchor(page, item, target), {}, {}, {}});
    AppendShownLine(out, shown_line_, links_);
    files.Spill();
  }
  out += "</pre>\n";
}

// The rows of a list whose items are the entries of the Interrupt List, and those of the
// lists its page shows after it: the key, then the title. An item of a later part of the
// entry before it adds no row, nor does the line that says the list goes on.
void EntryPages::AppendKeyedList(SiteFiles& files, std::uint32_t page, const guide::Record* record,
                                 const std::string& own_damage) {
  std::string& out = files.text();
  if (record != nullptr && record->items.empty() && plan_.pages()[page].next_shown == kNoPage) {
    out += kEmptyText;
    return;
  }
  out += kKeyTableStart;
  // The page that shows the last row's target, by which later parts of the same entry are
  // recognised.
  std::uint32_t last_row = kNoPage;
  // Follows the chain of lists shown on this page. Each list after the first gets a table body of
  // its own, with the list's anchor as its id, so links to that list land at its first row.
  for (std::uint32_t list = page; list != kNoPage; list = plan_.pages()[list].next_shown) {
    const PagePlan& listed = plan_.pages()[list];
    if (list != page) {
      out += "</tbody>\n<tbody id=\"";
      AppendEscaped(out, listed.anchor);
      out += "\">\n";
    }
    std::string damage = own_damage;
    const guide::Record* shown = ReadShown(page, list, record, damage);
    if (shown == nullptr) {
      out += "<tr><td></td><td class=\"note\">";
      out += kUnreadablePart;
      AppendEscaped(out, damage);
      out += "</td></tr>\n";
      continue;
    }
    for (std::size_t item = 0; item < shown->items.size(); ++item) {
      const std::uint32_t target = plan_.PageAt(shown->items[item].target);
      // Only a last item that leads nowhere, in a list that another one follows, counts as the
      // line that says the list goes on.
      if (target == kNoPage && item + 1 == shown->items.size() && listed.next_shown != kNoPage) continue;
      // If an item's target is shown on page 10 and the next item's target is a part hosted by
      // page 10, the second is skipped. A row without a target resets last_row, so a part that
      // follows such a row gets one of its own.
      if (target != kNoPage && plan_.pages()[target].host != kNoPage && plan_.Shown(target) == last_row)
        continue;
      last_row = target == kNoPage ? kNoPage : plan_.Shown(target);
      out += "<tr";
      if (target != kNoPage) {
        out += " id=\"";
        AppendEscaped(out, RowAnchor(list, item, target));
        out += '"';
      }
      out += "><td>";
      // ItemOf() is asked only when there is a target, and fills key_ and title_, which the two
      // cells then use. When it answers false, the key cell stays empty and the item's stored text
      // goes into the second cell.
      const bool entry =
          target != kNoPage && line_links_->ItemOf(map_.records()[target].offset, key_, title_);
      if (entry) AppendEscaped(out, key_);
      out += "</td><td>";
      if (entry) {
        AppendHrefLink(out, HrefTo(page, target), title_);
        if (const list::EntryStatus status = StatusOf(target); status != list::EntryStatus::kSame) {
          out += ' ';
          out += status == list::EntryStatus::kAdded ? kNewBadge : kChangedBadge;
        }
      } else {
        shown_line_.Read(shown->items[item].text);
        links_.clear();
        if (target != kNoPage) {
          if (shown_line_.text.empty()) shown_line_.Read(kBlankItem);
          // The link gets no id here, unlike in AppendList(), because the table row already
          // carries it.
          links_.push_back({0, shown_line_.text.size(), HrefTo(page, target), {}, {}, {}, {}});
        }
        AppendShownLine(out, shown_line_, links_);
      }
      out += "</td></tr>\n";
      files.Spill();
    }
  }
  out += kKeyTableEnd;
}

// Joins the record and the parts shown after it into as few <pre> blocks as possible; only an
// unreadable part breaks a block. The see-also names of all readable parts are gathered on the way
// and listed once at the end, in the order of the parts.
void EntryPages::AppendLongEntry(SiteFiles& files, std::uint32_t page, const guide::Record* record,
                                 const std::string& own_damage) {
  std::string& out = files.text();
  // Table anchors are unique within a page, so the set starts empty for each page and is kept
  // across its parts.
  anchors_.clear();
  std::vector<guide::SeeAlso> see_alsos;
  bool pre_open = false, any_shown = false;
  bool line_before = false;  // a line, or a part's anchor, is in the open <pre>
  for (std::uint32_t part = page; part != kNoPage; part = plan_.pages()[part].next_shown) {
    const std::string& anchor = plan_.pages()[part].anchor;
    std::string damage = own_damage;
    const guide::Record* shown = ReadShown(page, part, record, damage);
    if (shown == nullptr) {
      // The note is a paragraph, which cannot stand inside <pre>, so the block is closed first;
      // the next part with something to show opens a new one.
      if (pre_open) out += "</pre>\n";
      pre_open = false;
      any_shown = true;
      AppendDamage(out, part == page ? kUnreadableRecord : kUnreadablePart, damage, anchor);
      continue;
    }
    // Copied, because the next part's read reuses the record `shown` may point to.
    see_alsos.insert(see_alsos.end(), shown->see_alsos.begin(), shown->see_alsos.end());
    // A part without lines but with an anchor goes on, so that links to it still have a place to
    // land.
    if (shown->lines.empty() && anchor.empty()) continue;
    if (!pre_open) {
      // A parser drops the line end that follows <pre>.
      out += "<pre class=\"entry\">\n";
      pre_open = any_shown = true;
      line_before = false;
    }
    if (!anchor.empty()) {
      if (line_before) out += '\n';
      out += "<span id=\"";
      AppendEscaped(out, anchor);
      out += "\"></span>";
    }
    for (std::size_t line = 0; line < shown->lines.size(); ++line) {
      // A part's first line follows its anchor.
      if (line_before && (line > 0 || anchor.empty())) out += '\n';
      line_before = true;
      AppendEntryLine(files, page, *shown, line);
    }
    // Also set after a part that gave only an anchor, so the next part starts on a new line.
    line_before = true;
  }
  if (pre_open) out += "</pre>\n";
  if (!any_shown) out += kEmptyText;
  if (see_alsos.empty()) return;
  out += "<nav class=\"see-also\" aria-labelledby=\"see-also\">\n<h2 id=\"see-also\">See also</h2>\n<ul>\n";
  for (const guide::SeeAlso& see_also : see_alsos) {
    out += "<li>";
    const std::uint32_t target = plan_.PageAt(see_also.target);
    if (target == kNoPage) {
      AppendEscaped(out,
                    see_also.name.empty() ? std::string_view(kUntitled) : std::string_view(see_also.name));
    } else {
      AppendHrefLink(out, HrefTo(page, target), see_also.name);
    }
    out += "</li>\n";
  }
  out += "</ul>\n</nav>\n";
}

// The references found are positions in the displayed text, not in the stored line, so Find() and
// AppendShownLine() must be given the same shown_line_. Around the line go up to three spans, from
// the outside in: the search's line id, the table's anchor and the mark of a changed line.
void EntryPages::AppendEntryLine(SiteFiles& files, std::uint32_t page, const guide::Record& record,
                                 std::size_t line) {
  std::string& out = files.text();
  shown_line_.Read(record.lines[line]);
  links_.clear();
  anchor_.clear();
  if (line_links_ != nullptr) {
    // Emptied for each line, since Find() is handed the same containers every time.
    references_.clear();
    line_links_->Find(static_cast<std::uint32_t>(record.offset), line, shown_line_.text, references_,
                      anchor_);
    for (const TextReference& reference : references_) {
      const std::uint32_t target = plan_.PageAt(reference.target);
      // A reference whose target has no page stays plain text.
      if (target == kNoPage) continue;
      LineLink& link = links_.emplace_back();
      link.begin = reference.begin;
      link.end = reference.end;
      link.href = HrefTo(page, target, reference.fragment);
      if (reference.others == 0) continue;
      // The page that lists the matches comes first, then the page of the other target. With
      // neither, the main link stays, without the small one after it.
      if (!reference.others_path.empty()) {
        link.more_href = HrefBetween(plan_.pages()[page].path, reference.others_path);
      } else if (const std::uint32_t others = plan_.PageAt(reference.others_target); others != kNoPage) {
        link.more_href = HrefTo(page, others);
      } else {
        continue;
      }
      // With three others the small link reads "+3", and its label uses the plural wording.
      link.more_text = kMoreMark + std::to_string(reference.others);
      link.more_label = textfile::Counted(reference.others, kOneMoreLabel, kMoreLabel);
    }
  }
  // The line a search result opens at, when it holds a word; the search's own numbers.
  const std::size_t number =
      search_lines_ == nullptr ? 0 : search_lines_->Line(plan_.Row(page), shown_line_.text);
  if (number != 0) out += "<span id=\"" + LineAnchor(number) + "\">";
  // A table's heading is anchored once on a page, however often its number comes back.
  const bool anchored = !anchor_.empty() && anchors_.insert(anchor_).second;
  if (anchored) {
    out += "<span id=\"";
    AppendEscaped(out, anchor_);
    out += "\">";
  }
  const bool changed =
      since_ != nullptr && since_->marks().LineChanged(static_cast<std::uint32_t>(record.offset), line);
  if (changed) out += kChangedLineStart;
  AppendShownLine(out, shown_line_, links_);
  if (changed) out += "</span>";
  if (anchored) out += "</span>";
  if (number != 0) out += "</span>";
  files.Spill();
}

void EntryPages::AppendMenu(SiteFiles& files, std::uint32_t page, const guide::Record& record) {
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
      AppendHrefLink(out, HrefTo(page, target), text);
    }
    out += "</li>\n";
  }
  out += "</ul>\n";
}

}  // namespace html
