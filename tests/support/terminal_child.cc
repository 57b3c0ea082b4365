// tests/support/terminal_child.cc - a child process on a pseudo-terminal, and what it shows.
#include "tests/support/terminal_child.h"

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <csignal>
#include <cstdio>
#include <thread>

namespace test_support {

using namespace std::chrono_literals;

// A child process runs `body` on a pseudo-terminal of its own while the parent keeps the master
// side. ReadTerminal gathers what the child shows, and ExitStatusWithin polls for its end and
// records it in the TerminalChild. The destructor relies on that record: it kills and waits for a
// child only if none has been collected yet.
TerminalChild::TerminalChild(bool echo, const std::function<int()>& body) {
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return;
  // Set before the fork, so that nothing typed can meet the terminal's defaults.
  termios modes{};
  tcgetattr(slave, &modes);
  // With output processing on, a "\n" from the child would arrive as "\r\n".
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (!echo) modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  tcsetattr(slave, TCSANOW, &modes);
  // Unflushed stdio output would be copied by the fork and could appear twice.
  std::fflush(nullptr);
  pid = fork();
  if (pid == 0) {
    close(master);
    if (login_tty(slave) != 0) _exit(120);
    // _exit skips the exit handlers and static destructors inherited from the parent.
    _exit(body());
  }
  close(slave);
}

TerminalChild::~TerminalChild() {
  if (pid > 0 && !reaped) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (master >= 0) close(master);
}

void ReadTerminal(const TerminalChild& child, std::string& output, std::chrono::milliseconds wait,
                  std::string_view until) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Text gathered by earlier calls counts too; an empty `until` reads until time runs out or the
  // terminal closes.
  while (until.empty() || !output.ends_with(until)) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd ready{child.master, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return;
    char buffer[256];
    const ssize_t got = read(child.master, buffer, sizeof buffer);
    if (got <= 0) return;  // the child has closed the terminal
    output.append(buffer, static_cast<std::size_t>(got));
  }
}

int ExitStatusWithin(TerminalChild& child, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int status = 0;
    // A child can be waited for only once, so later calls answer from the stored status.
    if (child.reaped) return child.status;
    if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
      child.reaped = true;
      child.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return child.status;
    }
    if (std::chrono::steady_clock::now() > deadline) return kStillRunning;
    std::this_thread::sleep_for(10ms);
  }
}

}  // namespace test_support
