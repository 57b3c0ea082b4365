// Tests of the source language's small rules: TABs, blank runs, lines, directives and
// see-also references.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "guide/error.h"
#include "guide/line_reader.h"
#include "guide/names.h"
#include "guide/source.h"
#include "guide/text_rules.h"
#include "support/test_support.h"
#include "textfile/strings.h"

namespace {

using test_support::TempDir;
using test_support::WriteFile;

struct TabCase {
  const char* text;
  const char* expanded;
};

TEST(GuideText, TabsExpandToEightDisplayedColumns) {
  const TabCase cases[] = {
      {"\tx", "        x"},
      {"abc\tx", "abc     x"},
      {"abcdefgh\tx", "abcdefgh        x"},
      {"^bAX^b:\tx", "^bAX^b:     x"},  // attribute codes take no column
      {"^a1fAB\tx", "^a1fAB      x"},   // neither does ^aXX
      {"^c41^^\tx", "^c41^^      x"},   // ^cXX and ^^ take one each
      {"^x\tx", "^x      x"},           // a ^ that starts no code is a character
      {"^aZZ\tx", "^aZZ    x"},         // nor does ^a without hex digits
      {"a\t\tb", "a               b"},
      {"no tab", "no tab"},
  };
  for (const TabCase& tab_case : cases)
    EXPECT_EQ(guide::ExpandTabs(tab_case.text), tab_case.expanded) << tab_case.text;
}

// TAB expansion counts columns as the display-text tokenizer reads the codes: between
// TABs, at a TAB stop, in either letter case, and where a TAB cuts what would be a code.
TEST(GuideText, TabsCountColumnsAsTheCodesAreRead) {
  const std::string many_codes = [] {
    std::string codes;
    for (int code = 0; code < 50; ++code) codes += "^b";
    return codes;
  }();
  const TabCase cases[] = {
      {"^bx\t^by\tz", "^bx       ^by       z"},
      {"abcdefg^b\tx", "abcdefg^b x"},  // a code at a TAB stop moves no column
      {"^c41^^^b\tx", "^c41^^^b      x"},
      {"^C41^A1F^N\tx", "^C41^A1F^N       x"},
      {"^a1\tx", "^a1     x"},  // the TAB ends the code: three characters
      {"^c\tx", "^c      x"},
      {"^\tx", "^       x"},
      {"x\t^", "x       ^"},
      {"\xff\tx", "\xff       x"},  // a 0xFF is a character in source text
  };
  for (const TabCase& tab_case : cases)
    EXPECT_EQ(guide::ExpandTabs(tab_case.text), tab_case.expanded) << tab_case.text;
  EXPECT_EQ(guide::ExpandTabs(many_codes + "\tx"), many_codes + "        x");
  // The room of an earlier, longer line is no part of the next.
  std::string out;
  guide::ExpandTabsInto(out, "a long line\twith a TAB");
  guide::ExpandTabsInto(out, "^b\t");
  EXPECT_EQ(out, "^b        ");
}

TEST(GuideText, BlankRunsOfThreeOrMoreAreCodedInPiecesOf254) {
  struct RunCase {
    std::size_t blanks;
    std::string coded;
  };
  // Literals are split after each \x escape so that no letter joins it.
  const RunCase cases[] = {
      {1, "a b"},
      {2, "a  b"},
      {3,
       "a\xFF\x03"
       "b"},
      {94,
       "a\xFF\x5E"
       "b"},
      {254,
       "a\xFF\xFE"
       "b"},
      {255,
       "a\xFF\xFE"
       " b"},
      {256,
       "a\xFF\xFE"
       "  b"},
      {257,
       "a\xFF\xFE\xFF\x03"
       "b"},
      {600,
       "a\xFF\xFE\xFF\xFE\xFF\x5C"
       "b"},
  };
  for (const RunCase& run : cases) {
    std::string text(run.blanks + 2, ' ');
    text.front() = 'a';
    text.back() = 'b';
    std::string coded;
    guide::AppendCoded(coded, text);
    EXPECT_EQ(coded, run.coded) << run.blanks;
    EXPECT_EQ(guide::CodedSize(text), run.coded.size()) << run.blanks;
  }
  std::string trailing;
  guide::AppendCoded(trailing, "   ");
  EXPECT_EQ(trailing, "\xFF\x03");
  std::string literal;  // a 0xFF of the source stays as it is
  guide::AppendCoded(literal, "\xFF\xC3");
  EXPECT_EQ(literal, "\xFF\xC3");
}

// Runs found wherever they start and end in the line, and short runs beside long ones:
// every line of up to 12 bytes of 'x' and blanks, against coding run by run.
TEST(GuideText, BlankRunsAreFoundAtEveryPlaceInTheLine) {
  for (std::size_t size = 0; size <= 12; ++size) {
    for (std::uint32_t bits = 0; bits < (1u << size); ++bits) {
      std::string text;
      for (std::size_t i = 0; i < size; ++i) text += ((bits >> i) & 1u) != 0 ? ' ' : 'x';
      std::string expected;
      for (std::size_t at = 0; at < size;) {
        std::size_t run = 0;
        while (at + run < size && text[at + run] == ' ') ++run;
        if (run >= 3)
          expected += "\xFF" + std::string(1, static_cast<char>(run));
        else
          expected.append(run == 0 ? 1 : run, run == 0 ? 'x' : ' ');
        at += run == 0 ? 1 : run;
      }
      std::string coded = "kept";
      guide::AppendCoded(coded, text);
      EXPECT_EQ(coded, "kept" + expected) << '"' << text << '"';
      EXPECT_EQ(guide::CodedSize(text), expected.size()) << '"' << text << '"';
    }
  }
}

std::string StoredLine(const std::string& text) {
  std::string out(guide::StoredLineRoom(text), '\0');
  out.resize(guide::CodeStoredLine(out.data(), text));
  return out;
}

// Expanding and coding in one pass gives what expanding the line and then coding it gives:
// every line of up to 7 pieces of 'x', blank, TAB and ^b, runs that TABs start, continue and
// end, and runs of TABs past the 254 blanks of one coded piece.
TEST(GuideText, TabsAreExpandedAsTheLineIsCoded) {
  const std::string pieces[] = {"x", " ", "\t", "^b"};
  for (std::size_t size = 0; size <= 7; ++size) {
    std::size_t lines = 1;
    for (std::size_t i = 0; i < size; ++i) lines *= 4;
    for (std::size_t number = 0; number < lines; ++number) {
      std::string text;
      for (std::size_t i = 0, rest = number; i < size; ++i, rest /= 4) text += pieces[rest % 4];
      std::string expected;
      guide::AppendCoded(expected, guide::ExpandTabs(text));
      ASSERT_EQ(StoredLine(text), expected) << test_support::Visible(text);
    }
  }
  for (const std::string& text : {std::string(40, '\t') + " x", "a" + std::string(33, '\t') + "  ",
                                  std::string(32, '\t') + "^c41" + std::string(31, ' ') + "\t"}) {
    std::string expected;
    guide::AppendCoded(expected, guide::ExpandTabs(text));
    EXPECT_EQ(StoredLine(text), expected) << test_support::Visible(text);
  }
}

std::vector<std::string> LinesOf(const std::string& bytes) {
  TempDir dir;
  WriteFile(dir.path() / "f", bytes);
  guide::LineReader reader((dir.path() / "f").string());
  std::vector<std::string> lines;
  std::string line;
  while (reader.NextLine(line)) lines.push_back(line);
  return lines;
}

TEST(GuideText, TheFirstLineEndDecidesTheFile) {
  using Lines = std::vector<std::string>;
  // CR LF files keep a lone LF in the line (a WordStar soft return), LF files drop a CR before LF.
  EXPECT_EQ(LinesOf("a\r\nb\nc\r\n"), (Lines{"a", "b\nc"}));
  EXPECT_EQ(LinesOf("a\nb\r\nc"), (Lines{"a", "b", "c"}));
  EXPECT_EQ(LinesOf("a\rb\r\n\r\n"), (Lines{"a\rb", ""}));
  EXPECT_EQ(LinesOf("x\x1Ay\n\x1A"), (Lines{"x\x1Ay", "\x1A"}));  // Ctrl-Z is text
  EXPECT_EQ(LinesOf(""), Lines{});
  EXPECT_EQ(LinesOf("\n\n"), (Lines{"", ""}));
}

TEST(GuideText, LinesThatCannotBeStoredAreErrorsNamingTheLine) {
  struct Case {
    const char* name;
    std::string bytes;
    long line;
    const char* message;
  };
  const std::string longest(guide::kLongestSourceLine, 'x');
  const Case cases[] = {
      {"a NUL byte", std::string("ok\nbad\0line\n", 12), 2, "^c00"},
      {"a line past the limit", "ok\n" + longest + "x\nok\n", 2, "a line longer than 1,048,576 bytes"},
      {"at the end of the file", "ok\r\nok\r\n" + longest + "xx", 3, "a line longer than 1,048,576 bytes"},
      {"a lone LF keeps the line going", "ok\r\n" + longest + "\n\r\n", 2,
       "a line longer than 1,048,576 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      LinesOf(c.bytes);
      ADD_FAILURE() << "no error";
    } catch (const guide::GuideError& error) {
      EXPECT_EQ(error.line(), c.line);
      EXPECT_NE(error.message().find(c.message), std::string::npos) << error.message();
    }
  }
  EXPECT_EQ(LinesOf("a\n" + longest + "\n").back().size(), guide::kLongestSourceLine);
}

// Every name or text a message echoes: control bytes as '?', at most 200 bytes.
TEST(GuideText, PrintableShowsControlBytesAndCutsLongTexts) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"plain name.ngo", "plain name.ngo"},
      {"\x1b[31mred\x1b[0m", "?[31mred?[0m"},
      {"one\r\ntwo\x7f", "one??two?"},
      {"caf\x82 \xff", "caf\x82 \xff"},  // code page bytes are no control bytes
      {std::string(200, 'n'), std::string(200, 'n')},
      {std::string(201, 'n'), std::string(200, 'n') + "..."},
      {std::string(1 << 20, '\n'), std::string(200, '?') + "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(textfile::Printable(c.text), c.shown) << c.text.substr(0, 20);
}

// The one fold of names and texts: A to Z only, both ends included.
TEST(GuideText, LetterCaseFoldsAToZ) {
  EXPECT_EQ(guide::FoldCase("@AZ[`az{\x8e\x84"), "@az[`az{\x8e\x84");
  EXPECT_TRUE(guide::StartsIgnoringCase("ZIP file", "zip"));
  EXPECT_FALSE(guide::StartsIgnoringCase("[ZIP", "{zip"));
}

TEST(GuideText, DataLineDirectives) {
  using guide::DataLineKind;
  struct Case {
    const char* line;
    DataLineKind kind;
    const char* value;
  };
  const Case cases[] = {
      {"!short:  text ", DataLineKind::kShort, "  text "},
      {"!short text", DataLineKind::kShort, "text"},
      {"!short  two", DataLineKind::kShort, " two"},
      {"!SHORT:x", DataLineKind::kShort, "x"},
      {"!short", DataLineKind::kShort, ""},
      {"!shortly", DataLineKind::kText, "!shortly"},
      {"!file:in00.ngo", DataLineKind::kFile, "in00.ngo"},
      {"!File: a.ngo:Text", DataLineKind::kFile, " a.ngo:Text"},
      {"!seealso: a \"b c\"", DataLineKind::kSeeAlso, " a \"b c\""},
      {"!!!http://x", DataLineKind::kText, "!!!http://x"},
      {"!name: x", DataLineKind::kText, "!name: x"},
      {"'quote", DataLineKind::kText, "'quote"},
      {" !short", DataLineKind::kText, " !short"},
  };
  for (const Case& c : cases) {
    const guide::DataLine line = guide::ClassifyDataLine(c.line);
    EXPECT_EQ(line.kind, c.kind) << c.line;
    EXPECT_EQ(line.value, c.value) << c.line;
  }
  const guide::FileLink plain = guide::ParseFileLink(" a.ngo ");
  EXPECT_EQ(plain.object, "a.ngo");
  EXPECT_FALSE(plain.has_text);
  const guide::FileLink with_text = guide::ParseFileLink("a.ngo: Item  text ");
  EXPECT_EQ(with_text.object, "a.ngo");
  EXPECT_TRUE(with_text.has_text);
  EXPECT_EQ(with_text.text, " Item  text ");
}

TEST(GuideText, SeeAlsoReferences) {
  struct Case {
    const char* value;
    std::vector<std::pair<std::string, std::string>> references;  // object, name
  };
  const Case cases[] = {
      {" One two\tthree ", {{"", "One"}, {"", "two"}, {"", "three"}}},
      {"\"Two words\" 'say \"hi\"'", {{"", "Two words"}, {"", "say \"hi\""}}},
      {"\"obj1.NGO:Color don't care\" x.ngo:title", {{"obj1.NGO", "Color don't care"}, {"x.ngo", "title"}}},
      {"Note:this", {{"", "Note:this"}}},  // a prefix must name an object file
      {"\"'About\" this Directory'", {{"", "'About"}, {"", "this"}, {"", "Directory'"}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<guide::SeeAlsoReference> references;
    std::string error;
    ASSERT_TRUE(guide::ParseSeeAlsos(c.value, references, error)) << c.value << ": " << error;
    ASSERT_EQ(references.size(), c.references.size()) << c.value;
    for (std::size_t i = 0; i < references.size(); ++i) {
      EXPECT_EQ(references[i].object, c.references[i].first) << c.value;
      EXPECT_EQ(references[i].name, c.references[i].second) << c.value;
    }
  }
  for (const char* bad : {"\"unclosed", "ok 'unclosed", "\"\"", "a.ngo:"}) {
    std::vector<guide::SeeAlsoReference> references;
    std::string error;
    EXPECT_FALSE(guide::ParseSeeAlsos(bad, references, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

}  // namespace
