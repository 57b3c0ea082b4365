// textfile/file_names.cc - the DOS name rules, and finding names on a case-sensitive disk.
#include "textfile/file_names.h"

#include <algorithm>
#include <vector>

#include "textfile/fatal.h"
#include "textfile/platform.h"
#include "textfile/strings.h"

namespace textfile {

namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

// "/" and "\" keep every name inside the current directory; a colon would name a drive.
constexpr std::string_view kRefusedCharacters = "\"+,:;<=>[]|/\\";

bool IsRefused(unsigned char c) {
  return c < 0x20 || kRefusedCharacters.find(static_cast<char>(c)) != std::string_view::npos;
}

bool EqualIgnoringLetterCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

}  // namespace

std::string ShapeName(std::string_view name, std::uint16_t failing_operation) {
  std::string shaped;
  std::size_t base_length = 0;
  std::size_t extension_length = 0;
  bool in_extension = false;
  for (char c : UpperCase(name)) {
    if (IsRefused(static_cast<unsigned char>(c))) Fatal(ErrorCode::kBadFileName, failing_operation);
    if (!in_extension) {
      if (c == '.') {
        in_extension = true;
        shaped += c;
        continue;
      }
      if (base_length < kBaseLength) {
        shaped += c;
        ++base_length;
        continue;
      }
      // A ninth character starts the extension.
      shaped += '.';
      in_extension = true;
    }
    if (extension_length < kExtensionLength) {
      shaped += c;
      ++extension_length;
    }
  }
  return shaped;
}

std::string ResolveName(const std::string& shaped) {
  if (platform::EntryExists(shaped)) return shaped;
  std::vector<std::string> names;
  if (!platform::ListDirectory(names)) return shaped;
  // Sorted, so that two entries differing only in case always resolve the same way.
  std::sort(names.begin(), names.end());
  for (const std::string& entry : names) {
    if (EqualIgnoringLetterCase(entry, shaped)) return entry;
  }
  return shaped;
}

}  // namespace textfile
