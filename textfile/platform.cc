// textfile/platform.cc - POSIX calls: files, the directory, the terminal and signals.
#include "textfile/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "textfile/ascii.h"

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

std::string_view SpecialFileKind(const std::string& name) {
  struct stat status {};
  // Asked by name, not of a descriptor: a socket cannot be opened at all.
  if (stat(name.c_str(), &status) != 0) return {};
  if (S_ISCHR(status.st_mode)) return "a character device";
  if (S_ISBLK(status.st_mode)) return "a block device";
  if (S_ISFIFO(status.st_mode)) return "a pipe or FIFO";
  if (S_ISSOCK(status.st_mode)) return "a socket";
  return {};
}

FileHandle OpenSequential(const std::string& name, Failure& failure) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return HandleOrFailure(fd, failure);
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    close(fd);
    failure = Failure::kIsDirectory;
    return kNoFile;
  }
  failure = Failure::kNone;
  return static_cast<FileHandle>(fd);
}

FileHandle StandardInputFile() { return STDIN_FILENO; }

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

bool MakeNewDirectory(const std::string& name, Failure& failure) {
  return SucceededOrFailure(mkdir(name.c_str(), 0777) == 0, failure);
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
  constexpr std::string_view kDumbTerminal = "dumb";
  // A terminal that names no type, or the dumb one, would show the sequence as text.
  const char* const type = std::getenv("TERM");
  if (type == nullptr || *type == '\0' || type == kDumbTerminal) return;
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

bool LocaleIsUtf8() {
  // The first of these that is set decides, as setlocale() would take them.
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* const value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    std::string locale(value);
    for (char& byte : locale) byte = AsciiLower(byte);
    return locale.find("utf-8") != std::string::npos || locale.find("utf8") != std::string::npos;
  }
  return false;
}

bool ArgumentsAreUtf8() { return LocaleIsUtf8(); }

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

// The guide toolchain: paths, and temporary files.

bool IsPathSeparator(char byte) { return byte == '/'; }

bool SizeOf(FileHandle file, std::uint64_t& size, Failure& failure) {
  struct stat status {};
  if (!SucceededOrFailure(fstat(DescriptorOf(file), &status) == 0, failure)) return false;
  size = static_cast<std::uint64_t>(status.st_size);
  return true;
}

namespace {

// flock() locks belong to an open file, so a second open of a held file, even by the
// process that holds it, cannot take the lock.
bool TakeHold(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool NameStillLeadsTo(const std::string& name, int fd) {
  struct stat named {
  }, opened{};
  return lstat(name.c_str(), &named) == 0 && fstat(fd, &opened) == 0 && named.st_dev == opened.st_dev &&
         named.st_ino == opened.st_ino;
}

}  // namespace

FileHandle CreateHeldFile(const std::string& name, FileHandle& hold, Failure& failure) {
  hold = kNoFile;
  const FileHandle file = CreateExclusive(name, failure);
  if (file == kNoFile) return kNoFile;
  const int lock = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // Unheld where it cannot be opened again or locked: no other run can take the hold
  // then either, so none removes it.
  if (lock < 0) return file;
  // Another run may have found the new file before its hold, and be removing it.
  if ((!TakeHold(lock) && errno == EWOULDBLOCK) || !NameStillLeadsTo(name, lock)) {
    close(lock);
    close(DescriptorOf(file));
    failure = Failure::kExists;
    return kNoFile;
  }
  hold = static_cast<FileHandle>(lock);
  return file;
}

FileHandle HoldAbandonedFile(const std::string& name) {
  const int fd = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return kNoFile;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && TakeHold(fd) && NameStillLeadsTo(name, fd))
    return static_cast<FileHandle>(fd);
  close(fd);
  return kNoFile;
}

bool RemoveAbandonedFile(const std::string& name) {
  // Held until the unlink: a writer that takes the name again meanwhile cannot hold it.
  const FileHandle held = HoldAbandonedFile(name);
  if (held == kNoFile) return false;
  const bool removed = unlink(name.c_str()) == 0;
  close(DescriptorOf(held));
  return removed;
}

namespace {

constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kInterruptCleanupSlots = 4;

struct InterruptCleanup {
  volatile sig_atomic_t used;
  char name[PATH_MAX];
};

InterruptCleanup interrupt_cleanups[kInterruptCleanupSlots];
bool interrupt_handlers_installed = false;
volatile sig_atomic_t interrupts_noted = 0;
volatile sig_atomic_t noted_interrupt = 0;

// Only async-signal-safe calls: unlink() the names the table holds, then die of the
// signal, whose default action SA_RESETHAND has put back; it is blocked until return.
// A run that notes interrupts notes the first instead, and the next one finds the
// default action in place.
void RemoveAndDie(int signal_number) {
  if (interrupts_noted != 0 && noted_interrupt == 0) {
    noted_interrupt = signal_number;
    return;
  }
  for (const InterruptCleanup& cleanup : interrupt_cleanups)
    if (cleanup.used != 0) unlink(cleanup.name);
  raise(signal_number);
}

void InstallInterruptHandlers() {
  if (interrupt_handlers_installed) return;
  interrupt_handlers_installed = true;
  struct sigaction action {};
  action.sa_handler = RemoveAndDie;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigemptyset(&action.sa_mask);
  for (const int signal_number : kInterruptSignals) sigaddset(&action.sa_mask, signal_number);
  for (const int signal_number : kInterruptSignals) {
    struct sigaction before {};
    // nohup, or a shell's background job, started us ignoring it: so it stays.
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal_number, &action, nullptr);
  }
}

// The table changes with the signals blocked, so the handler never sees half a name.
class InterruptsBlocked {
 public:
  InterruptsBlocked() {
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal_number : kInterruptSignals) sigaddset(&blocked, signal_number);
    sigprocmask(SIG_BLOCK, &blocked, &saved_);
  }
  ~InterruptsBlocked() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  InterruptsBlocked(const InterruptsBlocked&) = delete;
  InterruptsBlocked& operator=(const InterruptsBlocked&) = delete;

 private:
  sigset_t saved_;
};

}  // namespace

bool RemoveOnInterrupt(const std::string& name) {
  if (name.size() >= PATH_MAX) return false;
  InterruptsBlocked blocked;
  InstallInterruptHandlers();
  for (InterruptCleanup& cleanup : interrupt_cleanups) {
    if (cleanup.used != 0) continue;
    std::memcpy(cleanup.name, name.c_str(), name.size() + 1);
    cleanup.used = 1;
    return true;
  }
  return false;
}

void KeepOnInterrupt(const std::string& name) {
  InterruptsBlocked blocked;
  for (InterruptCleanup& cleanup : interrupt_cleanups)
    if (cleanup.used != 0 && name == cleanup.name) {
      cleanup.used = 0;
      return;
    }
}

FileHandle CreateHeldTemporary(const std::string& name, FileHandle& hold, Failure& failure) {
  // Named in the table before the file exists, with the signals held back until both are
  // done: the handler then never finds a file it does not know, nor removes a name that
  // another run's file holds.
  InterruptsBlocked blocked;
  const bool registered = RemoveOnInterrupt(name);
  const FileHandle file = CreateHeldFile(name, hold, failure);
  if (file == kNoFile && registered) KeepOnInterrupt(name);
  return file;
}

void NoteInterrupts() {
  InterruptsBlocked blocked;
  interrupts_noted = 1;
  InstallInterruptHandlers();
}

int NotedInterrupt() { return noted_interrupt; }

int StatusAfterInterrupt() {
  constexpr int kKilledBySignal = 128;
  const int signal_number = noted_interrupt;
  signal(signal_number, SIG_DFL);
  raise(signal_number);
  return kKilledBySignal + signal_number;  // only if the signal is blocked
}

// The web edition's directories.

namespace {

// Empties the directory open at `fd`, which it closes; its entry `last` goes last. Each
// directory's names are read whole before any is removed: readdir() need not see an entry
// once, or at all, while the directory changes under it.
bool EmptyDirectoryAt(int fd, std::string_view last, int& error) {
  DIR* const dir = fdopendir(fd);
  if (dir == nullptr) {
    error = errno;
    close(fd);
    return false;
  }
  const std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, closedir);
  std::vector<std::string> names;
  errno = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  if (errno != 0) {
    error = errno;
    return false;
  }
  std::stable_partition(names.begin(), names.end(), [last](const std::string& name) { return name != last; });
  for (const std::string& name : names) {
    struct stat status {};
    if (fstatat(dirfd(dir), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno == ENOENT) continue;
      error = errno;
      return false;
    }
    if (S_ISDIR(status.st_mode)) {
      const int child = openat(dirfd(dir), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (child < 0) {
        error = errno;
        return false;
      }
      if (!EmptyDirectoryAt(child, {}, error)) return false;
    }
    if (unlinkat(dirfd(dir), name.c_str(), S_ISDIR(status.st_mode) ? AT_REMOVEDIR : 0) != 0 &&
        errno != ENOENT) {
      error = errno;
      return false;
    }
  }
  return true;
}

}  // namespace

bool RemoveTree(const std::string& name, std::string_view last, Failure& failure) {
  // O_NOFOLLOW: a link swapped in for the directory is refused, not followed.
  const int fd = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    failure = errno == ELOOP || errno == ENOTDIR ? Failure::kAccessRefused : FailureOf(errno);
    return false;
  }
  int error = 0;
  if (!EmptyDirectoryAt(fd, last, error)) {
    failure = FailureOf(error);
    return false;
  }
  return SucceededOrFailure(rmdir(name.c_str()) == 0, failure);
}

bool RenameDirectory(const std::string& from, const std::string& to, Failure& failure) {
  if (rename(from.c_str(), to.c_str()) == 0) {
    failure = Failure::kNone;
    return true;
  }
  // rename() says ENOTEMPTY or EEXIST, as it pleases, for a directory that holds something.
  failure = errno == ENOTEMPTY ? Failure::kExists : FailureOf(errno);
  return false;
}

bool ExchangeEntries(const std::string& one, const std::string& other, bool& supported, Failure& failure) {
  supported = false;
  failure = Failure::kNone;
#if defined(__linux__) && defined(SYS_renameat2)
  constexpr unsigned kRenameExchange = 1U << 1;  // RENAME_EXCHANGE, fixed by the kernel's ABI
  if (syscall(SYS_renameat2, AT_FDCWD, one.c_str(), AT_FDCWD, other.c_str(), kRenameExchange) == 0) {
    supported = true;
    return true;
  }
  // Kernels before 3.15 know no renameat2, and some file systems no exchange.
  supported = errno != ENOSYS && errno != EINVAL;
  if (supported) failure = FailureOf(errno);
#else
  static_cast<void>(one);
  static_cast<void>(other);
#endif
  return false;
}

bool CopyPermissions(const std::string& from, const std::string& to, Failure& failure) {
  constexpr mode_t kPermissionBits = 07777;
  struct stat status {};
  if (!SucceededOrFailure(stat(from.c_str(), &status) == 0, failure)) return false;
  return SucceededOrFailure(chmod(to.c_str(), status.st_mode & kPermissionBits) == 0, failure);
}

bool ResolvedPath(const std::string& name, std::string& path) {
  const std::unique_ptr<char, void (*)(void*)> resolved(realpath(name.c_str(), nullptr), std::free);
  if (resolved == nullptr) return false;
  path = resolved.get();
  return true;
}

}  // namespace textfile::platform
