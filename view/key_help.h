// view/key_help.h - the viewer's keys in words, for its help screen and `view --help`.
#pragma once

#include <string_view>

namespace view {

// `view --help` after its synopsis: a word on the verb, then the keys, the original
// reader's first and then the pager's, one line each.
inline constexpr std::string_view kViewHelp =
    "Opens any Norton Guides or Expert Help guide. On a terminal that cannot take the\n"
    "whole screen it says so and exits with status 2. The keys:\n"
    "\n"
    "  Left/Right          move along the menu bar; Enter opens a prompt\n"
    "  Up/Down, PgUp/PgDn  move the cursor, scroll (also j/k, Space, Ctrl-B)\n"
    "  Home/End            go to the first or the last line (also < and >)\n"
    "  Enter               open the highlighted prompt, item, see-also or reference\n"
    "  Esc, Backspace      go up to the list that led here\n"
    "  +/-                 next or previous entry of the list (also the keypad's)\n"
    "  typing in a list    jump to the first item that starts with the typed text\n"
    "  Tab/Shift-Tab       next or previous link of the entry, in reading order\n"
    "  Alt-Left/Alt-Right  back and forward through the history (also b/f)\n"
    "  /                   search the guide from here on; n/N next/previous match\n"
    "  g                   go to a reference: INT 21/AH=3Dh, 21/3D, #01402\n"
    "  c                   show the credits\n"
    "  F1, ?               list the keys\n"
    "  Ctrl-L              paint the screen anew\n"
    "  q, F10              quit\n";

/// The keys' lines of kViewHelp, which the help screen shows.
inline constexpr std::string_view kKeyHelp = kViewHelp.substr(kViewHelp.find("\n\n") + 2);

}  // namespace view
