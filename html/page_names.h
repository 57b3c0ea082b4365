// html/page_names.h - file names for pages, made from the texts that lead to them, safe
// on every file system and unique in their directory whatever the letter case.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace html {

inline constexpr std::size_t kLongestStem = 40;
inline constexpr char kPageExtension[] = ".html";

/// `text` (code page 437) as a name: ASCII letters and digits kept, letters with marks as
/// the plain letter, every other run as one '-'; at most kLongestStem bytes, never empty
/// ("page"). So "Color don't care" gives "Color-don-t-care".
std::string SafeStem(std::string_view text);

/// The names given in one directory. A name is refused when it equals a given one
/// ignoring letter case, or is one that Windows reserves (CON, NUL, COM1, ...).
class NameSpace {
 public:
  /// `stem`, or the first of stem-2, stem-3, ... that is free; recorded as given.
  std::string Claim(std::string_view stem);
  /// Marks a name as given without claiming a stem (the site's own files).
  void Reserve(std::string_view name);

 private:
  bool IsFree(std::string_view name) const;
  std::set<std::string> folded_;
};

/// A link from the page at `from` to the file at `to`, both relative to the site root
/// with '/' between directories: "int/21/3D.html" to "style.css" is "../../style.css".
std::string HrefBetween(std::string_view from, std::string_view to);

}  // namespace html
