// The one test of the real program on a real terminal: loomwright-ng view runs in a tmux
// pane, is sent keys and signals, and must draw the guide and leave the terminal as it
// found it (stty's settings, the screen it had) on every way out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/guide_bytes.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto kPatience = 10s;

// UTF-8 characters: the bytes that begin one.
std::size_t Characters(const std::string& utf8) {
  std::size_t count = 0;
  for (const char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

bool HaveTmux() { return std::system("tmux -V >/dev/null 2>&1") == 0; }

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char byte : text) quoted += byte == '\'' ? std::string("'\\''") : std::string(1, byte);
  return quoted + "'";
}

// A tmux server of the test's own, with one 80 x 24 pane that runs `view` from a script:
// stty's settings before and after, the exit status, and the viewer's process id are
// left in files; the last two written are renamed into place, so a file that exists is
// whole. The faults' default action dumps no core. job.sh runs the viewer as a job, as an
// interactive shell does: after Ctrl-Z it leaves the exit status and stty's settings of
// the stopped job, and brings it back with fg once the file "go" exists.
class Pane {
 public:
  explicit Pane(const std::string& guide_bytes) {
    test_support::WriteFile(dir_.path() / "G.NG", guide_bytes);
    test_support::WriteFile(dir_.path() / "N.NG", "not a guide at all");
    const std::string view =
        "sh -c 'echo $$ > pid; exec \"$0\" view \"$1\"' " + Quoted(LOOMWRIGHT_NG_BINARY) + " \"$1\"\n";
    const std::string after =
        "echo $? > status.new && mv status.new status\n"
        "stty -g > after.new && mv after.new after\n"
        "exec sleep 600\n";
    test_support::WriteFile(dir_.path() / "run.sh",
                            "trap : INT\n"  // Ctrl-C is the viewer's: the script goes on
                            "ulimit -c 0\n"
                            "stty -g > before\n" +
                                view + after);
    test_support::WriteFile(dir_.path() / "job.sh",
                            "set -m\n"
                            "stty -g > before\n" +
                                view +
                                "echo $? > stopped_status\n"
                                "stty -g > stopped.new && mv stopped.new stopped\n"
                                "while [ ! -e go ]; do sleep 0.02; done\n"
                                "fg > /dev/null\n" +
                                after);
  }
  ~Pane() { Tmux("kill-server"); }
  Pane(const Pane&) = delete;
  Pane& operator=(const Pane&) = delete;

  // SIGHUP at its default in the pane, whatever the test was started with (nohup).
  void Start(const std::string& guide, const char* script = "run.sh") {
    Tmux("-f /dev/null new-session -d -x 80 -y 24 -c " + Quoted(dir_.path().string()) +
         " \"env --default-signal=HUP TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 sh " + script + " " +
         guide + "\"");
  }

  // The pane's terminal settings as the viewer has set them.
  termios Modes() const {
    const fs::path capture = dir_.path() / "tty";
    Tmux("display-message -p '#{pane_tty}' > " + Quoted(capture.string()));
    std::string tty = test_support::ReadFile(capture);
    tty.erase(tty.find_last_not_of('\n') + 1);
    termios modes{};
    const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || tcgetattr(fd, &modes) != 0) ADD_FAILURE() << "cannot read the settings of " << tty;
    if (fd >= 0) close(fd);
    return modes;
  }
  void Touch(const char* name) const { test_support::WriteFile(dir_.path() / name, ""); }

  std::string Screen() const {
    const fs::path capture = dir_.path() / "screen";
    Tmux("capture-pane -p > " + Quoted(capture.string()));
    return test_support::ReadFile(capture);
  }

  void Keys(const std::string& keys) const { Tmux("send-keys " + keys); }
  void Resize(int columns, int rows) const {
    Tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }

  bool WaitFor(const std::function<bool()>& done) const {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }
  bool WaitForScreen(const std::string& text) const {
    return WaitFor([&] { return Screen().find(text) != std::string::npos; });
  }
  bool Has(const char* name) const { return fs::exists(dir_.path() / name); }
  std::string File(const char* name) const { return test_support::ReadFile(dir_.path() / name); }
  pid_t Viewer() const { return static_cast<pid_t>(std::stol(File("pid"))); }

 private:
  void Tmux(const std::string& command) const {
    const std::string line =
        "LANG=C.UTF-8 tmux -u -S " + Quoted((dir_.path() / "tmux").string()) + " " + command + " 2>/dev/null";
    if (std::system(line.c_str()) != 0) ADD_FAILURE() << "failed: " << line;
  }

  test_support::TempDir dir_;
};

std::string Guide() {
  guide_bytes::Tiny tiny;
  tiny.title = "Pty Guide";
  tiny.first_lines = {"alpha \xc4\xc4 \x1b[2J\x1b]0;owned\x07", "second"};
  return guide_bytes::TinyGuide(tiny);
}

TEST(ViewOnATerminal, DrawsFollowsKeysAndRestoresTheTerminalOnEveryWayOut) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  struct Way {
    const char* name;
    std::function<void(const Pane&)> end;
    std::string status;  // as the shell reports it: 128 + the signal after one
  };
  const std::vector<Way> ways = {
      {"q", [](const Pane& pane) { pane.Keys("q"); }, "0"},
      {"F10", [](const Pane& pane) { pane.Keys("F10"); }, "0"},
      {"Ctrl-C", [](const Pane& pane) { pane.Keys("C-c"); }, "130"},
      {"SIGTERM", [](const Pane& pane) { kill(pane.Viewer(), SIGTERM); }, "143"},
      {"SIGHUP", [](const Pane& pane) { kill(pane.Viewer(), SIGHUP); }, "129"},
      {"SIGQUIT", [](const Pane& pane) { kill(pane.Viewer(), SIGQUIT); }, "131"},
      {"SIGUSR1", [](const Pane& pane) { kill(pane.Viewer(), SIGUSR1); }, "138"},
      {"SIGUSR2", [](const Pane& pane) { kill(pane.Viewer(), SIGUSR2); }, "140"},
      {"SIGALRM", [](const Pane& pane) { kill(pane.Viewer(), SIGALRM); }, "142"},
      {"SIGVTALRM", [](const Pane& pane) { kill(pane.Viewer(), SIGVTALRM); }, "154"},
      {"a realtime signal", [](const Pane& pane) { kill(pane.Viewer(), SIGRTMIN + 1); },
       std::to_string(128 + SIGRTMIN + 1)},
      // The faults end it by their default action, once the terminal is back.
      {"SIGSEGV", [](const Pane& pane) { kill(pane.Viewer(), SIGSEGV); }, "139"},
      {"SIGABRT", [](const Pane& pane) { kill(pane.Viewer(), SIGABRT); }, "134"},
      {"SIGBUS", [](const Pane& pane) { kill(pane.Viewer(), SIGBUS); }, "135"},
      {"SIGFPE", [](const Pane& pane) { kill(pane.Viewer(), SIGFPE); }, "136"},
      // The program ignores SIGPIPE, as every verb does: the viewer goes on.
      {"SIGPIPE, then q",
       [](const Pane& pane) {
         kill(pane.Viewer(), SIGPIPE);
         pane.Keys("q");
       },
       "0"},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    Pane pane(Guide());
    pane.Start("G.NG");
    ASSERT_TRUE(pane.WaitForScreen("Pty Guide")) << pane.Screen();
    const std::string first = pane.Screen();
    EXPECT_NE(first.find(" One\n"), std::string::npos) << first;
    EXPECT_NE(first.find("Item 1 of 3"), std::string::npos) << first;

    // Enter opens the entry; its bytes show as glyphs, the ESC as an arrow, and the
    // terminal's title and screen are left alone.
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitForScreen("P > One")) << pane.Screen();
    const std::string entry = pane.Screen();
    EXPECT_NE(entry.find(" alpha \u2500\u2500 \u2190[2J\u2190]0;owned\u2022"), std::string::npos) << entry;
    EXPECT_NE(entry.find(" See also: Two"), std::string::npos) << entry;

    // A wider window is drawn anew at its width.
    pane.Resize(100, 30);
    ASSERT_TRUE(pane.WaitFor([&] {
      const std::string screen = pane.Screen();
      const std::size_t position = screen.find("Lines 1-2 of 2");
      if (position == std::string::npos) return false;
      // The position ends a blank before the right edge; capture drops trailing blanks.
      const std::size_t start = screen.rfind('\n', position) + 1;
      return Characters(screen.substr(start, screen.find('\n', position) - start)) == 99;
    })) << pane.Screen();

    way.end(pane);
    ASSERT_TRUE(pane.WaitFor([&] { return pane.Has("after"); })) << pane.Screen();
    EXPECT_EQ(pane.File("status"), way.status + "\n");
    EXPECT_EQ(pane.File("after"), pane.File("before"));
    // The alternate screen is gone: what shows is the shell's own, empty screen.
    EXPECT_EQ(pane.Screen().find("Pty Guide"), std::string::npos) << pane.Screen();
  }
}

// Ctrl-Z gives the shell its terminal back; fg gives the viewer raw mode and the screen
// again, and quitting then leaves the terminal as it was.
TEST(ViewOnATerminal, CtrlZGivesTheTerminalBackAndFgTakesItAgain) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Pane pane(Guide());
  pane.Start("G.NG", "job.sh");
  ASSERT_TRUE(pane.WaitForScreen("Pty Guide")) << pane.Screen();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForScreen("P > One")) << pane.Screen();

  pane.Keys("C-z");
  ASSERT_TRUE(pane.WaitFor([&] { return pane.Has("stopped"); })) << pane.Screen();
  EXPECT_EQ(pane.File("stopped_status"), "148\n");  // 128 + SIGTSTP: stopped, not ended
  EXPECT_EQ(pane.File("stopped"), pane.File("before"));
  EXPECT_EQ(pane.Screen().find("Pty Guide"), std::string::npos) << pane.Screen();

  pane.Touch("go");
  ASSERT_TRUE(pane.WaitForScreen("P > One")) << pane.Screen();
  const termios raw = pane.Modes();
  EXPECT_EQ(raw.c_lflag & ICANON, 0u);
  EXPECT_EQ(raw.c_lflag & ECHO, 0u);
  // And it reads keys as before.
  pane.Keys("Escape");
  ASSERT_TRUE(pane.WaitForScreen("Item 1 of 3")) << pane.Screen();

  pane.Keys("q");
  ASSERT_TRUE(pane.WaitFor([&] { return pane.Has("after"); })) << pane.Screen();
  EXPECT_EQ(pane.File("status"), "0\n");
  EXPECT_EQ(pane.File("after"), pane.File("before"));
  EXPECT_NE(pane.Modes().c_lflag & ECHO, 0u);
  EXPECT_EQ(pane.Screen().find("Pty Guide"), std::string::npos) << pane.Screen();
}

// What only the loop on a real terminal does: a lone Esc acts once nothing follows it, a
// pause ends a jump typed into a list, and Ctrl-L paints the whole screen again.
TEST(ViewOnATerminal, ALoneEscAPauseAndCtrlLActAsTheyShould) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  Pane pane(Guide());
  pane.Start("G.NG");
  ASSERT_TRUE(pane.WaitForScreen("Item 1 of 3")) << pane.Screen();
  pane.Keys("Enter");
  ASSERT_TRUE(pane.WaitForScreen("P > One")) << pane.Screen();
  pane.Keys("Escape");
  EXPECT_TRUE(pane.WaitForScreen("Item 1 of 3")) << pane.Screen();

  // The pane's screen is wiped from outside; Ctrl-L brings the viewer's back.
  pane.Keys("-R");
  ASSERT_TRUE(pane.WaitFor([&] { return pane.Screen().find("Pty Guide") == std::string::npos; }));
  pane.Keys("C-l");
  EXPECT_TRUE(pane.WaitForScreen("Pty Guide")) << pane.Screen();

  // After a pause q is a command again, not a letter of the jump.
  pane.Keys("O");
  ASSERT_TRUE(pane.WaitForScreen("Jump to: O")) << pane.Screen();
  std::this_thread::sleep_for(2s);
  pane.Keys("q");
  ASSERT_TRUE(pane.WaitFor([&] { return pane.Has("after"); })) << pane.Screen();
  EXPECT_EQ(pane.File("status"), "0\n");
}

TEST(ViewOnATerminal, AFileThatIsNoGuideGetsOneLine) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  struct Case {
    const char* guide;
    const char* line;
  };
  const Case cases[] = {
      {"N.NG", "N.NG: not a Norton Guides file: it begins with neither \"NG\" nor \"EH\""},
      {"/dev/null", "/dev/null: not a regular file: a character device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guide);
    Pane pane(Guide());
    pane.Start(c.guide);
    ASSERT_TRUE(pane.WaitFor([&] { return pane.Has("after"); })) << pane.Screen();
    EXPECT_EQ(pane.File("status"), "1\n");
    EXPECT_EQ(pane.File("after"), pane.File("before"));
    EXPECT_EQ(pane.Screen().substr(0, pane.Screen().find('\n')), c.line);
  }
}

}  // namespace
