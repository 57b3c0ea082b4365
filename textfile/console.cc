// textfile/console.cc - the screen: console lines and clearing.
#include "textfile/console.h"

#include <string>

#include "textfile/platform.h"

namespace textfile {

namespace {
constexpr std::string_view kAnsiClearAndHome = "\x1b[2J\x1b[H";
}  // namespace

void WriteConsoleText(std::string_view bytes) {
  platform::WriteStandardOutput(bytes.data(), bytes.size());
}

void WriteConsoleLine(std::string_view bytes) {
  std::string line(bytes);
  line += "\r\n";
  WriteConsoleText(line);
}

void ClearScreen() {
  // Redirected output gets nothing: a file or pipe has no screen to clear.
  if (platform::StandardOutputIsTerminal()) WriteConsoleText(kAnsiClearAndHome);
}

}  // namespace textfile
