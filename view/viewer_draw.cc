// view/viewer_draw.cc - the viewer's state as a screen of cells: the menu bar, the
// see-alsos, the list or entry, the status line, and the menu, credits or help on top.
#include <algorithm>

#include "guide/display_text.h"
#include "guide/text_rules.h"
#include "view/viewer.h"
#include "view/viewer_words.h"

namespace view {

namespace {

// Text starts one column in, as the original reader's window had its frame there.
constexpr int kTextMargin = 1;
// SeeAlsoSpots counts this width into the first name's column, so the label and the names stay in
// step.
constexpr std::string_view kSeeAlsoLabel = "See also: ";
// Blank columns between two names on a row.
constexpr int kSeeAlsoGap = 2;
// The key column of a section list is at most this wide.
constexpr std::size_t kWidestKey = 24;
// Shown at a window's edge where a line goes on past it: code page 437's guillemets.
constexpr unsigned char kMoreLeft = 0xAE, kMoreRight = 0xAF;
// Marks a line that is new since the release compared with, in the margin column.
constexpr unsigned char kNewLine = '+';
// The closing blank keeps the words off the window's edge.
constexpr std::string_view kMenuBarHint = "F1 Keys ";
constexpr std::string_view kSearchPrefix = "/";
constexpr std::string_view kGotoPrefix = "Go to: ";
constexpr char kStatusBar = '\xB3';  // the box character's vertical line
// Code page 437's single-line box characters.
constexpr unsigned char kBoxTopLeft = 0xDA, kBoxTopRight = 0xBF, kBoxBottomLeft = 0xC0,
                        kBoxBottomRight = 0xD9, kBoxHorizontal = 0xC4, kBoxVertical = 0xB3;

// Codes add to the style of the row. Reverse is toggled and not set, so reversed text still stands
// out on the reversed row of a list's cursor.
CellStyle StyleOf(guide::DisplayAttribute attribute, CellStyle base) {
  using Kind = guide::DisplayAttribute::Kind;
  switch (attribute.kind) {
    case Kind::kNormal: break;
    case Kind::kBold: base.bold = true; break;
    case Kind::kUnderline: base.underline = true; break;
    case Kind::kReverse: base.reverse = !base.reverse; break;
    case Kind::kColour:
      base.coloured = true;
      base.colour = attribute.colour;
      break;
  }
  return base;
}

// One byte is one cell in code page 437, so the size of displayed text is its width. Text that
// still holds ^ codes has to be turned into displayed text first.
int Width(std::string_view text) { return static_cast<int>(text.size()); }

// A stored line (blank runs coded) from `column` on; returns the column after it.
int PutStored(Screen& screen, int row, int column, std::string_view stored, CellStyle base) {
  // Each span starts where Put says the last one ended, so `column` carries the position from call
  // to call.
  guide::ForEachDisplaySpan(stored, [&](std::string_view bytes, guide::DisplayAttribute attribute) {
    column = screen.Put(row, column, bytes, StyleOf(attribute, base));
  });
  return column;
}

// A menu string or credit line: ^ codes, but no blank runs.
int PutWritten(Screen& screen, int row, int column, std::string_view written, CellStyle base) {
  // The visitor that VisitDisplayText drives: text is put at `column` and moves it on, while a
  // code changes only the attribute used for what follows.
  struct Put {
    Screen& screen;
    int row;
    int column;
    CellStyle base;
    guide::DisplayAttribute attribute;
    void Plain(std::string_view bytes) { column = screen.Put(row, column, bytes, StyleOf(attribute, base)); }
    void Code(guide::DisplayCode code, std::uint8_t colour, std::string_view) {
      attribute = guide::AfterCode(attribute, code, colour);
    }
    void Character(char shown, std::string_view) {
      column = screen.Put(row, column, std::string_view(&shown, 1), StyleOf(attribute, base));
    }
  } put{screen, row, column, base, {}};
  guide::VisitDisplayText(written, put);
  return put.column;
}

// How cells already drawn are set off: a link, the link Tab has reached, a search's match
// and the match it went to last.
enum class Emphasis { kLink, kChosenLink, kMatch, kCurrentMatch };

// Changes the style of cells and keeps their glyphs, so it must run after the text is drawn.
// Toggling reverse lets a match show on a plain row and on the reversed cursor row alike.
void Emphasize(Screen& screen, int row, int column, int count, Emphasis emphasis) {
  for (int at = column; at < column + count; ++at) {
    // At() does not check its arguments, and a link or match may begin left of the window when the
    // entry is scrolled sideways.
    if (!screen.Contains(row, at)) continue;
    Cell cell = screen.At(row, at);
    switch (emphasis) {
      case Emphasis::kLink: cell.style.underline = true; break;
      case Emphasis::kChosenLink:
        cell.style.underline = true;
        cell.style.reverse = !cell.style.reverse;
        cell.style.bold = true;
        break;
      case Emphasis::kMatch: cell.style.reverse = !cell.style.reverse; break;
      case Emphasis::kCurrentMatch:
        cell.style.reverse = !cell.style.reverse;
        cell.style.bold = true;
        cell.style.underline = true;
        break;
    }
    screen.Set(row, at, cell);
  }
}

// `height` and `width` include the border, so the inside is two less each way. The inside is
// blanked, which hides the page under the box.
void Box(Screen& screen, int top, int left, int height, int width) {
  screen.Set(top, left, {kBoxTopLeft, kPlain});
  screen.Fill(top, left + 1, width - 2, kBoxHorizontal, kPlain);
  screen.Set(top, left + width - 1, {kBoxTopRight, kPlain});
  for (int row = top + 1; row < top + height - 1; ++row) {
    screen.Set(row, left, {kBoxVertical, kPlain});
    screen.Fill(row, left + 1, width - 2, ' ', kPlain);
    screen.Set(row, left + width - 1, {kBoxVertical, kPlain});
  }
  screen.Set(top + height - 1, left, {kBoxBottomLeft, kPlain});
  screen.Fill(top + height - 1, left + 1, width - 2, kBoxHorizontal, kPlain);
  screen.Set(top + height - 1, left + width - 1, {kBoxBottomRight, kPlain});
}

// The path in `room` columns: when it is too long, its first parts give way to "...",
// since the last one names what is on the screen.
std::string FittedPath(const std::vector<std::string>& parts, std::size_t room) {
  // Drops one leading part per round until the rest fits. With parts A, B and C it tries all
  // three, then "..." before B and C, then "..." before C. The last try is returned even when it
  // is too long, and DrawStatus cuts it.
  constexpr std::string_view kGivenWay = "...";
  for (std::size_t first = 0; first < parts.size(); ++first) {
    std::string path = first == 0 ? "" : std::string(kGivenWay);
    for (std::size_t part = first; part < parts.size(); ++part) {
      if (!path.empty()) path += guide::kPathSeparator;
      path += parts[part];
    }
    if (path.size() <= room || first + 1 == parts.size()) return path;
  }
  return "";
}

// Takes either kind of slash as a separator; a path without one is returned whole.
std::string LastName(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int Viewer::BodyTop() const {
  // Without see-alsos the body starts on row 1, under the menu bar. The title takes a row only if
  // more than two rows are left: in 24 rows the text then starts on row 2, but in 3 rows 3 - 1 = 2
  // is too few and the text starts on row 1.
  const std::vector<SeeAlsoSpot> spots = SeeAlsoSpots();
  const int below = spots.empty() ? 1 : spots.back().row + 1;
  // An entry's title stands on the row above its text, while a row of text stays in sight.
  return !page_.list && !page_.heading.empty() && rows_ - below > 2 ? below + 1 : below;
}

// The last row is kept for the status line: 24 rows with the text starting on row 2 give 24 - 2 -
// 1 = 21.
int Viewer::BodyRows() const { return std::max(rows_ - BodyTop() - 1, 0); }

int Viewer::TextColumns() const { return std::max(columns_ - kTextMargin, 0); }

// The width of the key column, or 0 where there is none: in entries and in lists the viewer made.
// It is measured over the whole list and not just the items on screen, so the column does not
// shift while scrolling.
std::size_t Viewer::KeyWidth() const {
  if (!page_.list || page_.made || page_.offset == guide::layout::kNoOffset) return 0;
  std::size_t widest = 0;
  for (std::size_t item = 0; item < page_.record.items.size(); ++item)
    widest = std::max(widest, references_.ItemKey(page_.offset, item).size());
  return std::min(widest, kWidestKey);
}

// Gives one spot for each see-also, in the record's order, so a spot's index is also the index of
// its name.
std::vector<Viewer::SeeAlsoSpot> Viewer::SeeAlsoSpots() const {
  std::vector<SeeAlsoSpot> spots;
  if (page_.offset == guide::layout::kNoOffset || page_.list) return spots;
  const int first_column = kTextMargin + Width(kSeeAlsoLabel);
  const int last_row = std::max(rows_ - 3, 1);  // a line of text stays in sight
  int row = 1, column = first_column;
  for (const guide::SeeAlso& see_also : page_.record.see_alsos) {
    const int width = std::max(Width(guide::DisplayedWrittenText(see_also.name)), 1);
    // A name moves to the next row when it would cross the right edge, unless it is the first on
    // its row, where moving would gain nothing. In 40 columns, names 12 and 20 wide start at 11
    // and 25; 25 + 20 is over 40, so the second goes to column 11 of the next row. On the last
    // allowed row names run on and are clipped.
    if (column > first_column && column + width > columns_ && row < last_row) {
      ++row;
      column = first_column;
    }
    spots.push_back({row, column, width});
    column += width + kSeeAlsoGap;
  }
  return spots;
}

void Viewer::Draw(Screen& screen) const {
  // Resizing blanks the cells, so the whole picture is drawn anew and nothing of the last one
  // shows through.
  screen.Resize(rows_, columns_);
  if (rows_ == 0) return;
  DrawMenuBar(screen);
  DrawSeeAlsos(screen);
  DrawHeading(screen);
  DrawBody(screen);
  DrawStatus(screen);
  // Drawn last, as these lie over the page. The two prompts need nothing here because DrawStatus
  // shows them.
  switch (mode_) {
    case Mode::kMenu: DrawMenu(screen); break;
    case Mode::kCredits: DrawCredits(screen); break;
    case Mode::kHelp: DrawHelp(screen); break;
    default: break;
  }
}

void Viewer::DrawMenuBar(Screen& screen) const {
  screen.Fill(0, 0, columns_, ' ', kReverse);
  // The menu that the page belongs to is shown in bold. With no page the index is kNoIndex, which
  // matches no menu.
  const std::size_t home =
      page_.offset == guide::layout::kNoOffset ? guide::layout::kNoIndex : page_.record.links.menu;
  int column = kTextMargin;
  for (std::size_t menu = 0; menu < menus_.size(); ++menu) {
    CellStyle style = kReverse;
    if (mode_ == Mode::kMenu && menu == menu_) style = kPlain;
    style.bold = menu == home;
    column = screen.Put(0, column, " ", style);
    column = PutWritten(screen, 0, column, menus_[menu].title, style);
    // A title takes its width and three columns more: a blank on each side and the gap added here.
    // DrawMenu adds up the same 3 to find its column, so the two must change together.
    column = screen.Put(0, column, " ", style) + 1;
  }
  // The hint gives way when the titles reach its place. It is 8 wide, so in 80 columns it starts
  // at column 72.
  if (column + Width(kMenuBarHint) <= columns_)
    screen.Put(0, columns_ - Width(kMenuBarHint), kMenuBarHint, kReverse);
}

void Viewer::DrawSeeAlsos(Screen& screen) const {
  const std::vector<SeeAlsoSpot> spots = SeeAlsoSpots();
  if (spots.empty()) return;
  screen.Put(1, kTextMargin, kSeeAlsoLabel, kBold);
  for (std::size_t index = 0; index < spots.size(); ++index) {
    // page_.links holds see-alsos and links of the text together, so both the kind and the index
    // must match.
    const bool chosen =
        page_.link && page_.links[*page_.link].see_also && page_.links[*page_.link].index == index;
    CellStyle style = kUnderline;
    style.reverse = style.bold = chosen;
    PutWritten(screen, spots[index].row, spots[index].column, page_.record.see_alsos[index].name, style);
  }
}

void Viewer::DrawHeading(Screen& screen) const {
  if (page_.list || page_.heading.empty() || BodyTop() < 2) return;
  const int row = BodyTop() - 1;
  screen.Put(row, kTextMargin, page_.heading, kBold);
  if (changes_ == nullptr) return;
  // A badge at the row's end, as the web edition's pages have.
  const list::EntryStatus status = changes_->StatusOf(page_.offset);
  const std::string_view badge = status == list::EntryStatus::kAdded     ? " new "
                                 : status == list::EntryStatus::kChanged ? " changed "
                                                                         : "";
  // Drawn after the title, so on a narrow window the badge covers the title's end. In 80 columns "
  // changed " starts at column 71.
  if (!badge.empty()) screen.Put(row, columns_ - static_cast<int>(badge.size()), badge, kReverse);
}

// In an added entry every line is new; in a changed one the marks are asked line by line.
bool Viewer::LineIsNew(std::size_t line) const {
  if (changes_ == nullptr || page_.list || page_.offset == guide::layout::kNoOffset) return false;
  const list::EntryStatus status = changes_->StatusOf(page_.offset);
  if (status == list::EntryStatus::kAdded) return true;
  if (status != list::EntryStatus::kChanged) return false;
  // The marks go by record and line within it, while `line` counts through all parts of the entry,
  // so it is translated first. The record's index is checked before it is used.
  const guide::TextPlace place = PlaceOf(line);
  return place.record < map_.records().size() &&
         changes_->LineChanged(map_.records()[place.record].offset, place.line);
}

void Viewer::DrawBody(Screen& screen) const {
  if (page_.offset == guide::layout::kNoOffset && !page_.made) return;
  const int top = BodyTop();
  const int key_width = static_cast<int>(KeyWidth());
  const int left = static_cast<int>(page_.left);
  // Found once for the whole body. It is empty when there is no hit or the hit has no line on this
  // page.
  const std::optional<std::size_t> hit_line = search_ && search_->hit ? LineOf(*search_->hit) : std::nullopt;
  std::string displayed;
  for (int row = 0; row < BodyRows(); ++row) {
    const std::size_t line = page_.top + static_cast<std::size_t>(row);
    if (line >= LineCount()) break;
    const int at = top + row;
    CellStyle base = kPlain;
    if (page_.list && line == page_.cursor) {
      base = kReverse;
      // The whole row is reversed before the text goes on, so the cursor bar reaches both edges
      // however short the item is.
      screen.Fill(at, 0, columns_, ' ', base);
    }
    const std::string& stored = StoredLine(line);
    // Goes negative when the entry is scrolled: with left at 10 the line starts at column -9, and
    // what falls outside the window is clipped.
    int column = kTextMargin - left;
    if (page_.made) {
      screen.Put(at, kTextMargin, stored, base);
    } else {
      if (key_width > 0) {
        std::string key = references_.ItemKey(page_.offset, line);
        // Pads a short key and cuts one wider than the column, so the items line up.
        key.resize(static_cast<std::size_t>(key_width), ' ');
        screen.Put(at, kTextMargin, key, base);
        column = kTextMargin + key_width + kKeyGap;
      }
      PutStored(screen, at, column, stored, base);
    }
    for (std::size_t index = 0; index < page_.links.size(); ++index) {
      const Link& link = page_.links[index];
      if (link.see_also || link.text.line != line) continue;
      // A link's ends count from the start of the displayed line. With the line at column 1, begin
      // 5 and end 9 mark columns 6 to 9.
      Emphasize(screen, at, column + static_cast<int>(link.text.begin),
                static_cast<int>(link.text.end - link.text.begin),
                page_.link == index ? Emphasis::kChosenLink : Emphasis::kLink);
    }
    // Searched as displayed, without codes, so that a match's offset is also its column.
    guide::DisplayedTextInto(displayed, stored);
    if (search_) {
      const std::size_t size = search_->matcher.size();
      for (const std::size_t match : search_->matcher.Marks(displayed)) {
        // An empty hit_line equals no line, so the hit is read only when there is one. The
        // search's current match differs from the line's others by its column.
        const bool current = hit_line == line && search_->hit->column == match;
        Emphasize(screen, at, column + static_cast<int>(match), static_cast<int>(size),
                  current ? Emphasis::kCurrentMatch : Emphasis::kMatch);
      }
    }
    // The marks of a line that goes on past the window's edges, or that is new since the
    // release compared with.
    if (!page_.list) {
      if (LineIsNew(line)) screen.Set(at, 0, {kNewLine, kBold});
      // Set after the '+' and in the same cell, so on a scrolled entry the sign for hidden text
      // replaces the one for a new line.
      if (left > 0 && !displayed.empty()) screen.Set(at, 0, {kMoreLeft, kReverse});
      // In 80 columns 79 hold text, so with left at 10 a line longer than 89 goes on past the
      // edge. The mark takes the place of the last glyph shown.
      if (displayed.size() > page_.left + static_cast<std::size_t>(TextColumns()))
        screen.Set(at, columns_ - 1, {kMoreRight, kReverse});
    }
  }
}

std::string Viewer::Position() const {
  if (page_.offset == guide::layout::kNoOffset && !page_.made) return "";
  const std::size_t count = LineCount();
  if (page_.list) {
    if (count == 0) return "No items";
    return "Item " + std::to_string(page_.cursor + 1) + " of " + std::to_string(count);
  }
  if (count == 0) return "No lines";
  const std::size_t last = std::min(page_.top + static_cast<std::size_t>(std::max(BodyRows(), 1)), count);
  std::string position =
      "Lines " + std::to_string(page_.top + 1) + "-" + std::to_string(last) + " of " + std::to_string(count);
  // A wide entry says which column the window's edge shows.
  if (page_.left > 0 || page_.widest > static_cast<std::size_t>(TextColumns()))
    position += ", col " + std::to_string(page_.left + 1);
  return position;
}

void Viewer::DrawStatus(Screen& screen) const {
  const int row = rows_ - 1;
  // A window of one row has room for the menu bar only.
  if (row < 1) return;
  screen.Fill(row, 0, columns_, ' ', kReverse);
  if (mode_ == Mode::kSearchPrompt || mode_ == Mode::kGotoPrompt) {
    int column = screen.Put(row, 0, mode_ == Mode::kSearchPrompt ? kSearchPrefix : kGotoPrefix, kReverse);
    // The end of a long text, where the typing is.
    const int room = std::max(columns_ - column - 1, 0);
    // One column is kept for the cursor after the text. In 80 columns, "/" leaves 78, so of 100
    // typed characters the last 78 are shown.
    const std::string_view typed = std::string_view(prompt_).substr(
        prompt_.size() > static_cast<std::size_t>(room) ? prompt_.size() - static_cast<std::size_t>(room)
                                                        : 0);
    column = screen.Put(row, column, typed, kReverse);
    screen.ShowCursor(row, std::min(column, columns_ - 1));
    return;
  }
  std::string title = guide::DisplayedWrittenText(reader_.header().title);
  // A guide whose title is blank goes by its file's name.
  if (guide::TrimBlanks(title).empty()) title = LastName(reader_.path());
  std::string left = " " + std::string(guide::TrimBlanks(title)) + " " + kStatusBar + " ";
  const std::string right = Position() + " ";
  // A message comes before the type-ahead, and both come before the path, which is the only one
  // shortened to fit.
  if (!message_.empty()) {
    left += message_;
  } else if (typing()) {
    left += "Jump to: " + typed_;
  } else {
    const int room = columns_ - Width(left) - Width(right) - 1;
    left += FittedPath(page_.path, static_cast<std::size_t>(std::max(room, 0)));
  }
  if (!message_.empty() && Width(left) + Width(right) >= columns_) {
    // A message takes the position's room, and the row above when it needs more: it
    // lasts one key.
    const CellStyle style{true, false, true, false, 0};
    if (Width(left) > columns_ && row >= 2) {
      // Breaks at the last blank that leaves the first part within the window. The text starts
      // with a blank, so a break at 0 would put nothing on the upper row; the text is then cut at
      // the full width instead.
      std::size_t cut = left.rfind(' ', static_cast<std::size_t>(columns_));
      if (cut == std::string::npos || cut == 0) cut = static_cast<std::size_t>(columns_);
      screen.Fill(row - 1, 0, columns_, ' ', style);
      screen.Put(row - 1, 0, std::string_view(left).substr(0, cut), style);
      // The blank at the break is dropped and a new one leads the second row. In 80 columns, 100
      // characters broken at 74 leave 74 above and a blank with 25 below.
      left = " " + left.substr(cut + (left[cut] == ' ' ? 1 : 0));
    }
    screen.Put(row, 0, left, style);
    return;
  }
  // Leaves at least one blank before the position. A position of 14 columns in a window of 80
  // starts at column 66, so the left part is cut to 65.
  const int room = std::max(columns_ - Width(right) - 1, 0);
  if (Width(left) > room) left.resize(static_cast<std::size_t>(room));
  screen.Put(row, 0, left, message_.empty() ? kReverse : CellStyle{true, false, true, false, 0});
  // Where even an empty left part leaves too little room, the position is not drawn at all.
  if (Width(left) + Width(right) < columns_) screen.Put(row, columns_ - Width(right), right, kReverse);
}

void Viewer::DrawMenu(Screen& screen) const {
  int column = kTextMargin;
  // Adds up the titles before the open menu just as DrawMenuBar lays them out, so the box hangs
  // under its own title.
  for (std::size_t menu = 0; menu < menu_; ++menu)
    column += Width(guide::DisplayedWrittenText(menus_[menu].title)) + 3;
  const guide::MappedMenu& menu = menus_[menu_];
  int widest = 0;
  for (const std::string& prompt : menu.prompts)
    widest = std::max(widest, Width(guide::DisplayedWrittenText(prompt)));
  // A border and a blank on each side make 4 columns more than the widest prompt; the two borders
  // make 2 rows more than the prompts.
  const int width = widest + 4, height = static_cast<int>(menu.prompts.size()) + 2;
  // A box that would cross the right edge moves left: 30 wide from column 60 of 80, it starts at
  // 50. One wider than the window starts at 0 and loses its right side.
  column = std::max(std::min(column, columns_ - width), 0);
  Box(screen, 1, column, height, width);
  for (std::size_t prompt = 0; prompt < menu.prompts.size(); ++prompt) {
    const int row = 2 + static_cast<int>(prompt);
    const CellStyle style = prompt == menu_prompt_ ? kReverse : kPlain;
    // Fills between the borders first, so the chosen prompt's bar is as wide as the menu and not
    // just as its text.
    screen.Fill(row, column + 1, width - 2, ' ', style);
    PutWritten(screen, row, column + 2, menu.prompts[prompt], style);
  }
}

void Viewer::DrawCredits(Screen& screen) const {
  const guide::GuideHeader& header = reader_.header();
  // The title and the blank under it always stay; only blank lines at the end of the credits are
  // dropped, so the box is no taller than it needs to be.
  std::vector<std::string> lines = {header.title, ""};
  for (const std::string& credit : header.credits) lines.push_back(guide::ExpandTabs(credit));
  while (lines.size() > 2 && guide::TrimBlanks(lines.back()).empty()) lines.pop_back();
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, Width(guide::DisplayedWrittenText(line)));
  const int width = std::min(widest + 4, columns_), height = static_cast<int>(lines.size()) + 2;
  // Centred, but never over the menu bar: in 24 rows a box of 10 starts at row 7, and one too tall
  // starts at row 1 and is clipped below.
  const int top = std::max((rows_ - height) / 2, 1), left = std::max((columns_ - width) / 2, 0);
  Box(screen, top, left, height, width);
  for (std::size_t line = 0; line < lines.size(); ++line)
    PutWritten(screen, top + 1 + static_cast<int>(line), left + 2, lines[line], line == 0 ? kBold : kPlain);
}

void Viewer::DrawHelp(Screen& screen) const {
  // The same rows that HelpKey scrolls by, all but the menu bar and the status line; a change to
  // one needs the other changed too.
  const int rows = std::max(rows_ - 2, 0);
  for (int row = 0; row < rows; ++row) {
    // Rows past the end of the help are blanked as well, or the page under it would show there.
    screen.Fill(1 + row, 0, columns_, ' ', kPlain);
    const std::size_t line = help_top_ + static_cast<std::size_t>(row);
    if (line < help_lines_.size())
      screen.Put(1 + row, kTextMargin, help_lines_[line], line == 0 ? kBold : kPlain);
  }
}

}  // namespace view
