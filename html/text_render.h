// html/text_render.h - a stored line as markup: its attributes as classes, links where
// the caller asks for them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "guide/display_text.h"

namespace html {

/// A link over the displayed bytes [begin, end) of a line; `id` (may be empty) names it.
/// When `more_href` is not empty a second, small link follows it: `more_text` ("+2"),
/// labelled `more_label` for those who cannot see it.
struct LineLink {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string href;
  std::string id;
  std::string more_href;
  std::string more_text;
  std::string more_label;
};

/// The class attribute value for `attribute`, empty for normal text: "b", "u" and "r" for
/// ^b ^u ^r, "fg-X bg-Y" for a colour (X and Y its low and high hex digit).
std::string ClassOf(guide::DisplayAttribute attribute);

/// Appends the displayed text of `stored` (blank runs coded, ^ codes in it) as markup:
/// spans for attributes other than normal, links for `links`, which must be in order;
/// one that overlaps the one before it or runs past the line is cut or left out.
void AppendStoredLine(std::string& out, std::string_view stored, const std::vector<LineLink>& links = {});

/// A stored line as it is shown, read once: its displayed bytes (what references are
/// found in) and the attribute each run of them is shown in.
struct ShownLine {
  struct Run {
    std::size_t begin = 0;
    guide::DisplayAttribute attribute;
  };
  std::string text;
  std::vector<Run> runs;  // in order, the first at 0; each lasts to the next one

  /// Reads `stored` into this line, replacing what it held (its room is kept).
  void Read(std::string_view stored);
};

/// The same as AppendStoredLine, for a line already read.
void AppendShownLine(std::string& out, const ShownLine& line, const std::vector<LineLink>& links);

}  // namespace html
