// textfile/platform.h - the only place that talks to the operating system.
// Every call reports failure through its result and a neutral failure kind;
// deciding what is fatal, and which message it gets, is the caller's job.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace textfile::platform {

/// Why a call failed, in words every platform can map its own codes onto.
enum class Failure {
  kNone,
  kMissing,           // no such file
  kMissingDirectory,  // a directory on the way does not exist
  kAccessRefused,     // refused: permissions, a link, a device or fifo where a file should be
  kExists,            // a name that exists already, where a new one was asked for
  kIsDirectory,
  kReadOnlyMedium,
  kLocked,        // another program holds a lock on it
  kNoHandles,     // the process or the system has no free handle
  kDiskFull,      // no room for data, or for one more directory entry
  kFileTooLarge,  // past the file size limit of the process or the file system
  kNameTooLong,
  kBrokenPipe,  // the reader of a pipe has gone
  kNotReady,
  kMediaError,
  kOther,
};

/// An open file; kNoFile when there is none.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

/// What a directory entry is, as far as the file layer cares.
enum class EntryKind { kMissing, kRegular, kDirectory, kOther };

/// Which file an entry or handle is: two names of one file have the same identity.
/// POSIX fills `volume` and `low`; Windows needs the volume serial and a 128-bit id.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct EntryInfo {
  EntryKind kind = EntryKind::kMissing;  // of what a link points to
  bool is_link = false;                  // the entry itself is a symbolic link (or junction)
  bool read_only = false;                // by its mode bits or attribute, whoever runs us
  bool hidden = false;                   // hidden or system: a directory search passes it over
  FileIdentity identity;                 // when kind is not kMissing
};

/// Follows links for the kind; a dangling link or any failure is kMissing.
EntryInfo Inspect(const std::string& name);

/// True when a directory entry of exactly that name exists, a dangling link included.
bool EntryExists(const std::string& name);

/// Names in `directory` ("." for the current one), without "." and ".."; false
/// when it cannot be listed.
bool ListDirectory(const std::string& directory, std::vector<std::string>& names);

/// Opens an existing regular file for reading without ever waiting (a fifo or
/// device swapped in is refused, kAccessRefused, instead of blocking the run).
FileHandle OpenRead(const std::string& name, Failure& failure);

/// Creates a new, empty file for writing. Fails with kAccessRefused when any entry
/// of that name exists, a symbolic link included: it never writes through one.
FileHandle CreateExclusive(const std::string& name, Failure& failure);

/// The identity of an open handle; false when it cannot be had.
bool IdentityOf(FileHandle file, FileIdentity& identity);

/// Bytes read (0 at the physical end), or -1 with `failure`.
long Read(FileHandle file, char* buffer, std::size_t size, Failure& failure);

/// Moves the file position of an open file to `offset` bytes from its start.
bool SeekTo(FileHandle file, std::uint64_t offset, Failure& failure);

/// Writes all bytes; returns how many reached the file, with `failure` set when short.
std::size_t WriteAll(FileHandle file, const char* bytes, std::size_t size, Failure& failure);

/// False with `failure` when the close itself reports a failure.
bool CloseFile(FileHandle file, Failure& failure);

/// Removes a directory entry (not a directory); other names of its file keep it.
bool RemoveEntry(const std::string& name, Failure& failure);

/// Gives the file `from` the name `to`, replacing an entry `to` atomically.
bool RenameEntry(const std::string& from, const std::string& to, Failure& failure);

/// Makes a directory; an existing directory of that name is success.
bool MakeDirectory(const std::string& name, Failure& failure);

/// Removes a directory that holds nothing.
bool RemoveEmptyDirectory(const std::string& name, Failure& failure);

/// Makes `name` the current directory.
bool ChangeDirectory(const std::string& name, Failure& failure);

/// Standard output and error, unbuffered; errors are ignored since nothing can report them.
/// Output whose loss must be reported goes through WriteAll(StandardOutputFile(), ...).
void WriteStandardOutput(const char* bytes, std::size_t size);
void WriteStandardError(const char* bytes, std::size_t size);

/// Standard output as a handle for WriteAll(); never closed by the program.
FileHandle StandardOutputFile();

bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();

/// Clears the screen and sends the cursor home when standard output is a terminal;
/// a file or pipe gets nothing.
void ClearTerminalScreen();

/// Shows `prompt` with echo off, waits briefly, discards waiting keys, reads one
/// key unechoed, discards again.
void WaitForKey(std::string_view prompt);

/// The arguments after the program's name, in the bytes names are made of: POSIX
/// passes them as they came; Windows reads its UTF-16 command line and spells it
/// in code page 437, as every name, never in the machine's ANSI code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

/// Run first thing in main: any of standard input, output and error that is
/// closed is opened on the null device, so no file the run opens can take its place.
void OpenClosedStandardStreams();

/// Run first thing in main: a write past the file size limit then fails instead
/// of killing the run, and so does one to a screen that has gone away.
void IgnoreSignalsThatEndTheRun();

/// Ends as a program whose standard output's reader has gone ends on this system: on
/// POSIX by the SIGPIPE it had put aside, so a shell sees what it sees of grep. The
/// status is returned where the system has no such signal.
int StatusAfterBrokenPipe();

}  // namespace textfile::platform
