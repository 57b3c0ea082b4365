// guide/names.cc - file names of the toolchain.
#include "guide/names.h"

#include <algorithm>

#include "guide/error.h"
#include "guide/text_rules.h"
#include "textfile/ascii.h"
#include "textfile/platform.h"
#include "textfile/strings.h"

namespace guide {

namespace {

// Splits, joins and compares file names, and finds files whose letter case differs from the name
// asked for. DirectoryIndex lists a directory once and maps each folded name to the spellings
// present; Find picks a spelling, Resolve turns the pick into a path or an error, and OutputPath
// gives the path to write. The listing is not read again, so a file created later must be recorded
// with Add before lookups can see it. PathsToBuild combines these steps for one input and its
// output.
bool IsDosSeparator(char byte) { return byte == '/' || byte == '\\'; }

// `at` stays one above the byte tested, so the unsigned counter can stop at 0 without wrapping. An
// index of 0 is a real result, a path beginning with a separator; npos means none.
std::size_t LastSeparator(const std::string& path) {
  for (std::size_t at = path.size(); at > 0; --at)
    if (textfile::platform::IsPathSeparator(path[at - 1])) return at - 1;
  return std::string::npos;
}

std::string NotPlain(std::string_view name, const std::string& what) {
  return what + " '" + textfile::Printable(name) + "' is not a plain file name";
}

}  // namespace

// `a/b` gives `a`, and a bare `b` gives ".", which JoinPath leaves out again so that paths keep
// the form the user typed.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = LastSeparator(path);
  if (slash == std::string::npos) return ".";
  // For `/b`, cutting at index 0 would leave an empty string, so the separator itself is kept as
  // the root.
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}

// A path ending in a separator gives an empty name, which IsEntryName then rejects.
std::string LastNameOf(const std::string& path) {
  const std::size_t slash = LastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory == ".") return name;
  if (!directory.empty() && textfile::platform::IsPathSeparator(directory.back())) return directory + name;
  return directory + "/" + name;
}

// Only the last dot counts: `a.b.c` gives `a.b`. A leading dot starts a name rather than an
// extension, so `.bat` stays whole.
std::string BaseNameOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name;
  return name.substr(0, dot);
}

// `extension` includes its dot. The sizes must match as well, or `.ng` would also accept `X.NGO`.
bool HasExtension(const std::string& name, std::string_view extension) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return false;
  const std::string_view found = std::string_view(name).substr(dot);
  return found.size() == extension.size() && StartsIgnoringCase(found, extension);
}

std::string WithExtension(const std::string& base, std::string_view extension) {
  const bool small_letters = std::any_of(base.begin(), base.end(), textfile::IsAsciiLower);
  return base + (small_letters ? std::string(extension) : textfile::UpperCase(extension));
}

bool IsBuildProductName(const std::string& name) {
  return HasExtension(name, kGuideExtension) || HasExtension(name, kObjectExtension);
}

bool IsEntryName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), textfile::platform::IsPathSeparator);
}

// Both slash and backslash are refused whatever the platform's own separator is, so a name in a
// source or batch file is judged alike everywhere.
bool IsPlainName(std::string_view name) {
  return IsEntryName(name) && name.size() <= kLongestFileName &&
         std::none_of(name.begin(), name.end(), IsDosSeparator);
}

void RequirePlainName(std::string_view name, const std::string& file, long line, const std::string& what) {
  if (!IsPlainName(name)) Fail(file, line, NotPlain(name, what));
}

char FoldedByte(char byte) { return textfile::AsciiLower(byte); }

std::string FoldCase(std::string_view text) {
  std::string folded(text);
  for (char& byte : folded) byte = FoldedByte(byte);
  return folded;
}

bool StartsIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t at = 0; at < prefix.size(); ++at)
    if (FoldedByte(text[at]) != FoldedByte(prefix[at])) return false;
  return true;
}

// Reports no error itself: when nothing matches, or the directory cannot be listed, the path comes
// back as given and the caller meets the failure on using it.
std::string FindIgnoringCase(const std::string& path) {
  if (textfile::platform::EntryExists(path)) return path;
  const std::string name = LastNameOf(path);
  std::vector<std::string> names;
  if (!IsEntryName(name) || !textfile::platform::ListDirectory(DirectoryOf(path), names)) return path;
  const std::string folded = FoldCase(name);
  std::string found;
  for (const std::string& entry : names) {
    if (FoldCase(entry) != folded) continue;
    // A second match makes the choice ambiguous, so neither spelling is picked.
    if (!found.empty()) return path;
    found = entry;
  }
  return found.empty() ? path : JoinPath(DirectoryOf(path), found);
}

DirectoryIndex::DirectoryIndex(std::string directory) : directory_(std::move(directory)) {
  std::vector<std::string> names;
  if (!textfile::platform::ListDirectory(directory_, names)) Fail(directory_, 0, "cannot read the directory");
  // std::move is only a cast until push_back runs, so FoldCase still reads the full name for the
  // key.
  for (std::string& name : names) entries_[FoldCase(name)].push_back(std::move(name));
}

// An exact spelling wins over ambiguity: with `A.TXT` and `a.txt` present, `a.txt` is found, while
// `A.txt` is ambiguous. `entry` is written only when the result is kFound.
DirectoryIndex::Lookup DirectoryIndex::Find(const std::string& name, std::string& entry) const {
  const auto found = entries_.find(FoldCase(name));
  if (found == entries_.end()) return Lookup::kMissing;
  const std::vector<std::string>& names = found->second;
  if (std::find(names.begin(), names.end(), name) != names.end()) {
    entry = name;
    return Lookup::kFound;
  }
  if (names.size() > 1) return Lookup::kAmbiguous;
  // A list is created only together with its first name, so front() has something to return.
  entry = names.front();
  return Lookup::kFound;
}

std::string DirectoryIndex::Resolve(const std::string& name, const std::string& file, long line,
                                    const std::string& what) const {
  if (!IsEntryName(name)) Fail(file, line, NotPlain(name, what));
  std::string entry;
  switch (Find(name, entry)) {
    case Lookup::kFound: return JoinPath(directory_, entry);
    case Lookup::kAmbiguous:
      Fail(file, line,
           what + " '" + textfile::Printable(name) +
               "' matches several files that differ only in letter case");
    case Lookup::kMissing: break;
  }
  // Fail has to leave by an exception, since no path is returned after it.
  Fail(file, line,
       what + " '" + textfile::Printable(name) + "' not found" +
           (directory_ == "." ? "" : " in " + textfile::Printable(directory_)));
}

// An existing file's spelling is reused, so asking for `out.ng` where `OUT.NG` exists writes to
// that file instead of adding a second one. A new or ambiguous name is used as given.
std::string DirectoryIndex::OutputPath(const std::string& name) const {
  std::string entry = name;
  if (Find(name, entry) == Lookup::kAmbiguous) entry = name;
  const std::string path = JoinPath(directory_, entry);
  // Asks the file system rather than the index, so the kind and the read-only state are current
  // even if the listing is old.
  const textfile::platform::EntryInfo info = textfile::platform::Inspect(path);
  if (info.kind == textfile::platform::EntryKind::kDirectory) Fail(path, 0, "is a directory");
  if (info.kind != textfile::platform::EntryKind::kMissing && info.read_only) Fail(path, 0, "is read-only");
  return path;
}

void DirectoryIndex::Add(const std::string& name) {
  std::vector<std::string>& names = entries_[FoldCase(name)];
  // The same spelling listed twice would make Find call a lookup in another letter case ambiguous,
  // so rebuilding a file must not add it again.
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

BuildPaths PathsToBuild(const DirectoryIndex& directory, const std::string& name, const std::string& file,
                        long line, const std::string& kind, std::string_view extension) {
  BuildPaths paths;
  paths.input = directory.Resolve(name, file, line, "the " + kind);
  // The output name follows the spelling found in the directory, not the one asked for:
  // `intro.txt` resolved to `INTRO.TXT` gives an output named `INTRO` with a capital extension.
  const std::string found = LastNameOf(paths.input);
  // Without this, linking `X.NG` would give `X.NG` as the output too, and the input would be
  // overwritten.
  if (IsBuildProductName(found)) Fail(paths.input, 0, "a " + kind + " may not be named .ng or .ngo");
  paths.output = directory.OutputPath(WithExtension(BaseNameOf(found), extension));
  return paths;
}

}  // namespace guide
