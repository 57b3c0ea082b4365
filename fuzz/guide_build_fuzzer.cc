// fuzz/guide_build_fuzzer.cc - compile and link, in-process, on sources the fuzzer makes up.
//
// An input is a set of files. The bytes up to the first separator line are the link
// file "guide"; a separator line begins with "%%" (at the start of the input or after
// an LF, which belongs to the separator) and the bytes after it, up to the next
// separator, are a data source file. The rest of the separator line names it; an
// empty or unsafe name stands for s1.ngs, s2.ngs, ... An input that begins with "%%"
// has no link file.
//
// Each input compiles every data file and then links "guide" in a private directory.
// A broken promise aborts: an exception other than the toolchain's error; a temporary
// file left behind; an object or a guide written by a call that failed; a guide that
// does not hold together (its header, every record's size, every menu, item and
// see-also target on a record's start or -1, parents on a list); or a guide that
// decompile refuses, or whose decompiled sources build another guide.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "fuzz/input_parts.h"
#include "fuzz/temporary_directory.h"
#include "guide/compile.h"
#include "guide/decompile.h"
#include "guide/error.h"
#include "guide/linker.h"
#include "guide/make.h"
#include "guide/names.h"
#include "textfile/ascii.h"

namespace {

using fuzz::EntriesOf;
using fuzz::ReadWholeFile;
using fuzz::Require;
using fuzz::Violation;
using fuzz::WriteWholeFile;

constexpr char kLinkFile[] = "guide";
constexpr char kGuide[] = "guide.ng";
constexpr char kDecompiled[] = "decompiled";  // a directory of its own
constexpr std::size_t kLongestName = 12;
constexpr std::size_t kHeaderSize = 378;

std::string run_directory;

struct InputFile {
  std::string name;
  std::string_view bytes;
};

bool IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > kLongestName || name.front() == '.') return false;
  // The link file and the guide keep their names, in any letter case.
  if (guide::FoldCase(name).rfind(kLinkFile, 0) == 0) return false;
  return std::all_of(name.begin(), name.end(),
                     [](char c) { return textfile::IsAsciiLetterOrDigit(c) || c == '.' || c == '_'; });
}

std::vector<InputFile> SplitInput(std::string_view input) {
  std::vector<InputFile> files;
  std::set<std::string> taken;
  int unnamed = 0;
  const fuzz::InputParts split = fuzz::SplitAtSeparators(input);
  if (split.lead) files.push_back({kLinkFile, *split.lead});
  for (const fuzz::InputPart& part : split.parts) {
    std::string file_name =
        IsSafeName(part.name) ? std::string(part.name) : "s" + std::to_string(++unnamed) + ".ngs";
    if (!taken.insert(file_name).second) continue;
    files.push_back({file_name, part.bytes});
  }
  return files;
}

void ClearDirectory() {
  const std::string decompiled = run_directory + "/" + kDecompiled;
  struct stat status;
  if (stat(decompiled.c_str(), &status) == 0) {
    for (const std::string& name : EntriesOf(decompiled)) unlink((decompiled + "/" + name).c_str());
    rmdir(decompiled.c_str());
  }
  for (const std::string& name : EntriesOf(run_directory)) unlink((run_directory + "/" + name).c_str());
}

void RequireNoTemporaryFile() {
  for (const std::string& name : EntriesOf(run_directory))
    Require(name.find(".~") == std::string::npos, "a temporary file left behind: " + name);
}

std::uint32_t Number(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

// A guide the linker wrote must hold together the way every reader expects.
void CheckGuide(const std::string& path) {
  std::string guide = ReadWholeFile(path);
  Require(guide.size() >= kHeaderSize && guide.compare(0, 2, "NG") == 0, "a guide without its header");
  for (std::size_t i = kHeaderSize; i < guide.size(); ++i) guide[i] = static_cast<char>(guide[i] ^ 0x1A);
  const std::uint32_t menus = Number(guide, 6, 2);
  Require(menus >= 1 && menus <= 10, "a menu count out of range");
  std::set<std::uint32_t> starts, lists, menu_records;
  std::vector<std::uint32_t> targets, parents;
  std::uint32_t menus_seen = 0;
  for (std::size_t at = kHeaderSize; at < guide.size();) {
    Require(at + 26 <= guide.size(), "a record's fixed part cut off");
    const std::uint32_t type = Number(guide, at, 2), length = Number(guide, at + 2, 2),
                        count = Number(guide, at + 4, 2);
    Require(at + 26 + length <= guide.size(), "a record cut off");
    starts.insert(static_cast<std::uint32_t>(at));
    const std::size_t part = at + 26;
    if (type == 2) {
      Require(menus_seen == starts.size() - 1, "a menu after an entry");
      ++menus_seen;
      menu_records.insert(static_cast<std::uint32_t>(at));
      Require(count >= 2 && 4 * (count - 1) + 8 * count < length, "a menu's tables do not fit");
      for (std::uint32_t k = 0; k + 1 < count; ++k) targets.push_back(Number(guide, part + 4 * k, 4));
      Require(guide[part + length - 1] == '\0', "a menu without its final NUL");
    } else if (type == 0) {
      lists.insert(static_cast<std::uint32_t>(at));
      Require(6u * count <= length && count > 0, "a list's item table does not fit");
      for (std::uint32_t k = 0; k < count; ++k) {
        const std::uint32_t text = Number(guide, part + 6 * k, 2);
        Require(text < length, "an item text outside its record");
        targets.push_back(Number(guide, part + 6 * k + 2, 4));
      }
      Require(guide[part + length - 1] == '\0', "a list without its final NUL");
      parents.push_back(Number(guide, at + 10, 4));
    } else {
      Require(type == 1 && count > 0, "a record of no known type");
      const std::uint32_t see_also = Number(guide, at + 6, 2);
      const std::uint32_t text_end = see_also == 0 ? length : see_also;
      std::uint32_t nuls = 0;
      for (std::uint32_t i = 0; i < text_end; ++i) nuls += guide[part + i] == '\0';
      Require(nuls == count && guide[part + text_end - 1] == '\0', "a long entry's line count is wrong");
      if (see_also != 0) {
        const std::uint32_t names = Number(guide, part + see_also, 2);
        Require(names >= 1 && names <= 20 && see_also + 2 + 4 * names < length, "a bad see-also block");
        for (std::uint32_t k = 0; k < names; ++k)
          targets.push_back(Number(guide, part + see_also + 2 + 4 * k, 4));
      }
      parents.push_back(Number(guide, at + 10, 4));
    }
    at = part + length;
  }
  Require(menus_seen == menus, "the header's menu count is wrong");
  for (const std::uint32_t target : targets)
    Require(target == 0xFFFFFFFF || (starts.count(target) && !menu_records.count(target)),
            "a target off a record's start");
  for (const std::uint32_t parent : parents)
    Require(parent == 0xFFFFFFFF || lists.count(parent), "a parent that is no list");
}

// What link wrote, decompile takes, and its sources build the same guide again.
void CheckRoundTrip() {
  const std::string guide = run_directory + "/" + kGuide;
  const std::string decompiled = run_directory + "/" + kDecompiled;
  try {
    guide::DecompileGuide(guide, decompiled);
  } catch (const guide::GuideError& error) {
    Violation("decompile refuses a guide that link wrote: " + error.message());
  }
  try {
    guide::RunBatchFile(decompiled + "/MAKE.BAT");
  } catch (const guide::GuideError& error) {
    Violation("decompiled sources do not build: " + guide::ReportLine(error, "make"));
  }
  Require(ReadWholeFile(decompiled + "/" + kGuide) == ReadWholeFile(guide),
          "decompiled sources build another guide");
}

bool Attempt(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const guide::GuideError& error) {
    Require(!error.message().empty(), "an error without a message");
    return false;
  }
}

}  // namespace

[[noreturn]] void fuzz::Violation(const std::string& what) {
  std::fprintf(stderr, "guide_build_fuzzer: %s\n", what.c_str());
  std::abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = fuzz::TemporaryPattern("guide-build-fuzz");
  Require(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  run_directory = pattern;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ClearDirectory();
  const std::vector<InputFile> files =
      SplitInput(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const InputFile& file : files) WriteWholeFile(run_directory + "/" + file.name, file.bytes);
  for (const InputFile& file : files) {
    if (file.name == kLinkFile) continue;
    const std::vector<std::string> before = EntriesOf(run_directory);
    guide::DirectoryIndex directory(run_directory);
    const bool compiled = Attempt([&] { guide::CompileSource(directory, file.name, file.name, 0); });
    if (!compiled) Require(EntriesOf(run_directory) == before, "a file written by a failed compile");
    RequireNoTemporaryFile();
  }
  guide::DirectoryIndex directory(run_directory);
  const bool linked = Attempt([&] { guide::LinkGuide(directory, kLinkFile, kLinkFile, 0); });
  RequireNoTemporaryFile();
  struct stat status;
  const bool written = stat((run_directory + "/" + kGuide).c_str(), &status) == 0;
  Require(linked == written, linked ? "a link that wrote no guide" : "a guide written by a failed link");
  if (!linked) return 0;
  CheckGuide(run_directory + "/" + kGuide);
  CheckRoundTrip();
  return 0;
}
