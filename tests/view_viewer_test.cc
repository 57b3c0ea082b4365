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
#include "tests/support/guide_bytes.h"
#include "tests/support/linked_guide.h"
#include "tests/support/ng_program.h"
#include "tests/support/screen_output.h"
#include "tests/support/test_support.h"
#include "view/keys.h"
#include "view/list_links.h"
#include "view/screen.h"

namespace {

using guide_bytes::Fields;
using guide_bytes::kNone;
using guide_bytes::LinkedGuide;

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
  LinkedGuide guide;
  guide.Add("main", [](const LinkedGuide& at) {
    return guide_bytes::Menu("Main", {"Topics", "About"}, {at.At("topics"), at.At("about")});
  });
  guide.Add("extra", [](const LinkedGuide& at) {
    return guide_bytes::Menu("Extra", {"Colours"}, {at.At("colours")});
  });
  guide.Add("topics", [](const LinkedGuide& at) {
    return guide_bytes::List({{" Alpha", at.At("alpha")},
                              {" Beta", at.At("beta")},
                              {" Gamma", kNone},
                              {" Delta\xff\x03list", at.At("sub")}},
                             Fields{0xFFFF, kNone, 0, 0});
  });
  guide.Add("alpha", [](const LinkedGuide& at) {
    return guide_bytes::LongEntry(Numbered("alpha line", 30),
                                  {{at.At("beta"), "Beta"}, {kNone, "Gone"}, {kPastTheEnd, "Far"}},
                                  Fields{0, at.At("topics"), 0, 0, kNone, at.At("beta")});
  });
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
  guide.Add("colours", [](const LinkedGuide&) {
    return guide_bytes::LongEntry({"^a1fBlue^a1f plain", "^bbold^b ^uunder^u ^rrev^r"}, {},
                                  Fields{0xFFFF, kNone, 1, 0});
  });
  return guide.Build(2, "Test Guide", {"Made for the ^btests^b", "", "by hand"});
}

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
  explicit Opened(const std::string& bytes)
      : file(bytes), reader(file.path()), map(reader), links(reader, map), viewer(reader, map, links) {
    viewer.Resize(kRows, kColumns);
  }

  // The bytes as a terminal sends them; a lone ESC at the end is the Escape key.
  void Type(std::string_view bytes) {
    view::KeyDecoder decoder(true);
    std::vector<view::Key> keys;
    decoder.Feed(bytes, keys);
    decoder.Flush(keys);
    for (const view::Key& key : keys) viewer.Press(key);
  }

  view::Screen Screen() const {
    view::Screen screen;
    viewer.Draw(screen);
    return screen;
  }

  // A row's glyphs without the blanks that end it.
  std::string Row(int row) const {
    std::string text = Screen().RowText(row);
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
  std::string left = " Test Guide \xB3 " + middle;
  left.resize(kColumns - position.size() - 1, ' ');
  std::string row = left + position;  // and a blank, which Row() drops
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

constexpr char kDown[] = "\x1b[B";
constexpr char kRight[] = "\x1b[C";
constexpr char kPageDown[] = "\x1b[6~";
constexpr char kEnd[] = "\x1b[F";
constexpr char kAltLeft[] = "\x1b[1;3D";
constexpr char kShiftTab[] = "\x1b[Z";

struct Case {
  const char* name;
  std::string keys;
  std::map<int, std::string> rows;  // row -> its text, trailing blanks dropped
};

void Check(const std::vector<Case>& cases) {
  const std::string guide = SampleGuide();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened(guide);
    opened.Type(c.keys);
    for (const auto& [row, text] : c.rows)
      EXPECT_EQ(opened.Row(row), text) << "row " << row << ", keys " << test_support::Visible(c.keys);
  }
}

TEST(Viewer, ListsAndEntries) {
  const std::string kStatusRow = std::to_string(kRows - 1);
  Check({
      {"opens at the first prompt's list, the cursor on its first item",
       "",
       {{0, "  Main   Extra" + std::string(58, ' ') + "F1 Keys"},
        {1, "  Alpha"},
        {4, "  Delta   list"},
        {5, ""},
        {kRows - 1, Status("Topics", "Item 1 of 4")}}},
      {"Enter opens the item under the cursor, with its path",
       std::string(kDown) + "\r",
       {{1, " beta text"}, {kRows - 1, Status("Topics > Beta", "Lines 1-3 of 3")}}},
      {"an entry's see-alsos stand above its text",
       "\r",
       {{1, " See also: Beta  Gone  Far"},
        {2, " alpha line 1"},
        {kRows - 1, Status("Topics > Alpha", "Lines 1-9 of 30")}}},
      {"Esc goes up, the cursor on the line that led down",
       std::string(kDown) + "\r\x1b",
       {{kRows - 1, Status("Topics", "Item 2 of 4")}}},
      {"Backspace goes up through a sub-list",
       std::string(kDown) + kDown + kDown + "\r\r\x7f\x7f",
       {{kRows - 1, Status("Topics", "Item 4 of 4")}}},
      {"up from the top says there is no list above",
       "\x1b",
       {{kRows - 1, Status("No list above this one: Left and Right open the menus", "Item 1 of 4")}}},
      {"an item that leads nowhere is refused",
       std::string(kDown) + kDown + "\r",
       {{kRows - 1, Status("\"Gamma\" leads nowhere", "Item 3 of 4")}}},
      {"PgDn scrolls a page", "\r" + std::string(kPageDown), {{2, " alpha line 10"}}},
      {"End shows the last page, the see-alsos staying",
       "\r" + std::string(kEnd),
       {{1, " See also: Beta  Gone  Far"},
        {2, " alpha line 22"},
        {kRows - 1, Status("Topics > Alpha", "Lines 22-30 of 30")}}},
      {"Space and j scroll like a pager's", "\r jj", {{2, " alpha line 12"}}},
      {"the cursor scrolls a long list", std::string(kEnd), {{kRows - 1, Status("Topics", "Item 4 of 4")}}},
  });
}

TEST(Viewer, NextEntriesAndHistory) {
  Check({
      {"+ opens the next entry of the list", "\r+", {{1, " beta text"}}},
      {"- goes back to the previous one", "\r+-", {{2, " alpha line 1"}}},
      {"the keypad's + does too", "\r\x1bOk", {{1, " beta text"}}},
      {"+ at the last entry says so",
       "\r++",
       {{kRows - 1, Status("This is the last entry of its list", "Lines 1-3 of 3")}}},
      {"Esc after + puts the cursor on the entry now shown",
       "\r+\x1b",
       {{kRows - 1, Status("Topics", "Item 2 of 4")}}},
      {"b goes back in history, where the page was",
       "\r" + std::string(kPageDown) + "+b",
       {{2, " alpha line 10"}}},
      {"f goes forward again", "\r+bf", {{1, " beta text"}}},
      {"Alt-Left goes back", "\r" + std::string(kAltLeft), {{kRows - 1, Status("Topics", "Item 1 of 4")}}},
      {"nothing to go back to", "b", {{kRows - 1, Status("Nothing to go back to", "Item 1 of 4")}}},
  });
}

TEST(Viewer, Links) {
  Check({
      {"the first Tab reaches the first link on the screen, Enter follows it", "\r\t\r", {{1, " beta text"}}},
      {"a see-also that leads nowhere is shown and refused",
       "\r\t\t\r",
       {{1, " See also: Beta  Gone  Far"}, {kRows - 1, Status("\"Gone\" leads nowhere", "Lines 1-9 of 30")}}},
      {"a see-also past the end of the file is refused with the offset",
       "\r\t\t\t\r",
       {{kRows - 1, Status("\"Far\" leads to offset 2147483632, past the end of the guide", "")}}},
      {"Tab goes round to the first link again", "\r\t\t\t\t\r", {{1, " beta text"}}},
      {"Shift-Tab goes back from the first to the last",
       "\r" + std::string(kShiftTab) + "\r",
       {{kRows - 1, Status("\"Far\" leads to offset 2147483632, past the end of the guide", "")}}},
      {"Enter before Tab says what Tab does",
       "\r\r",
       {{kRows - 1, Status("Tab reaches the links of the entry", "Lines 1-9 of 30")}}},
      {"Enter in an entry with no links says so",
       std::string(kDown) + "\r\r",
       {{kRows - 1, Status("No links in this entry", "Lines 1-3 of 3")}}},
  });
}

TEST(Viewer, MenusTypingAndPrompts) {
  Check({
      {"Right opens the drop-down of the page's own menu",
       kRight,
       {{1, " \xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF"},
        {2, " \xB3 Topics \xB3"},
        {3, " \xB3 About  \xB3"},
        {4, " \xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9ist"}}},
      {"Down and Enter open a prompt", std::string(kRight) + kDown + "\r", {{1, " About this guide"}}},
      {"Right again moves along the bar", std::string(kRight) + kRight + "\r", {{1, " Blue plain"}}},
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
      {"Enter opens the item typed to", "De\r", {{1, "  One"}}},
      {"/ searches the guide from here, and the match is shown",
       "/line 2\r",
       {{2, " alpha line 2"}, {kRows - 1, Status("Topics > Alpha", "Lines 2-10 of 30")}}},
      {"n finds the next match", "/line 2\rn", {{2, " alpha line 20"}}},
      {"N finds the previous one", "/line 2\rnN", {{2, " alpha line 2"}}},
      {"a capital in the text makes the search match case",
       "/ALPHA\r",
       {{1, " beta text"}, {kRows - 1, Status("Topics > Beta", "Lines 1-3 of 3")}}},
      {"a search that finds nothing says so",
       "/zzz\r",
       {{kRows - 1, Status("Not found: \"zzz\"", "Item 1 of 4")}}},
      {"the prompt shows what is typed", "/be", {{kRows - 1, "/be"}}},
      {"g goes to the first item a reference finds", "gOne\r", {{1, " the first of one"}}},
      {"g says when nothing is found",
       "gnothing\r",
       {{kRows - 1, Status("Nothing found for \"nothing\"", "Item 1 of 4")}}},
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

TEST(Viewer, QuitKeys) {
  const std::string guide = SampleGuide();
  for (const std::string keys : {"q", "\x1b[21~", "\r\x1b[Cq"}) {
    SCOPED_TRACE(test_support::Visible(keys));
    Opened opened(guide);
    opened.Type(keys);
    EXPECT_TRUE(opened.viewer.finished());
  }
  Opened typing(guide);
  typing.Type("Dq");  // while typing, q is a letter
  EXPECT_FALSE(typing.viewer.finished());
  typing.viewer.Pause();
  typing.Type("q");
  EXPECT_TRUE(typing.viewer.finished());
}

TEST(Viewer, Attributes) {
  Opened opened(SampleGuide());
  opened.Type(std::string(kRight) + kRight + "\r");
  const view::Screen screen = opened.Screen();
  const view::CellStyle blue{false, false, false, true, 0x1F};
  EXPECT_EQ(screen.At(1, 1).style, blue);          // B of ^a1fBlue
  EXPECT_EQ(screen.At(1, 6).style, view::kPlain);  // after the second ^a1f
  EXPECT_EQ(screen.At(2, 1).style, view::kBold);
  EXPECT_EQ(screen.At(2, 6).style, view::kUnderline);
  EXPECT_EQ(screen.At(2, 12).style, view::kReverse);
  // The status line and the menu bar are reversed; the page's own menu is bold.
  EXPECT_TRUE(screen.At(kRows - 1, 0).style.reverse);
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
  EXPECT_EQ(opened.Row(4), " alpha line 3");
  EXPECT_EQ(opened.Row(5), " Test Guide \xB3 Lines 1-3 of 30");  // the position before the path
  // A path too long for its room gives up its first parts, and keeps the page's own name.
  opened.viewer.Resize(6, 45);
  EXPECT_EQ(opened.Row(5), " Test Guide \xB3 Topics > Alpha Lines 1-3 of 30");
  opened.viewer.Resize(6, 44);
  EXPECT_EQ(opened.Row(5), " Test Guide \xB3 ... > Alpha   Lines 1-3 of 30");
  opened.viewer.Resize(0, 0);
  EXPECT_EQ(opened.Screen().rows(), 0);
}

TEST(Viewer, OpensWhatItCanRead) {
  using guide_bytes::Body;
  using guide_bytes::Header;
  const std::string tiny = guide_bytes::TinyGuide({});
  const std::string entry = guide_bytes::LongEntry({"only this"}, {}, Fields{});
  std::string miscounted = tiny;
  ++miscounted[guide::layout::kMenuCountAt];
  guide_bytes::Tiny late_menu;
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
    opened.Type(c.keys);
    // A message's first row is bold and reversed, as the status line is.
    const bool two_rows =
        opened.Screen().At(kRows - 2, 0).style == view::CellStyle{true, false, true, false, 0};
    const std::string status = (two_rows ? opened.Row(kRows - 2) : "") + opened.Row(kRows - 1);
    EXPECT_EQ(status.substr(0, c.status.size()), c.status);
    // Only the menus before the entries are the guide's: a late one is not on the bar.
    EXPECT_EQ(opened.Row(0).find("Late"), std::string::npos);
  }
}

// One entry whose only line is 50,000 blanks and an x: after "/" blank Enter every
// blank is a match, and a repaint marks those on the screen in time linear in the line.
TEST(Viewer, ALineOfManyMatchesIsMarkedInTimeLinearInIt) {
  std::string coded;
  for (std::size_t left = 50'000; left > 0; left -= std::min<std::size_t>(left, 254))
    coded += std::string("\xff") + static_cast<char>(std::min<std::size_t>(left, 254));
  Opened opened(guide_bytes::Header(0, "Long") +
                guide_bytes::Body(guide_bytes::LongEntry({coded + "x"}, {}, Fields{})));
  opened.Type("/ \r");
  const auto started = std::chrono::steady_clock::now();
  const view::Screen screen = opened.Screen();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  // The matches are marked as a search marks them: reversed and bold, the margin not.
  EXPECT_FALSE(screen.At(1, 0).style.reverse);
  for (const int column : {1, 2, 40, kColumns - 1}) {
    EXPECT_TRUE(screen.At(1, column).style.reverse) << column;
    EXPECT_TRUE(screen.At(1, column).style.bold) << column;
  }
}

// Escape sequences written into a guide's title, menus, items, lines, see-alsos and
// credits all reach the screen as glyphs.
TEST(Viewer, GuideBytesNeverReachTheTerminalRaw) {
  const std::string hostile =
      "\x1b[2J\x1b]0;owned\x07\x9b"
      "31m\x1bP+q\x1b\\\x07\x08\x0d\x0a\x7f";
  LinkedGuide guide;
  guide.Add("menu",
            [&](const LinkedGuide& at) { return guide_bytes::Menu(hostile, {hostile}, {at.At("list")}); });
  guide.Add("list", [&](const LinkedGuide& at) {
    return guide_bytes::List({{hostile, at.At("entry")}}, Fields{0xFFFF, kNone, 0, 0});
  });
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
  static const std::string bytes = [] {
    namespace fs = std::filesystem;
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

TEST(Viewer, TheListsOwnReferencesAreLinks) {
  ASSERT_FALSE(SampleListGuide().empty()) << "the sample list did not convert and build";
  Opened opened(SampleListGuide());
  // What the cell at `text` on `row` looks like: underlined (a link), reversed (the one
  // Tab has reached).
  auto style_at = [&](int row, const std::string& text) {
    const std::size_t column = opened.Row(row).find(text);
    EXPECT_NE(column, std::string::npos) << text << " is not on row " << row;
    return opened.Screen().At(row, static_cast<int>(column == std::string::npos ? 0 : column)).style;
  };
  opened.Type("g21/3D\r");
  EXPECT_EQ(opened.Row(1), "         AH = 3Dh");
  EXPECT_NE(opened.Row(kRows - 1).find("1 other entry matches as well"), std::string::npos);
  EXPECT_TRUE(style_at(8, "AH=3Ch").underline);
  EXPECT_TRUE(style_at(8, "INT 2F/AX=1116h").underline);
  EXPECT_FALSE(style_at(8, "SeeAlso:").underline);
  // The first Tab reaches the first link on the screen, a table reference.
  opened.Type("\t");
  EXPECT_TRUE(style_at(2, "#01402").reverse);
  EXPECT_FALSE(style_at(8, "AH=3Ch").reverse);

  struct Follow {
    const char* name;
    std::string keys;
    int row;
    std::string text;
  };
  const Follow follows[] = {
      {"a see-also item within the entry's own interrupt", "g21/3D\r\t\t\t\r", 1, "         AH = 3Ch"},
      {"a trailing vendor prefers the entry whose title names it", "g21/3D\r\t\t\t\t\r", 2,
       "         DS:DX -> ASCIZ name of the shared file"},
      {"another interrupt's entry", "g21/3D\r\x1b[Z\r", 1, "         AX = 1116h"},
      {"a table wherever it is, typed", "g#01680\r", 1, "         AH = 59h"},
      {"a table followed from the text", "g21/3D\r\t\t\r", 1, "         AH = 59h"},
      {"the short form with a sub-function", "g21/E2/0A\r", 1, "         AH = E2h subfn 0Ah"},
  };
  for (const Follow& follow : follows) {
    SCOPED_TRACE(follow.name);
    Opened fresh(SampleListGuide());
    fresh.Type(follow.keys);
    EXPECT_EQ(fresh.Row(follow.row), follow.text) << fresh.Row(kRows - 1);
  }

  // A reference that matches nothing stays text: the sample has no INT 04.
  Opened divide(SampleListGuide());
  divide.Type("gINT 00\r");
  const std::size_t at = divide.Row(3).find("INT 04");
  ASSERT_NE(at, std::string::npos) << divide.Row(3);
  EXPECT_FALSE(divide.Screen().At(3, static_cast<int>(at)).style.underline);
  EXPECT_TRUE(divide.Screen().At(3, static_cast<int>(divide.Row(3).find("INT 01"))).style.underline);
}

}  // namespace
