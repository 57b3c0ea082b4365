// tests/console_test.cc - console lines and clearing the screen, on a terminal and redirected.
#include "textfile/console.h"

#ifndef _WIN32
#include <stdlib.h>  // setenv
#endif

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#ifndef _WIN32  // pseudo-terminals are POSIX's; Windows has its own tests of the console
#include "tests/support/terminal_child.h"
#endif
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
// Everything a child shows on a pseudo-terminal whose output is not post-processed,
// with TERM set to `type`, or unset when it is null.
std::string ShownOnTerminal(const char* type, void (*show)()) {
  test_support::TerminalChild child(true, [type, show] {
    if (type == nullptr ? unsetenv("TERM") != 0 : setenv("TERM", type, 1) != 0) return 1;
    show();
    return 0;
  });
  if (child.pid < 0) return "no terminal child";
  std::string shown;
  test_support::ReadTerminal(child, shown, std::chrono::seconds(10));
  test_support::ExitStatusWithin(child, std::chrono::seconds(10));
  return shown;
}

TEST(Console, ATerminalIsClearedUnlessItsTypeSaysItCannotBe) {
  const std::string lines = "in00\r\n\r\novcredA\r\n";
  const std::string cleared = "\x1b[2J\x1b[H" + lines;
  struct Case {
    const char* type;  // null: no TERM at all
    std::string shown;
  };
  const Case cases[] = {
      {"xterm", cleared}, {"linux", cleared}, {"dumb", lines}, {"", lines}, {nullptr, lines},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type == nullptr ? "no TERM" : c.type);
    const std::string shown = ShownOnTerminal(c.type, ShowAFewLines);
    EXPECT_EQ(Visible(c.shown), Visible(shown));
  }
}
#endif

}  // namespace
