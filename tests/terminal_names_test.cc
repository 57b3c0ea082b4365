// Tests of what the terminal layer reads from names: TERM, the locale, and the characters
// typed at a UTF-8 terminal, mapped back to code page 437.
#include "textfile/terminal.h"

#include <gtest/gtest.h>

#include <string>

#include "textfile/code_page_437.h"

namespace {

namespace terminal = textfile::terminal;

TEST(TerminalNames, TellTerminalsAndLocales) {
  EXPECT_TRUE(terminal::NamesDumbTerminal(""));
  EXPECT_TRUE(terminal::NamesDumbTerminal("dumb"));
  EXPECT_FALSE(terminal::NamesDumbTerminal("xterm-256color"));
  for (const char* term : {"vt100", "vt220", "xterm-mono", "linux-m", "vt100-am"}) {
    SCOPED_TRACE(term);
    EXPECT_TRUE(terminal::NamesMonochromeTerminal(term));
  }
  for (const char* term : {"xterm", "xterm-256color", "linux", "screen", "tmux-256color", "vt220-color"}) {
    SCOPED_TRACE(term);
    EXPECT_FALSE(terminal::NamesMonochromeTerminal(term));
  }
  EXPECT_TRUE(terminal::NamesUtf8Locale("C.UTF-8"));
  EXPECT_TRUE(terminal::NamesUtf8Locale("en_GB.utf8"));
  EXPECT_FALSE(terminal::NamesUtf8Locale("C"));
  EXPECT_FALSE(terminal::NamesUtf8Locale("de_DE.ISO-8859-1"));
}

// Every glyph the screen shows types back as its own byte; a blank is 20h, not 00h.
TEST(TerminalNames, EveryGlyphMapsBackToItsByte) {
  for (unsigned code = 1; code < 256; ++code) {
    const auto byte = static_cast<unsigned char>(code);
    std::string back;
    ASSERT_TRUE(terminal::Cp437FromUtf8(textfile::cp437::Utf8Of(byte), back)) << code;
    EXPECT_EQ(back, std::string(1, static_cast<char>(byte))) << code;
  }
  std::string back;
  EXPECT_TRUE(terminal::Cp437FromUtf8(textfile::cp437::Utf8Of(0), back));
  EXPECT_EQ(back, " ");
}

TEST(TerminalNames, RefusesWhatCodePage437Lacks) {
  std::string back;
  for (const std::string text :
       {"\xe2\x82\xac", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf0\x9f\x98\x80", "\x80"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(terminal::Cp437FromUtf8(text, back));
  }
  EXPECT_TRUE(terminal::Cp437FromUtf8("INT 21/AH=3Dh \xc3\xa9", back));
  EXPECT_EQ(back, "INT 21/AH=3Dh \x82");
}

}  // namespace
