// guide/source.h - the source language: what a line of a data source file says, the
// references of a !seealso: line, and the whole of a menu link control file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace guide {

enum class DataLineKind { kText, kShort, kFile, kSeeAlso };

struct DataLine {
  DataLineKind kind = DataLineKind::kText;
  std::string_view value;  // after the keyword and its ':' or blank; the whole line for text
};

/// What one line of a data source file is.
DataLine ClassifyDataLine(std::string_view line);

/// A `!file:` value split into the object and, after a second colon, the item text.
struct FileLink {
  std::string object;
  bool has_text = false;
  std::string text;  // verbatim
};
FileLink ParseFileLink(std::string_view value);

/// One see-also reference: the object it names (empty: the entry's own) and the name stored.
struct SeeAlsoReference {
  std::string object;
  std::string name;
};

/// Where the object prefix of a see-also reference ends: the first colon, when the part
/// before it is a name ending in ".ngo" (any case); npos when the reference has none.
std::size_t ObjectPrefixEnd(std::string_view reference);

/// The references of a `!seealso:` value; false with `error` set when one is malformed.
bool ParseSeeAlsos(std::string_view value, std::vector<SeeAlsoReference>& references, std::string& error);

struct MenuItem {
  std::string prompt;
  std::string object;
  long line = 0;
};

struct Menu {
  std::string title;
  std::vector<MenuItem> items;
  long line = 0;
};

struct LinkFile {
  std::string title;
  std::vector<std::string> credits;  // at most five, the last not empty
  std::vector<Menu> menus;
};

/// Reads and checks a menu link control file; Fail() names the file and line of a fault.
LinkFile ReadLinkFile(const std::string& path);

}  // namespace guide
