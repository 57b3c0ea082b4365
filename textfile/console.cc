// textfile/console.cc - the screen: console lines and clearing.
#include "textfile/console.h"

#include <string>

#include "textfile/platform.h"

namespace textfile {

void WriteConsoleText(std::string_view bytes) { platform::WriteStandardOutput(bytes.data(), bytes.size()); }

void WriteConsoleLine(std::string_view bytes) {
  std::string line(bytes);
  line += "\r\n";
  WriteConsoleText(line);
}

void ClearScreen() { platform::ClearTerminalScreen(); }

}  // namespace textfile
