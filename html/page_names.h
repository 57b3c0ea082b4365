// html/page_names.h - file names for pages, made from the texts that lead to them, safe
// on every file system and unique in their directory whatever the letter case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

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
  /// `stem`, or the first of stem-2, stem-3, ... that is free; recorded as given. Each
  /// name is tried at most once per stem, so n claims of one stem cost O(n).
  std::string Claim(std::string_view stem);
  /// Marks a name as given without claiming a stem (the site's own files).
  void Reserve(std::string_view name);

 private:
  bool IsFree(const std::string& folded) const;
  std::unordered_set<std::string> folded_;
  // By folded stem, the suffix to try first; 0 while the stem itself has not been tried.
  std::unordered_map<std::string, std::size_t> next_suffix_;
};

/// A link from the page at `from` to the file at `to`, both relative to the site root
/// with '/' between directories: "int/21/3D.html" to "style.css" is "../../style.css".
std::string HrefBetween(std::string_view from, std::string_view to);

}  // namespace html
