// textfile/console.h - the screen: console lines and clearing.
#pragma once

#include <string_view>

namespace textfile {

/// Writes the bytes and CR LF to standard output.
void WriteConsoleLine(std::string_view bytes);

/// Writes bytes to standard output as they are.
void WriteConsoleText(std::string_view bytes);

/// Clears a terminal and sends the cursor home; nothing when output is redirected or
/// the terminal cannot take it (TERM=dumb or no TERM).
void ClearScreen();

}  // namespace textfile
