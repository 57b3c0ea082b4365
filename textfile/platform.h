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

/// What `name` is when it is neither a regular file nor a directory, in words for the
/// reason a refusal gives: "a character device", "a block device", "a pipe or FIFO", "a
/// socket"; empty for a regular file, a directory, or an entry that cannot be looked at.
std::string_view SpecialFileKind(const std::string& name);

/// Opens anything that can be read from start to end: a regular file, a pipe or a fifo
/// (waiting for its writer, as any reader of a pipe does); a directory is refused.
FileHandle OpenSequential(const std::string& name, Failure& failure);

/// Standard input as a handle for Read(); never closed by the program.
FileHandle StandardInputFile();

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

/// Makes a directory that must be new: an existing entry of that name is kExists.
bool MakeNewDirectory(const std::string& name, Failure& failure);

/// Removes an empty directory.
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
/// a file or pipe gets nothing, and on POSIX so does a terminal when TERM is dumb or unset.
void ClearTerminalScreen();

/// Shows `prompt` with echo off, waits briefly, discards waiting keys, reads one
/// key unechoed, discards again.
void WaitForKey(std::string_view prompt);

/// The arguments after the program's name, in the bytes names are made of: POSIX
/// passes them as they came; Windows reads its UTF-16 command line and spells it
/// in code page 437, as every name, never in the machine's ANSI code page.
std::vector<std::string> ProgramArguments(int argc, char** argv);

/// True when the locale's characters are UTF-8, as LC_ALL, LC_CTYPE or LANG name them (on
/// Windows unless standard output is a console of another code page): text for people
/// goes out in UTF-8, else in ASCII.
bool LocaleIsUtf8();

/// True when ProgramArguments() gives the locale's UTF-8 (POSIX in a UTF-8 locale); false
/// where it gives one byte a character, or code page 437 already (Windows).
bool ArgumentsAreUtf8();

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

// For the guide toolchain: how a path on the command line is parted, and the files it
// writes under a temporary name: their size, a hold that tells a live writer from one
// that was killed, and their removal when the run is interrupted.

/// True for a byte that separates the parts of a path given on the command line:
/// '/' everywhere, and '\\' too on Windows.
bool IsPathSeparator(char byte);

/// The size of an open file, as the file system gives it.
bool SizeOf(FileHandle file, std::uint64_t& size, Failure& failure);

/// Creates a new file as CreateExclusive() does and holds it: `hold` keeps a lock on
/// it, which the system drops when the hold is closed or the process ends, however it
/// ends. kExists also when the name was taken, or its file removed, between the two.
FileHandle CreateHeldFile(const std::string& name, FileHandle& hold, Failure& failure);

/// Removes `name` when it is a regular file that nothing holds (see CreateHeldFile):
/// one left by a run that was killed. False when it is held, or is no such file.
bool RemoveAbandonedFile(const std::string& name);

/// Has `name` removed if the run is ended by an interrupt, a termination or a hang-up
/// (Ctrl-C, Ctrl-Break or the console closing on Windows), before the run dies as
/// that signal would end it. A signal the run was started ignoring stays ignored.
/// False when its fixed table is full or the name longer than a path can be.
bool RemoveOnInterrupt(const std::string& name);
/// Takes `name` out of that table again.
void KeepOnInterrupt(const std::string& name);

/// CreateHeldFile() and RemoveOnInterrupt() as one step: an interrupt at any moment finds
/// no file of `name`, or one it removes (so a run ended between the two leaves none behind).
/// When the file cannot be created, the name is not in the table (it may be another run's).
FileHandle CreateHeldTemporary(const std::string& name, FileHandle& hold, Failure& failure);

/// From now on the first interrupt, termination or hang-up does not end the run at once:
/// it is noted, for a job that must take back what it made before it ends, and that asks
/// NotedInterrupt() at points of its own. A second one ends the run as before.
void NoteInterrupts();
/// The interrupt noted since NoteInterrupts(), or 0.
int NotedInterrupt();
/// Ends the run as the noted interrupt would have ended it; returns the exit status where
/// that cannot be done.
int StatusAfterInterrupt();

// For the web edition, a directory written under a temporary name and put in place whole;
// its temporaries are held as the files of CreateHeldFile() are.

/// Opens the existing regular file `name` (never through a link) and takes its hold, as
/// CreateHeldFile() holds a new file: the file of a run that was killed, now the caller's
/// to remove or keep. kNoFile when a live run holds it, or it is no such file.
FileHandle HoldAbandonedFile(const std::string& name);

/// Removes the directory `name` and everything in it, depth first; a link in it is removed
/// as an entry, never followed, and a `name` that is a link is refused (kAccessRefused).
/// Its entry `last` goes after all others, so a removal cut short leaves it in place. False
/// at the first entry that cannot be removed; what is removed by then stays removed.
bool RemoveTree(const std::string& name, std::string_view last, Failure& failure);

/// Gives the directory `from` the name `to`, where `to` is missing or an empty directory,
/// which it replaces (kExists when it is not empty). POSIX replaces it atomically; Windows
/// cannot rename over a directory, so the empty one is removed first.
bool RenameDirectory(const std::string& from, const std::string& to, Failure& failure);

/// Swaps two entries in one step, so that anyone who opens either name finds the one or the
/// other and never neither: renameat2's RENAME_EXCHANGE on Linux. False with `supported`
/// false where the system or the file system cannot swap (the caller then renames).
bool ExchangeEntries(const std::string& one, const std::string& other, bool& supported, Failure& failure);

/// Gives the directory `to` the permission bits of `from`; nothing on Windows, where a
/// directory takes the rights its parent passes on.
bool CopyPermissions(const std::string& from, const std::string& to, Failure& failure);

/// `name` as an absolute path with every link, "." and ".." resolved; false when it
/// cannot be had (a missing entry, or a path Windows spells in no name of code page 437).
bool ResolvedPath(const std::string& name, std::string& path);

}  // namespace textfile::platform
