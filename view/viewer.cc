// view/viewer.cc - what the keys do: the page's keys, the menu bar's, the list of keys'
// and a jump typed into a list.
#include "view/viewer.h"

#include <algorithm>

#include "guide/display_text.h"
#include "guide/reference_match.h"
#include "guide/text_rules.h"
#include "view/viewer_words.h"

namespace view {

namespace {

// The size assumed until the caller's first Resize, so that the constructor can open a page with
// rows and columns to lay it out in.
constexpr int kDefaultRows = 24, kDefaultColumns = 80;
constexpr std::string_view kHelpHeading = "The viewer's keys (any other key goes back)";

}  // namespace

Viewer::Viewer(guide::GuideReader& reader, const guide::GuideMap& map, ReferenceLinks& references)
    : reader_(reader),
      map_(map),
      references_(references),
      paths_(reader, map),
      search_core_(reader, map),
      menus_(map.menus()) {
  // The heading must stay at index 0, the line that DrawHelp shows in bold.
  help_lines_ = {std::string(kHelpHeading), ""};
  for (std::string& line : KeyHelpLines()) help_lines_.push_back(std::move(line));
  // The size is set before anything is opened, so the first page is not loaded into a window of no
  // rows.
  Resize(kDefaultRows, kDefaultColumns);
  const std::uint32_t start = map_.Start();
  if (start == guide::layout::kNoOffset) {
    message_ = "The guide holds no entries";
  } else if (!Open({start}, "The first menu prompt", false) && !map_.records().empty()) {
    // A start that cannot be read: the first record, and the reason.
    const std::string reason = message_;
    // The start that has just failed is not tried again. Opening another record may change
    // message_, which is why the reason was copied first and is put back after.
    if (map_.records().front().offset != start) Open({map_.records().front().offset}, "", false);
    message_ = reason;
  }
  // Damage found in the map is told only when opening left nothing more pressing to say.
  if (message_.empty()) message_ = map_.first_damage();
}

// Negative sizes count as zero. The move by zero then runs the same code as a real move, now with
// the new size.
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

// The message goes before the key is handled, so a message lasts exactly one key and the handler
// is free to set a new one.
void Viewer::Press(const Key& key) {
  message_.clear();
  switch (mode_) {
    case Mode::kBrowse: PageKey(key); return;
    case Mode::kMenu: MenuKey(key); return;
    case Mode::kHelp: HelpKey(key); return;
    case Mode::kCredits:
      mode_ = Mode::kBrowse;
      // The credits have no keys of their own and borrow the help's. Any key closes them, and one
      // that means quit there also ends the viewer; a key without an action compares unequal to
      // kQuit.
      if (ActionOf(Where::kHelp, key) == Action::kQuit) finished_ = true;
      return;
    case Mode::kSearchPrompt:
    case Mode::kGotoPrompt: PromptKey(key); return;
  }
}

void Viewer::PageKey(const Key& key) {
  // Type-ahead gets the key first, since a letter that is a command must be text once a jump is
  // being typed.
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

// Returns true when the key is used up here. A key that is neither a character, Backspace nor Esc
// ends the typing and returns false, so it still does its usual work: Enter opens the item the
// jump has reached.
bool Viewer::TypeAheadKey(const Key& key) {
  if (!page_.list) return false;
  // N is a command once there is a search to go back in; before, a capital like any other.
  const bool command = key.code == KeyCode::kCharacter && IsListCommand(key.character) &&
                       (key.character != 'N' || search_.has_value());
  if (key.code == KeyCode::kCharacter && (typing() || !command)) {
    // At the limit the character is dropped, but the key still counts as used and does not turn
    // into a command.
    if (typed_.size() < kPromptLimit) typed_ += static_cast<char>(key.character);
    JumpToTyped();
    return true;
  }
  if (!typing()) return false;
  if (key.code == KeyCode::kBackspace) {
    // There is a character to remove, as typing() was tested above. When the last one goes, the
    // cursor stays where the jump had put it.
    typed_.pop_back();
    if (typing()) JumpToTyped();
    return true;
  }
  typed_.clear();
  return key.code == KeyCode::kEscape;  // Esc only ends the typing
}

// Searches from the first item each time, not from the cursor, so the topmost match wins. typed_
// must not be empty, because a failed search removes its last character.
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
  // Removed only after the message is built, as the message quotes the refused character too.
  typed_.pop_back();
}

// OpenMenu does not enter this mode without menus, so menu_ names a real one and the remainders
// below never divide by zero.
void Viewer::MenuKey(const Key& key) {
  const std::size_t menus = menus_.size();
  const std::size_t prompts = menus_[menu_].prompts.size();
  const std::optional<Action> action = ActionOf(Where::kMenu, key);
  if (!action) return;
  switch (*action) {
    case Action::kMenuLeft:
      // The count is added before the 1 is taken off, so the unsigned index cannot wrap: with 3
      // menus, 0 goes to (0 + 3 - 1) % 3 = 2.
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
      // With release marks set, the last menu is the Changes menu, whose prompts lead to lists
      // made by ListChanges and not to targets in the guide.
      if (changes_ != nullptr && menu_ + 1 == menus) {
        ListChanges(menu_prompt_);
        return;
      }
      const guide::MappedMenu& menu = menus_[menu_];
      const std::string prompt = guide::DisplayedWrittenText(menu.prompts[menu_prompt_]);
      // The trail is dropped because the page was reached from a menu and not through a list. If
      // opening fails, the menu stays open.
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
  // The top line at which the last help line is on the bottom row: 40 lines in a window of 24 rows
  // leave 22 rows, so 18. Help that fits does not scroll.
  const std::size_t last_top = help_lines_.size() > rows ? help_lines_.size() - rows : 0;
  // A key without an action counts as kClose, which falls to the default and leaves the help.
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

void Viewer::OpenMenu() {
  if (menus_.empty()) {
    message_ = "This guide has no menus";
    return;
  }
  const guide::EntryLinks& links = page_.record.links;
  // The menu opens at the prompt the page belongs to. A list the viewer made, an unread page or an
  // index out of range falls back to the first menu or prompt.
  const bool home_known =
      page_.offset != guide::layout::kNoOffset && !page_.made && links.menu < menus_.size();
  menu_ = home_known ? links.menu : 0;
  menu_prompt_ = home_known && links.prompt < menus_[menu_].prompts.size() ? links.prompt : 0;
  mode_ = Mode::kMenu;
}

// A made list is asked first, since it keeps its items outside the record and can be shown with no
// offset.
std::size_t Viewer::LineCount() const {
  if (page_.made) return page_.made->items.size();
  if (page_.offset == guide::layout::kNoOffset) return 0;
  return page_.list ? page_.record.items.size() : page_.lines.size();
}

// `line` must be below LineCount(); it is not checked here. The reference points into the page and
// ends when another page replaces it.
const std::string& Viewer::StoredLine(std::size_t line) const {
  if (page_.made) return page_.made->items[line];
  return page_.list ? page_.record.items[line].text : page_.lines[line];
}

}  // namespace view
