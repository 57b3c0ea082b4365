// tests/console_test.cc - console lines and clearing the screen, on a terminal and redirected.
#include "textfile/console.h"

#ifndef _WIN32  // pseudo-terminals are POSIX's; Windows has its own tests of the console
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#ifdef __APPLE__
#include <util.h>
#else
#include <pty.h>
#include <utmp.h>
#endif
#endif

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

using test_support::Visible;

void ShowAFewLines() {
  textfile::ClearScreen();
  textfile::WriteConsoleLine("in00");
  textfile::WriteConsoleLine("");
  textfile::WriteConsoleText("ovcred");
  textfile::WriteConsoleLine("A");
}

TEST(Console, RedirectedOutputGetsTheLinesAndNoClearing) {
  test_support::TempDir dir;
  const auto child = test_support::RunInChild(dir.path(), [] {
    ShowAFewLines();
    return 0;
  });
  EXPECT_EQ(0, child.status);
  EXPECT_EQ("in00\r\n\r\novcredA\r\n", child.standard_output) << Visible(child.standard_output);
}

#ifndef _WIN32
// Everything a child shows on a pseudo-terminal whose output is not post-processed.
std::string ShownOnTerminal(void (*show)()) {
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "openpty failed";
  termios modes{};
  tcgetattr(slave, &modes);
  modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  tcsetattr(slave, TCSANOW, &modes);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(master);
    if (login_tty(slave) != 0) _exit(120);
    show();
    _exit(0);
  }
  close(slave);
  if (child < 0) return "fork failed";
  std::string shown;
  for (;;) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 10'000) <= 0) break;
    char buffer[256];
    const ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;  // the child has closed the terminal
    shown.append(buffer, static_cast<std::size_t>(got));
  }
  waitpid(child, nullptr, 0);
  close(master);
  return shown;
}

TEST(Console, ATerminalIsClearedAndTheCursorSentHome) {
  const std::string shown = ShownOnTerminal(ShowAFewLines);
  EXPECT_EQ("\x1b[2J\x1b[Hin00\r\n\r\novcredA\r\n", shown) << Visible(shown);
}
#endif

}  // namespace
