// Tests of the code page 437 display table against the PC's character chart, every code,
// and of the way back from UTF-8.
#include "textfile/code_page_437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The chart as the PC draws it, sixteen codes a row, typed as glyphs (00h is a blank and
// FFh the no-break space): another spelling of the table than the code's numbers.
const char* const kChart[16] = {
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", "►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  " !\"#$%&'()*+,-./", "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO", "PQRSTUVWXYZ[\\]^_", "`abcdefghijklmno",  "pqrstuvwxyz{|}~⌂",
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  "áíóúñÑªº¿⌐¬½¼¡«»",  "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  "αßΓπΣσµτΦΘΩδ∞φε∩",  "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0",
};

// The code points of a UTF-8 string, each with its bytes.
struct Decoded {
  char32_t code_point;
  std::string bytes;
};

std::vector<Decoded> Decode(const std::string& text) {
  std::vector<Decoded> out;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t value = size == 1 ? lead : size == 2 ? lead & 0x1F : size == 3 ? lead & 0x0F : lead & 0x07;
    for (std::size_t i = 1; i < size; ++i)
      value = (value << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    out.push_back({value, text.substr(at, size)});
    at += size;
  }
  return out;
}

TEST(CodePage437, EveryCodeShowsTheGlyphOfThePcChart) {
  for (unsigned row = 0; row < 16; ++row) {
    const std::vector<Decoded> glyphs = Decode(kChart[row]);
    ASSERT_EQ(glyphs.size(), 16u) << "chart row " << row;
    for (unsigned column = 0; column < 16; ++column) {
      const auto byte = static_cast<unsigned char>(row * 16 + column);
      SCOPED_TRACE(testing::Message() << "code " << std::hex << unsigned{byte});
      EXPECT_EQ(static_cast<char32_t>(textfile::cp437::Utf16Of(byte)), glyphs[column].code_point);
      EXPECT_EQ(std::string(textfile::cp437::Utf8Of(byte)), glyphs[column].bytes);
    }
  }
}

TEST(CodePage437, TheBoxCornersThatOtherTablesGetWrong) {
  // Corners and tees that a table off by one row or built from look-alikes shows wrong.
  struct Case {
    unsigned char byte;
    const char* glyph;
  };
  const Case cases[] = {{0xD9, "┘"}, {0xDA, "┌"}, {0xBF, "┐"}, {0xC0, "└"}, {0xB4, "┤"}, {0xC3, "├"}};
  for (const Case& c : cases) EXPECT_EQ(textfile::cp437::Utf8Of(c.byte), c.glyph) << unsigned{c.byte};
}

TEST(CodePage437, AsciiStandInsArePrintable) {
  for (unsigned code = 0; code < 256; ++code) {
    const char shown = textfile::cp437::AsciiOf(static_cast<unsigned char>(code));
    EXPECT_TRUE(shown >= 0x20 && shown < 0x7F) << code;
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(shown, static_cast<char>(code));
    }
  }
  struct Case {
    unsigned char byte;
    char shown;
  };
  const Case cases[] = {{0xB3, '|'}, {0xBA, '|'}, {0xC4, '-'}, {0xCD, '-'}, {0xDA, '+'},
                        {0xCE, '+'}, {0xDB, '#'}, {0x82, 'e'}, {0x1A, '>'}, {0x7F, '^'}};
  for (const Case& c : cases) EXPECT_EQ(textfile::cp437::AsciiOf(c.byte), c.shown) << unsigned{c.byte};
}

// Every glyph the screen shows types back as its own byte; a blank is 20h, not 00h.
TEST(CodePage437, EveryGlyphMapsBackToItsByte) {
  for (unsigned code = 1; code < 256; ++code) {
    const auto byte = static_cast<unsigned char>(code);
    std::string back;
    ASSERT_TRUE(textfile::cp437::FromUtf8(textfile::cp437::Utf8Of(byte), back)) << code;
    EXPECT_EQ(back, std::string(1, static_cast<char>(byte))) << code;
  }
  std::string back;
  EXPECT_TRUE(textfile::cp437::FromUtf8(textfile::cp437::Utf8Of(0), back));
  EXPECT_EQ(back, " ");
}

TEST(CodePage437, RefusesWhatItLacksOrWhatIsNoUtf8) {
  std::string back;
  for (const std::string text :
       {"\xe2\x82\xac", "\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf0\x9f\x98\x80", "\x80"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(textfile::cp437::FromUtf8(text, back));
  }
  EXPECT_TRUE(textfile::cp437::FromUtf8("INT 21/AH=3Dh \xc3\xa9", back));
  EXPECT_EQ(back, "INT 21/AH=3Dh \x82");
}

}  // namespace
