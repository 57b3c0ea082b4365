// view/screen.h - a screen of cells, and the VT output that turns the last one painted
// into the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace view {

/// How a cell is shown. The flags combine; `colour`, when set, is a DOS attribute byte
/// (foreground in the low nibble, background in the high one).
struct CellStyle {
  bool bold = false;
  bool underline = false;
  bool reverse = false;
  bool coloured = false;
  std::uint8_t colour = 0;
  bool operator==(const CellStyle&) const = default;
};

inline constexpr CellStyle kPlain{};
inline constexpr CellStyle kReverse{false, false, true, false, 0};
inline constexpr CellStyle kBold{true, false, false, false, 0};
inline constexpr CellStyle kUnderline{false, true, false, false, 0};

struct Cell {
  unsigned char glyph = ' ';  // code page 437
  CellStyle style;
  bool operator==(const Cell&) const = default;
};

/// Rows of cells; what is put outside is clipped.
class Screen {
 public:
  Screen() = default;
  Screen(int rows, int columns) { Resize(rows, columns); }

  /// Blank cells, `rows` x `columns` (none when either is not positive).
  void Resize(int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  bool Contains(int row, int column) const {
    return row >= 0 && row < rows_ && column >= 0 && column < columns_;
  }
  void Set(int row, int column, const Cell& cell);

  /// Code page 437 bytes from `column` on; returns the column after them.
  int Put(int row, int column, std::string_view bytes, CellStyle style);
  void Fill(int row, int column, int count, unsigned char glyph, CellStyle style);

  /// The text cursor, shown only while a prompt is typed into.
  void ShowCursor(int row, int column);
  bool cursor_shown() const { return cursor_shown_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }

  /// A row's glyphs as code page 437 bytes, for tests and captures.
  std::string RowText(int row) const;

  bool operator==(const Screen&) const = default;

 private:
  std::size_t Index(int row, int column) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column);
  }

  int rows_ = 0;
  int columns_ = 0;
  std::vector<Cell> cells_;
  bool cursor_shown_ = false;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
};

struct PaintOptions {
  bool utf8 = true;    // glyphs as Unicode; else as their ASCII stand-ins
  bool colour = true;  // DOS colours; else bold and reverse stand in for them
};

/// The VT bytes that bring the terminal from the screen painted last to the next: only the
/// cells that changed, each glyph mapped, so no byte of a guide goes out as it is.
class ScreenPainter {
 public:
  explicit ScreenPainter(PaintOptions options) : options_(options) {}

  /// Appends the bytes that show `next`; after Invalidate() the whole screen is painted.
  void Paint(const Screen& next, std::string& out);
  /// The terminal's screen is unknown (a resize, a return from being stopped).
  void Invalidate() { valid_ = false; }

 private:
  void Style(CellStyle style, std::string& out);
  void MoveTo(int row, int column, std::string& out);

  PaintOptions options_;
  Screen last_;
  bool valid_ = false;
  CellStyle style_;             // the terminal's current rendition
  int row_ = -1, column_ = -1;  // where the terminal's cursor is, when known
  bool cursor_visible_ = false;
};

}  // namespace view
