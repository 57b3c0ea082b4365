// tests/reference_charts_test.cc - the ASCII chart and the box characters chart.
#include "convert/reference_charts.h"

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "textfile/text_file.h"

namespace {

using test_support::Visible;

// Runs one chart phase in a fresh directory and returns the bytes it left on disk.
std::string WriteChart(void (*phase)(), const char* disk_name) {
  // Locals are destroyed in reverse order, so in_dir goes before the directory it was built from.
  // The file is read into the return value before either destructor runs.
  test_support::TempDir dir;
  test_support::CurrentDirectory in_dir(dir.path());
  phase();
  // A chart phase returns with its file still open, as the last test here checks. Closing must
  // come before the read, or bytes still held in a buffer could be missing from the result.
  textfile::CloseAll();
  return test_support::ReadFile(dir.path() / disk_name);
}

// Lines without their CR LF; every line of a chart ends with CR LF.
std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Empty input gives no lines, and a final CR LF adds no empty line after it: "a\r\nb\r\n" puts
  // start at 0, 3 and then 6, which is the size, so the loop ends with two lines.
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      // The failure is non-fatal and the unterminated tail is not added, so the caller's line
      // count check will usually fail as well.
      ADD_FAILURE() << "last line has no CR LF: " << Visible(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    // Only the CR LF pair splits. A lone CR or LF stays inside its line, where
    // NeverWritesTheEscapedBytesRaw can find it.
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> AsciiChartLines() {
  return LinesOf(WriteChart(convert::WriteAsciiChart, "INASCII"));
}
std::vector<std::string> BoxChartLines() { return LinesOf(WriteChart(convert::WriteBoxChart, "LINES")); }

// Pieces for writing expected lines out by hand.
std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }
std::string Repeat(const char* byte, int count) {
  std::string run;
  for (int i = 0; i < count; ++i) run += byte;
  return run;
}
// The marks add four bytes to the cell but take no column on screen, so byte lengths and column
// positions are checked separately below.
std::string Bold(const char* cell) { return std::string("^b") + cell + "^b"; }

// One header plus 64 rows. Row n sits at lines[1 + n] and holds the codes n, n + 64, n + 128 and n
// + 192.
constexpr std::size_t kAsciiLineCount = 65;
constexpr std::size_t kBoxLineCount = 20;

// --- ASCII chart ---------------------------------------------------------

TEST(AsciiChart, WritesTheHeaderAndSixtyFourRows) {
  const std::vector<std::string> lines = AsciiChartLines();
  ASSERT_EQ(kAsciiLineCount, lines.size());
  // The first gap is 9 blanks instead of 3 because only the first column carries control code
  // names. The sizes add up as 24 + 18 + 18 + 15 = 75.
  const std::string header = "Dec" + Blanks(3) + "Hex" + Blanks(2) + "Char" + Blanks(9) +  //
                             "Dec" + Blanks(3) + "Hex" + Blanks(2) + "Char" + Blanks(3) +  //
                             "Dec" + Blanks(3) + "Hex" + Blanks(2) + "Char" + Blanks(3) +  //
                             "Dec" + Blanks(3) + "Hex" + Blanks(2) + "Char";
  EXPECT_EQ(header, lines[0]);
  EXPECT_EQ(75u, lines[0].size());
}

TEST(AsciiChart, RowsThreeAndSixtyThreeAreByteForByteTheirRuns) {
  const std::vector<std::string> lines = AsciiChartLines();
  ASSERT_EQ(kAsciiLineCount, lines.size());
  // Written out piece by piece from the two runs.
  std::string row3 = Blanks(2) + "3" + Blanks(3) + "03h" + Blanks(3) + "^b" + "\x03" + "^b";
  row3 += Blanks(3) + "ETX" + Blanks(2) + "\xB3";
  row3 += Blanks(3) + "67" + Blanks(3) + "43h" + Blanks(3) + "^bC^b" + Blanks(2) + "\xB3";
  row3 += Blanks(2) + "131" + Blanks(3) + "83h" + Blanks(3) + "^b" + "\x83" + "^b";
  row3 += Blanks(2) + "\xB3";
  row3 += Blanks(2) + "195" + Blanks(3) + "C3h" + Blanks(3) + "^b" + "\xC3" + "^b";

  std::string row63 = Blanks(1) + "63" + Blanks(3) + "3Fh" + Blanks(3) + "^b?^b";
  // Code 63 has no name, so 8 blanks fill the name field and the separator stays where row 3 has
  // it.
  row63 += Blanks(8) + "\xB3";
  row63 += Blanks(3) + "127" + Blanks(2) + "7Fh" + Blanks(3) + "^b" + "\x7F" + "^b";
  row63 += Blanks(2) + "\xB3";
  row63 += Blanks(2) + "191" + Blanks(3) + "BFh" + Blanks(3) + "^b" + "\xBF" + "^b";
  row63 += Blanks(2) + "\xB3";
  // Code 255 is shown as a blank between the bold marks, not as its own byte.
  row63 += Blanks(2) + "255" + Blanks(3) + "FFh" + Blanks(3) + "^b" + Blanks(1) + "^b";

  // Visible is applied to both sides so that a mismatch prints control and high bytes legibly.
  EXPECT_EQ(Visible(row3), Visible(lines[1 + 3]));
  EXPECT_EQ(Visible(row63), Visible(lines[1 + 63]));
}

TEST(AsciiChart, LineLengthsFollowTheCells) {
  // Every row of one-byte cells is 89 bytes; these rows hold an empty cell or escapes.
  const std::map<int, std::size_t> other_lengths = {
      {0, 92}, {1, 88}, {2, 88}, {9, 92}, {10, 92}, {11, 92}, {12, 92}, {13, 92}, {30, 93},
  };
  const std::vector<std::string> lines = AsciiChartLines();
  ASSERT_EQ(kAsciiLineCount, lines.size());
  for (int n = 0; n < 64; ++n) {
    SCOPED_TRACE("row " + std::to_string(n));
    const auto other = other_lengths.find(n);
    const std::size_t expected = other == other_lengths.end() ? 89 : other->second;
    EXPECT_EQ(expected, lines[1 + static_cast<std::size_t>(n)].size());
  }
}

TEST(AsciiChart, RowsRunThroughTheCodesInOrder) {
  const std::vector<std::string> lines = AsciiChartLines();
  ASSERT_EQ(kAsciiLineCount, lines.size());
  char piece[32];
  for (int n = 0; n < 64; ++n) {
    SCOPED_TRACE("row " + std::to_string(n));
    const std::string& row = lines[1 + static_cast<std::size_t>(n)];
    // Each piece stops at the opening bold mark, because the cell after it may be raw, escaped or
    // empty. Position 0 is required here, since nothing may precede the first column.
    std::snprintf(piece, sizeof piece, "%3d   %02Xh   ^b", n, n);
    EXPECT_EQ(0u, row.find(piece)) << Visible(row);
    // The second column is left-aligned in 5 places because its codes go from two digits to three:
    // 99 is followed by 3 blanks and 100 by 2, which keeps the hex values in line.
    std::snprintf(piece, sizeof piece, "\xB3   %-5d%02Xh   ^b", n + 64, n + 64);
    EXPECT_NE(std::string::npos, row.find(piece)) << Visible(row);
    // Codes from 128 up all have three digits, so the last two columns need no padding. For n = 35
    // the four pieces carry 35, 99, 163 and 227.
    std::snprintf(piece, sizeof piece, "\xB3  %d   %02Xh   ^b", n + 128, n + 128);
    EXPECT_NE(std::string::npos, row.find(piece)) << Visible(row);
    std::snprintf(piece, sizeof piece, "\xB3  %d   %02Xh   ^b", n + 192, n + 192);
    EXPECT_NE(std::string::npos, row.find(piece)) << Visible(row);
  }
}

TEST(AsciiChart, ShowsNamesAndCellsOfTheSpotRows) {
  struct Case {
    const char* name;
    // The row is the code modulo 64, so the caret, code 94, is looked up in row 30. Pieces for the
    // second column start with the separator, which keeps them from matching in the first.
    int row;
    std::string piece;
  };
  // The case of the escapes is part of the format: codes 0 and 30 use ^c with lower case digits,
  // while 9 to 13 use ^C with upper case digits. Code 26 and code 27 go out raw.
  const Case cases[] = {
      {"NUL escaped", 0, "  0   00h   ^b^c00^b   NUL  \xB3"},
      {"1 empty", 1, "  1   01h   ^b^b   SOH  \xB3"},
      {"2 empty", 2, "  2   02h   ^b^b   STX  \xB3"},
      {"tab escaped upper case", 9, "  9   09h   ^b^C09^b   HT   \xB3"},
      {"line feed escaped", 10, " 10   0Ah   ^b^C0A^b   LF   \xB3"},
      {"CR escaped", 13, " 13   0Dh   ^b^C0D^b   CR   \xB3"},
      {"25 has no name", 25, " 25   19h   ^b\x19^b" + Blanks(8) + "\xB3"},
      {"Ctrl-Z raw", 26, " 26   1Ah   ^b\x1A^b   SUB  \xB3"},
      {"escape raw", 27, " 27   1Bh   ^b\x1B^b   ESC  \xB3"},
      {"30 escaped lower case", 30, " 30   1Eh   ^b^c1e^b   RS   \xB3"},
      {"blank raw, no name", 32, " 32   20h   ^b ^b" + Blanks(8) + "\xB3"},
      {"64 in the second column", 0, "\xB3   64   40h   ^b@^b  \xB3"},
      {"caret doubled", 30, "\xB3   94   5Eh   ^b^^^b  \xB3"},
      {"99 followed by 3 blanks", 35, "\xB3   99   63h   ^bc^b  \xB3"},
      {"100 followed by 2 blanks", 36, "\xB3   100  64h   ^bd^b  \xB3"},
      {"backslash raw", 28, "\xB3   92   5Ch   ^b\\^b  \xB3"},
      {"double quote raw", 34, " 34   22h   ^b\"^b" + Blanks(8) + "\xB3"},
  };
  const std::vector<std::string> lines = AsciiChartLines();
  ASSERT_EQ(kAsciiLineCount, lines.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& row = lines[1 + static_cast<std::size_t>(c.row)];
    EXPECT_NE(std::string::npos, row.find(c.piece)) << Visible(row);
  }
  // The cell for 255 must be the very end of the row. A search for "^b ^b" anywhere would not
  // prove that, so the last 5 bytes are compared.
  const std::string last_row = lines[1 + 63];
  EXPECT_EQ("^b ^b", last_row.substr(last_row.size() - 5));
}

TEST(AsciiChart, NeverWritesTheEscapedBytesRaw) {
  const std::string bytes = WriteChart(convert::WriteAsciiChart, "INASCII");
  // These bytes must not occur anywhere in the file, so the raw contents are searched before they
  // are split into lines.
  for (const char forbidden : {'\x00', '\x01', '\x02', '\x1E', '\xFF'}) {
    EXPECT_EQ(std::string::npos, bytes.find(forbidden))
        << "byte " << int(static_cast<unsigned char>(forbidden));
  }
  const std::vector<std::string> lines = LinesOf(bytes);
  ASSERT_EQ(kAsciiLineCount, lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // CR and LF do occur in the file as line ends, so these controls are looked for only in the
    // lines with their CR LF removed.
    for (const char line_control : {'\x09', '\x0A', '\x0B', '\x0C', '\x0D'}) {
      EXPECT_EQ(std::string::npos, lines[i].find(line_control)) << "line " << i + 1;
    }
  }
}

TEST(AsciiChart, WritesEveryOtherByteUnchanged) {
  const std::string bytes = WriteChart(convert::WriteAsciiChart, "INASCII");
  for (int code = 0; code < 256; ++code) {
    // The skipped codes are exactly those the test above forbids as raw bytes. Finding a byte
    // anywhere is enough here; its place in the row is the concern of the other tests.
    if (code <= 2 || (code >= 9 && code <= 13) || code == 30 || code == 255) continue;
    EXPECT_NE(std::string::npos, bytes.find(static_cast<char>(code))) << "byte " << code;
  }
}

TEST(AsciiChart, NoLineEndsInABlank) {
  const std::vector<std::string> lines = AsciiChartLines();
  ASSERT_EQ(kAsciiLineCount, lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // back() is undefined on an empty string, so this check has to stop the test first.
    ASSERT_FALSE(lines[i].empty()) << "line " << i + 1;
    EXPECT_NE(' ', lines[i].back()) << "line " << i + 1;
  }
}

// --- Box characters chart ------------------------------------------------

// The whole chart, written out from its line table.
std::vector<std::string> ExpectedBoxChart() {
  return {
      // 1 to 8: single lines (left) and double lines (right)
      Blanks(6) + "218" + Blanks(3) + "196" + Blanks(3) + "194" + Blanks(4) + "191" + Blanks(19) + "201" +
          Blanks(3) + "205" + Blanks(3) + "203" + Blanks(4) + "187",
      Blanks(8) + Bold("\xDA") + Repeat("\xC4", 4) + Bold("\xC4") + Repeat("\xC4", 5) + Bold("\xC2") +
          Repeat("\xC4", 5) + Bold("\xBF") + Blanks(23) + Bold("\xC9") + Repeat("\xCD", 4) + Bold("\xCD") +
          Repeat("\xCD", 5) + Bold("\xCB") + Repeat("\xCD", 5) + Bold("\xBB"),
      Blanks(4) + "179" + Blanks(1) + "\xB3" + Blanks(5) + "197" + Blanks(2) + "\xB3" + Blanks(5) + "\xB3" +
          Blanks(1) + "179" + Blanks(15) + "186" + Blanks(1) + "\xBA" + Blanks(5) + "206" + Blanks(2) +
          "\xBA" + Blanks(5) + "\xBA" + Blanks(1) + "186",
      Blanks(8) + "\xB3" + Blanks(8) + "\\" + Blanks(1) + "\xB3" + Blanks(5) + "\xB3" + Blanks(23) + "\xBA" +
          Blanks(8) + "\\" + Blanks(1) + "\xBA" + Blanks(5) + "\xBA",
      Blanks(4) + "195" + Blanks(1) + Bold("\xC3") + Repeat("\xC4", 10) + Bold("\xC5") + Repeat("\xC4", 5) +
          Bold("\xB4") + Blanks(1) + "180" + Blanks(15) + "204" + Blanks(1) + Bold("\xCC") +
          Repeat("\xCD", 10) + Bold("\xCE") + Repeat("\xCD", 5) + Bold("\xB9") + Blanks(1) + "185",
      Blanks(8) + "\xB3" + Blanks(10) + "\xB3" + Blanks(5) + "\xB3" + Blanks(23) + "\xBA" + Blanks(10) +
          "\xBA" + Blanks(5) + "\xBA",
      Blanks(8) + Bold("\xC0") + Repeat("\xC4", 4) + Bold("\xC4") + Repeat("\xC4", 5) + Bold("\xC1") +
          Repeat("\xC4", 5) + Bold("\xD9") + Blanks(23) + Bold("\xC8") + Repeat("\xCD", 4) + Bold("\xCD") +
          Repeat("\xCD", 5) + Bold("\xCA") + Repeat("\xCD", 5) + Bold("\xBC"),
      Blanks(6) + "192" + Blanks(3) + "196" + Blanks(3) + "193" + Blanks(4) + "217" + Blanks(19) + "200" +
          Blanks(3) + "205" + Blanks(3) + "202" + Blanks(4) + "188",
      // 9 to 12
      " ",
      " ",
      " ",
      " ",
      // 13 to 20: double horizontal (left) and double vertical (right)
      Blanks(6) + "213" + Blanks(3) + "205" + Blanks(3) + "209" + Blanks(4) + "184" + Blanks(19) + "214" +
          Blanks(3) + "196" + Blanks(3) + "210" + Blanks(4) + "183",
      Blanks(8) + Bold("\xD5") + Repeat("\xCD", 4) + Bold("\xCD") + Repeat("\xCD", 5) + Bold("\xD1") +
          Repeat("\xCD", 5) + Bold("\xB8") + Blanks(23) + Bold("\xD6") + Repeat("\xC4", 4) + Bold("\xC4") +
          Repeat("\xC4", 5) + Bold("\xD2") + Repeat("\xC4", 5) + Bold("\xB7"),
      Blanks(4) + "179" + Blanks(1) + "\xB3" + Blanks(5) + "216" + Blanks(2) + "\xB3" + Blanks(5) + "\xB3" +
          Blanks(1) + "179" + Blanks(15) + "186" + Blanks(1) + "\xBA" + Blanks(5) + "215" + Blanks(2) +
          "\xBA" + Blanks(5) + "\xBA" + Blanks(1) + "186",
      Blanks(8) + "\xB3" + Blanks(8) + "\\" + Blanks(1) + "\xB3" + Blanks(5) + "\xB3" + Blanks(23) + "\xBA" +
          Blanks(8) + "\\" + Blanks(1) + "\xBA" + Blanks(5) + "\xBA",
      Blanks(4) + "198" + Blanks(1) + Bold("\xC6") + Repeat("\xCD", 10) + Bold("\xD8") + Repeat("\xCD", 5) +
          Bold("\xB5") + Blanks(1) + "181" + Blanks(15) + "199" + Blanks(1) + Bold("\xC7") +
          Repeat("\xC4", 10) + Bold("\xD7") + Repeat("\xC4", 5) + Bold("\xB6") + Blanks(1) + "182",
      Blanks(8) + "\xB3" + Blanks(10) + "\xB3" + Blanks(5) + "\xB3" + Blanks(23) + "\xBA" + Blanks(10) +
          "\xBA" + Blanks(5) + "\xBA",
      Blanks(8) + Bold("\xD4") + Repeat("\xCD", 4) + Bold("\xCD") + Repeat("\xCD", 5) + Bold("\xCF") +
          Repeat("\xCD", 5) + Bold("\xBE") + Blanks(23) + Bold("\xD3") + Repeat("\xC4", 4) + Bold("\xC4") +
          Repeat("\xC4", 5) + Bold("\xD0") + Repeat("\xC4", 5) + Bold("\xBD"),
      Blanks(6) + "212" + Blanks(3) + "205" + Blanks(3) + "207" + Blanks(4) + "190" + Blanks(19) + "211" +
          Blanks(3) + "196" + Blanks(3) + "208" + Blanks(4) + "189",
  };
}

TEST(BoxChart, DrawsEveryLineByteForByte) {
  const std::vector<std::string> expected = ExpectedBoxChart();
  const std::vector<std::string> lines = BoxChartLines();
  ASSERT_EQ(kBoxLineCount, lines.size());
  // The loop indexes both vectors by the same i, so both sizes are asserted before it starts.
  ASSERT_EQ(kBoxLineCount, expected.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(Visible(expected[i]), Visible(lines[i])) << "line " << i + 1;
  }
}

TEST(BoxChart, LineLengthsAreTheStatedOnes) {
  const std::size_t lengths[kBoxLineCount] = {69, 99, 71, 67, 95, 67, 99, 69, 1,  1,
                                              1,  1,  69, 99, 71, 67, 95, 67, 99, 69};
  const std::vector<std::string> lines = BoxChartLines();
  ASSERT_EQ(kBoxLineCount, lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lengths[i], lines[i].size()) << "line " << i + 1;
  }
}

TEST(BoxChart, LowerHalfRepeatsLinesFourAndSix) {
  const std::vector<std::string> lines = BoxChartLines();
  ASSERT_EQ(kBoxLineCount, lines.size());
  // Indexes are written as line number minus 1. These lines hold only vertical sides and the
  // backslash, and both halves use the same sides: 0xB3 on the left and 0xBA on the right.
  EXPECT_EQ(lines[4 - 1], lines[16 - 1]);
  EXPECT_EQ(lines[6 - 1], lines[18 - 1]);
}

TEST(BoxChart, OnlyTheSpacerLinesEndInABlank) {
  const std::vector<std::string> lines = BoxChartLines();
  ASSERT_EQ(kBoxLineCount, lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE("line " + std::to_string(i + 1));
    const bool spacer = i + 1 >= 9 && i + 1 <= 12;
    if (spacer) {
      EXPECT_EQ(" ", lines[i]);
    } else {
      ASSERT_FALSE(lines[i].empty());
      EXPECT_NE(' ', lines[i].back());
    }
  }
}

TEST(BoxChart, BordersLineUpOnceBoldMarksAreRemoved) {
  // Columns, counted from 1 without "^b" marks, of each box's sides and of the tee and cross.
  const std::size_t columns[] = {9, 20, 26, 50, 61, 67};
  const std::vector<std::string> lines = BoxChartLines();
  ASSERT_EQ(kBoxLineCount, lines.size());
  // The lines that hold only numbers (1, 8, 13, 20) and the spacers are left out, as they have no
  // borders.
  for (const std::size_t line : {2u, 3u, 4u, 5u, 6u, 7u, 14u, 15u, 16u, 17u, 18u, 19u}) {
    std::string shown = lines[line - 1];
    for (std::size_t mark = shown.find("^b"); mark != std::string::npos; mark = shown.find("^b")) {
      shown.erase(mark, 2);
    }
    for (const std::size_t column : columns) {
      ASSERT_LT(column - 1, shown.size()) << "line " << line;
      // Where char is signed, the border bytes would be negative and fail the range check, hence
      // the cast.
      const auto byte = static_cast<unsigned char>(shown[column - 1]);
      // The range spans the lowest and highest border codes, 179 and 218. A blank, a digit or a
      // leftover mark falls outside it, so a shifted border is caught.
      EXPECT_TRUE(byte >= 0xB3 && byte <= 0xDA) << "line " << line << " column " << column;
    }
  }
}

// --- both charts ---------------------------------------------------------

TEST(ReferenceCharts, CloseEveryFileFirstAndLeaveTheirOwnOpen) {
  struct Case {
    const char* name;
    void (*phase)();
  };
  const Case cases[] = {{"ASCII chart", convert::WriteAsciiChart}, {"box chart", convert::WriteBoxChart}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    test_support::CurrentDirectory in_dir(dir.path());
    // Two files are opened so that the phase can take over number 1 while number 2 stays free to
    // show whether earlier files were closed.
    textfile::CreateForWriting(1, "earlier1");
    textfile::CreateForWriting(2, "earlier2");
    c.phase();
    EXPECT_TRUE(textfile::IsOpen(1));
    EXPECT_FALSE(textfile::IsOpen(2));
    // The phase's own file is still open here. It is closed before the directory goes away and
    // before the next case opens number 1 again.
    textfile::CloseAll();
  }
}

}  // namespace
