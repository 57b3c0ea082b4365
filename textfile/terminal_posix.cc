// textfile/terminal_posix.cc - the terminal through termios, poll and signals.
//
// The terminal's settings from before Enter() live in statics, so that a signal handler
// can put them back: it may only call async-signal-safe functions (tcsetattr, write,
// sigaction, raise, kill). Every signal whose default action ends the program, and that
// can be caught, restores the terminal before that action; SIGCONT takes it again (after
// Ctrl-Z and fg, or any stop). SIGWINCH and SIGCONT write a byte to a pipe that Read()
// polls beside standard input, so a resize wakes the reader without racing it.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "textfile/platform.h"
#include "textfile/terminal.h"

namespace textfile::terminal {

namespace {

constexpr int kDefaultRows = 24;
constexpr int kDefaultColumns = 80;
// The signals whose default action ends a program: the terminal is restored before it.
// The faults among them too (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, ...): a program
// that dies of one leaves no raw terminal either. The realtime signals join them at run
// time (EndingSignals()), as their numbers are the C library's to say.
constexpr int kEndingSignals[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
#if defined(SIGPOLL) && defined(__linux__)
    SIGPOLL,  // it ends a program on Linux only
#endif
};

termios saved_modes;
volatile sig_atomic_t entered = 0;
int wake_pipe[2] = {-1, -1};
// Indexed by signal number; only those of EndingSignals() are used.
struct sigaction saved_ending[NSIG];
struct sigaction saved_winch, saved_cont, saved_tstp;
sigset_t ending_set;  // EndingSignals(), blocked while a handler restores the terminal

// Calls take(signal) for every signal that ends a program by default and can be caught.
template <typename Take>
void EndingSignals(Take take) {
  for (const int signal_number : kEndingSignals) take(signal_number);
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX && signal_number < NSIG; ++signal_number)
    take(signal_number);
#endif
}

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

void WriteAllSafely(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(descriptor, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Async-signal-safe.
void RestoreTerminal() {
  WriteAllSafely(STDOUT_FILENO, kLeaveSequence);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_modes);
}

// Async-signal-safe.
void Wake() {
  const int saved_errno = errno;
  const char byte = 0;
  if (wake_pipe[1] >= 0) (void)!write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

termios RawModes(const termios& modes) {
  termios raw = modes;
  // Keys one at a time and unechoed; ISIG stays, so Ctrl-C is SIGINT and Ctrl-Z SIGTSTP.
  raw.c_iflag &= static_cast<tcflag_t>(~(BRKINT | ICRNL | INPCK | ISTRIP | IXON));
  raw.c_cflag |= CS8;
  raw.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | IEXTEN));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

void TakeScreen() {
  const termios raw = RawModes(saved_modes);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  WriteAllSafely(STDOUT_FILENO, kEnterSequence);
}

void OnEndingSignal(int signal_number) {
  if (entered) RestoreTerminal();
  entered = 0;
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(signal_number, &default_action, nullptr);
  // Blocked while this handler runs: it takes effect, with the default action, on return.
  raise(signal_number);
}

void OnStop(int) {
  if (entered) RestoreTerminal();
  struct sigaction default_action {
  }, own{};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(SIGTSTP, &default_action, &own);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  // The whole job stops, as a shell expects; this returns once SIGCONT's handler has run.
  kill(0, SIGTSTP);
  sigaction(SIGTSTP, &own, nullptr);
}

// After any stop (Ctrl-Z and fg, SIGSTOP, a background read) the shell may have set the
// terminal its own way: raw mode and the screen are taken again, and the reader repaints.
void OnContinue(int) {
  if (entered) TakeScreen();
  Wake();
}

void OnWake(int) { Wake(); }

enum class WhenIgnored { kKeep, kCatch };

void Install(int signal_number, void (*handler)(int), struct sigaction* saved, WhenIgnored ignored) {
  sigaction(signal_number, nullptr, saved);
  // A signal ignored from the start (nohup's SIGHUP) stays ignored, as the caller meant.
  if (ignored == WhenIgnored::kKeep && saved->sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = ending_set;
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, nullptr);
}

bool MakeWakePipe() {
  if (pipe(wake_pipe) != 0) return false;
  for (const int end : wake_pipe) {
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  return true;
}

void CloseWakePipe() {
  for (int& end : wake_pipe) {
    if (end >= 0) close(end);
    end = -1;
  }
}

}  // namespace

Capabilities Inspect() {
  Capabilities capabilities;
  const std::string_view term = Environment("TERM");
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1) {
    capabilities.refusal = "standard input and output must be a terminal";
  } else if (NamesDumbTerminal(term)) {
    capabilities.refusal = term.empty()
                               ? "TERM is not set, so the terminal is unknown"
                               : "the terminal '" + std::string(term) + "' cannot address the cursor";
  } else {
    capabilities.full_screen = true;
  }
  capabilities.utf8 = platform::LocaleIsUtf8();
  capabilities.colour = Environment("NO_COLOR").empty() && !NamesMonochromeTerminal(term);
  return capabilities;
}

bool Enter(std::string& why) {
  if (entered) return true;
  if (tcgetattr(STDIN_FILENO, &saved_modes) != 0) {
    why = "the terminal's settings cannot be read";
    return false;
  }
  if (!MakeWakePipe()) {
    why = "no pipe can be made for the window's size changes";
    return false;
  }
  sigemptyset(&ending_set);
  EndingSignals([](int signal_number) { sigaddset(&ending_set, signal_number); });
  EndingSignals([](int signal_number) {
    Install(signal_number, OnEndingSignal, &saved_ending[signal_number], WhenIgnored::kKeep);
  });
  Install(SIGWINCH, OnWake, &saved_winch, WhenIgnored::kCatch);
  Install(SIGCONT, OnContinue, &saved_cont, WhenIgnored::kCatch);
  Install(SIGTSTP, OnStop, &saved_tstp, WhenIgnored::kKeep);
  entered = 1;
  TakeScreen();
  return true;
}

void Leave() {
  if (!entered) return;
  // Blocked while the terminal is put back: a signal now must not restore it twice, nor
  // take it again.
  sigset_t blocked = ending_set, previous;
  sigaddset(&blocked, SIGTSTP);
  sigaddset(&blocked, SIGCONT);
  sigprocmask(SIG_BLOCK, &blocked, &previous);
  RestoreTerminal();
  entered = 0;
  EndingSignals([](int signal_number) { sigaction(signal_number, &saved_ending[signal_number], nullptr); });
  sigaction(SIGWINCH, &saved_winch, nullptr);
  sigaction(SIGCONT, &saved_cont, nullptr);
  sigaction(SIGTSTP, &saved_tstp, nullptr);
  CloseWakePipe();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

WindowSize Size() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    return {size.ws_row, size.ws_col};
  return {kDefaultRows, kDefaultColumns};
}

Input Read(char* bytes, std::size_t size, std::size_t& got, int timeout_ms) {
  got = 0;
  pollfd ready[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_pipe[0], POLLIN, 0}};
  const nfds_t watched = wake_pipe[0] >= 0 ? 2 : 1;
  for (;;) {
    const int count = poll(ready, watched, timeout_ms);
    if (count < 0 && errno == EINTR) continue;  // the signal's byte is in the pipe
    if (count < 0) return Input::kClosed;
    if (count == 0) return Input::kTimeout;
    if (watched == 2 && (ready[1].revents & POLLIN) != 0) {
      char drained[64];
      while (read(wake_pipe[0], drained, sizeof drained) > 0) {
      }
      return Input::kResized;
    }
    if ((ready[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    const ssize_t read_count = read(STDIN_FILENO, bytes, size);
    if (read_count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (read_count <= 0) return Input::kClosed;
    got = static_cast<std::size_t>(read_count);
    return Input::kBytes;
  }
}

bool Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t put = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return true;
}

}  // namespace textfile::terminal
