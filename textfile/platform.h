// textfile/platform.h - the only place that talks to the operating system.
// Every call reports failure through its result; deciding what is fatal is the caller's job.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace textfile::platform {

/// What a directory entry is, as far as the file layer cares.
enum class EntryKind { kMissing, kRegular, kDirectory, kOther };

/// Which file an entry or descriptor is: two names of one file have the same identity.
struct FileIdentity {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct EntryInfo {
  EntryKind kind = EntryKind::kMissing;  // of what a link points to
  bool is_link = false;                  // the entry itself is a symbolic link
  bool owner_writable = false;
  FileIdentity identity;                 // when kind is not kMissing
};

/// Follows links for the kind; a dangling link or any failure is kMissing.
EntryInfo Inspect(const std::string& name);

/// True when a directory entry of exactly that name exists, a dangling link included.
bool EntryExists(const std::string& name);

/// What changes when an entry of the current directory is added, removed or renamed.
struct DirectoryStamp {
  unsigned long long device = 0, inode = 0;
  long long modified_seconds = 0, modified_nanoseconds = 0;
  long long changed_seconds = 0, changed_nanoseconds = 0;
  bool operator==(const DirectoryStamp&) const = default;
};

/// False when the current directory cannot be examined.
bool StampCurrentDirectory(DirectoryStamp& stamp);

/// Names in the current directory; false when it cannot be listed.
bool ListDirectory(std::vector<std::string>& names);

/// File descriptors, or -1 with the errno value in `error`. OpenWrite never
/// follows a symbolic link, so a link cannot send the output elsewhere.
int OpenRead(const std::string& name, int& error);
int OpenWrite(const std::string& name, int& error);

/// The identity of an open descriptor; false when it cannot be had.
bool IdentityOf(int fd, FileIdentity& identity);

/// Bytes read (0 at the physical end), or -1 with `error`.
long Read(int fd, char* buffer, std::size_t size, int& error);

/// Writes all bytes; returns how many reached the file, with `error` set when short.
std::size_t WriteAll(int fd, const char* bytes, std::size_t size, int& error);

/// Cuts the file to length 0; false with `error` on failure.
bool TruncateToEmpty(int fd, int& error);

/// False with `error` when the close itself reports a failure.
bool CloseFd(int fd, int& error);

/// Standard output, unbuffered; errors are ignored since nothing can report them.
void WriteStandardOutput(const char* bytes, std::size_t size);

bool StandardInputIsTerminal();
bool StandardOutputIsTerminal();

/// Shows `prompt` with echo off, waits briefly, discards waiting keys, reads one
/// key unechoed, discards again.
void WaitForKey(std::string_view prompt);

/// A write past the file size limit then fails with EFBIG, and one to a screen
/// that has gone away with EPIPE, instead of either killing the run.
void IgnoreSignalsThatEndTheRun();

}  // namespace textfile::platform
