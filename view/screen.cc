// view/screen.cc - cells, and the VT bytes that paint them.
#include "view/screen.h"

#include "textfile/code_page_437.h"

namespace view {

namespace {

// The DOS colours in the order of the ANSI colours' numbers: black, blue, green, cyan,
// red, magenta, brown, grey are ANSI 0, 4, 2, 6, 1, 5, 3, 7.
constexpr int kAnsiOfDosColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr std::uint8_t kBrightBit = 0x08;

void AppendNumber(int value, std::string& out) { out += std::to_string(value); }

}  // namespace

void Screen::Resize(int rows, int columns) {
  // If either size is zero or negative both become 0, so the screen is empty rather than, say, 25
  // rows of no columns.
  rows_ = rows > 0 && columns > 0 ? rows : 0;
  columns_ = rows > 0 && columns > 0 ? columns : 0;
  cells_.assign(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), Cell{});
  cursor_shown_ = false;
}

void Screen::Set(int row, int column, const Cell& cell) {
  // Cells outside the screen are dropped here, so Put() and Fill() need no clipping of their own.
  if (Contains(row, column)) cells_[Index(row, column)] = cell;
}

int Screen::Put(int row, int column, std::string_view bytes, CellStyle style) {
  for (const char byte : bytes) {
    Set(row, column, {static_cast<unsigned char>(byte), style});
    ++column;
  }
  // The column after the text, even where it was clipped: five bytes put at column 78 return 83.
  return column;
}

void Screen::Fill(int row, int column, int count, unsigned char glyph, CellStyle style) {
  for (int at = 0; at < count; ++at) Set(row, column + at, {glyph, style});
}

void Screen::ShowCursor(int row, int column) {
  // A place off the screen changes nothing: a cursor shown before stays where it was.
  if (!Contains(row, column)) return;
  cursor_shown_ = true;
  cursor_row_ = row;
  cursor_column_ = column;
}

std::string Screen::RowText(int row) const {
  std::string text;
  if (row < 0 || row >= rows_) return text;
  for (int column = 0; column < columns_; ++column) text += static_cast<char>(At(row, column).glyph);
  return text;
}

// Sends only what differs from `last_`, the screen as the terminal shows it. `style_`, `row_` and
// `column_` follow the terminal's state between calls, so everything appended to `out` has to
// reach it, in order.
void ScreenPainter::Paint(const Screen& next, std::string& out) {
  if (!valid_ || last_.rows() != next.rows() || last_.columns() != next.columns()) {
    out += "\x1b[0m\x1b[2J";
    style_ = kPlain;
    // No real position equals -1, so the next MoveTo() is sure to send one.
    row_ = column_ = -1;
    last_.Resize(next.rows(), next.columns());  // what the clear leaves
    valid_ = true;
  }
  for (int row = 0; row < next.rows(); ++row) {
    for (int column = 0; column < next.columns(); ++column) {
      const Cell& cell = next.At(row, column);
      if (cell == last_.At(row, column)) continue;
      MoveTo(row, column, out);
      Style(cell.style, out);
      if (options_.utf8) {
        out += textfile::cp437::Utf8Of(cell.glyph);
      } else {
        out += textfile::cp437::AsciiOf(cell.glyph);
      }
      // Without automatic wrap the cursor stays on the last column.
      column_ = column + 1 < next.columns() ? column + 1 : -1;
    }
  }
  if (next.cursor_shown()) {
    // Painting cells moves the terminal's cursor, so it is put in its place after the last of
    // them.
    MoveTo(next.cursor_row(), next.cursor_column(), out);
    if (!cursor_visible_) out += "\x1b[?25h";
    cursor_visible_ = true;
  } else if (cursor_visible_) {
    out += "\x1b[?25l";
    cursor_visible_ = false;
  }
  last_ = next;
}

// Sends nothing when the cursor is already there, as after the cell to the left was painted. The
// terminal counts from 1: row 0, column 5 is sent as `1;6`.
void ScreenPainter::MoveTo(int row, int column, std::string& out) {
  if (row == row_ && column == column_) return;
  out += "\x1b[";
  AppendNumber(row + 1, out);
  out += ';';
  AppendNumber(column + 1, out);
  out += 'H';
  row_ = row;
  column_ = column;
}

void ScreenPainter::Style(CellStyle style, std::string& out) {
  if (style == style_) return;
  style_ = style;
  // The leading 0 resets every attribute, so only those now wanted need be named and none lingers
  // from the style before.
  out += "\x1b[0";
  bool bold = style.bold, reverse = style.reverse;
  std::string colours;
  if (style.coloured && options_.colour) {
    const int foreground = style.colour & 0x0F, background = (style.colour >> 4) & 0x0F;
    colours += ';';
    // The low three bits pick the hue, the fourth the bright range. Colour 0x1E, yellow on blue,
    // has foreground 14 and background 1: 90 + 3 and 40 + 4, sent as `;93;44`.
    AppendNumber(((foreground & kBrightBit) != 0 ? 90 : 30) + kAnsiOfDosColour[foreground & 7], colours);
    colours += ';';
    AppendNumber(((background & kBrightBit) != 0 ? 100 : 40) + kAnsiOfDosColour[background & 7], colours);
  } else if (style.coloured) {
    // Without colours: a bright foreground is bold, a background shows as reverse video.
    bold = bold || (style.colour & kBrightBit) != 0;
    // The same 0x1E without colours comes out bold and reversed, `;1;7`.
    reverse = reverse || (style.colour & 0xF0) != 0;
  }
  if (bold) out += ";1";
  if (style.underline) out += ";4";
  if (reverse) out += ";7";
  out += colours;
  out += 'm';
}

}  // namespace view
