// guide/names.h - file names of the toolchain: directories, the letter-case-blind
// lookup the DOS tools had, and the names of the files it writes.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace guide {

inline constexpr std::string_view kObjectExtension = ".ngo";
/// The longest name of one directory entry that every system takes, in bytes.
inline constexpr std::size_t kLongestFileName = 255;
inline constexpr std::string_view kGuideExtension = ".ng";

/// True for a name the toolchain writes (`.ng`, `.ngo`): never a source or link file.
bool IsBuildProductName(const std::string& name);

/// The directory part of `path` ("." when it has none) and the name after it, parted
/// by the system's path separators ('/', and '\\' too on Windows).
std::string DirectoryOf(const std::string& path);
std::string LastNameOf(const std::string& path);
/// `directory` and `name` joined; a "." directory is left out.
std::string JoinPath(const std::string& directory, const std::string& name);

/// `name` without its last extension (a leading dot is no extension).
std::string BaseNameOf(const std::string& name);
/// True when `name`'s last extension is `extension` (given with its dot), letter case ignored.
bool HasExtension(const std::string& name, std::string_view extension);
/// `base` + `extension`, the extension in capitals when `base` holds no small letter.
std::string WithExtension(const std::string& base, std::string_view extension);

/// A name of one directory entry as the command line gives it: not empty, not "." or
/// "..", and no path separator of the system.
bool IsEntryName(std::string_view name);
/// A name of one directory entry as a source, link or batch file gives it: those are DOS
/// text, where '\\' separates paths as '/' does, on every system; at most 255 bytes.
bool IsPlainName(std::string_view name);
/// Fail() at `file`:`line` unless IsPlainName(name): "`what` 'NAME' is not a plain file name".
void RequirePlainName(std::string_view name, const std::string& file, long line, const std::string& what);

/// `byte` with a capital letter made small: the one letter-case fold of names and texts.
char FoldedByte(char byte);
std::string FoldCase(std::string_view text);
/// True when `text` begins with `prefix`, letter case ignored.
bool StartsIgnoringCase(std::string_view text, std::string_view prefix);

/// The entry `path` means, found as DirectoryIndex::Find() finds names: `path` itself
/// when it exists, else the one entry of its directory equal to it ignoring case; `path`
/// when there is none, or several, so that opening it names the failure.
std::string FindIgnoringCase(const std::string& path);

/// The entries of one directory by their names with letter case ignored.
class DirectoryIndex {
 public:
  /// Lists `directory`; Fail() when it cannot be listed.
  explicit DirectoryIndex(std::string directory);

  enum class Lookup { kFound, kMissing, kAmbiguous };
  /// The entry `name` means: exactly that name when it exists, else the only entry
  /// equal to it ignoring case.
  Lookup Find(const std::string& name, std::string& entry) const;
  /// The path of the entry `name` means; Fail() at `file`:`line` when it is no entry
  /// name, or is missing or ambiguous.
  std::string Resolve(const std::string& name, const std::string& file, long line,
                      const std::string& what) const;
  /// Where a new file called `name` goes: an entry equal to it ignoring case is replaced
  /// under its own name. Fail() when that entry is a directory or read-only.
  std::string OutputPath(const std::string& name) const;
  /// Records an entry the run has just made.
  void Add(const std::string& name);
  const std::string& directory() const { return directory_; }

 private:
  std::string directory_;
  std::map<std::string, std::vector<std::string>> entries_;  // folded name -> names
};

/// The file a verb reads and the one it writes.
struct BuildPaths {
  std::string input;
  std::string output;
};
/// The `kind` of file ("source file") that `name`, named at `file`:`line`, means in
/// `directory`, and where its product with `extension` goes; Fail() as Resolve() and
/// OutputPath() do, or when the input is itself a build product.
BuildPaths PathsToBuild(const DirectoryIndex& directory, const std::string& name, const std::string& file,
                        long line, const std::string& kind, std::string_view extension);

}  // namespace guide
