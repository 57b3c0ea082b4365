// view/viewer.cc - what the keys do: moving, opening, going up and back, links.
#include "view/viewer.h"

#include <algorithm>

#include "guide/display_text.h"
#include "guide/reference_match.h"
#include "guide/text_rules.h"
#include "textfile/ascii.h"

namespace view {

namespace {

constexpr std::size_t kHistoryLimit = 100;
constexpr std::size_t kTrailLimit = 64;
constexpr std::size_t kPromptLimit = 76;
// A name quoted in a message is cut to this.
constexpr std::size_t kQuotedLimit = 40;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr int kDefaultRows = 24, kDefaultColumns = 80;
constexpr std::string_view kHelpHeading = "The viewer's keys (any other key goes back)";
constexpr std::string_view kChooserTitle = "Entries that match ";
constexpr std::string_view kChangesMenu = "Changes";
// The Changes menu's prompts, in order.
constexpr list::EntryStatus kChangeStatuses[] = {list::EntryStatus::kAdded, list::EntryStatus::kChanged,
                                                 list::EntryStatus::kRemoved};
constexpr std::string_view kChangeWords[] = {"Added", "Changed", "Removed"};
constexpr std::string_view kGoneWords = " is gone since ";

std::string Quoted(std::string_view text) {
  text = guide::TrimBlanks(text);
  std::string quoted = "\"";
  quoted += text.substr(0, kQuotedLimit);
  if (text.size() > kQuotedLimit) quoted += "...";
  return quoted + "\"";
}

std::string Count(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string Lowered(std::string_view word) {
  std::string lowered(word);
  for (char& byte : lowered) byte = textfile::AsciiLower(byte);
  return lowered;
}

std::size_t Clamped(std::ptrdiff_t value, std::size_t high) {
  if (value < 0) return 0;
  return std::min(static_cast<std::size_t>(value), high);
}

}  // namespace

Viewer::Viewer(guide::GuideReader& reader, const guide::GuideMap& map, ReferenceLinks& references)
    : reader_(reader),
      map_(map),
      references_(references),
      paths_(reader, map),
      search_core_(reader, map),
      menus_(map.menus()) {
  help_lines_ = {std::string(kHelpHeading), ""};
  for (std::string& line : KeyHelpLines()) help_lines_.push_back(std::move(line));
  Resize(kDefaultRows, kDefaultColumns);
  const std::uint32_t start = map_.Start();
  if (start == guide::layout::kNoOffset) {
    message_ = "The guide holds no entries";
  } else if (!Open({start}, "The first menu prompt", false) && !map_.records().empty()) {
    // A start that cannot be read: the first record, and the reason.
    const std::string reason = message_;
    if (map_.records().front().offset != start) Open({map_.records().front().offset}, "", false);
    message_ = reason;
  }
  if (message_.empty()) message_ = map_.first_damage();
}

void Viewer::Resize(int rows, int columns) {
  rows_ = std::max(rows, 0);
  columns_ = std::max(columns, 0);
  if (page_.list) {
    MoveCursor(0);
  } else {
    Scroll(0);
  }
}

void Viewer::Pause() { typed_.clear(); }

void Viewer::Press(const Key& key) {
  message_.clear();
  switch (mode_) {
    case Mode::kBrowse: PageKey(key); return;
    case Mode::kMenu: MenuKey(key); return;
    case Mode::kHelp: HelpKey(key); return;
    case Mode::kCredits:
      mode_ = Mode::kBrowse;
      if (ActionOf(Where::kHelp, key) == Action::kQuit) finished_ = true;
      return;
    case Mode::kSearchPrompt:
    case Mode::kGotoPrompt: PromptKey(key); return;
  }
}

void Viewer::PageKey(const Key& key) {
  if (TypeAheadKey(key)) return;
  if (const std::optional<Action> action = ActionOf(page_.list ? Where::kList : Where::kEntry, key))
    Act(*action);
}

void Viewer::Act(Action action) {
  switch (action) {
    case Action::kQuit: finished_ = true; return;
    case Action::kHelp:
      mode_ = Mode::kHelp;
      help_top_ = 0;
      return;
    case Action::kCredits: mode_ = Mode::kCredits; return;
    case Action::kMenuBar: OpenMenu(); return;
    case Action::kLineUp:
    case Action::kLineDown:
    case Action::kPageUp:
    case Action::kPageDown:
    case Action::kFirstLine:
    case Action::kLastLine: Move(action); return;
    case Action::kScrollLeft:
    case Action::kScrollRight: ScrollSideways(action == Action::kScrollRight); return;
    case Action::kOpen:
      if (page_.list) {
        OpenItem();
      } else {
        FollowLink();
      }
      return;
    case Action::kGoUp: GoUp(); return;
    case Action::kNextEntry:
    case Action::kPreviousEntry: NextEntry(action == Action::kNextEntry); return;
    case Action::kNextLink:
    case Action::kPreviousLink: StepLink(action == Action::kNextLink); return;
    case Action::kBack: GoBack(); return;
    case Action::kForward: GoForward(); return;
    case Action::kOthers: ListOthers(); return;
    case Action::kSearch: StartPrompt(Mode::kSearchPrompt); return;
    case Action::kNextMatch:
    case Action::kPreviousMatch: RunSearch(action == Action::kNextMatch, false); return;
    case Action::kListMatches: ListMatches(); return;
    case Action::kGoTo: StartPrompt(Mode::kGotoPrompt); return;
    default: return;  // kRedraw is the terminal loop's; the rest act elsewhere
  }
}

bool Viewer::TypeAheadKey(const Key& key) {
  if (!page_.list) return false;
  // N is a command once there is a search to go back in; before, a capital like any other.
  const bool command = key.code == KeyCode::kCharacter && IsListCommand(key.character) &&
                       (key.character != 'N' || search_.has_value());
  if (key.code == KeyCode::kCharacter && (typing() || !command)) {
    if (typed_.size() < kPromptLimit) typed_ += static_cast<char>(key.character);
    JumpToTyped();
    return true;
  }
  if (!typing()) return false;
  if (key.code == KeyCode::kBackspace) {
    typed_.pop_back();
    if (typing()) JumpToTyped();
    return true;
  }
  typed_.clear();
  return key.code == KeyCode::kEscape;  // Esc only ends the typing
}

void Viewer::JumpToTyped() {
  const guide::ItemReference reference(typed_);
  for (std::size_t item = 0; item < LineCount(); ++item) {
    if (!reference.FindsStored(StoredLine(item))) continue;
    page_.cursor = item;
    MoveCursor(0);
    return;
  }
  // The character that matches nothing is refused; what was typed before still stands.
  message_ = "No item starts with " + Quoted(typed_);
  typed_.pop_back();
}

void Viewer::MenuKey(const Key& key) {
  const std::size_t menus = menus_.size();
  const std::size_t prompts = menus_[menu_].prompts.size();
  const std::optional<Action> action = ActionOf(Where::kMenu, key);
  if (!action) return;
  switch (*action) {
    case Action::kMenuLeft:
      menu_ = (menu_ + menus - 1) % menus;
      menu_prompt_ = 0;
      return;
    case Action::kMenuRight:
      menu_ = (menu_ + 1) % menus;
      menu_prompt_ = 0;
      return;
    case Action::kLineUp:
      if (prompts > 0) menu_prompt_ = (menu_prompt_ + prompts - 1) % prompts;
      return;
    case Action::kLineDown:
      if (prompts > 0) menu_prompt_ = (menu_prompt_ + 1) % prompts;
      return;
    case Action::kFirstLine: menu_prompt_ = 0; return;
    case Action::kLastLine: menu_prompt_ = prompts > 0 ? prompts - 1 : 0; return;
    case Action::kOpen: {
      if (prompts == 0) {
        message_ = "The menu has no prompts";
        return;
      }
      if (changes_ != nullptr && menu_ + 1 == menus) {
        ListChanges(kChangeStatuses[menu_prompt_]);
        return;
      }
      const guide::MappedMenu& menu = menus_[menu_];
      const std::string prompt = guide::DisplayedWrittenText(menu.prompts[menu_prompt_]);
      if (Open({menu.targets[menu_prompt_]}, prompt, true)) {
        trail_.clear();
        mode_ = Mode::kBrowse;
      }
      return;
    }
    case Action::kClose: mode_ = Mode::kBrowse; return;
    case Action::kQuit: finished_ = true; return;
    case Action::kHelp:
      mode_ = Mode::kHelp;
      help_top_ = 0;
      return;
    default: return;
  }
}

void Viewer::HelpKey(const Key& key) {
  // The help covers all but the menu bar and the status line.
  const std::size_t rows = static_cast<std::size_t>(std::max(rows_ - 2, 1));
  const std::size_t last_top = help_lines_.size() > rows ? help_lines_.size() - rows : 0;
  switch (ActionOf(Where::kHelp, key).value_or(Action::kClose)) {
    case Action::kLineUp: help_top_ = help_top_ > 0 ? help_top_ - 1 : 0; return;
    case Action::kLineDown: help_top_ = std::min(help_top_ + 1, last_top); return;
    case Action::kPageUp: help_top_ = help_top_ > rows ? help_top_ - rows : 0; return;
    case Action::kPageDown: help_top_ = std::min(help_top_ + rows, last_top); return;
    case Action::kFirstLine: help_top_ = 0; return;
    case Action::kLastLine: help_top_ = last_top; return;
    case Action::kQuit: finished_ = true; return;
    default: mode_ = Mode::kBrowse; return;
  }
}

bool Viewer::Load(std::uint32_t offset, Page& page) {
  std::string damage;
  // Only a long entry may be one of parts: a list never waits for the index.
  const std::size_t mapped = map_.Find(offset);
  const bool long_entry =
      mapped != guide::GuideMap::kNotFound && map_.records()[mapped].type == guide::RecordType::kLongEntry;
  const std::vector<std::uint32_t> parts =
      long_entry ? references_.PartsOf(offset) : std::vector<std::uint32_t>();
  const std::uint32_t first = parts.empty() ? offset : parts.front();
  if (!reader_.ReadAt(first, page.record, damage)) {
    message_ = damage;
    return false;
  }
  page.offset = first;
  page.made.reset();
  page.list = page.record.type == guide::RecordType::kShortEntry;
  page.links.clear();
  page.link.reset();
  page.lines.clear();
  page.parts = parts;
  page.part_starts.clear();
  page.next = page.record.links.next;
  page.previous = page.record.links.previous;
  page.left = 0;
  page.widest = 0;
  if (!page.list) {
    for (std::size_t index = 0; index < page.record.see_alsos.size(); ++index)
      page.links.push_back({true, index, {}});
    LoadParts(page);
    std::string displayed;
    for (const std::string& line : page.lines) {
      guide::DisplayedTextInto(displayed, line);
      page.widest = std::max(page.widest, displayed.size());
    }
  }
  page.path = paths_.PartsOf(page.record.links);
  page.heading = page.list ? std::string() : references_.Heading(page.offset);
  if (page.heading.empty() && !page.list && !page.path.empty()) page.heading = page.path.back();
  return true;
}

void Viewer::LoadParts(Page& page) {
  // An entry of parts is read part by part into one text; a part that cannot be read ends it.
  guide::Record part;
  std::string damage;
  std::vector<TextLink> text_links;
  for (std::size_t index = 0; index < std::max<std::size_t>(page.parts.size(), 1); ++index) {
    const guide::Record* read = &page.record;
    if (index > 0) {
      if (!reader_.ReadAt(page.parts[index], part, damage)) {
        message_ = damage;
        page.parts.resize(index);
        break;
      }
      read = &part;
      page.next = part.links.next;
    }
    const std::size_t start = page.lines.size();
    page.part_starts.push_back(start);
    page.lines.insert(page.lines.end(), read->lines.begin(), read->lines.end());
    text_links.clear();
    references_.LinksIn(*read, text_links);
    for (TextLink& link : text_links) {
      link.line += start;
      page.links.push_back({false, 0, link});
    }
  }
}

void Viewer::OpenMade(std::shared_ptr<const MadeList> made, bool remember) {
  if (remember) Remember();
  Page page;
  page.list = true;
  page.path = {made->title};
  page.made = std::move(made);
  page_ = std::move(page);
  MoveCursor(0);
}

bool Viewer::Open(LinkTarget target, std::string_view what, bool remember) {
  const std::string named = what.empty() ? std::string("The link") : Quoted(what);
  if (target.offset == guide::layout::kNoOffset) {
    message_ = named + " leads nowhere";
    return false;
  }
  if (map_.Find(target.offset) == guide::GuideMap::kNotFound) {
    const bool past = map_.records().empty() || target.offset > map_.records().back().offset;
    message_ = named + " leads to offset " + std::to_string(target.offset) +
               (past ? ", past the end of the guide" : ", where no entry starts");
    return false;
  }
  Page page;
  if (!Load(target.offset, page)) return false;
  // A line of a later part is a line of the whole entry.
  std::size_t line = target.line;
  for (std::size_t part = 0; part < page.parts.size() && part < page.part_starts.size(); ++part)
    if (page.parts[part] == target.offset) line += page.part_starts[part];
  if (remember) Remember();
  page_ = std::move(page);
  if (page_.list) {
    page_.cursor = line;
    page_.top = 0;
    MoveCursor(0);
  } else {
    page_.top = line;
    Scroll(0);
  }
  if (target.others > 0) {
    message_ = Count(target.others, "other entry matches", "other entries match") + " as well: o lists them";
  } else if (changes_ != nullptr && !page_.list) {
    const list::EntryStatus status = changes_->StatusOf(page_.offset);
    if (status == list::EntryStatus::kAdded) message_ = "New since " + changes_->old_title();
    if (status == list::EntryStatus::kChanged)
      message_ = "Changed since " + changes_->old_title() + ": its changed lines are marked +";
  }
  return true;
}

Viewer::Location Viewer::Here() const { return {page_.offset, page_.made, page_.cursor, page_.top}; }

void Viewer::Remember() {
  if (page_.offset == guide::layout::kNoOffset && !page_.made) return;
  back_.push_back(Here());
  if (back_.size() > kHistoryLimit) back_.pop_front();
  forward_.clear();
}

void Viewer::Restore(const Location& location) {
  if (location.made) {
    OpenMade(location.made, false);
  } else {
    Page page;
    if (!Load(location.offset, page)) return;
    page_ = std::move(page);
  }
  page_.cursor = location.cursor;
  page_.top = location.top;
  if (page_.list) {
    const std::size_t top = page_.top;
    MoveCursor(0);
    page_.top = std::min(top, page_.top);
  } else {
    Scroll(0);
  }
}

void Viewer::GoBack() {
  if (back_.empty()) {
    message_ = "Nothing to go back to";
    return;
  }
  forward_.push_back(Here());
  const Location location = back_.back();
  back_.pop_back();
  trail_.clear();
  Restore(location);
}

void Viewer::GoForward() {
  if (forward_.empty()) {
    message_ = "Nothing to go forward to";
    return;
  }
  back_.push_back(Here());
  const Location location = forward_.back();
  forward_.pop_back();
  trail_.clear();
  Restore(location);
}

void Viewer::GoUp() {
  if (!trail_.empty()) {
    const Location up = trail_.back();
    trail_.pop_back();
    Remember();
    Restore(up);
    return;
  }
  // A list of the viewer's own leads up to where it was asked for.
  if (page_.made) {
    GoBack();
    return;
  }
  const guide::EntryLinks& links = page_.record.links;
  if (page_.offset == guide::layout::kNoOffset || links.parent == guide::layout::kNoOffset) {
    message_ = "No list above this one: Left and Right open the menus";
    return;
  }
  const std::size_t line = links.parent_line == guide::layout::kNoIndex ? 0 : links.parent_line;
  Open({links.parent, line}, "The list above", true);
}

void Viewer::OpenItem() {
  if (LineCount() == 0) {
    message_ = "The list is empty";
    return;
  }
  const Location here = Here();
  bool opened = false;
  if (page_.made) {
    const std::shared_ptr<const MadeList> made = page_.made;
    if (made->targets[page_.cursor].offset == guide::layout::kNoOffset && changes_ != nullptr) {
      message_ = Quoted(made->items[page_.cursor]) + std::string(kGoneWords) + changes_->old_title();
      return;
    }
    opened = Open(made->targets[page_.cursor], made->items[page_.cursor], true);
  } else {
    const guide::ListItem& item = page_.record.items[page_.cursor];
    opened = Open({item.target}, guide::DisplayedText(item.text), true);
  }
  if (!opened) return;
  trail_.push_back(here);
  if (trail_.size() > kTrailLimit) trail_.erase(trail_.begin());
}

void Viewer::FollowLink() {
  if (!page_.link) {
    message_ = page_.links.empty() ? "No links in this entry" : "Tab reaches the links of the entry";
    return;
  }
  const Link link = page_.links[*page_.link];
  bool opened = false;
  if (link.see_also) {
    const guide::SeeAlso& see_also = page_.record.see_alsos[link.index];
    opened = Open({see_also.target}, guide::DisplayedWrittenText(see_also.name), true);
  } else {
    // The reference as the line shows it, for `o` to list what else it matches.
    const std::string shown = guide::DisplayedText(StoredLine(link.text.line));
    Followed followed{shown.substr(link.text.begin, link.text.end - link.text.begin),
                      map_.records()[PlaceOf(link.text.line).record].offset};
    opened = Open(link.text.target, "", true);
    if (opened) followed_ = std::move(followed);
  }
  if (opened) trail_.clear();
}

void Viewer::NextEntry(bool forward) {
  if (page_.offset == guide::layout::kNoOffset || page_.list) {
    message_ = forward ? "A list has no next entry" : "A list has no previous entry";
    return;
  }
  const std::uint32_t target = forward ? page_.next : page_.previous;
  if (target == guide::layout::kNoOffset) {
    message_ = forward ? "This is the last entry of its list" : "This is the first entry of its list";
    return;
  }
  if (!Open({target}, forward ? "The next entry" : "The previous entry", true)) return;
  // The same list leads here still, from another of its items.
  if (!trail_.empty() && trail_.back().offset == page_.record.links.parent) {
    trail_.back().cursor = page_.record.links.parent_line;
  } else {
    trail_.clear();
  }
}

void Viewer::Move(Action action) {
  const auto page = static_cast<std::ptrdiff_t>(std::max(BodyRows(), 1));
  const auto all = static_cast<std::ptrdiff_t>(LineCount());
  std::ptrdiff_t by = 0;
  switch (action) {
    case Action::kLineUp: by = -1; break;
    case Action::kLineDown: by = 1; break;
    case Action::kPageUp: by = -page; break;
    case Action::kPageDown: by = page; break;
    case Action::kFirstLine: by = -all; break;
    case Action::kLastLine: by = all; break;
    default: return;
  }
  if (page_.list) {
    MoveCursor(by);
  } else {
    Scroll(by);
  }
}

void Viewer::MoveCursor(std::ptrdiff_t by) {
  const std::size_t count = LineCount();
  const std::size_t rows = static_cast<std::size_t>(std::max(BodyRows(), 1));
  page_.cursor = count == 0 ? 0 : Clamped(static_cast<std::ptrdiff_t>(page_.cursor) + by, count - 1);
  if (page_.cursor < page_.top) page_.top = page_.cursor;
  if (page_.cursor >= page_.top + rows) page_.top = page_.cursor - rows + 1;
  page_.top = std::min(page_.top, count > rows ? count - rows : 0);
}

void Viewer::Scroll(std::ptrdiff_t by) {
  const std::size_t count = LineCount();
  const std::size_t rows = static_cast<std::size_t>(std::max(BodyRows(), 1));
  page_.top = Clamped(static_cast<std::ptrdiff_t>(page_.top) + by, count > rows ? count - rows : 0);
  const std::size_t room = static_cast<std::size_t>(std::max(TextColumns(), 1));
  page_.left = std::min(page_.left, page_.widest > room ? page_.widest - room : 0);
  if (page_.link && !LinkOnScreen(page_.links[*page_.link])) page_.link.reset();
}

void Viewer::ScrollSideways(bool right) {
  const std::size_t room = static_cast<std::size_t>(std::max(TextColumns(), 1));
  const std::size_t step = std::max<std::size_t>(room / 2, 1);
  const std::size_t most = page_.widest > room ? page_.widest - room : 0;
  if (right ? page_.left >= most : page_.left == 0) {
    message_ = right ? "No line of the entry goes on to the right" : "The entry is at its left edge";
    return;
  }
  page_.left = right ? std::min(page_.left + step, most) : page_.left - std::min(page_.left, step);
  if (page_.link && !LinkOnScreen(page_.links[*page_.link])) page_.link.reset();
}

void Viewer::ShowLine(std::size_t line) {
  const std::size_t rows = static_cast<std::size_t>(std::max(BodyRows(), 1));
  if (line < page_.top) {
    page_.top = line;
  } else if (line >= page_.top + rows) {
    page_.top = line - rows + 1;
  }
}

void Viewer::StepLink(bool forward) {
  if (page_.list) {
    MoveCursor(forward ? 1 : -1);
    return;
  }
  const std::size_t count = page_.links.size();
  if (count == 0) {
    message_ = "No links in this entry";
    return;
  }
  std::size_t next = kNone;
  if (page_.link) {
    next = (*page_.link + (forward ? 1 : count - 1)) % count;
  } else {
    // The first link on the screen; else the first after it (the last before it, going back).
    const std::size_t bottom = page_.top + static_cast<std::size_t>(std::max(BodyRows(), 1));
    for (std::size_t step = 0; step < count && next == kNone; ++step) {
      const std::size_t index = forward ? step : count - 1 - step;
      if (LinkOnScreen(page_.links[index])) next = index;
    }
    for (std::size_t step = 0; step < count && next == kNone; ++step) {
      const std::size_t index = forward ? step : count - 1 - step;
      const std::size_t line = page_.links[index].text.line;
      if (forward ? line >= bottom : line < page_.top) next = index;
    }
    if (next == kNone) next = forward ? 0 : count - 1;
  }
  page_.link = next;
  const Link& link = page_.links[next];
  if (link.see_also) return;
  ShowLine(link.text.line);
  // A link past the window's edge brings its columns into sight.
  const std::size_t room = static_cast<std::size_t>(std::max(TextColumns(), 1));
  if (link.text.begin < page_.left || link.text.end > page_.left + room)
    page_.left = link.text.end > room ? std::min(link.text.begin, link.text.end - room) : 0;
}

bool Viewer::LinkOnScreen(const Link& link) const {
  if (link.see_also) return true;
  const std::size_t room = static_cast<std::size_t>(std::max(TextColumns(), 0));
  return link.text.line >= page_.top &&
         link.text.line < page_.top + static_cast<std::size_t>(std::max(BodyRows(), 0)) &&
         link.text.end > page_.left && link.text.begin < page_.left + room;
}

void Viewer::OpenMenu() {
  if (menus_.empty()) {
    message_ = "This guide has no menus";
    return;
  }
  const guide::EntryLinks& links = page_.record.links;
  const bool home_known =
      page_.offset != guide::layout::kNoOffset && !page_.made && links.menu < menus_.size();
  menu_ = home_known ? links.menu : 0;
  menu_prompt_ = home_known && links.prompt < menus_[menu_].prompts.size() ? links.prompt : 0;
  mode_ = Mode::kMenu;
}

void Viewer::ListOthers() {
  std::optional<Followed> reference = followed_;
  if (page_.link && !page_.links[*page_.link].see_also) {
    const TextLink& link = page_.links[*page_.link].text;
    const std::string shown = guide::DisplayedText(StoredLine(link.line));
    reference = Followed{shown.substr(link.begin, link.end - link.begin),
                         map_.records()[PlaceOf(link.line).record].offset};
  }
  if (!reference) {
    message_ = "No reference yet: o lists the entries a link or g matches";
    return;
  }
  const std::vector<Choice> choices = references_.Choices(reference->reference, reference->from);
  if (choices.size() < 2) {
    message_ = choices.empty() ? "Nothing found for " + Quoted(reference->reference)
                               : "Only one entry matches " + Quoted(reference->reference);
    return;
  }
  auto made = std::make_shared<MadeList>();
  made->title = std::string(kChooserTitle) + std::string(guide::TrimBlanks(reference->reference));
  std::size_t key_width = 0;
  for (const Choice& choice : choices) key_width = std::max(key_width, choice.key.size());
  for (const Choice& choice : choices) {
    std::string item = choice.key;
    if (key_width > 0) item.resize(key_width + 2, ' ');
    made->items.push_back(item + choice.title);
    made->targets.push_back(choice.target);
  }
  trail_.clear();
  OpenMade(std::move(made), true);
}

void Viewer::ShowChanges(const list::ReleaseMarks& marks) {
  changes_ = &marks;
  guide::MappedMenu menu;
  menu.title = std::string(kChangesMenu);
  for (std::size_t at = 0; at < std::size(kChangeStatuses); ++at) {
    menu.prompts.push_back(std::string(kChangeWords[at]) + " (" +
                           std::to_string(marks.count(kChangeStatuses[at])) + ")");
    menu.targets.push_back(guide::layout::kNoOffset);
  }
  menus_.push_back(std::move(menu));
}

void Viewer::ListChanges(list::EntryStatus status) {
  const std::size_t at =
      static_cast<std::size_t>(std::find(std::begin(kChangeStatuses), std::end(kChangeStatuses), status) -
                               std::begin(kChangeStatuses));
  auto made = std::make_shared<MadeList>();
  made->title = std::string(kChangeWords[at]) + " since " + changes_->old_title();
  std::size_t key_width = 0;
  for (const list::MarkedEntry& entry : changes_->entries())
    if (entry.status == status) key_width = std::max(key_width, entry.key.size());
  for (const list::MarkedEntry& entry : changes_->entries()) {
    if (entry.status != status) continue;
    std::string item = entry.key;
    if (key_width > 0) item.resize(key_width + 2, ' ');
    item += entry.title;
    if (entry.changed_lines > 0) item += " (" + Count(entry.changed_lines, "line", "lines") + ")";
    made->items.push_back(std::move(item));
    // A removed entry is in the old release only.
    made->targets.push_back(
        {status == list::EntryStatus::kRemoved ? guide::layout::kNoOffset : entry.record});
  }
  if (made->items.empty()) {
    message_ = "No entry " + Lowered(kChangeWords[at]) + " since " + changes_->old_title();
    return;
  }
  mode_ = Mode::kBrowse;
  trail_.clear();
  OpenMade(std::move(made), true);
}

std::size_t Viewer::LineCount() const {
  if (page_.made) return page_.made->items.size();
  if (page_.offset == guide::layout::kNoOffset) return 0;
  return page_.list ? page_.record.items.size() : page_.lines.size();
}

const std::string& Viewer::StoredLine(std::size_t line) const {
  if (page_.made) return page_.made->items[line];
  return page_.list ? page_.record.items[line].text : page_.lines[line];
}

}  // namespace view
