// Tests of the screen painter: only changed cells go out, glyphs are mapped, styles are
// SGR sequences, and a monochrome terminal gets bold and reverse for colours.
#include "view/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_output.h"
#include "tests/support/test_support.h"

namespace {

using view::CellStyle;
using view::Screen;
using view::ScreenPainter;

// Tests fill a Screen, hand it to a ScreenPainter and compare the exact bytes it emits. Painted
// starts from an empty string, so its result belongs to that one call, but the painter remembers
// what it last drew, so the order of paints within a test matters. The last test checks the
// Screen's clipping alone, with no painter.
std::string Painted(ScreenPainter& painter, const Screen& screen) {
  std::string out;
  painter.Paint(screen, out);
  return out;
}

TEST(ScreenPainter, PaintsOnlyWhatChanged) {
  ScreenPainter painter({true, true});
  Screen screen(2, 4);
  screen.Put(0, 1, "ab", view::kPlain);
  // Put counts rows and columns from 0, the terminal from 1, so (0, 1) becomes 1;2H. Blank plain
  // cells are not sent, as the clear has already made them.
  EXPECT_EQ(Painted(painter, screen), "\x1b[0m\x1b[2J\x1b[1;2Hab");
  EXPECT_EQ(Painted(painter, screen), "");
  screen.Put(1, 3, "c", view::kBold);
  EXPECT_EQ(Painted(painter, screen), "\x1b[2;4H\x1b[0;1mc");
  screen.Put(1, 3, " ", view::kPlain);
  // The blank must be sent this time to erase the c, and the style reset first because the last
  // paint ended in bold.
  EXPECT_EQ(Painted(painter, screen), "\x1b[2;4H\x1b[0m ");
  painter.Invalidate();
  EXPECT_EQ(Painted(painter, screen), "\x1b[0m\x1b[2J\x1b[1;2Hab");
  screen.Resize(3, 4);
  // No text follows the clear, since Resize also empties the cells.
  EXPECT_EQ(Painted(painter, screen), "\x1b[0m\x1b[2J");
}

TEST(ScreenPainter, MapsEveryGlyph) {
  Screen screen(1, 256);
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int code = 0; code < 256; ++code)
    screen.Set(0, code, {static_cast<unsigned char>(code), view::kPlain});
  for (const bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
    ScreenPainter painter({utf8, true});
    const std::string out = Painted(painter, screen);
    EXPECT_EQ(test_support::StrayScreenBytes(out, utf8), "");
    // A box character, the escape glyph and 7Fh.
    const std::string box = utf8 ? "\xe2\x94\x8c" : "+";
    EXPECT_NE(out.find(box), std::string::npos);
    EXPECT_NE(out.find(utf8 ? "\xe2\x86\x90" : "<"), std::string::npos);
  }
}

TEST(ScreenPainter, StylesAndColours) {
  struct Case {
    const char* name;
    CellStyle style;
    bool colour;
    std::string sgr;
  };
  // The high digit of the attribute is the background, the low one the foreground. DOS and ANSI
  // swap the red and blue bits: in 76h, foreground 6 becomes ANSI 3, hence 33, while background 7
  // stays 47.
  const Case cases[] = {
      {"underline and reverse", {false, true, true, false, 0}, true, "\x1b[0;4;7m"},
      {"bright white on blue", {false, false, false, true, 0x1F}, true, "\x1b[0;97;44m"},
      {"brown on light grey: DOS order is not ANSI's",
       {false, false, false, true, 0x76},
       true,
       "\x1b[0;33;47m"},
      {"a bright background", {false, false, false, true, 0xC0}, true, "\x1b[0;30;101m"},
      {"monochrome: bright text is bold, a background is reverse",
       {false, false, false, true, 0x1F},
       false,
       "\x1b[0;1;7m"},
      {"monochrome: dim text on black stays plain", {false, false, false, true, 0x07}, false, "\x1b[0m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenPainter painter({true, c.colour});
    Screen screen(1, 1);
    screen.Set(0, 0, {'x', c.style});
    EXPECT_EQ(Painted(painter, screen), "\x1b[0m\x1b[2J\x1b[1;1H" + c.sgr + "x");
  }
}

TEST(ScreenPainter, ShowsTheCursorOnlyForAPrompt) {
  ScreenPainter painter({true, true});
  Screen screen(2, 4);
  screen.ShowCursor(1, 2);
  EXPECT_EQ(Painted(painter, screen), "\x1b[0m\x1b[2J\x1b[2;3H\x1b[?25h");
  screen.Resize(2, 4);
  // Resizing to the same size still drops the cursor, but needs no clear.
  EXPECT_EQ(Painted(painter, screen), "\x1b[?25l");
}

TEST(Screen, ClipsWhatFallsOutside) {
  Screen screen(2, 3);
  // The result is the column after the unclipped text, 1 + 6, though only two characters fit.
  EXPECT_EQ(screen.Put(1, 1, "abcdef", view::kPlain), 7);
  screen.Put(-1, 0, "x", view::kPlain);
  screen.Put(5, 0, "x", view::kPlain);
  // Columns -2 to 1 are asked for, so only 0 and 1 are filled.
  screen.Fill(0, -2, 4, '#', view::kPlain);
  EXPECT_EQ(screen.RowText(0), "## ");
  EXPECT_EQ(screen.RowText(1), " ab");
}

}  // namespace
