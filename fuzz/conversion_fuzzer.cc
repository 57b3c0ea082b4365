// fuzz/conversion_fuzzer.cc - the whole conversion, in-process, on lists the fuzzer makes up.
//
// An input is a set of files. The bytes up to the first separator line are
// INTERRUP.1ST; a separator line begins with "%%" (at the start of the input or
// after an LF, which belongs to the separator) and the bytes after it, up to the
// next separator, are one more file. The rest of the separator line names that
// file; an empty or unsafe name stands for the next data file, INTERRUP.A, B, ...
// An input that begins with "%%" has no implicit INTERRUP.1ST. A name after "@"
// ("%%@CREDIT") is made a hard link to a file outside the run directory, one after
// "=" a hard link to the file before it; their bytes are ignored.
//
// Each input runs convert::Run() in a private directory. A broken promise aborts:
// a status other than 0, 1 or 255; a 255 without one well-formed report at the end
// of the screen, or a 0 or 1 with one; a 1 without the start-up banner, or a 0 with it; an entry left beside
// the run directory, or one in it that is not a regular file; a list file (INTERRUP.1ST, INTERRUP.A, ...) or
// the file outside the run directory with other bytes or another identity; a file handle or file slot left
// open; a section file name used twice; and after a complete run, a name in INTERRUP.BAT, a "!file:" link of
// the menus or an object of INTER whose source is missing, or a written file that INTERRUP.BAT does not name.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/run.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/input_parts.h"
#include "fuzz/temporary_directory.h"
#include "textfile/ascii.h"
#include "textfile/strings.h"
#include "textfile/text_file.h"

namespace {

using fuzz::EntriesOf;
using fuzz::ReadWholeFile;
using fuzz::Require;
using fuzz::WriteWholeFile;

constexpr std::string_view kIntroductionFile = "INTERRUP.1ST";
constexpr std::string_view kDataFilePrefix = "INTERRUP.";
constexpr std::string_view kBatchFile = "INTERRUP.BAT";
constexpr std::string_view kBanner = "LOOMWRIGHT VERSION 1.0\r\n";
constexpr std::string_view kReportMiddle = " in module CONVERT  at address ";
constexpr std::string_view kReasonPrefix = "loomwright: ";
constexpr std::size_t kLongestName = 12;
constexpr char kLastLetter = 'Z';
constexpr std::size_t kInterMenuLines = 7;  // two "!menu" lines and five entries
constexpr char kLinkToOutside = '@';
constexpr char kLinkToPrevious = '=';
constexpr std::string_view kOutsideBytes = "outside the run directory\r\n";

constexpr std::string_view kMessages[] = {
    "Illegal function call", "Out of memory",          "Out of string space", "File not found",
    "File already open",     "Device I/O error",       "Disk full",           "Input past end of file",
    "Bad file name",         "Too many files",         "Permission denied",   "Disk not ready",
    "Disk-media error",      "Path/File access error", "Path not found",
};

struct Place {
  std::string base;     // holds the run directory, the screen capture and the outside file
  std::string run;      // the conversion's current directory
  std::string screen;   // the conversion's standard output
  std::string reason;   // its standard error
  std::string outside;  // a file no run may change, whatever names link to it
  int home = -1;        // where libFuzzer writes its artifacts
};

Place place;

// --- the input's files -----------------------------------------------------

enum class Link { kNone, kToOutside, kToPrevious };

struct InputFile {
  std::string name;
  std::string_view bytes;
  Link link = Link::kNone;
};

bool IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > kLongestName || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return textfile::IsAsciiLetterOrDigit(c) || c == '.' || c == '_' || c == '-';
  });
}

std::vector<InputFile> SplitInput(std::string_view input) {
  std::vector<InputFile> files;
  char next_letter = 'A';
  const fuzz::InputParts split = fuzz::SplitAtSeparators(input);
  if (split.lead) files.push_back({std::string(kIntroductionFile), *split.lead});
  for (const fuzz::InputPart& part : split.parts) {
    std::string_view name = part.name;
    Link link = Link::kNone;
    if (!name.empty() && (name.front() == kLinkToOutside || name.front() == kLinkToPrevious)) {
      link = name.front() == kLinkToOutside ? Link::kToOutside : Link::kToPrevious;
      name.remove_prefix(1);
    }
    if (IsSafeName(name)) {
      files.push_back({std::string(name), part.bytes, link});
    } else if (next_letter <= kLastLetter) {
      files.push_back({std::string(kDataFilePrefix) + next_letter, part.bytes});
      ++next_letter;
    }
  }
  return files;
}

// --- the directory -----------------------------------------------------------

void MakeInputFile(const InputFile& file, const std::string& previous) {
  const std::string path = place.run + "/" + file.name;
  const std::string target = file.link == Link::kToOutside ? place.outside
                             : file.link == Link::kToPrevious && !previous.empty()
                                 ? place.run + "/" + previous
                                 : "";
  // A new file every time: an earlier input of this name may be a link to another one.
  unlink(path.c_str());
  if (target.empty() || target == path) {
    WriteWholeFile(path, file.bytes);
    return;
  }
  Require(link(target.c_str(), path.c_str()) == 0, "cannot link " + file.name);
}

int OpenDescriptorCount() { return static_cast<int>(EntriesOf("/proc/self/fd").size()); }

// The DOS shape of a name: upper case, at most 8 characters before the period
// (more spill over into the extension) and at most 3 after it.
std::string DosShape(std::string_view name) {
  const std::string upper = textfile::UpperCase(name);
  const std::size_t period = upper.find('.');
  std::string base = upper.substr(0, period);
  std::string extension = period == std::string::npos ? "" : upper.substr(period + 1);
  bool has_extension = period != std::string::npos;
  if (base.size() > 8) {
    extension = base.substr(8) + extension;
    base.resize(8);
    has_extension = true;
  }
  if (extension.size() > 3) extension.resize(3);
  return has_extension ? base + "." + extension : base;
}

// The entry a name stands for, as DOS would find it on this disk; empty if none.
std::string EntryFor(const std::vector<std::string>& entries, std::string_view name) {
  const std::string shaped = DosShape(name);
  if (std::find(entries.begin(), entries.end(), shaped) != entries.end()) return shaped;
  for (const std::string& entry : entries) {
    if (textfile::UpperCase(entry) == shaped) return entry;
  }
  return "";
}

std::vector<std::string> LinesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    Require(end != std::string::npos, "a written line without CR LF");
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool BeginsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// --- the checks --------------------------------------------------------------

// What a file is and holds; compared before and after a run.
struct FileState {
  dev_t device = 0;
  ino_t inode = 0;
  std::string bytes;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const std::string& path) {
  struct stat status {};
  Require(lstat(path.c_str(), &status) == 0, "cannot examine " + path);
  return {status.st_dev, status.st_ino, ReadWholeFile(path)};
}

// The files the run reads, by their names on disk: INTERRUP.1ST and INTERRUP.A to Z in any case.
bool IsListFile(std::string_view name) {
  const std::string upper = textfile::UpperCase(name);
  return upper == kIntroductionFile ||
         (upper.size() == kDataFilePrefix.size() + 1 && BeginsWith(upper, kDataFilePrefix) &&
          upper.back() >= 'A' && upper.back() <= kLastLetter);
}

std::vector<std::pair<std::string, FileState>> ListFileStates() {
  std::vector<std::pair<std::string, FileState>> states;
  for (const std::string& entry : EntriesOf(place.run)) {
    if (IsListFile(entry)) states.emplace_back(entry, StateOf(place.run + "/" + entry));
  }
  return states;
}

bool IsReportLine(std::string_view line) {
  // CR LF, message, the module text, XXXX:XXXX, CR LF.
  if (!BeginsWith(line, "\r\n") || !EndsWith(line, "\r\n")) return false;
  line = line.substr(2, line.size() - 4);
  const std::size_t middle = line.find(kReportMiddle);
  if (middle == std::string_view::npos) return false;
  const std::string_view message = line.substr(0, middle);
  if (std::find(std::begin(kMessages), std::end(kMessages), message) == std::end(kMessages)) return false;
  const std::string_view address = line.substr(middle + kReportMiddle.size());
  if (address.size() != 9 || address[4] != ':') return false;
  for (std::size_t i = 0; i < address.size(); ++i) {
    const char c = address[i];
    if (i != 4 && !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

// A fatal stop adds one line naming its cause; nothing else writes there.
// A report and a start-up stop each give one reason line; a finished run gives none.
void CheckReason(int status, const std::string& reason) {
  if (status == 0) {
    Require(reason.empty(), "standard error of a finished run: " + reason);
    return;
  }
  Require(BeginsWith(reason, kReasonPrefix) && reason.size() > kReasonPrefix.size() + 1 &&
              reason.back() == '\n' && reason.find('\n') == reason.size() - 1,
          "not one reason line: " + reason);
  if (status == 1)
    Require(BeginsWith(reason.substr(kReasonPrefix.size()), "INTERRUP.1ST: ") ||
                BeginsWith(reason.substr(kReasonPrefix.size()), "INTERRUP.A: "),
            "a start-up stop that names no missing file: " + reason);
}

void CheckScreen(int status, const std::string& screen) {
  const std::size_t report = screen.find(kReportMiddle);
  if (status != 255) {
    Require(report == std::string::npos, "a report on the screen of a run that ended without one");
    Require((status == 1) == BeginsWith(screen, kBanner), "a start-up stop that did not end with 1");
    return;
  }
  Require(report != std::string::npos, "status 255 without a report");
  Require(screen.find(kReportMiddle, report + 1) == std::string::npos, "two reports");
  // The report line opens with its own CR LF, the last one before the message.
  const std::size_t opening = screen.rfind("\r\n", report);
  Require(opening != std::string::npos, "a report without its opening line end");
  Require(IsReportLine(std::string_view(screen).substr(opening)),
          "a malformed report: " + screen.substr(opening));
}

// Every name the batch file compiles or links, and every object the menus and
// the link control file name, has its source on disk.
void CheckCompleteRun(const std::vector<std::string>& entries, const std::set<std::string>& inputs) {
  const std::string batch = EntryFor(entries, kBatchFile);
  Require(!batch.empty(), "a complete run without INTERRUP.BAT");
  std::set<std::string> named = {batch};
  for (const std::string& line : LinesOf(ReadWholeFile(place.run + "/" + batch))) {
    const std::size_t blank = line.find(' ');
    Require(blank != std::string::npos, "INTERRUP.BAT line without a blank: " + line);
    const std::string source = EntryFor(entries, line.substr(blank + 1));
    Require(!source.empty(), "INTERRUP.BAT names a missing file: " + line);
    named.insert(source);
  }
  for (std::string_view menu : {"INMASTER", "OVCRED"}) {
    const std::string file = EntryFor(entries, menu);
    Require(!file.empty(), "a complete run without " + std::string(menu));
    for (const std::string& line : LinesOf(ReadWholeFile(place.run + "/" + file))) {
      if (!BeginsWith(line, "!file:")) continue;
      Require(EndsWith(line, ".ngo"), std::string(menu) + ": a link that names no object: " + line);
      const std::string object = line.substr(6, line.size() - 6 - 4);
      Require(!EntryFor(entries, object).empty(),
              std::string(menu) + ": a link to a missing source: " + line);
    }
  }
  const std::string inter = EntryFor(entries, "INTER");
  Require(!inter.empty(), "a complete run without INTER");
  // Only the menus, the last lines: the credit lines above them carry list text.
  const std::vector<std::string> inter_lines = LinesOf(ReadWholeFile(place.run + "/" + inter));
  for (std::size_t i = inter_lines.size() > kInterMenuLines ? inter_lines.size() - kInterMenuLines : 0;
       i < inter_lines.size(); ++i) {
    const std::string& line = inter_lines[i];
    if (BeginsWith(line, "!") || !EndsWith(line, ".ngo")) continue;
    const std::string object = line.substr(line.rfind(' ') + 1);
    Require(!EntryFor(entries, object.substr(0, object.size() - 4)).empty(),
            "INTER: a missing source: " + line);
  }
  for (const std::string& entry : entries) {
    Require(inputs.count(entry) != 0 || named.count(entry) != 0,
            "a written file that INTERRUP.BAT does not name: " + entry);
  }
}

void CheckRun(int status, const std::set<std::string>& inputs, int descriptors_before,
              const std::vector<std::pair<std::string, FileState>>& list_files_before,
              const FileState& outside_before) {
  Require(status == 0 || status == 1 || status == 255, "exit status " + std::to_string(status));
  Require(EntriesOf(place.base) == std::vector<std::string>{"outside", "reason", "run", "screen"},
          "an entry beside the run directory");
  Require(StateOf(place.outside) == outside_before, "the file outside the run directory changed");
  for (const auto& [name, state] : list_files_before) {
    Require(StateOf(place.run + "/" + name) == state, "a list file changed: " + name);
  }
  for (int number = textfile::kFirstFileNumber; number <= textfile::kLastFileNumber; ++number) {
    Require(!textfile::IsOpen(number), "file number " + std::to_string(number) + " left open");
  }
  Require(OpenDescriptorCount() == descriptors_before, "a file handle left open");

  const std::vector<std::string> entries = EntriesOf(place.run);
  for (const std::string& entry : entries) {
    struct stat status_of {};
    Require(lstat((place.run + "/" + entry).c_str(), &status_of) == 0 && S_ISREG(status_of.st_mode),
            "not a regular file: " + entry);
  }

  std::set<std::string> section_names;
  for (const convert::Section& section : convert::LastRunValues().section_list) {
    Require(section_names.insert(DosShape(section.name)).second,
            "section file created twice: " + section.name);
  }

  const std::string screen = ReadWholeFile(place.screen);
  CheckScreen(status, screen);
  CheckReason(status, ReadWholeFile(place.reason));
  if (status == 0) CheckCompleteRun(entries, inputs);
}

void EmptyRunDirectory() {
  for (const std::string& entry : EntriesOf(place.run)) {
    Require(unlink((place.run + "/" + entry).c_str()) == 0, "cannot remove " + entry);
  }
}

// Best effort, also on the way to an abort: entries it cannot remove stay.
void RemovePlace() {
  if (place.base.empty()) return;
  if (DIR* listing = opendir(place.run.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((place.run + "/" + name).c_str());
    }
    closedir(listing);
  }
  rmdir(place.run.c_str());
  unlink(place.screen.c_str());
  unlink(place.reason.c_str());
  unlink(place.outside.c_str());
  if (DIR* listing = opendir(place.base.c_str())) {
    while (const dirent* entry = readdir(listing)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") unlink((place.base + "/" + name).c_str());
    }
    closedir(listing);
  }
  rmdir(place.base.c_str());
}

}  // namespace

[[noreturn]] void fuzz::Violation(const std::string& what) {
  // Back home first, so that libFuzzer's crash file lands where it was asked to.
  if (fchdir(place.home) != 0) std::perror("fchdir");
  std::fprintf(stderr, "conversion_fuzzer: %s\n", what.c_str());
  RemovePlace();
  std::abort();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = fuzz::TemporaryPattern("loomwright-fuzz");
  Require(mkdtemp(pattern.data()) != nullptr, "mkdtemp failed");
  place.base = pattern;
  place.run = place.base + "/run";
  place.screen = place.base + "/screen";
  place.reason = place.base + "/reason";
  place.outside = place.base + "/outside";
  Require(mkdir(place.run.c_str(), 0755) == 0, "mkdir failed");
  WriteWholeFile(place.screen, "");
  WriteWholeFile(place.reason, "");
  WriteWholeFile(place.outside, kOutsideBytes);
  place.home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Require(place.home >= 0, "cannot open the current directory");
  std::atexit(RemovePlace);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::set<std::string> inputs;
  std::string previous;
  for (const InputFile& file : SplitInput(input)) {
    MakeInputFile(file, previous);
    inputs.insert(file.name);
    previous = file.name;
  }
  const auto list_files_before = ListFileStates();
  const FileState outside_before = StateOf(place.outside);

  const int descriptors_before = OpenDescriptorCount();
  std::fflush(stdout);
  std::fflush(stderr);
  const int saved_stdout = dup(STDOUT_FILENO);
  const int saved_stderr = dup(STDERR_FILENO);
  const int screen = open(place.screen.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  const int reason = open(place.reason.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  Require(saved_stdout >= 0 && saved_stderr >= 0 && screen >= 0 && reason >= 0, "cannot capture the screen");
  Require(chdir(place.run.c_str()) == 0, "cannot enter the run directory");
  dup2(screen, STDOUT_FILENO);
  dup2(reason, STDERR_FILENO);
  close(screen);
  close(reason);

  const int status = convert::Run();

  // Standard error first: a broken promise from here on must be seen.
  dup2(saved_stderr, STDERR_FILENO);
  dup2(saved_stdout, STDOUT_FILENO);
  close(saved_stderr);
  close(saved_stdout);
  Require(fchdir(place.home) == 0, "cannot leave the run directory");

  CheckRun(status, inputs, descriptors_before, list_files_before, outside_before);
  EmptyRunDirectory();
  return 0;
}
