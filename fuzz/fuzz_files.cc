// fuzz/fuzz_files.cc - plain POSIX calls: a fuzz target reports its own failures, so
// nothing here may go through the program's error report.
#include "fuzz/fuzz_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

namespace fuzz {

namespace {

constexpr std::size_t kReadChunk = 4096;

}  // namespace

// The caller builds `what` before the test, so the string is made even when `holds` is true.
void Require(bool holds, const std::string& what) {
  if (!holds) Violation(what);
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  Require(fd >= 0, "cannot write " + path);
  // write may take fewer bytes than it was offered, so each pass drops what was taken and offers
  // the rest. Empty `bytes` skip the loop and leave a file of length zero.
  while (!bytes.empty()) {
    const ssize_t put = write(fd, bytes.data(), bytes.size());
    // Zero counts as failure too: it would shorten nothing and the loop would never end.
    Require(put > 0, "short write to " + path);
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  close(fd);
}

std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  Require(fd >= 0, "cannot read " + path);
  char buffer[kReadChunk];
  // Where reads come back full, 10000 bytes arrive as 4096, 4096 and 1808; the next read gives 0
  // and ends the loop.
  for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(got));
  close(fd);
  return bytes;
}

std::vector<std::string> EntriesOf(const std::string& dir) {
  std::vector<std::string> names;
  DIR* listing = opendir(dir.c_str());
  Require(listing != nullptr, "cannot list " + dir);
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name = entry->d_name;
    // The next readdir may overwrite the entry `name` points into, so the list keeps a copy.
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(listing);
  // readdir promises no order; sorted, listings taken before and after a call compare with ==.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fuzz
