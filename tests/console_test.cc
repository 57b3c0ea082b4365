// tests/console_test.cc - console lines and clearing the screen, on a terminal and redirected.
#include "textfile/console.h"

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/terminal_child.h"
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

// Everything a child shows on a pseudo-terminal whose output is not post-processed.
std::string ShownOnTerminal(void (*show)()) {
  test_support::TerminalChild child(true, [show] {
    show();
    return 0;
  });
  if (child.pid < 0) return "no terminal child";
  std::string shown;
  test_support::ReadTerminal(child, shown, std::chrono::seconds(10));
  test_support::ExitStatusWithin(child, std::chrono::seconds(10));
  return shown;
}

TEST(Console, ATerminalIsClearedAndTheCursorSentHome) {
  const std::string shown = ShownOnTerminal(ShowAFewLines);
  EXPECT_EQ("\x1b[2J\x1b[Hin00\r\n\r\novcredA\r\n", shown) << Visible(shown);
}

}  // namespace
