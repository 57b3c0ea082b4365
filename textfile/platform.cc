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

FileIdentity IdentityFrom(const struct stat& status) {
  return {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
}

EntryInfo Inspect(const std::string& name) {
  EntryInfo info;
  struct stat status {};
  info.is_link = lstat(name.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
  if (stat(name.c_str(), &status) != 0) return info;
  info.identity = IdentityFrom(status);
  if (S_ISREG(status.st_mode)) {
    info.kind = EntryKind::kRegular;
  } else if (S_ISDIR(status.st_mode)) {
    info.kind = EntryKind::kDirectory;
  } else {
    info.kind = EntryKind::kOther;
  }
  // Root may write anything; a read-only file is told by its mode bits alone.
  info.owner_writable = (status.st_mode & S_IWUSR) != 0;
  return info;
}

bool EntryExists(const std::string& name) {
  struct stat status {};
  return lstat(name.c_str(), &status) == 0;
}

bool StampCurrentDirectory(DirectoryStamp& stamp) {
  struct stat status {};
  if (stat(".", &status) != 0) return false;
  stamp = {static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino),
           static_cast<long long>(status.st_mtim.tv_sec), static_cast<long long>(status.st_mtim.tv_nsec),
           static_cast<long long>(status.st_ctim.tv_sec), static_cast<long long>(status.st_ctim.tv_nsec)};
  return true;
}

bool ListDirectory(std::vector<std::string>& names) {
  names.clear();
  DIR* dir = opendir(".");
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  return true;
}

int OpenRead(const std::string& name, int& error) {
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  error = fd < 0 ? errno : 0;
  return fd;
}

int OpenWrite(const std::string& name, int& error) {
  // No O_TRUNC: the old contents go at the first flush.
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  error = fd < 0 ? errno : 0;
  return fd;
}

bool IdentityOf(int fd, FileIdentity& identity) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  identity = IdentityFrom(status);
  return true;
}

long Read(int fd, char* buffer, std::size_t size, int& error) {
  for (;;) {
    ssize_t got = read(fd, buffer, size);
    if (got < 0 && errno == EINTR) continue;
    error = got < 0 ? errno : 0;
    return static_cast<long>(got);
  }
}

std::size_t WriteAll(int fd, const char* bytes, std::size_t size, int& error) {
  std::size_t done = 0;
  error = 0;
  while (done < size) {
    ssize_t put = write(fd, bytes + done, size - done);
    if (put < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (put == 0) {
      error = ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  return done;
}

bool TruncateToEmpty(int fd, int& error) {
  if (ftruncate(fd, 0) != 0) {
    error = errno;
    return false;
  }
  error = 0;
  return true;
}

bool CloseFd(int fd, int& error) {
  if (close(fd) != 0 && errno != EINTR) {
    error = errno;
    return false;
  }
  error = 0;
  return true;
}

void WriteStandardOutput(const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t put = write(STDOUT_FILENO, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
}

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

void WaitForKey(std::string_view prompt) {
  constexpr long kPauseNanoseconds = 200'000'000;
  termios saved {};
  const bool have_terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (have_terminal) {
    // Off before the prompt shows: a key pressed during the pause must not be echoed either.
    termios raw = saved;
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
  while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  tcflush(STDIN_FILENO, TCIFLUSH);
  if (have_terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

void IgnoreSignalsThatEndTheRun() {
  signal(SIGXFSZ, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace textfile::platform
