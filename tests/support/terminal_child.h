// tests/support/terminal_child.h - a child process on a pseudo-terminal, and what it shows.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace test_support {

// A child on a pseudo-terminal: standard input, output and error are its slave side.
// Output post-processing is turned off so that the bytes read are the bytes written;
// `echo` says whether the terminal shows what is typed, as it does by default.
struct TerminalChild {
  TerminalChild(bool echo, const std::function<int()>& body);
  ~TerminalChild();
  TerminalChild(const TerminalChild&) = delete;
  TerminalChild& operator=(const TerminalChild&) = delete;

  pid_t pid = -1;
  int master = -1;
  bool reaped = false;
  int status = -1;  // once reaped
};

/// Appends what the child shows within `wait`, stopping early once `output` ends
/// with `until`, or when the child has closed the terminal.
void ReadTerminal(const TerminalChild& child, std::string& output, std::chrono::milliseconds wait,
                  std::string_view until = {});

inline constexpr int kStillRunning = -2;

/// The child's exit status once it has exited within `wait` (-1 after a signal), else kStillRunning.
int ExitStatusWithin(TerminalChild& child, std::chrono::milliseconds wait);

}  // namespace test_support
