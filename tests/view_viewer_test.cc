// Tests of the viewer as a state machine: keys in as a terminal sends them, screen rows
// out, no terminal anywhere.
#include "view/viewer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "guide/layout.h"
#include "list/list_index.h"
#include "tests/support/guide_bytes.h"
#include "tests/support/linked_guide.h"
#include "tests/support/ng_program.h"
#include "tests/support/screen_output.h"
#include "tests/support/test_support.h"
#include "view/key_table.h"
#include "view/keys.h"
#include "view/list_links.h"
#include "view/screen.h"

namespace {

using guide_bytes::Fields;
using guide_bytes::kNone;
using guide_bytes::LinkedGuide;

// Decimal 2147483632, the number the refusal message quotes in the Links test. It must stay beyond
// the size of the guide that SampleGuide() builds, or the see-also "Far" would be tried as a real
// record.
constexpr std::uint32_t kPastTheEnd = 0x7FFFFFF0;
constexpr int kRows = 12;  // a menu bar, ten rows of text and a status line
constexpr int kColumns = 80;

std::vector<std::string> Numbered(const std::string& stem, int count) {
  std::vector<std::string> lines;
  for (int line = 1; line <= count; ++line) lines.push_back(stem + " " + std::to_string(line));
  return lines;
}

// Two menus; a list of four items (two entries chained by +/-, one item that leads
// nowhere, one sub-list); see-alsos that lead somewhere, nowhere and past the end.
std::string SampleGuide() {
  // Records are given as functions because they refer to each other by name before the other is
  // added: "main" asks for "topics" two records ahead, and "alpha" and "beta" point at each other.
  LinkedGuide guide;
  guide.Add("main", [](const LinkedGuide& at) {
    return guide_bytes::Menu("Main", {"Topics", "About"}, {at.At("topics"), at.At("about")});
  });
  guide.Add("extra", [](const LinkedGuide& at) {
    return guide_bytes::Menu("Extra", {"Colours", "Many", "Wide"},
                             {at.At("colours"), at.At("many"), at.At("wide")});
  });
  // Items carry a leading blank of their own and the page adds a margin column, so " Alpha" shows
  // as "  Alpha". In the last item the byte FFh and the count after it stand for a run of blanks,
  // here three: "Delta   list". Changing the order or number of items changes every "Item n of 4"
  // below.
  guide.Add("topics", [](const LinkedGuide& at) {
    return guide_bytes::List({{" Alpha", at.At("alpha")},
                              {" Beta", at.At("beta")},
                              {" Gamma", kNone},
                              {" Delta\xff\x03list", at.At("sub")}},
                             Fields{0xFFFF, kNone, 0, 0});
  });
  // The fields name, in order, the line of the parent list counted from 0, the parent, the menu
  // and prompt, then the previous and the next entry. Esc relies on the first two and + and - on
  // the last two. Thirty lines are enough to need several pages of eight.
  guide.Add("alpha", [](const LinkedGuide& at) {
    return guide_bytes::LongEntry(Numbered("alpha line", 30),
                                  {{at.At("beta"), "Beta"}, {kNone, "Gone"}, {kPastTheEnd, "Far"}},
                                  Fields{0, at.At("topics"), 0, 0, kNone, at.At("beta")});
  });
  // Its line number 1 makes Esc return to "Item 2 of 4". It has no next entry, because the items
  // after it are an item without a target and a sub-list, so + stops here.
  guide.Add("beta", [](const LinkedGuide& at) {
    // The list's way of writing references, in a guide that is not the list: no links.
    return guide_bytes::LongEntry({"beta text", "it mentions ALPHA LINE 3", "SeeAlso: AH=3Dh (see #01402)"},
                                  {}, Fields{1, at.At("topics"), 0, 0, at.At("alpha"), kNone});
  });
  guide.Add("sub", [](const LinkedGuide& at) {
    return guide_bytes::List({{" One", at.At("one")}}, Fields{3, at.At("topics"), 0, 0});
  });
  guide.Add("one", [](const LinkedGuide& at) {
    return guide_bytes::LongEntry({"the first of one"}, {}, Fields{0, at.At("sub"), 0, 0});
  });
  guide.Add("about", [](const LinkedGuide&) {
    return guide_bytes::LongEntry({"About this guide"}, {}, Fields{0xFFFF, kNone, 0, 1});
  });
  // The markup codes take up no columns: the first line shows as "Blue plain" and the second as
  // "bold under rev". The Attributes test counts its columns on that basis. A code given a second
  // time ends its attribute.
  guide.Add("colours", [](const LinkedGuide&) {
    return guide_bytes::LongEntry({"^a1fBlue^a1f plain", "^bbold^b ^uunder^u ^rrev^r"}, {},
                                  Fields{0xFFFF, kNone, 1, 0});
  });
  // Thirty items, all but the last leading to one place.
  guide.Add("many", [](const LinkedGuide& at) {
    // Items 1 to 29 share one target and item 30 has another, so the reference "Item" finds two
    // places and not thirty. That is why the Links cases expect "1 other entry" and a candidate
    // list of two rows.
    std::vector<guide_bytes::Item> items;
    for (int item = 1; item <= 30; ++item)
      items.push_back({" Item " + std::to_string(item), at.At(item < 30 ? "colours" : "about")});
    return guide_bytes::List(items, Fields{0xFFFF, kNone, 1, 1});
  });
  guide.Add("wide", [](const LinkedGuide&) {
    // Each round adds exactly ten characters: "wide", the number, dots that fill up to five, and a
    // bar. Fifteen rounds give a line of 150 columns, and the column printed in a cell tells where
    // the window stands. AWideEntryScrollsSideways builds the same string, so the two loops must
    // change together.
    std::string wide;
    for (int ten = 0; ten < 15; ++ten)
      wide += "wide" + std::to_string(ten) + std::string(5 - std::to_string(ten).size(), '.') + '|';
    return guide_bytes::LongEntry({wide, "short"}, {}, Fields{0xFFFF, kNone, 1, 2});
  });
  // The 2 agrees with the two menus added first, "main" and "extra". The credits carry markup and
  // an empty line, and the case for the credits box expects the first shown without its codes.
  return guide.Build(2, "Test Guide", {"Made for the ^btests^b", "", "by hand"});
}

// Gives bytes a path, since the reader opens a guide by file name. The members' order matters:
// dir_ is declared first because path_ is made from it during construction.
class GuideFile {
 public:
  explicit GuideFile(const std::string& bytes) : path_((dir_.path() / "T.NG").string()) {
    test_support::WriteFile(path_, bytes);
  }
  const std::string& path() const { return path_; }

 private:
  test_support::TempDir dir_;
  std::string path_;
};

// A guide opened in a viewer of kRows x kColumns, and keys typed into it.
struct Opened {
  // Each member is built from those before it: the reader from the file's path, the map from the
  // reader, the links from both, the viewer from all three. The declaration order below decides
  // this, not the order written here, so a reordering there would hand out references to members
  // not yet constructed.
  explicit Opened(const std::string& bytes)
      : file(bytes), reader(file.path()), map(reader), links(reader, map), viewer(reader, map, links) {
    viewer.Resize(kRows, kColumns);
  }

  // The bytes as a terminal sends them; a lone ESC at the end is the Escape key.
  void Type(std::string_view bytes) {
    // The decoder lives for one call only, and Flush() settles whatever is still pending. An
    // escape sequence must therefore be whole within one call; split over two, its ESC would act
    // as the Escape key. The viewer keeps its state between calls, so keys may be typed in several
    // steps.
    view::KeyDecoder decoder(true);
    std::vector<view::Key> keys;
    decoder.Feed(bytes, keys);
    decoder.Flush(keys);
    for (const view::Key& key : keys) viewer.Press(key);
  }

  // Draws the whole page anew into a fresh Screen at each call, so what it returns is a snapshot:
  // keys typed later do not change it, and a test has to ask again to see their effect.
  view::Screen Screen() const {
    view::Screen screen;
    viewer.Draw(screen);
    return screen;
  }

  // A row's glyphs without the blanks that end it.
  std::string Row(int row) const {
    std::string text = Screen().RowText(row);
    // On a row of blanks only, find_last_not_of() gives npos, and npos + 1 wraps to 0, so the
    // whole text is erased and the row compares equal to "".
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  GuideFile file;
  guide::GuideReader reader;
  guide::GuideMap map;
  view::ListLinks links;  // as the program has them
  view::Viewer viewer;
};

// The status line: the title, a bar (code page 437's B3h), the path or a message; then
// the position at the right edge.
std::string Status(const std::string& middle, const std::string& position) {
  // The left part is padded, or cut, to leave room for the position and one blank after it. With
  // "Item 1 of 4", eleven characters, it is 80 - 11 - 1 = 68 columns wide, and the position stands
  // in columns 68 to 78. Cases with a long message pass "" because the position has no room beside
  // it.
  std::string left = " Test Guide \xB3 " + middle;
  left.resize(kColumns - position.size() - 1, ' ');
  std::string row = left + position;  // and a blank, which Row() drops
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// The sequences an xterm-like terminal sends for these keys. They are character arrays, and two
// arrays cannot be joined with +, which is why the cases wrap the first one in std::string.
constexpr char kUp[] = "\x1b[A";
constexpr char kDown[] = "\x1b[B";
constexpr char kRight[] = "\x1b[C";
constexpr char kLeft[] = "\x1b[D";
constexpr char kPageDown[] = "\x1b[6~";
constexpr char kEnd[] = "\x1b[F";
constexpr char kAltLeft[] = "\x1b[1;3D";
constexpr char kShiftTab[] = "\x1b[Z";

// The keys that open the Extra menu's prompts from the first screen.
const std::string kMany = std::string(kRight) + kRight + kDown + "\r";
// The first Right opens the Main menu and the second moves on to Extra with its first prompt
// chosen. Two Downs then reach the third prompt, "Wide"; one would reach "Many".
const std::string kWide = std::string(kRight) + kRight + kDown + kDown + "\r";

// A row's styles, one letter a cell, trailing plain cells dropped: '.' plain, 'b' bold,
// 'u' underlined, 'r' reversed, 'R' reversed and bold, 'X' all three, 'c' coloured.
std::string Styles(const view::Screen& screen, int row) {
  // The order of the tests decides the letter. A coloured cell is 'c' whatever else it has, and
  // the combinations with reverse come before plain reverse, which would otherwise take them. Some
  // pairs have no letter of their own: bold with underline reads 'u', reverse with underline reads
  // 'r'.
  std::string styles;
  for (int column = 0; column < screen.columns(); ++column) {
    const view::CellStyle style = screen.At(row, column).style;
    char letter = '.';
    if (style.coloured) {
      letter = 'c';
    } else if (style.reverse && style.bold && style.underline) {
      letter = 'X';
    } else if (style.reverse && style.bold) {
      letter = 'R';
    } else if (style.reverse) {
      letter = 'r';
    } else if (style.underline) {
      letter = 'u';
    } else if (style.bold) {
      letter = 'b';
    }
    styles += letter;
  }
  // An expected string ends at the last styled cell, so ".bbbb" also says that the rest of the row
  // is plain, and "" says that the whole row is.
  styles.erase(styles.find_last_not_of('.') + 1);
  return styles;
}

// One run of the viewer: the keys to type, then what chosen rows must hold. Rows that are not
// named are not checked, and the styles may be left out. The name is kept as a bare pointer, so it
// has to be a literal or something else that outlives the case.
struct Case {
  Case(const char* name_, std::string keys_, std::map<int, std::string> rows_,
       std::map<int, std::string> styles_ = {})
      : name(name_), keys(std::move(keys_)), rows(std::move(rows_)), styles(std::move(styles_)) {}
  const char* name;
  std::string keys;
  std::map<int, std::string> rows;    // row -> its text, trailing blanks dropped
  std::map<int, std::string> styles;  // row -> Styles()
};

// Runs every case in a viewer of its own, so no history, search or cursor passes from one to the
// next, and cases can be added or moved freely. The guide's bytes are the same for all and are
// built once. A row that differs does not stop the remaining checks.
void Check(const std::vector<Case>& cases) {
  const std::string guide = SampleGuide();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened(guide);
    opened.Type(c.keys);
    for (const auto& [row, text] : c.rows)
      EXPECT_EQ(opened.Row(row), text) << "row " << row << ", keys " << test_support::Visible(c.keys);
    for (const auto& [row, styles] : c.styles)
      EXPECT_EQ(Styles(opened.Screen(), row), styles)
          << "row " << row << ", keys " << test_support::Visible(c.keys);
  }
}

const std::string kBar(kColumns, 'r');  // a reversed row: the cursor's, or the status line

TEST(Viewer, ListsAndEntries) {
  Check({
      {"opens at the first prompt's list, the cursor on its first item",
       "",
       {{0, "  Main   Extra" + std::string(58, ' ') + "F1 Keys"},
        {1, "  Alpha"},
        {4, "  Delta   list"},
        {5, ""},
        {kRows - 1, Status("Topics", "Item 1 of 4")}},
       {{0, "rRRRRRR" + std::string(73, 'r')}, {1, kBar}, {2, ""}, {kRows - 1, kBar}}},
      {"Down moves the reversed bar with the cursor",
       kDown,
       {{kRows - 1, Status("Topics", "Item 2 of 4")}},
       {{1, ""}, {2, kBar}, {3, ""}}},
      {"Enter opens the item under the cursor: its title above its text, its path below",
       std::string(kDown) + "\r",
       {{1, " Beta"}, {2, " beta text"}, {kRows - 1, Status("Topics > Beta", "Lines 1-3 of 3")}},
       {{1, ".bbbb"}, {2, ""}}},
      {"an entry's see-alsos stand above its title",
       "\r",
       {{1, " See also: Beta  Gone  Far"},
        {2, " Alpha"},
        {3, " alpha line 1"},
        {kRows - 1, Status("Topics > Alpha", "Lines 1-8 of 30")}},
       {{1, ".bbbbbbbbbbuuuu..uuuu..uuu"}}},
      {"Esc goes up, the cursor on the line that led down",
       std::string(kDown) + "\r\x1b",
       {{kRows - 1, Status("Topics", "Item 2 of 4")}},
       {{2, kBar}}},
      {"Backspace goes up through a sub-list",
       std::string(kDown) + kDown + kDown + "\r\r\x7f\x7f",
       {{kRows - 1, Status("Topics", "Item 4 of 4")}}},
      {"up from the top says there is no list above",
       "\x1b",
       {{kRows - 1, Status("No list above this one: Left and Right open the menus", "Item 1 of 4")}}},
      {"an item that leads nowhere is refused",
       std::string(kDown) + kDown + "\r",
       {{kRows - 1, Status("\"Gamma\" leads nowhere", "Item 3 of 4")}}},
      {"PgDn scrolls a page", "\r" + std::string(kPageDown), {{3, " alpha line 9"}}},
      {"End shows the last page, the see-alsos and the title staying",
       "\r" + std::string(kEnd),
       {{1, " See also: Beta  Gone  Far"},
        {2, " Alpha"},
        {3, " alpha line 23"},
        {kRows - 1, Status("Topics > Alpha", "Lines 23-30 of 30")}}},
      {"Space and j scroll like a pager's", "\r jj", {{3, " alpha line 11"}}},
      {"the cursor scrolls a long list", std::string(kEnd), {{kRows - 1, Status("Topics", "Item 4 of 4")}}},
  });
}

TEST(Viewer, TheCursorStaysOnTheScreenOfALongList) {
  Opened opened(SampleGuide());
  opened.Type(kMany);
  // Twenty-nine Downs lead from item 1 to item 30, three times the ten rows a list has here, so
  // the list has to scroll. After step n the cursor must be on item n + 1.
  for (int step = 1; step < 30; ++step) {
    opened.Type(kDown);
    const view::Screen screen = opened.Screen();
    // The cursor is found by its look, a row reversed over its full width, since its row on the
    // screen depends on the scrolling. The -1 stands for no such row; the ASSERT then ends the
    // test before Row() is asked for it.
    int reversed = -1;
    for (int row = 1; row < kRows - 1; ++row)
      if (Styles(screen, row) == kBar) reversed = row;
    ASSERT_NE(reversed, -1) << "the cursor left the screen at step " << step;
    EXPECT_EQ(opened.Row(reversed), "  Item " + std::to_string(step + 1));
  }
  EXPECT_EQ(opened.Row(kRows - 1), Status("Many", "Item 30 of 30"));
}

TEST(Viewer, NextEntriesAndHistory) {
  Check({
      {"+ opens the next entry of the list", "\r+", {{2, " beta text"}}},
      {"- goes back to the previous one", "\r+-", {{3, " alpha line 1"}}},
      {"the keypad's + does too", "\r\x1bOk", {{2, " beta text"}}},
      {"+ at the last entry says so",
       "\r++",
       {{kRows - 1, Status("This is the last entry of its list", "Lines 1-3 of 3")}}},
      {"Esc after + puts the cursor on the entry now shown",
       "\r+\x1b",
       {{kRows - 1, Status("Topics", "Item 2 of 4")}}},
      {"b goes back in history, where the page was",
       "\r" + std::string(kPageDown) + "+b",
       {{3, " alpha line 9"}}},
      {"f goes forward again", "\r+bf", {{2, " beta text"}}},
      {"a new page after going back ends the way forward",
       std::string("\r") + "b" + kDown + "\rf",
       {{kRows - 1, Status("Nothing to go forward to", "Lines 1-3 of 3")}}},
      {"Alt-Left goes back", "\r" + std::string(kAltLeft), {{kRows - 1, Status("Topics", "Item 1 of 4")}}},
      {"nothing to go back to", "b", {{kRows - 1, Status("Nothing to go back to", "Item 1 of 4")}}},
  });
}

// Alpha's three see-alsos are its only links, so Tab goes Beta, Gone, Far, and a fourth Tab is on
// Beta again. In the style strings one dot is the margin, ten 'b' are "See also: ", and each name
// has its own run: underlined when it leads somewhere or is past the end, plain for "Gone", and
// 'X' where Tab stands.
TEST(Viewer, Links) {
  Check({
      {"the first Tab reaches the first link on the screen, Enter follows it", "\r\t\r", {{2, " beta text"}}},
      {"the link Tab has reached is reversed",
       "\r\t\t",
       {{1, " See also: Beta  Gone  Far"}},
       {{1, ".bbbbbbbbbbuuuu..XXXX..uuu"}}},
      {"a see-also that leads nowhere is shown and refused",
       "\r\t\t\r",
       {{1, " See also: Beta  Gone  Far"}, {kRows - 1, Status("\"Gone\" leads nowhere", "Lines 1-8 of 30")}}},
      {"a see-also past the end of the file is refused with the offset",
       "\r\t\t\t\r",
       {{kRows - 1, Status("\"Far\" leads to offset 2147483632, past the end of the guide", "")}}},
      {"Tab goes round to the first link again", "\r\t\t\t\t\r", {{2, " beta text"}}},
      {"Shift-Tab goes back from the first to the last",
       "\r" + std::string(kShiftTab) + "\r",
       {{kRows - 1, Status("\"Far\" leads to offset 2147483632, past the end of the guide", "")}}},
      {"Enter before Tab says what Tab does",
       "\r\r",
       {{kRows - 1, Status("Tab reaches the links of the entry", "Lines 1-8 of 30")}}},
      {"Enter in an entry with no links says so",
       std::string(kDown) + "\r\r",
       {{kRows - 1, Status("No links in this entry", "Lines 1-3 of 3")}}},
      // In a guide that is not the list, g goes where the first item it finds leads.
      {"g goes to the first item a reference finds", "gOne\r", {{2, " the first of one"}}},
      {"g passes over an item that leads nowhere",
       "gGamma\r",
       {{kRows - 1, Status("Nothing found for \"Gamma\"", "Item 1 of 4")}}},
      {"g counts the other places the text leads, each once",
       "gItem\r",
       {{kRows - 1, Status("1 other entry matches as well: o lists them", "Lines 1-2 of 2")}}},
      {"o lists them, the first first", "gItem\ro", {{1, " Item 1"}, {2, " Item 30"}, {3, ""}}},
      {"Enter opens one, Esc goes back to the list",
       "gItem\ro" + std::string(kDown) + "\r",
       {{2, " About this guide"}}},
      {"g says when nothing is found",
       "gnothing\r",
       {{kRows - 1, Status("Nothing found for \"nothing\"", "Item 1 of 4")}}},
  });
}

// The boxes are drawn over the page, which stays visible around them. The drop-down covers columns
// 1 to 10, so of "  Delta   list" only "ist" from column 11 is left. The credits box is 22 columns
// wide and centred: (80 - 22) / 2 = 29, hence the 23 blanks after the six characters of "  Beta".
TEST(Viewer, MenusTypingAndPrompts) {
  Check({
      {"Right opens the drop-down of the page's own menu",
       kRight,
       {{1, " \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF"},
        {2, " \xB3 Topics \xB3"},
        {3, " \xB3 About  \xB3"},
        {4, " \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9ist"}},
       {{2, "..rrrrrrrr"}, {3, ""}}},
      {"Up on the first prompt goes round to the last",
       std::string(kRight) + kUp,
       {},
       {{2, ""}, {3, "..rrrrrrrr"}}},
      {"Down and Enter open a prompt", std::string(kRight) + kDown + "\r", {{2, " About this guide"}}},
      {"Right again moves along the bar", std::string(kRight) + kRight + "\r", {{2, " Blue plain"}}},
      {"m opens the menu bar from an entry", "\rm", {{2, " \xB3 Topics \xB3"}}},
      {"Esc closes the drop-down", std::string(kRight) + "\x1b", {{2, "  Beta"}}},
      {"typing jumps to the first item that starts so",
       "De",
       {{kRows - 1, Status("Jump to: De", "Item 4 of 4")}}},
      {"a capital types where its small letter is a command",
       "Be",
       {{kRows - 1, Status("Jump to: Be", "Item 2 of 4")}}},
      {"a character that matches nothing is refused",
       "Dx",
       {{kRows - 1, Status("No item starts with \"Dx\"", "Item 4 of 4")}}},
      {"and what was typed before it stands", "Dxe", {{kRows - 1, Status("Jump to: De", "Item 4 of 4")}}},
      {"Enter opens the item typed to", "De\r", {{1, "  One"}}},
      {"c shows the credits in a box over the page",
       "c",
       {{2, "  Beta" + std::string(23, ' ') + "\xDA" + std::string(20, '\xC4') + "\xBF"},
        {3, "  Gamma" + std::string(22, ' ') + "\xB3 Test Guide         \xB3"},
        {5, std::string(29, ' ') + "\xB3 Made for the tests \xB3"},
        {7, std::string(29, ' ') + "\xB3 by hand            \xB3"},
        {8, std::string(29, ' ') + "\xC0" + std::string(20, '\xC4') + "\xD9"}}},
      {"any key closes the credits", "cx", {{4, "  Delta   list"}}},
      {"? lists the keys", "?", {{1, " The viewer's keys (any other key goes back)"}}},
  });
}

TEST(Viewer, TheKeysListScrollsNoFurtherThanItsEnd) {
  Opened opened(SampleGuide());
  // End alone must bring the last line of the list to the last text row, just above the status
  // line. The further Downs and the PgDn then have nothing left to scroll, so the same row must
  // hold the same line.
  opened.Type("?" + std::string(kEnd));
  const std::vector<std::string> lines = view::KeyHelpLines();
  std::string last = lines.back();
  // Row() drops trailing blanks, so the expected line has to lose its own before the two are
  // compared.
  last.erase(last.find_last_not_of(' ') + 1);
  EXPECT_EQ(opened.Row(kRows - 2), " " + last);
  opened.Type(std::string(kDown) + kDown + kPageDown);
  EXPECT_EQ(opened.Row(kRows - 2), " " + last);
  opened.Type("x");  // any other key goes back
  EXPECT_EQ(opened.Row(1), "  Alpha");
}

TEST(Viewer, Search) {
  Check({
      {"/ searches the guide from here; the match the search went to is set off from the others",
       "/line 2\r",
       {{3, " alpha line 2"}, {kRows - 1, Status("Match 1 of 11 here; 1 entry holds it: & lists them", "")}},
       {{3, ".......XXXXXX"}}},
      {"n finds the next match", "/line 2\rn", {{3, " alpha line 20"}}},
      {"N finds the previous one", "/line 2\rnN", {{3, " alpha line 2"}}},
      {"every match on the screen is shown, the current one apart",
       "/alpha line\r",
       {{3, " alpha line 1"}},
       {{3, ".XXXXXXXXXX"}, {4, ".rrrrrrrrrr"}}},
      {"n on a match on the screen moves the mark",
       "/alpha line\rn",
       {},
       {{3, ".rrrrrrrrrr"}, {4, ".XXXXXXXXXX"}}},
      {"a capital in the text makes the search match case",
       "/ALPHA\r",
       {{2, " beta text"},
        {kRows - 1, Status("Match 1 of 1 here; 1 entry holds it: & lists them", "Lines 1-3 of 3")}}},
      {"a search that finds nothing says so",
       "/zzz\r",
       {{kRows - 1, Status("Not found: \"zzz\"", "Item 1 of 4")}}},
      {"the prompt shows what is typed", "/be", {{kRows - 1, "/be"}}},
      {"Up brings back the texts searched before",
       "/beta\r/gamma\r/" + std::string(kUp),
       {{kRows - 1, "/gamma"}}},
      {"and further back", "/beta\r/gamma\r/" + std::string(kUp) + kUp + kUp, {{kRows - 1, "/beta"}}},
      {"Down comes forward again",
       "/beta\r/gamma\r/" + std::string(kUp) + kUp + kDown,
       {{kRows - 1, "/gamma"}}},
      {"& lists every entry that holds the text, with its first matching line",
       "/line 3\r&",
       {{1, " Topics > Alpha: alpha line 3"},
        {2, " Topics > Beta: it mentions ALPHA LINE 3"},
        {3, ""},
        {kRows - 1, Status("Entries that hold \"line 3\"", "Item 1 of 2")}}},
      {"Enter opens one at its match", "/line 3\r&" + std::string(kDown) + "\r", {{2, " beta text"}}},
      {"Esc goes back to the list",
       "/line 3\r&" + std::string(kDown) + "\r\x1b",
       {{2, " Topics > Beta: it mentions ALPHA LINE 3"}}},
      {"& before any search says how",
       "&",
       {{kRows - 1, Status("No search yet: / searches", "Item 1 of 4")}}},
  });
}

// With the margin gone from view, 79 of the line's 150 columns fit, so the furthest scroll is 150
// - 79 = 71, shown as col 72. The first Right moves by 39 to col 40, the second would reach 78 and
// is held at 71, and the third has nowhere to go and says so. A mark at an edge takes one cell
// from the text.
TEST(Viewer, AWideEntryScrollsSideways) {
  std::string wide;
  for (int ten = 0; ten < 15; ++ten)
    wide += "wide" + std::to_string(ten) + std::string(5 - std::to_string(ten).size(), '.') + '|';
  // The text starts one column in; half of its 79 columns is 39.
  Check({
      {"a line that goes on past the window's edge is marked there, the column in the status line",
       kWide,
       {{2, " " + wide.substr(0, 78) + "\xAF"},
        {3, " short"},
        {kRows - 1, Status("Wide", "Lines 1-2 of 2, col 1")}},
       {{2, std::string(79, '.') + "r"}}},
      {"Right scrolls by half a screen, and marks what is left of the window",
       kWide + kRight,
       {{2, "\xAE" + wide.substr(39, 78) + "\xAF"}, {kRows - 1, Status("Wide", "Lines 1-2 of 2, col 40")}},
       {{2, "r" + std::string(78, '.') + "r"}}},
      {"no further than the widest line",
       kWide + kRight + kRight + kRight,
       {{2, "\xAE" + wide.substr(71, 79)},
        {3, "\xAE"},
        {kRows - 1, Status("No line of the entry goes on to the right", "Lines 1-2 of 2, col 72")}}},
      {"Left scrolls back", kWide + kRight + kLeft, {{2, " " + wide.substr(0, 78) + "\xAF"}}},
  });
}

TEST(Viewer, QuitKeys) {
  const std::string guide = SampleGuide();
  // F10 quits from the credits and the keys' list too.
  for (const std::string keys : {"q", "\x1b[21~", "\r\x1b[Cq", "c\x1b[21~", "?\x1b[21~", "\rmq"}) {
    SCOPED_TRACE(test_support::Visible(keys));
    Opened opened(guide);
    opened.Type(keys);
    EXPECT_TRUE(opened.viewer.finished());
  }
  // No item starts with "Dq", so the q is refused as a letter and still must not quit: what counts
  // is that a jump is being typed.
  Opened typing(guide);
  typing.Type("Dq");  // while typing, q is a letter
  EXPECT_FALSE(typing.viewer.finished());
  // Stands in for the time that passes on a real terminal: it ends the jump at once, so the test
  // does not have to sleep, and the next q is a command again.
  typing.viewer.Pause();
  typing.Type("q");
  EXPECT_TRUE(typing.viewer.finished());
}

// Opens "Colours" from the Extra menu. The title takes row 1 and the text starts on row 2, one
// column in. That puts "Blue" at column 1 and "plain" at 6 on row 2, and "bold", "under" and "rev"
// at 1, 6 and 12 on row 3.
TEST(Viewer, Attributes) {
  Opened opened(SampleGuide());
  opened.Type(std::string(kRight) + kRight + "\r");
  const view::Screen screen = opened.Screen();
  // The flags are bold, underline, reverse and coloured, in that order, then the colour byte, here
  // the 1f written in the guide's ^a1f. A coloured cell sets none of the first three.
  const view::CellStyle blue{false, false, false, true, 0x1F};
  EXPECT_EQ(screen.At(2, 1).style, blue);          // B of ^a1fBlue
  EXPECT_EQ(screen.At(2, 6).style, view::kPlain);  // after the second ^a1f
  EXPECT_EQ(screen.At(3, 1).style, view::kBold);
  EXPECT_EQ(screen.At(3, 6).style, view::kUnderline);
  EXPECT_EQ(screen.At(3, 12).style, view::kReverse);
  // The status line and the menu bar are reversed; the page's own menu is bold.
  EXPECT_TRUE(screen.At(kRows - 1, 0).style.reverse);
  // Column 9 is the E of "Extra" and column 2 the M of "Main" on the bar. The page belongs to the
  // second menu, so the bold must have moved there from Main, which has it on the first screen.
  EXPECT_TRUE(screen.At(0, 9).style.bold);
  EXPECT_FALSE(screen.At(0, 2).style.bold);
}

TEST(Viewer, FollowsWindowResizes) {
  Opened opened(SampleGuide());
  opened.Type("\r");
  opened.viewer.Resize(6, 30);
  const view::Screen screen = opened.Screen();
  EXPECT_EQ(screen.rows(), 6);
  EXPECT_EQ(screen.columns(), 30);
  EXPECT_EQ(opened.Row(1), " See also: Beta  Gone  Far");
  EXPECT_EQ(opened.Row(2), " Alpha");
  EXPECT_EQ(opened.Row(4), " alpha line 2");
  EXPECT_EQ(opened.Row(5), " Test Guide \xB3 Lines 1-2 of 30");  // the position before the path
  // A path too long for its room gives up its first parts, and keeps the page's own name.
  opened.viewer.Resize(6, 45);
  // Exactly enough room: 14 columns for the title and bar, 14 for "Topics > Alpha", a blank, 15
  // for the position and the last blank make 45. At 44 one column is missing, so the path is
  // shortened below.
  EXPECT_EQ(opened.Row(5), " Test Guide \xB3 Topics > Alpha Lines 1-2 of 30");
  opened.viewer.Resize(6, 44);
  EXPECT_EQ(opened.Row(5), " Test Guide \xB3 ... > Alpha   Lines 1-2 of 30");
  // Too few rows for the title: the text keeps its row.
  opened.viewer.Resize(4, 45);
  EXPECT_EQ(opened.Row(2), " alpha line 1");
  // A window may report no size at all. Drawing must then give a screen without rows and not reach
  // for a status line or a menu bar.
  opened.viewer.Resize(0, 0);
  EXPECT_EQ(opened.Screen().rows(), 0);
}

// The menu's only prompt leads to the second record, past one that comes earlier in the file. A
// viewer that simply opened the first record after the menus would show "the first record" here, a
// mistake SampleGuide() cannot reveal because its first prompt's target does come first.
TEST(Viewer, OpensAtTheFirstPromptsTargetWhereverItStands) {
  LinkedGuide guide;
  guide.Add("menu",
            [](const LinkedGuide& at) { return guide_bytes::Menu("Menu", {"Second"}, {at.At("second")}); });
  guide.Add("first",
            [](const LinkedGuide&) { return guide_bytes::LongEntry({"the first record"}, {}, Fields{}); });
  guide.Add("second", [](const LinkedGuide&) {
    return guide_bytes::LongEntry({"the second record"}, {}, Fields{0xFFFF, kNone, 0, 0});
  });
  Opened opened(guide.Build(1, "Order"));
  EXPECT_EQ(opened.Row(2), " the second record");
}

TEST(Viewer, OpensWhatItCanRead) {
  using guide_bytes::Body;
  using guide_bytes::Header;
  // The offsets in the messages below come from this guide's size. Its last record starts at 534
  // with a 26-byte fixed part and 5 more bytes, so the guide ends at 565. Without the last 20
  // bytes, 11 bytes of the fixed part are left; without the last 3, the fixed part is whole and
  // the variable part falls short.
  const std::string tiny = guide_bytes::TinyGuide({});
  const std::string entry = guide_bytes::LongEntry({"only this"}, {}, Fields{});
  std::string miscounted = tiny;
  // Raises the count in the header from 1 to 2 and leaves the records alone, so the reader looks
  // for a second menu at offset 429 and finds an entry there.
  ++miscounted[guide::layout::kMenuCountAt];
  guide_bytes::Tiny late_menu;
  // The menu is put after the last record while the header still counts one, so it lands at offset
  // 565. Its prompt leads to 429, a record that does exist, so the only thing wrong is the menu's
  // place.
  late_menu.trailing = guide_bytes::Menu("Late", {"L"}, {429});
  struct Robust {
    const char* name;
    std::string bytes;
    std::string keys;
    std::string status;  // the last two rows, which a long message takes, run together
  };
  const Robust cases[] = {
      {"a guide without menus opens at its first record", Header(0, "Bare") + Body(entry), "", " Bare \xB3 "},
      {"a guide without records says so", Header(0, "Empty"), "", " Empty \xB3 The guide holds no entries"},
      {"a guide cut off in a record's fixed part opens as far as it reads, and says why",
       tiny.substr(0, tiny.size() - 20), "",
       " Tiny \xB3 damaged guide at offset 534: the file ends 11 bytes into a record's 26-byte fixed part"},
      {"a record that fails shows its error", tiny.substr(0, tiny.size() - 3), "\x1b[B\r",
       " Tiny \xB3 damaged guide at offset 534: the record's 5-byte variable part runs past the end of the "
       "file"},
      {"and reading goes on", tiny.substr(0, tiny.size() - 3), "\x1b[B\r\x1b[A\r", " Tiny \xB3 P > One"},
      {"a guide cut off in its last record says so at once", tiny.substr(0, tiny.size() - 3), "",
       " Tiny \xB3 damaged guide at offset 534: the record's 5-byte variable part runs past the end of the "
       "file"},
      {"a header that counts a menu too many is damage, as dump says", miscounted, "",
       " Tiny \xB3 damaged guide at offset 429: an entry where menu 2 of 2 should be"},
      {"so is a menu record after the entries", guide_bytes::TinyGuide(late_menu), "",
       " Tiny \xB3 damaged guide at offset 565: a menu record beyond the 1 the header announces"},
  };
  for (const Robust& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened(c.bytes);
    // Some cases need keys because the damage shows only when the record is opened; the others
    // have to report it on the first screen, with no key typed.
    opened.Type(c.keys);
    // A message's first row is bold and reversed, as the status line is.
    const bool two_rows =
        opened.Screen().At(kRows - 2, 0).style == view::CellStyle{true, false, true, false, 0};
    // A message too long for one row also takes the row above the status line. That row is added
    // only when its first cell has a message's style, or the text of the page would be mistaken
    // for part of the message.
    const std::string status = (two_rows ? opened.Row(kRows - 2) : "") + opened.Row(kRows - 1);
    // Compares only as far as the expected text goes, since a path or a position may follow it on
    // the row.
    EXPECT_EQ(status.substr(0, c.status.size()), c.status);
    // Only the menus before the entries are the guide's: a late one is not on the bar.
    EXPECT_EQ(opened.Row(0).find("Late"), std::string::npos);
  }
}

// One entry whose only line is 50,000 blanks and an x: after "/" blank Enter every
// blank is a match, and a repaint marks those on the screen in time linear in the line.
TEST(Viewer, ALineOfManyMatchesIsMarkedInTimeLinearInIt) {
  // The line is written in the guide's compressed form, FFh and a count for each run of at most
  // 254 blanks. That makes 196 full runs and one of 216, 197 pairs in all, so a record of a few
  // hundred bytes unfolds to 50,000 columns.
  std::string coded;
  for (std::size_t left = 50'000; left > 0; left -= std::min<std::size_t>(left, 254))
    coded += std::string("\xff") + static_cast<char>(std::min<std::size_t>(left, 254));
  Opened opened(guide_bytes::Header(0, "Long") +
                guide_bytes::Body(guide_bytes::LongEntry({coded + "x"}, {}, Fields{})));
  opened.Type("/ \r");
  // The clock starts after the search, so only the drawing is timed. The limit is far above what
  // one pass over the line takes, but work that grows with the square of 50,000 matches would
  // exceed it.
  const auto started = std::chrono::steady_clock::now();
  const view::Screen screen = opened.Screen();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  // The matches are marked as a search marks them, reversed, the one it went to bold as
  // well; the margin is not, and the last column marks that the line goes on.
  EXPECT_FALSE(screen.At(1, 0).style.reverse);
  // No menu or list names this entry, so there is no title and its text starts on row 1. Column 1
  // is the first blank, the match the search went to; 2 and 40 are other matches, and the last
  // column is the mark at the edge.
  for (const int column : {1, 2, 40, kColumns - 1}) EXPECT_TRUE(screen.At(1, column).style.reverse) << column;
  EXPECT_TRUE(screen.At(1, 1).style.bold);
  EXPECT_FALSE(screen.At(1, 2).style.bold);
}

// Escape sequences written into a guide's title, menus, items, lines, see-alsos and
// credits all reach the screen as glyphs.
TEST(Viewer, GuideBytesNeverReachTheTerminalRaw) {
  // Holds sequences that would clear the screen and set the window title, the one-byte form 9Bh of
  // ESC [, and single control characters. The literal is split after \x9b because a hex escape
  // takes every hex digit that follows, and "31" would become part of it.
  const std::string hostile =
      "\x1b[2J\x1b]0;owned\x07\x9b"
      "31m\x1bP+q\x1b\\\x07\x08\x0d\x0a\x7f";
  LinkedGuide guide;
  guide.Add("menu",
            [&](const LinkedGuide& at) { return guide_bytes::Menu(hostile, {hostile}, {at.At("list")}); });
  guide.Add("list", [&](const LinkedGuide& at) {
    return guide_bytes::List({{hostile, at.At("entry")}}, Fields{0xFFFF, kNone, 0, 0});
  });
  // The second line also names the ESC by its code in the guide's markup, ^c1b. That byte comes
  // into being only when the markup is read, so filtering the raw bytes of the record would not be
  // enough.
  guide.Add("entry", [&](const LinkedGuide& at) {
    return guide_bytes::LongEntry({hostile, "^c1b[1m" + hostile}, {{at.At("list"), hostile}},
                                  Fields{0, at.At("list"), 0, 0});
  });
  const std::string bytes = guide.Build(1, hostile.substr(0, 20), {hostile});
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
    Opened opened(bytes);
    view::ScreenPainter painter({utf8, true});
    std::string out;
    // Walks through the places that show the guide's text, painting after each step: the list, the
    // drop-down, the list again, the entry, the credits, the entry without them, then the search
    // prompt and its result.
    for (const std::string keys : {"", "\x1b[C", "\x1b", "\r", "c", "x", "/\x1b[2J", "\r"}) {
      opened.Type(keys);
      painter.Paint(opened.Screen(), out);
    }
    EXPECT_EQ(test_support::StrayScreenBytes(out, utf8), "");
    if (utf8) {
      EXPECT_NE(out.find("\xe2\x86\x90[2J"), std::string::npos);  // ESC is shown as its arrow
    }
  }
}

// The bundled sample list, converted and built as a user would: a guide of the list, whose
// references the list index resolves.
const std::string& SampleListGuide() {
  // Built at the first call and kept, since it copies files and runs two programs and several
  // tests want the result. A step that fails gives an empty string, which the tests check for
  // first, so they stop with a clear message and do not open an empty guide.
  static const std::string bytes = [] {
    namespace fs = std::filesystem;
    // The programs work on a copy of the sample, so what they write stays out of the source tree.
    // The converter has to run before "make", which builds the guide from its output. The guide is
    // read into memory here because the directory object lives only as long as this lambda.
    test_support::TempDir dir;
    for (const fs::directory_entry& file :
         fs::directory_iterator(fs::path(LOOMWRIGHT_SOURCE_DIR) / "examples" / "sample-list"))
      fs::copy_file(file.path(), dir.path() / file.path().filename());
    if (test_support::RunProgram(dir.path()).status != 0) return std::string();
    if (test_support::RunNg(dir.path(), {"make"}).status != 0) return std::string();
    return test_support::ReadFile(dir.path() / "INTER.NG");
  }();
  return bytes;
}

const std::string kExtendedError =
    " INT 21/AH=59h/BX=0000h - DOS 3.0+ - GET EXTENDED ERROR INFORMATION (SAMPLE)";

TEST(Viewer, TheListsOwnReferencesAreLinks) {
  ASSERT_FALSE(SampleListGuide().empty()) << "the sample list did not convert and build";
  Opened opened(SampleListGuide());
  // What the cell at `text` on `row` looks like: underlined (a link), reversed (the one
  // Tab has reached).
  auto style_at = [&](int row, const std::string& text) {
    // Looks the text up in the row, so a check does not depend on its exact column. When it is
    // missing, the failure is recorded and column 0 is used, because npos is no column that At()
    // could be given.
    const std::size_t column = opened.Row(row).find(text);
    EXPECT_NE(column, std::string::npos) << text << " is not on row " << row;
    return opened.Screen().At(row, static_cast<int>(column == std::string::npos ? 0 : column)).style;
  };
  opened.Type("g21/3D\r");
  // The entry's title with its key on the row above its text.
  EXPECT_EQ(opened.Row(1), " INT 21/AH=3Dh - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE (SAMPLE)");
  EXPECT_EQ(opened.Row(2), "         AH = 3Dh");
  EXPECT_NE(opened.Row(kRows - 1).find("1 other entry matches as well: o lists them"), std::string::npos);
  EXPECT_TRUE(style_at(9, "AH=3Ch").underline);
  EXPECT_TRUE(style_at(9, "INT 2F/AX=1116h").underline);
  EXPECT_FALSE(style_at(9, "SeeAlso:").underline);
  // The first Tab reaches the first link on the screen, a table reference.
  opened.Type("\t");
  EXPECT_TRUE(style_at(3, "#01402").reverse);
  EXPECT_FALSE(style_at(9, "AH=3Ch").reverse);

  struct Follow {
    const char* name;
    std::string keys;
    int row;
    std::string text;
  };
  // On the 21/3D entry the tests rely on the order of its links: first #01402, then a second table
  // reference, then AH=3Ch, then the shared-file entry, and INT 2F/AX=1116h last, which Shift-Tab
  // reaches at once. A reference added to that sample entry shifts the number of Tabs needed here.
  const Follow follows[] = {
      {"a see-also item within the entry's own interrupt", "g21/3D\r\t\t\t\r", 2, "         AH = 3Ch"},
      {"a trailing vendor prefers the entry whose title names it", "g21/3D\r\t\t\t\t\r", 3,
       "         DS:DX -> ASCIZ name of the shared file"},
      {"another interrupt's entry", "g21/3D\r\x1b[Z\r", 2, "         AX = 1116h"},
      {"a table wherever it is, typed", "g#01680\r", 1, kExtendedError},
      {"a table followed from the text", "g21/3D\r\t\t\r", 1, kExtendedError},
      {"the short form with a sub-function", "g21/E2/0A\r", 2, "         AH = E2h subfn 0Ah"},
      // o lists what the last reference matches, the best first, with their keys.
      {"o after g", "g21/3D\ro", 1, " AH=3Dh  INT 21 - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE (SAMPLE)"},
      // From the CREAT entry, AH=3Dh means both AH=3Dh entries: its product's first.
      {"o after a link", "g21/3C\r\x1b[Z\x1b[Z\x1b[Z\ro", 2,
       " AH=3Dh  INT 21 - SampleNet - OPEN SHARED FILE (SAMPLE)"},
      {"o on the link Tab has reached", "g21/3C\r\x1b[Z\x1b[Z\x1b[Zo", 1,
       " AH=3Dh  INT 21 - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE (SAMPLE)"},
      {"Enter opens a candidate", "g21/3D\ro\x1b[B\r", 3, "         DS:DX -> ASCIZ name of the shared file"},
      // A section list shows each entry's key before its title.
      {"the key column", "g21/30\r\x1b", 1,
       " AH=30h" + std::string(11 + 2, ' ') + "INT 21 - DOS - GET VERSION (SAMPLE)"},
      {"the key column's keys", "g21/30\r\x1b", 7,
       " AH=59h/BX=0000h    INT 21 - DOS 3.0+ - GET EXTENDED ERROR INFORMATION (SAMPLE)"},
  };
  for (const Follow& follow : follows) {
    SCOPED_TRACE(follow.name);
    Opened fresh(SampleListGuide());
    // Builds the index before the first key. The viewer used above never calls this and still
    // finds its references, so both ways are covered.
    fresh.links.Prepare();
    fresh.Type(follow.keys);
    EXPECT_EQ(fresh.Row(follow.row), follow.text) << fresh.Row(kRows - 1);
  }

  // A reference that matches nothing stays text: the sample has no INT 04.
  Opened divide(SampleListGuide());
  // Row 4 of this entry mentions both INT 04 and INT 01, which are written alike. Only the second
  // has an entry in the sample, so the difference in style can come only from looking the
  // reference up.
  divide.Type("gINT 00\r");
  const std::size_t at = divide.Row(4).find("INT 04");
  ASSERT_NE(at, std::string::npos) << divide.Row(4);
  EXPECT_FALSE(divide.Screen().At(4, static_cast<int>(at)).style.underline);
  EXPECT_TRUE(divide.Screen().At(4, static_cast<int>(divide.Row(4).find("INT 01"))).style.underline);
}

TEST(Viewer, TheFirstScreenWaitsForNoIndex) {
  ASSERT_FALSE(SampleListGuide().empty()) << "the sample list did not convert and build";
  Opened opened(SampleListGuide());
  EXPECT_EQ(opened.Row(1), "  INT 00");
  // Checked before anything asks for a link: drawing the first list must not have built the index
  // as a side effect. Prepare() afterwards shows that built() does report it once it is there.
  EXPECT_FALSE(opened.links.built());
  opened.links.Prepare();
  EXPECT_TRUE(opened.links.built());
}

TEST(Viewer, AnEntryOfPartsIsOneEntry) {
  ASSERT_FALSE(SampleListGuide().empty()) << "the sample list did not convert and build";
  Opened opened(SampleListGuide());
  const list::ListIndex& index = opened.links.index();
  // Looks for the first entry the index holds in two or more parts. The ASSERT after the loop
  // guards the test itself: without such an entry in the sample there would be nothing to check.
  std::size_t entry = 0;
  while (entry < index.entry_count() && index.Parts(entry).size() < 2) ++entry;
  ASSERT_LT(entry, index.entry_count());
  // Adds up the lines of all the parts' records, read straight from the guide. The status line
  // must show this sum after "of"; the count of a single record would mean that the viewer shows
  // the parts as separate pages.
  std::size_t lines = 0;
  for (const list::ListPart& part : index.Parts(entry)) {
    guide::Record record;
    std::string damage;
    ASSERT_TRUE(opened.reader.ReadAt(part.record, record, damage)) << damage;
    lines += record.lines.size();
  }
  // The table of #02001 stands in the entry's second part: the one entry opens at it.
  opened.Type("g#02001\r");
  EXPECT_EQ(opened.Row(1), " INT 2F - MULTIPLEX - SAMPLE FUNCTION TABLE");
  EXPECT_NE(opened.Row(kRows - 1).find(" of " + std::to_string(lines)), std::string::npos)
      << opened.Row(kRows - 1);
  // Only the rows between the title and the status line are searched. The table may stand on any
  // of them, but it has to be visible without scrolling, since the reference was to the table and
  // not to the entry's start.
  bool table_shown = false;
  for (int row = 2; row < kRows - 1; ++row)
    table_shown |= opened.Row(row).find("(Table 02001)") != std::string::npos;
  EXPECT_TRUE(table_shown);
  // + finds no entry after the last part; - the one before the first.
  opened.Type("+");
  EXPECT_NE(opened.Row(kRows - 1).find("This is the last entry of its list"), std::string::npos);
  opened.Type("-");
  EXPECT_EQ(opened.Row(1), " INT 2F/AX=1116h - DOS 4+ - NETWORK REDIRECTOR - OPEN EXISTING FILE (SAMPLE)");
}

TEST(Viewer, OpensWhereItIsAsked) {
  ASSERT_FALSE(SampleListGuide().empty()) << "the sample list did not convert and build";
  struct Start {
    const char* where;
    bool found;
    int row;
    std::string text;  // the row's, or why() when not found
  };
  const Start starts[] = {
      {"INT 21/AH=3Dh", true, 2, "         AH = 3Dh"},
      {"21/3C", true, 2, "         AH = 3Ch"},
      {"+/ASCIZ name of the shared", true, 3, "         DS:DX -> ASCIZ name of the shared file"},
      {"INT 21/AH=77h", false, 0, "Nothing found for \"INT 21/AH=77h\""},
      {"+/no such text", false, 0, "Not found: \"no such text\""},
      {"+/", false, 0, "+/ needs a text to search for"},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.where);
    Opened opened(SampleListGuide());
    // Text after +/ is searched for, anything else is taken as a reference. A start that fails
    // returns false and leaves the reason in why(), which is compared in place of a row; the row
    // number of such a case is not used.
    EXPECT_EQ(opened.viewer.StartAt(start.where), start.found);
    if (start.found) {
      EXPECT_EQ(opened.Row(start.row), start.text);
    } else {
      EXPECT_EQ(opened.viewer.why(), start.text);
    }
  }
}

TEST(Viewer, TheKeyTableDrivesTheHelp) {
  // Every character bound where a list is shown starts no jump; the others do.
  for (const char command : std::string("qcgnfbmo/&?+-<> jk"))
    EXPECT_TRUE(view::IsListCommand(static_cast<unsigned char>(command))) << command;
  for (const char letter : std::string("adehilprstuvwxyzN")) {
    EXPECT_FALSE(view::IsListCommand(static_cast<unsigned char>(letter)) && letter != 'N') << letter;
  }
  // The keys list stands one column in, on a screen of 80.
  for (const std::string& line : view::KeyHelpLines()) EXPECT_LE(line.size(), 79u) << line;
  // In a list Left opens the menu bar; in an entry it scrolls sideways.
  EXPECT_EQ(view::ActionOf(view::Where::kList, {view::KeyCode::kLeft, 0}), view::Action::kMenuBar);
  EXPECT_EQ(view::ActionOf(view::Where::kEntry, {view::KeyCode::kLeft, 0}), view::Action::kScrollLeft);
}

}  // namespace
