// fuzz/guide_read_fuzzer.cc - arbitrary bytes as a .ng guide: dump it, decompile it.
//
// Each input is written to a private directory as G.NG, dumped (standard output
// goes to /dev/null) and decompiled into OUT/; when it decompiles, OUT/MAKE.BAT is
// run and must build OUT/G.NG with exactly the input's bytes. Then decompile --force
// writes into FORCED/, naming nothing where the exact one worked; when it writes, its
// sources must build. A broken promise aborts: dump, decompile or make ending in
// anything but a GuideError; a guide that decompiles but does not dump; decompiled
// sources that do not build, or build another guide; a decompile that fails and
// leaves its directory behind; --force refusing, or naming a difference, where the
// exact decompile worked.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/temporary_directory.h"
#include "guide/decompile.h"
#include "guide/dump.h"
#include "guide/error.h"
#include "guide/make.h"

namespace {

std::string run_directory;

[[noreturn]] void Violation(const char* what) {
  std::fprintf(stderr, "guide_read_fuzzer: %s\n", what);
  std::abort();
}

// Removes every entry of `directory` (files only; the fuzz run makes no deeper trees).
std::size_t EmptyDirectory(const std::string& directory) {
  std::size_t removed = 0;
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return 0;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (unlink((directory + "/" + name).c_str()) != 0) Violation("cannot remove a file the run left");
    ++removed;
  }
  closedir(listing);
  return removed;
}

bool Exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

void RemoveDirectory(const std::string& directory) {
  EmptyDirectory(directory);
  rmdir(directory.c_str());
}

bool HoldsExactly(const std::string& path, const std::uint8_t* data, std::size_t size) {
  const int file = open(path.c_str(), O_RDONLY);
  if (file < 0) return false;
  std::string bytes(size + 1, '\0');
  std::size_t got = 0;
  ssize_t count = 0;
  while (got < bytes.size() && (count = read(file, bytes.data() + got, bytes.size() - got)) > 0)
    got += static_cast<std::size_t>(count);
  close(file);
  return got == size && (size == 0 || bytes.compare(0, size, reinterpret_cast<const char*>(data), size) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = fuzz::TemporaryPattern("guide-fuzz");
  if (mkdtemp(pattern.data()) == nullptr) Violation("mkdtemp failed");
  run_directory = pattern;
  const int null_device = open("/dev/null", O_WRONLY);
  if (null_device < 0 || dup2(null_device, STDOUT_FILENO) < 0) Violation("cannot silence standard output");
  close(null_device);
  std::atexit([] {
    RemoveDirectory(run_directory + "/OUT");
    RemoveDirectory(run_directory + "/FORCED");
    RemoveDirectory(run_directory);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string guide = run_directory + "/G.NG";
  const std::string out = run_directory + "/OUT";
  const int file = open(guide.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0 || write(file, data, size) != static_cast<ssize_t>(size)) Violation("cannot write the input");
  close(file);

  bool dumps = true;
  try {
    guide::DumpGuide(guide);
  } catch (const guide::GuideError&) {
    dumps = false;
  }
  bool decompiles = true;
  try {
    guide::DecompileGuide(guide, out);
  } catch (const guide::GuideError&) {
    decompiles = false;
  }
  if (decompiles && !dumps) Violation("a guide that decompiles does not dump");
  if (decompiles) {
    try {
      guide::RunBatchFile(out + "/MAKE.BAT");
    } catch (const guide::GuideError&) {
      Violation("decompiled sources do not build");
    }
    if (!HoldsExactly(out + "/G.NG", data, size)) Violation("decompiled sources build another guide");
  }
  if (!decompiles && Exists(out)) Violation("a failed decompile left its directory behind");
  RemoveDirectory(out);

  const std::string forced = run_directory + "/FORCED";
  guide::DecompileOptions force;
  force.force = true;
  std::size_t named = 0;
  force.difference = [&named](const std::string&) { ++named; };
  bool wrote = true;
  try {
    guide::DecompileGuide(guide, forced, force);
  } catch (const guide::GuideError&) {
    wrote = false;
  }
  if (decompiles && (!wrote || named != 0)) Violation("--force differs where the exact decompile worked");
  if (wrote) {
    try {
      guide::RunBatchFile(forced + "/MAKE.BAT");
    } catch (const guide::GuideError&) {
      Violation("the sources --force wrote do not build");
    }
  }
  if (!wrote && Exists(forced)) Violation("a failed decompile --force left its directory behind");
  RemoveDirectory(forced);
  unlink(guide.c_str());
  return 0;
}
