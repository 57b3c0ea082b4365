// view/viewer.cc - what the keys do: moving, opening, going up and back, links, search.
#include "view/viewer.h"

#include <algorithm>

#include "guide/display_text.h"
#include "guide/reference_match.h"
#include "guide/text_rules.h"
#include "textfile/ascii.h"
#include "view/key_help.h"

namespace view {

namespace {

constexpr std::size_t kHistoryLimit = 100;
constexpr std::size_t kTrailLimit = 64;
constexpr std::size_t kPromptLimit = 76;
// A name quoted in a message is cut to this.
constexpr std::size_t kQuotedLimit = 40;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

constexpr std::string_view kCommandCharacters = "q?c/ngbf+-<> ";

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

// Smart case, as less -i: a text with no capital letter matches either case.
bool HasCapital(std::string_view text) {
  return std::any_of(text.begin(), text.end(), textfile::IsAsciiUpper);
}

std::size_t Clamped(std::ptrdiff_t value, std::size_t high) {
  if (value < 0) return 0;
  return std::min(static_cast<std::size_t>(value), high);
}

}  // namespace

Viewer::Viewer(guide::GuideReader& reader, const guide::GuideMap& map, ReferenceLinks& references)
    : reader_(reader), map_(map), references_(references), paths_(reader, map), search_core_(reader, map) {
  Resize(24, 80);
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
    case Mode::kBrowse: BrowseKey(key); return;
    case Mode::kMenu: MenuKey(key); return;
    case Mode::kHelp: HelpKey(key); return;
    case Mode::kCredits:
      mode_ = Mode::kBrowse;
      if (key.code == KeyCode::kF10) finished_ = true;
      return;
    case Mode::kSearchPrompt:
    case Mode::kGotoPrompt: PromptKey(key); return;
  }
}

bool Viewer::IsCommandCharacter(unsigned char character) const {
  if (character == 'N') return search_.has_value();
  return kCommandCharacters.find(static_cast<char>(character)) != std::string_view::npos;
}

void Viewer::BrowseKey(const Key& key) {
  if (TypeAheadKey(key)) return;
  switch (key.code) {
    case KeyCode::kCharacter:
      switch (key.character) {
        case 'q': finished_ = true; return;
        case '?':
          mode_ = Mode::kHelp;
          help_top_ = 0;
          return;
        case 'c': mode_ = Mode::kCredits; return;
        case '/':
          mode_ = Mode::kSearchPrompt;
          prompt_.clear();
          return;
        case 'g':
          mode_ = Mode::kGotoPrompt;
          prompt_.clear();
          return;
        case 'n': RunSearch(true, false); return;
        case 'N': RunSearch(false, false); return;
        case 'b': GoBack(); return;
        case 'f': GoForward(); return;
        case '+': NextEntry(true); return;
        case '-': NextEntry(false); return;
        case ' ': Move({KeyCode::kPageDown, 0}); return;
        case '<': Move({KeyCode::kHome, 0}); return;
        case '>': Move({KeyCode::kEnd, 0}); return;
        case 'j': Move({KeyCode::kDown, 0}); return;
        case 'k': Move({KeyCode::kUp, 0}); return;
        default: return;
      }
    case KeyCode::kControl:
      switch (key.character) {
        case 'c': finished_ = true; return;  // when the terminal sends it as a key
        case 'f':
        case 'v': Move({KeyCode::kPageDown, 0}); return;
        case 'b': Move({KeyCode::kPageUp, 0}); return;
        case 'n':
        case 'e': Move({KeyCode::kDown, 0}); return;
        case 'p':
        case 'y': Move({KeyCode::kUp, 0}); return;
        default: return;
      }
    case KeyCode::kF10: finished_ = true; return;
    case KeyCode::kF1:
      mode_ = Mode::kHelp;
      help_top_ = 0;
      return;
    case KeyCode::kEnter:
      if (page_.list) {
        OpenItem();
      } else {
        FollowLink();
      }
      return;
    case KeyCode::kEscape:
    case KeyCode::kBackspace: GoUp(); return;
    case KeyCode::kLeft:
    case KeyCode::kRight: OpenMenu(); return;
    case KeyCode::kAltLeft: GoBack(); return;
    case KeyCode::kAltRight: GoForward(); return;
    case KeyCode::kKeypadPlus: NextEntry(true); return;
    case KeyCode::kKeypadMinus: NextEntry(false); return;
    case KeyCode::kTab: StepLink(true); return;
    case KeyCode::kShiftTab: StepLink(false); return;
    case KeyCode::kUp:
    case KeyCode::kDown:
    case KeyCode::kPageUp:
    case KeyCode::kPageDown:
    case KeyCode::kHome:
    case KeyCode::kEnd: Move(key); return;
    default: return;
  }
}

bool Viewer::TypeAheadKey(const Key& key) {
  if (!page_.list) return false;
  if (key.code == KeyCode::kCharacter && (typing() || !IsCommandCharacter(key.character))) {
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
  for (std::size_t item = 0; item < page_.record.items.size(); ++item) {
    if (!reference.FindsStored(page_.record.items[item].text)) continue;
    page_.cursor = item;
    MoveCursor(0);
    return;
  }
  // The character that matches nothing is refused; what was typed before still stands.
  message_ = "No item starts with " + Quoted(typed_);
  typed_.pop_back();
}

void Viewer::MenuKey(const Key& key) {
  const std::size_t menus = map_.menus().size();
  const std::size_t prompts = map_.menus()[menu_].prompts.size();
  switch (key.code) {
    case KeyCode::kLeft:
      menu_ = (menu_ + menus - 1) % menus;
      menu_prompt_ = 0;
      return;
    case KeyCode::kRight:
      menu_ = (menu_ + 1) % menus;
      menu_prompt_ = 0;
      return;
    case KeyCode::kUp:
      if (prompts > 0) menu_prompt_ = (menu_prompt_ + prompts - 1) % prompts;
      return;
    case KeyCode::kDown:
      if (prompts > 0) menu_prompt_ = (menu_prompt_ + 1) % prompts;
      return;
    case KeyCode::kHome:
    case KeyCode::kPageUp: menu_prompt_ = 0; return;
    case KeyCode::kEnd:
    case KeyCode::kPageDown: menu_prompt_ = prompts > 0 ? prompts - 1 : 0; return;
    case KeyCode::kEnter: {
      if (prompts == 0) {
        message_ = "The menu has no prompts";
        return;
      }
      const guide::MappedMenu& menu = map_.menus()[menu_];
      const std::string prompt = guide::DisplayedWrittenText(menu.prompts[menu_prompt_]);
      if (Open({menu.targets[menu_prompt_]}, prompt, true)) {
        trail_.clear();
        mode_ = Mode::kBrowse;
      }
      return;
    }
    case KeyCode::kEscape:
    case KeyCode::kBackspace: mode_ = Mode::kBrowse; return;
    case KeyCode::kF10: finished_ = true; return;
    case KeyCode::kF1:
      mode_ = Mode::kHelp;
      help_top_ = 0;
      return;
    case KeyCode::kCharacter:
      if (key.character == 'q') finished_ = true;
      return;
    default: return;
  }
}

void Viewer::HelpKey(const Key& key) {
  // The help covers all but the menu bar and the status line.
  const auto lines = static_cast<std::size_t>(std::count(kKeyHelp.begin(), kKeyHelp.end(), '\n')) + 2;
  const auto rows = static_cast<std::size_t>(std::max(rows_ - 2, 1));
  const std::size_t last_top = lines > rows ? lines - rows : 0;
  switch (key.code) {
    case KeyCode::kUp: help_top_ = help_top_ > 0 ? help_top_ - 1 : 0; return;
    case KeyCode::kDown: help_top_ = std::min(help_top_ + 1, last_top); return;
    case KeyCode::kPageUp:
    case KeyCode::kHome: help_top_ = 0; return;
    case KeyCode::kPageDown:
    case KeyCode::kEnd: help_top_ = last_top; return;
    case KeyCode::kF10: finished_ = true; return;
    default: mode_ = Mode::kBrowse; return;
  }
}

void Viewer::PromptKey(const Key& key) {
  const bool search = mode_ == Mode::kSearchPrompt;
  switch (key.code) {
    case KeyCode::kCharacter:
      if (prompt_.size() < kPromptLimit) prompt_ += static_cast<char>(key.character);
      return;
    case KeyCode::kBackspace:
      if (prompt_.empty()) {
        mode_ = Mode::kBrowse;
      } else {
        prompt_.pop_back();
      }
      return;
    case KeyCode::kControl:
      if (key.character == 'u') prompt_.clear();
      if (key.character == 'c') mode_ = Mode::kBrowse;
      return;
    case KeyCode::kEscape: mode_ = Mode::kBrowse; return;
    case KeyCode::kEnter:
      mode_ = Mode::kBrowse;
      if (!search) {
        RunGoto();
      } else if (!prompt_.empty()) {
        search_.emplace(Search{prompt_, guide::TextMatcher(prompt_, !HasCapital(prompt_)), std::nullopt});
        RunSearch(true, true);
      } else if (search_) {
        RunSearch(true, false);  // as less: an empty text searches again
      }
      return;
    default: return;
  }
}

bool Viewer::Load(std::uint32_t offset, Page& page) {
  std::string damage;
  if (!reader_.ReadAt(offset, page.record, damage)) {
    message_ = damage;
    return false;
  }
  page.offset = offset;
  page.list = page.record.type == guide::RecordType::kShortEntry;
  page.links.clear();
  page.link.reset();
  if (!page.list) {
    for (std::size_t index = 0; index < page.record.see_alsos.size(); ++index)
      page.links.push_back({true, index, {}});
    std::vector<TextLink> text_links;
    references_.LinksIn(page.record, text_links);
    for (const TextLink& link : text_links) page.links.push_back({false, 0, link});
  }
  page.path = paths_.PartsOf(page.record.links);
  return true;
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
  if (remember) Remember();
  page_ = std::move(page);
  if (page_.list) {
    page_.cursor = target.line;
    page_.top = 0;
    MoveCursor(0);
  } else {
    page_.top = target.line;
    Scroll(0);
  }
  if (target.others > 0)
    message_ = Count(target.others, "other entry matches", "other entries match") + " as well";
  return true;
}

Viewer::Location Viewer::Here() const { return {page_.offset, page_.cursor, page_.top}; }

void Viewer::Remember() {
  if (page_.offset == guide::layout::kNoOffset) return;
  back_.push_back(Here());
  if (back_.size() > kHistoryLimit) back_.pop_front();
  forward_.clear();
}

void Viewer::Restore(const Location& location) {
  Page page;
  if (!Load(location.offset, page)) return;
  page_ = std::move(page);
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
  const guide::EntryLinks& links = page_.record.links;
  if (page_.offset == guide::layout::kNoOffset || links.parent == guide::layout::kNoOffset) {
    message_ = "No list above this one: Left and Right open the menus";
    return;
  }
  const std::size_t line = links.parent_line == guide::layout::kNoIndex ? 0 : links.parent_line;
  Open({links.parent, line}, "The list above", true);
}

void Viewer::OpenItem() {
  if (page_.record.items.empty()) {
    message_ = "The list is empty";
    return;
  }
  const guide::ListItem& item = page_.record.items[page_.cursor];
  const Location here = Here();
  if (!Open({item.target}, guide::DisplayedText(item.text), true)) return;
  trail_.push_back(here);
  if (trail_.size() > kTrailLimit) trail_.erase(trail_.begin());
}

void Viewer::FollowLink() {
  if (!page_.link) {
    message_ = page_.links.empty() ? "No links in this entry" : "Tab reaches the links of the entry";
    return;
  }
  const Link& link = page_.links[*page_.link];
  bool opened = false;
  if (link.see_also) {
    const guide::SeeAlso& see_also = page_.record.see_alsos[link.index];
    opened = Open({see_also.target}, guide::DisplayedWrittenText(see_also.name), true);
  } else {
    opened = Open(link.text.target, "", true);
  }
  if (opened) trail_.clear();
}

void Viewer::NextEntry(bool forward) {
  if (page_.offset == guide::layout::kNoOffset || page_.list) {
    message_ = forward ? "A list has no next entry" : "A list has no previous entry";
    return;
  }
  const std::uint32_t target = forward ? page_.record.links.next : page_.record.links.previous;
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

void Viewer::Move(const Key& key) {
  const auto page = static_cast<std::ptrdiff_t>(std::max(BodyRows(), 1));
  const auto all = static_cast<std::ptrdiff_t>(LineCount());
  std::ptrdiff_t by = 0;
  switch (key.code) {
    case KeyCode::kUp: by = -1; break;
    case KeyCode::kDown: by = 1; break;
    case KeyCode::kPageUp: by = -page; break;
    case KeyCode::kPageDown: by = page; break;
    case KeyCode::kHome: by = -all; break;
    case KeyCode::kEnd: by = all; break;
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
  if (!page_.links[next].see_also) ShowLine(page_.links[next].text.line);
}

bool Viewer::LinkOnScreen(const Link& link) const {
  if (link.see_also) return true;
  return link.text.line >= page_.top &&
         link.text.line < page_.top + static_cast<std::size_t>(std::max(BodyRows(), 0));
}

void Viewer::OpenMenu() {
  if (map_.menus().empty()) {
    message_ = "This guide has no menus";
    return;
  }
  const guide::EntryLinks& links = page_.record.links;
  const bool home_known = page_.offset != guide::layout::kNoOffset && links.menu < map_.menus().size();
  menu_ = home_known ? links.menu : 0;
  menu_prompt_ = home_known && links.prompt < map_.menus()[menu_].prompts.size() ? links.prompt : 0;
  mode_ = Mode::kMenu;
}

void Viewer::RunSearch(bool forward, bool from_here) {
  if (!search_) {
    message_ = "No search yet: / searches";
    return;
  }
  const std::size_t here =
      page_.offset == guide::layout::kNoOffset ? guide::GuideMap::kNotFound : map_.Find(page_.offset);
  guide::TextPlace from;
  bool at_from = true;
  if (here == guide::GuideMap::kNotFound) {
    from = {};
  } else if (!from_here && search_->hit && search_->hit->record == here) {
    from = *search_->hit;
    at_from = false;
  } else {
    from = {here, page_.list ? page_.cursor : page_.top, 0};
  }
  guide::TextPlace found;
  bool wrapped = false;
  const bool matched = forward ? search_core_.Next(search_->matcher, from, at_from, found, wrapped)
                               : search_core_.Previous(search_->matcher, from, found, wrapped);
  if (!matched) {
    message_ = "Not found: " + Quoted(search_->text);
    return;
  }
  search_->hit = found;
  const std::uint32_t offset = map_.records()[found.record].offset;
  if (offset != page_.offset) {
    if (!Open({offset, found.line}, "", true)) return;
    trail_.clear();
  }
  if (page_.list) {
    page_.cursor = found.line;
    MoveCursor(0);
  } else {
    const std::size_t rows = static_cast<std::size_t>(std::max(BodyRows(), 1));
    if (found.line < page_.top || found.line >= page_.top + rows) page_.top = found.line;
    Scroll(0);
  }
  if (wrapped)
    message_ = forward ? "The search went on from the first entry" : "The search went on from the last entry";
}

void Viewer::RunGoto() {
  const std::string_view typed = guide::TrimBlanks(prompt_);
  if (typed.empty()) return;
  LinkTarget target;
  if (!references_.Resolve(typed, page_.offset, target)) {
    message_ = "Nothing found for " + Quoted(typed);
    return;
  }
  if (Open(target, typed, true)) trail_.clear();
}

std::size_t Viewer::LineCount() const {
  if (page_.offset == guide::layout::kNoOffset) return 0;
  return page_.list ? page_.record.items.size() : page_.record.lines.size();
}

}  // namespace view
