// tests/entry_body_test.cc - bold labels and the split of long entries into parts.
#include "convert/entry_body.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "textfile/text_file.h"

namespace {

constexpr int kFile = 2;

struct Written {
  std::string bytes;
  int short_lines = 0;
};

// Writes one entry's body lines through the formatter and returns the file's bytes:
// line by line, and as the conversion does, from a data file with the lines that
// wait whole in its buffer copied in one step. Both must give the same.
Written FormatBody(const std::string& title, const std::vector<std::string>& body) {
  constexpr int kDataFile = 1;
  test_support::TempDir dir;
  test_support::CurrentDirectory inside(dir.path());
  std::string data;
  for (const std::string& line : body) data += line + "\r\n";
  test_support::WriteFile("data", data);
  const textfile::LineCopyRules rules = convert::BodyLineRules("-");
  Written by_line;
  Written copied;
  {
    textfile::CreateForWriting(kFile, "section");
    convert::EntryState entry;
    convert::StartEntry(entry, title);
    for (const std::string& line : body) by_line.short_lines += convert::WriteBodyLine(entry, kFile, line);
    textfile::CloseAll();
    by_line.bytes = test_support::ReadFile("SECTION");
  }
  {
    textfile::OpenForReading(kDataFile, "data");
    textfile::CreateForWriting(kFile, "copied");
    convert::EntryState entry;
    convert::StartEntry(entry, title);
    std::string storage;
    while (!textfile::AtEndOfFile(kDataFile)) {
      const textfile::BufferedLine line = textfile::ReadBufferedLine(kDataFile, storage);
      copied.short_lines += convert::WriteBodyLine(entry, kFile, line.text);
      convert::CopyBodyLines(entry, kDataFile, kFile, rules);
    }
    textfile::CloseAll();
    copied.bytes = test_support::ReadFile("COPIED");
  }
  EXPECT_EQ("", test_support::FirstDifference(by_line.bytes, copied.bytes)) << "copied in one step";
  EXPECT_EQ(by_line.short_lines, copied.short_lines) << "copied in one step";
  return by_line;
}

TEST(EntryBody, HighlightsALeadingLabelOnly) {
  struct Case {
    std::string line;
    std::string written;
  };
  const Case cases[] = {
      {"SeeAlso: INT 21", "^BSeeAlso:^B INT 21"},
      {"Return: AX = 0", "^BReturn:^B AX = 0"},
      {"Desc: text", "^BDesc:^B text"},
      {"Note: text", "^BNote:^B text"},
      {"Notes: text", "^BNotes:^B text"},
      {"Program: name", "^BProgram:^B name"},
      {"Range: 00h-FFh", "^BRange:^B 00h-FFh"},
      {"Index: word", "^BIndex:^B word"},
      {"BUG: wrong", "^BBUG:^B wrong"},
      {"Warning: careful", "^BWarning:^B careful"},
      {"Index:", "^BIndex:^B"},
      {"SeeAlso:INT 10", "^BSeeAlso:^BINT 10"},
      {"Note: see SeeAlso: here", "^BNote:^B see SeeAlso: here"},
      {"SEEALSO: INT 21", "SEEALSO: INT 21"},
      {"seealso: INT 21", "seealso: INT 21"},
      {"Bug: wrong", "Bug: wrong"},
      {" SeeAlso: INT 21", " SeeAlso: INT 21"},
      {"\tSeeAlso: INT 21", "\tSeeAlso: INT 21"},
      {"Note", "Note"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.written + "\r\n", FormatBody("INT 21 - TITLE", {c.line}).bytes);
  }
  // All in one body, where the lines between the first and the last are copied in one step.
  std::vector<std::string> body;
  std::string expected;
  for (const Case& c : cases) {
    body.push_back(c.line);
    expected += c.written + "\r\n";
  }
  body.push_back("end");
  EXPECT_EQ("",
            test_support::FirstDifference(expected + "end\r\n", FormatBody("INT 21 - TITLE", body).bytes));
}

TEST(EntryBody, SplitsIntoPartsAtTheLimit) {
  const std::string title = "Desc: INT 21 - EXAMPLE";  // a title is never highlighted
  const std::string marker2 = "!short " + title + " (Part 2)\r\n";
  const std::string marker3 = "!short " + title + " (Part 3)\r\n";
  const std::string line12287(12287, 'x');
  const std::string line12288(12288, 'x');
  const std::string line12282(12282, 'y');
  struct Case {
    const char* name;
    std::vector<std::string> body;
    std::string bytes;
    int short_lines;
  };
  const Case cases[] = {
      {"a first line of 12287 bytes starts no part", {line12287}, line12287 + "\r\n", 0},
      {"a first line of 12288 bytes is preceded by the part 2 marker",
       {line12288},
       marker2 + line12288 + "\r\n",
       1},
      {"an empty line at 12287 stays; the next non-empty line splits",
       {line12287, "", "z"},
       line12287 + "\r\n\r\n" + marker2 + "z\r\n",
       1},
      {"highlighting carries the length past the limit without a split",
       {line12282, "Desc:", ""},
       line12282 + "\r\n^BDesc:^B\r\n" + marker2 + "\r\n",
       1},
      {"part numbers count on",
       {line12288, line12288},
       marker2 + line12288 + "\r\n" + marker3 + line12288 + "\r\n",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Written written = FormatBody(title, c.body);
    EXPECT_EQ("", test_support::FirstDifference(c.bytes, written.bytes));
    EXPECT_EQ(c.short_lines, written.short_lines);
  }
}

// Lines that wait whole in the data file's 512-byte buffer are copied in one step. Of
// ten-byte lines after one of 8 bytes, the 1,228th brings the part to exactly the limit:
// it must start part 2 there too, and not be copied into part 1. It stands whole inside
// a buffer, after the line that spans the buffer's start, so the copying meets it.
TEST(EntryBody, ALineCopiedInOneStepThatReachesTheLimitStartsAPart) {
  for (const std::size_t first : {std::size_t{8}, std::size_t{7}}) {
    SCOPED_TRACE(first);
    std::vector<std::string> body = {std::string(first, 'f')};
    std::string expected = body[0] + "\r\n";
    for (int i = 1; i <= 1228; ++i) {
      body.push_back(std::string(10, 't'));
      if (first == 8 && i == 1228) expected += "!short INT 21 - EXAMPLE (Part 2)\r\n";
      expected += body.back() + "\r\n";
    }
    body.push_back("end");
    if (first == 7) expected += "!short INT 21 - EXAMPLE (Part 2)\r\n";  // one byte short: the next line
    expected += "end\r\n";
    EXPECT_EQ("", test_support::FirstDifference(expected, FormatBody("INT 21 - EXAMPLE", body).bytes));
  }
}

TEST(EntryBody, EightyByteLabelLinesSplitSoonerByTheirMarks) {
  // Each is written 84 bytes long: 146 fit into a part, not 153.
  const std::string line = "SeeAlso:" + std::string(72, 's');
  std::vector<std::string> body(200, line);
  const Written written = FormatBody("INT 21 - EXAMPLE", body);
  std::string expected;
  for (int i = 1; i <= 200; ++i) {
    if (i == 147) expected += "!short INT 21 - EXAMPLE (Part 2)\r\n";
    expected += "^BSeeAlso:^B" + std::string(72, 's') + "\r\n";
  }
  EXPECT_EQ("", test_support::FirstDifference(expected, written.bytes));
  EXPECT_EQ(1, written.short_lines);
}

TEST(EntryBody, EightyByteLinesSplitBeforeLine154) {
  std::vector<std::string> body(200, std::string(80, 'a'));
  const Written written = FormatBody("INT 21 - EXAMPLE", body);
  std::string expected;
  for (int i = 1; i <= 200; ++i) {
    if (i == 154) expected += "!short INT 21 - EXAMPLE (Part 2)\r\n";
    expected += std::string(80, 'a') + "\r\n";
  }
  EXPECT_EQ("", test_support::FirstDifference(expected, written.bytes));
  EXPECT_EQ(1, written.short_lines);
}

}  // namespace
