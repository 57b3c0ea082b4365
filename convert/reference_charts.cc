// convert/reference_charts.cc - the ASCII chart and the box characters chart.
#include "convert/reference_charts.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "convert/guide_control.h"
#include "textfile/number_text.h"
#include "textfile/strings.h"
#include "textfile/text_file.h"

// Both charts are built line by line from their tables rather than held as
// bytes, so each table below can be checked against the page it draws. The
// blank counts inside a line are part of the drawing and stand where they are used.

namespace convert {

namespace {

std::string Blanks(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

std::string Byte(int code) { return textfile::CharacterOfCode(code); }

// --- ASCII chart ---------------------------------------------------------

constexpr char kAsciiChartName[] = "inASCII";

// The header and the names are laid out as the chart lays them out.
// clang-format off
constexpr char kAsciiHeader[] =
    "Dec   Hex  Char" "         "
    "Dec   Hex  Char" "   "
    "Dec   Hex  Char" "   "
    "Dec   Hex  Char";

constexpr int kRowCount = 64;  // four columns of 64 codes each
constexpr int kFirstColumnDecimalWidth = 3;
constexpr int kSecondColumnDecimalWidth = 5;
constexpr int kNameFieldWidth = 5;
constexpr int kColumnDivider = 0xB3;  // the single vertical line of code page 437
constexpr std::string_view kBoldMark = "^b";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";
constexpr std::string_view kHexSuffix = "h";

// Control names by code; 25 has none.
constexpr std::array<std::string_view, 32> kControlNames = {
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
    "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
    "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
    "CAN", "",    "SUB", "ESC", "FS",  "GS",  "RS",  "US",
};
// clang-format on

// Cells that are not the code's own byte. The letter case of the escapes is
// part of the page: lower case for 0 and 30, upper case for 9 to 13.
struct CellException {
  int code;
  std::string_view cell;
};
constexpr CellException kCellExceptions[] = {
    {0, "^c00"},  {1, ""},      {2, ""},      {9, "^C09"}, {10, "^C0A"}, {11, "^C0B"},
    {12, "^C0C"}, {13, "^C0D"}, {30, "^c1e"}, {94, "^^"},  {255, " "},
};

std::string Cell(int code) {
  for (const CellException& exception : kCellExceptions) {
    if (exception.code == code) return std::string(exception.cell);
  }
  return Byte(code);
}

std::string BoldCell(int code) {
  std::string bold(kBoldMark);
  bold += Cell(code);
  bold += kBoldMark;
  return bold;
}

std::string Hex(int code) {
  std::string hex;
  hex += kHexDigits[static_cast<std::size_t>(code / 16)];
  hex += kHexDigits[static_cast<std::size_t>(code % 16)];
  hex += kHexSuffix;
  return hex;
}

std::string LeftAligned(const std::string& text, int width) {
  return text + Blanks(width - static_cast<int>(text.size()));
}

std::string RightAligned(const std::string& text, int width) {
  return Blanks(width - static_cast<int>(text.size())) + text;
}

std::string ControlName(int code) {
  if (code >= static_cast<int>(kControlNames.size())) return "";
  return std::string(kControlNames[static_cast<std::size_t>(code)]);
}

// Row n shows the codes n, n + 64, n + 128 and n + 192.
std::string AsciiRow(int n) {
  const int first = n;
  const int second = n + kRowCount;
  const int third = n + 2 * kRowCount;
  const int fourth = n + 3 * kRowCount;
  const std::string divider = Byte(kColumnDivider);
  std::string row;
  row += RightAligned(textfile::TrimmedDigits(first), kFirstColumnDecimalWidth) + Blanks(3) + Hex(first) +
         Blanks(3) + BoldCell(first) + Blanks(3) + LeftAligned(ControlName(first), kNameFieldWidth) + divider;
  // Left-aligned so that the hexadecimal value starts at the same place for 64 to 127.
  row += Blanks(3) + LeftAligned(textfile::TrimmedDigits(second), kSecondColumnDecimalWidth) + Hex(second) +
         Blanks(3) + BoldCell(second) + Blanks(2) + divider;
  row += Blanks(2) + textfile::TrimmedDigits(third) + Blanks(3) + Hex(third) + Blanks(3) + BoldCell(third) +
         Blanks(2) + divider;
  row += Blanks(2) + textfile::TrimmedDigits(fourth) + Blanks(3) + Hex(fourth) + Blanks(3) + BoldCell(fourth);
  return row;
}

// --- Box characters chart ------------------------------------------------

constexpr char kBoxChartName[] = "LINES";

// The codes of one box, in the order of the box table.
struct Box {
  int top_left;
  int horizontal;
  int top_tee;
  int top_right;
  int vertical;
  int cross;
  int left_tee;
  int right_tee;
  int bottom_left;
  int bottom_tee;
  int bottom_right;
};

constexpr Box kSingleLines = {218, 196, 194, 191, 179, 197, 195, 180, 192, 193, 217};
constexpr Box kDoubleLines = {201, 205, 203, 187, 186, 206, 204, 185, 200, 202, 188};
constexpr Box kDoubleHorizontal = {213, 205, 209, 184, 179, 216, 198, 181, 212, 207, 190};
constexpr Box kDoubleVertical = {214, 196, 210, 183, 186, 215, 199, 182, 211, 208, 189};

constexpr std::string_view kCrossPointer = "\\";
constexpr std::string_view kSpacerLine = " ";  // one blank, not an empty line
constexpr int kSpacerLineCount = 4;

// Blanks before the left box's part of a line and between the two boxes; the
// right box's columns are the left box's plus 41, ^b marks not counted.
struct Indent {
  int before_left;
  int between;
};
constexpr Indent kBorderLabelIndent = {6, 19};
constexpr Indent kBoxIndent = {8, 23};
constexpr Indent kSideLabelIndent = {4, 15};

std::string Label(int code) { return textfile::TrimmedDigits(code); }

std::string Bold(int code) {
  std::string bold(kBoldMark);
  bold += Byte(code);
  bold += kBoldMark;
  return bold;
}

std::string Repeated(int code, int count) {
  return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

// Corner, horizontal line, tee, corner: the labels above or below a border.
std::string BorderLabels(int left_corner, int horizontal, int tee, int right_corner) {
  return Label(left_corner) + Blanks(3) + Label(horizontal) + Blanks(3) + Label(tee) + Blanks(4) +
         Label(right_corner);
}

std::string Border(int left_corner, int horizontal, int tee, int right_corner) {
  return Bold(left_corner) + Repeated(horizontal, 4) + Bold(horizontal) + Repeated(horizontal, 5) +
         Bold(tee) + Repeated(horizontal, 5) + Bold(right_corner);
}

std::string CrossLabelRow(const Box& box) {
  return Label(box.vertical) + Blanks(1) + Byte(box.vertical) + Blanks(5) + Label(box.cross) + Blanks(2) +
         Byte(box.vertical) + Blanks(5) + Byte(box.vertical) + Blanks(1) + Label(box.vertical);
}

std::string CrossPointerRow(const Box& box) {
  return Byte(box.vertical) + Blanks(8) + std::string(kCrossPointer) + Blanks(1) + Byte(box.vertical) +
         Blanks(5) + Byte(box.vertical);
}

std::string MiddleRule(const Box& box) {
  return Label(box.left_tee) + Blanks(1) + Bold(box.left_tee) + Repeated(box.horizontal, 10) +
         Bold(box.cross) + Repeated(box.horizontal, 5) + Bold(box.right_tee) + Blanks(1) +
         Label(box.right_tee);
}

std::string VerticalsRow(const Box& box) {
  return Byte(box.vertical) + Blanks(10) + Byte(box.vertical) + Blanks(5) + Byte(box.vertical);
}

std::string TopLabels(const Box& box) {
  return BorderLabels(box.top_left, box.horizontal, box.top_tee, box.top_right);
}

std::string TopBorder(const Box& box) {
  return Border(box.top_left, box.horizontal, box.top_tee, box.top_right);
}

std::string BottomBorder(const Box& box) {
  return Border(box.bottom_left, box.horizontal, box.bottom_tee, box.bottom_right);
}

std::string BottomLabels(const Box& box) {
  return BorderLabels(box.bottom_left, box.horizontal, box.bottom_tee, box.bottom_right);
}

void WriteBoxLine(const Indent& indent, const std::string& left, const std::string& right) {
  textfile::WriteLine(kControlFileNumber, Blanks(indent.before_left) + left + Blanks(indent.between) + right);
}

void WriteBoxPair(const Box& left, const Box& right) {
  WriteBoxLine(kBorderLabelIndent, TopLabels(left), TopLabels(right));
  WriteBoxLine(kBoxIndent, TopBorder(left), TopBorder(right));
  WriteBoxLine(kSideLabelIndent, CrossLabelRow(left), CrossLabelRow(right));
  WriteBoxLine(kBoxIndent, CrossPointerRow(left), CrossPointerRow(right));
  WriteBoxLine(kSideLabelIndent, MiddleRule(left), MiddleRule(right));
  WriteBoxLine(kBoxIndent, VerticalsRow(left), VerticalsRow(right));
  WriteBoxLine(kBoxIndent, BottomBorder(left), BottomBorder(right));
  WriteBoxLine(kBorderLabelIndent, BottomLabels(left), BottomLabels(right));
}

}  // namespace

void WriteAsciiChart() {
  CreateControlFile(kAsciiChartName);
  textfile::WriteLine(kControlFileNumber, kAsciiHeader);
  for (int n = 0; n < kRowCount; ++n) textfile::WriteLine(kControlFileNumber, AsciiRow(n));
}

void WriteBoxChart() {
  CreateControlFile(kBoxChartName);
  WriteBoxPair(kSingleLines, kDoubleLines);
  for (int spacer = 0; spacer < kSpacerLineCount; ++spacer) {
    textfile::WriteLine(kControlFileNumber, kSpacerLine);
  }
  WriteBoxPair(kDoubleHorizontal, kDoubleVertical);
}

}  // namespace convert
