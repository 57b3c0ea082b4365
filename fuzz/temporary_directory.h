// fuzz/temporary_directory.h - the pattern a fuzz target's private directory is made from:
// under TMPDIR, as a user who points it at a roomier or faster disk expects, else /tmp.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

/// "TMPDIR/STEM-XXXXXX", for mkdtemp(3).
inline std::string TemporaryPattern(std::string_view stem) {
  const char* const temp = std::getenv("TMPDIR");
  std::string pattern = temp != nullptr && *temp != '\0' ? temp : "/tmp";
  pattern += '/';
  pattern += stem;
  pattern += "-XXXXXX";
  return pattern;
}

}  // namespace fuzz
