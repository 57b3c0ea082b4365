// textfile/platform.cc - POSIX calls: files, the directory, the terminal and signals.
#include "textfile/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace textfile::platform {

namespace {

// The one place where errno values become failure kinds.
Failure FailureOf(int error) {
  // Several errno values share one kind, since callers see only the kind. A value without a case
  // here comes out as kOther, so telling a new failure apart needs a case in this switch.
  switch (error) {
    case 0: return Failure::kNone;
    case ENOENT: return Failure::kMissing;
    case ENOTDIR: return Failure::kMissingDirectory;
    case EACCES:
    case EPERM:
    case ELOOP:
    case ETXTBSY:
    case ENXIO: return Failure::kAccessRefused;
    case EEXIST: return Failure::kExists;
    case EISDIR: return Failure::kIsDirectory;
    case EROFS: return Failure::kReadOnlyMedium;
    case EMFILE:
    case ENFILE: return Failure::kNoHandles;
    case ENOSPC:
    case EDQUOT: return Failure::kDiskFull;
    case EFBIG: return Failure::kFileTooLarge;
    case ENAMETOOLONG: return Failure::kNameTooLong;
    case EPIPE: return Failure::kBrokenPipe;
#ifdef ENOMEDIUM
    case ENOMEDIUM: return Failure::kNotReady;
#endif
    default: return Failure::kOther;
  }
}

int DescriptorOf(FileHandle file) { return static_cast<int>(file); }

FileHandle HandleOrFailure(int fd, Failure& failure) {
  // errno is read straight after the system call the caller passed as argument, before anything
  // else can overwrite it. An fd of -1 with ENOENT gives kNoFile and kMissing; an fd of 3 gives
  // handle 3 and kNone.
  failure = fd < 0 ? FailureOf(errno) : Failure::kNone;
  return fd < 0 ? kNoFile : static_cast<FileHandle>(fd);
}

bool SucceededOrFailure(bool succeeded, Failure& failure) {
  failure = succeeded ? Failure::kNone : FailureOf(errno);
  return succeeded;
}

FileIdentity IdentityFrom(const struct stat& status) {
  // An inode number is unique only within its device, so both are needed to compare files; `high`
  // stays 0.
  return {static_cast<std::uint64_t>(status.st_dev), 0, static_cast<std::uint64_t>(status.st_ino)};
}

void WriteDescriptor(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t put = write(fd, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    // A result of 0 ends the loop as an error does, since repeating without progress could go on
    // for ever.
    if (put <= 0) return;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

}  // namespace

EntryInfo Inspect(const std::string& name) {
  EntryInfo info;
  struct stat status {};
  if (lstat(name.c_str(), &status) != 0) return info;
  info.is_link = S_ISLNK(status.st_mode);
  // Only a link needs a second look, at what it points to.
  if (info.is_link && stat(name.c_str(), &status) != 0) return info;
  // For a link, `status` was overwritten by stat(), so the identity, kind and write bit are all
  // the target's; only `is_link` speaks of the entry itself.
  info.identity = IdentityFrom(status);
  if (S_ISREG(status.st_mode)) {
    info.kind = EntryKind::kRegular;
  } else if (S_ISDIR(status.st_mode)) {
    info.kind = EntryKind::kDirectory;
  } else {
    info.kind = EntryKind::kOther;
  }
  // Root may write anything; a read-only file is told by its mode bits alone.
  info.read_only = (status.st_mode & S_IWUSR) == 0;
  // `hidden` is left false on this system, so the test for it in IsPresent excludes nothing here.
  return info;
}

bool EntryExists(const std::string& name) {
  struct stat status {};
  return lstat(name.c_str(), &status) == 0;
}

bool ListDirectory(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    // This is a view into readdir's own buffer, which the next call may overwrite; emplace_back
    // copies the name in time.
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(dir);
  return true;
}

FileHandle OpenRead(const std::string& name, Failure& failure) {
  // O_NONBLOCK: a fifo swapped in after the checks must not wait for a writer.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return HandleOrFailure(fd, failure);
  struct stat status {};
  // The open descriptor is examined, not the name, so the verdict holds for the very file that
  // will be read. `status` starts zeroed, so a failed fstat() is reported as kAccessRefused.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    failure = S_ISDIR(status.st_mode) ? Failure::kIsDirectory : Failure::kAccessRefused;
    return kNoFile;
  }
  // Reads of a regular file never wait, but clear the flag so none can return EAGAIN.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  failure = Failure::kNone;
  return static_cast<FileHandle>(fd);
}

FileHandle CreateExclusive(const std::string& name, Failure& failure) {
  // O_EXCL makes the test for an existing entry and the creation one step, leaving no gap between
  // them. The process's umask takes its bits away from 0666.
  return HandleOrFailure(open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666),
                         failure);
}

bool IdentityOf(FileHandle file, FileIdentity& identity) {
  struct stat status {};
  if (fstat(DescriptorOf(file), &status) != 0) return false;
  identity = IdentityFrom(status);
  return true;
}

long Read(FileHandle file, char* buffer, std::size_t size, Failure& failure) {
  for (;;) {
    ssize_t got = read(DescriptorOf(file), buffer, size);
    // EINTR means that no byte was transferred yet, so repeating the read loses nothing. A short
    // count is returned as it is, and a caller wanting more must call again.
    if (got < 0 && errno == EINTR) continue;
    failure = got < 0 ? FailureOf(errno) : Failure::kNone;
    return static_cast<long>(got);
  }
}

bool SeekTo(FileHandle file, std::uint64_t offset, Failure& failure) {
  // lseek() returns the new position, so 0 is a success too.
  return SucceededOrFailure(lseek(DescriptorOf(file), static_cast<off_t>(offset), SEEK_SET) >= 0, failure);
}

std::size_t WriteAll(FileHandle file, const char* bytes, std::size_t size, Failure& failure) {
  std::size_t done = 0;
  failure = Failure::kNone;
  while (done < size) {
    // A write may take only part: of 100 bytes the first call may take 60, and the next then
    // offers the 40 from bytes + 60. If that one fails with ENOSPC, the result is 60 with
    // kDiskFull.
    ssize_t put = write(DescriptorOf(file), bytes + done, size - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      failure = FailureOf(errno);
      break;
    }
    if (put == 0) {
      failure = Failure::kDiskFull;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  return done;
}

bool CloseFile(FileHandle file, Failure& failure) {
  // After EINTR the descriptor is gone on Linux: retrying could close another file.
  if (close(DescriptorOf(file)) != 0 && errno != EINTR) {
    failure = FailureOf(errno);
    return false;
  }
  failure = Failure::kNone;
  return true;
}

bool RemoveEntry(const std::string& name, Failure& failure) {
  return SucceededOrFailure(unlink(name.c_str()) == 0, failure);
}

bool RenameEntry(const std::string& from, const std::string& to, Failure& failure) {
  return SucceededOrFailure(rename(from.c_str(), to.c_str()) == 0, failure);
}

bool MakeDirectory(const std::string& name, Failure& failure) {
  if (mkdir(name.c_str(), 0777) == 0) {
    failure = Failure::kNone;
    return true;
  }
  // Saved because the stat() below may change errno.
  const int error = errno;
  struct stat status {};
  // stat() follows links, so a link to a directory counts as success, while a plain file of that
  // name is reported as kExists.
  if (error == EEXIST && stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
    failure = Failure::kNone;
    return true;
  }
  failure = FailureOf(error);
  return false;
}

bool RemoveEmptyDirectory(const std::string& name, Failure& failure) {
  return SucceededOrFailure(rmdir(name.c_str()) == 0, failure);
}

bool ChangeDirectory(const std::string& name, Failure& failure) {
  return SucceededOrFailure(chdir(name.c_str()) == 0, failure);
}

void WriteStandardOutput(const char* bytes, std::size_t size) { WriteDescriptor(STDOUT_FILENO, bytes, size); }

void WriteStandardError(const char* bytes, std::size_t size) { WriteDescriptor(STDERR_FILENO, bytes, size); }

FileHandle StandardOutputFile() { return STDOUT_FILENO; }

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void ClearTerminalScreen() {
  constexpr std::string_view kAnsiClearAndHome = "\x1b[2J\x1b[H";
  if (StandardOutputIsTerminal()) WriteStandardOutput(kAnsiClearAndHome.data(), kAnsiClearAndHome.size());
}

void WaitForKey(std::string_view prompt) {
  constexpr long kPauseNanoseconds = 200'000'000;
  termios saved{};
  const bool have_terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (have_terminal) {
    // Off before the prompt shows: a key pressed during the pause must not be echoed either.
    termios raw = saved;
    // Without ICANON the read returns after a single byte instead of waiting for Enter; VMIN 1 and
    // VTIME 0 make it wait for that byte without a time limit.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  WriteStandardOutput(prompt.data(), prompt.size());
  timespec pause{0, kPauseNanoseconds};
  nanosleep(&pause, nullptr);

  tcflush(STDIN_FILENO, TCIFLUSH);
  char key = 0;
  // Only an interrupted read is repeated; end of input or another error ends the wait, so
  // redirected input cannot loop here.
  while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  // Keys such as the arrows send several bytes and only the first was read; the rest must not
  // reach whatever reads the terminal next.
  tcflush(STDIN_FILENO, TCIFLUSH);
  if (have_terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

void OpenClosedStandardStreams() {
  // The upward order matters: lower descriptors are already filled when a higher one is tried, so
  // the lowest free one is the one wanted.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free descriptor, which is this one.
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

void IgnoreSignalsThatEndTheRun() {
  // With both signals ignored, write() returns EFBIG or EPIPE instead, which FailureOf turns into
  // kFileTooLarge and kBrokenPipe.
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

int StatusAfterBrokenPipe() {
  constexpr int kKilledBySignal = 128;
  // The default action must come back first, as raising a signal that is still ignored would do
  // nothing.
  signal(SIGPIPE, SIG_DFL);
  raise(SIGPIPE);
  // This follows the shell's convention for a death by signal: with SIGPIPE as 13 on Linux, 128 +
  // 13 gives 141.
  return kKilledBySignal + SIGPIPE;  // only if the signal is blocked
}

}  // namespace textfile::platform
