// textfile/file_names.cc - the DOS name rules, and finding names on a case-sensitive disk.
#include "textfile/file_names.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "textfile/fatal.h"
#include "textfile/platform.h"
#include "textfile/strings.h"

namespace textfile {

namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;

// "/" and "\" keep every name inside the current directory; a colon would name a drive.
// Names are also commands of the batch file: "&" and "^" mean something to the Windows
// command interpreter, "%" to every batch file, "*" and "?" are wildcards, and DOS drops
// a blank.
constexpr std::string_view kRefusedCharacters = "\"+,:;<=>[]|/\\&%^*? ";
// DOS and Windows drop a trailing period, so "1." would name the file of "1".
constexpr char kPeriod = '.';
constexpr std::string_view kRefusedNameRule =
    "not a usable file name: it holds a blank, a control byte or one of \"+,:;<=>[]|/\\&%^*?, or ends in "
    "a period";

[[noreturn]] void RefuseName(std::string_view name, std::uint16_t failing_operation) {
  Fatal(ErrorCode::kBadFileName, failing_operation,
        Cause{std::string(name), platform::Failure::kNone, kRefusedNameRule});
}

bool IsRefused(unsigned char c) {
  return c < 0x20 || kRefusedCharacters.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

std::string ShapeName(std::string_view name, std::uint16_t failing_operation, bool* dropped) {
  if (dropped != nullptr) *dropped = false;
  std::string shaped;
  std::size_t base_length = 0;
  std::size_t extension_length = 0;
  bool in_extension = false;
  for (char c : UpperCase(name)) {
    if (IsRefused(static_cast<unsigned char>(c))) RefuseName(name, failing_operation);
    if (!in_extension) {
      if (c == kPeriod) {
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
    } else if (dropped != nullptr) {
      *dropped = true;
    }
  }
  if (!shaped.empty() && shaped.back() == kPeriod) RefuseName(name, failing_operation);
  return shaped;
}

namespace {

// One listing per run: the run itself only creates upper-case names, which are
// found exactly, and replaces names in place, so the index stays right without
// looking at the directory again. It keeps only the entries not in upper case
// whose upper-case name has no entry of its own.
struct DirectoryIndex {
  bool valid = false;
  std::unordered_map<std::string, std::string> by_upper_case;  // first in sorted order wins
};
DirectoryIndex index;

}  // namespace

void ForgetDirectoryIndex() {
  index.valid = false;
  index.by_upper_case.clear();
}

std::string ResolveName(const std::string& shaped) {
  if (!index.valid) {
    std::vector<std::string> names;
    if (!platform::ListDirectory(".", names)) return shaped;
    std::sort(names.begin(), names.end());
    for (const std::string& entry : names) {
      std::string upper = UpperCase(entry);
      if (upper != entry && !std::binary_search(names.begin(), names.end(), upper)) {
        index.by_upper_case.emplace(std::move(upper), entry);
      }
    }
    index.valid = true;
  }
  const auto found = index.by_upper_case.find(shaped);
  return found == index.by_upper_case.end() ? shaped : found->second;
}

bool IsPresent(std::string_view name) {
  const std::string entry = ResolveName(ShapeName(name, operation::kPresenceTest));
  const platform::EntryInfo info = platform::Inspect(entry);
  return info.kind == platform::EntryKind::kRegular && !info.hidden;
}

}  // namespace textfile
