// textfile/terminal.h - the terminal as a full-screen program takes it: keys as they are
// typed, the window's size and its changes, and the terminal put back as it was on every
// way out (a normal end, an error, any signal that ends the program, Ctrl-C).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace textfile::terminal {

/// What the screen can do, as far as the environment tells before it is taken.
struct Capabilities {
  bool full_screen = false;  // standard input and output are a terminal with cursor addressing
  std::string refusal;       // why not, in words, when !full_screen
  bool utf8 = false;         // the terminal shows UTF-8 (else ASCII only)
  bool colour = false;       // 16 colours; false under NO_COLOR and on a monochrome terminal
};

Capabilities Inspect();

/// Takes the screen: keys unechoed and one at a time, the alternate screen, no cursor and
/// no automatic wrap; the terminal is restored by Leave() or, before the program dies of
/// it, in the handler of every signal whose default action ends it and that can be caught
/// (SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, ..., and the faults
/// SIGSEGV, SIGABRT, SIGBUS, SIGFPE, ..., each then ending it by its default action; one the
/// program was started ignoring stays ignored). Ctrl-Z gives the terminal back while the
/// program is stopped, and it is taken again on SIGCONT. On Windows the console is restored
/// on every console control event, a crash and abort(). False with `why` when the terminal
/// cannot be set.
bool Enter(std::string& why);

/// Puts back what Enter() changed; does nothing when nothing was entered.
void Leave();

struct WindowSize {
  int rows = 0;
  int columns = 0;
};

/// The window's size; 24 x 80 when the terminal does not say.
WindowSize Size();

enum class Input { kBytes, kTimeout, kResized, kClosed };

/// Waits up to `timeout_ms` (negative: without end) for typed bytes, which it puts in
/// `bytes` (`got` of them), or for a change of the window's size (or a return from being
/// stopped, after which the screen must be painted anew). kClosed: the terminal has gone.
Input Read(char* bytes, std::size_t size, std::size_t& got, int timeout_ms);

/// Writes `bytes` (UTF-8 and escape sequences) to the screen; false when it has gone.
bool Write(std::string_view bytes);

// Shared by the platforms' halves: what a terminal's name says.

/// TERM names a terminal that cannot address the cursor ("dumb", or nothing at all).
bool NamesDumbTerminal(std::string_view term);
/// TERM names a terminal without colours ("vt100", "xterm-mono", "linux-m", ...).
bool NamesMonochromeTerminal(std::string_view term);

/// Sent by Enter() and undone by Leave(): the alternate screen, no automatic wrap, the
/// keypad's own codes, the cursor hidden, and back.
inline constexpr std::string_view kEnterSequence = "\x1b[?1049h\x1b[?7l\x1b=\x1b[?25l";
inline constexpr std::string_view kLeaveSequence = "\x1b[0m\x1b[?25h\x1b>\x1b[?7h\x1b[?1049l";

}  // namespace textfile::terminal
