// view/key_table.h - the viewer's keys: one table of (key, where it acts, action, help
// line) that drives the dispatch, the F1 list, `view --help`, the list's command
// characters, and the keys' tables in the README and the manual page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/keys.h"

namespace view {

enum class Action : std::uint8_t {
  kQuit,
  kHelp,
  kCredits,
  kRedraw,
  kMenuBar,
  kLineUp,
  kLineDown,
  kPageUp,
  kPageDown,
  kFirstLine,
  kLastLine,
  kScrollLeft,
  kScrollRight,
  kOpen,
  kGoUp,
  kNextEntry,
  kPreviousEntry,
  kNextLink,
  kPreviousLink,
  kBack,
  kForward,
  kOthers,
  kSearch,
  kNextMatch,
  kPreviousMatch,
  kListMatches,
  kGoTo,
  // In the menu bar.
  kMenuLeft,
  kMenuRight,
  kClose,
  // At the prompt of / and g.
  kRun,
  kErase,
  kClear,
  kEarlier,
  kLater,
};

/// Where a key acts: in a list or an entry (kPage: both), the menu bar's drop-down, the
/// prompt of / and g, the list of keys.
enum class Where : std::uint8_t { kList, kEntry, kPage, kMenu, kPrompt, kHelp };

/// The action of `key` where the viewer is (kList or kEntry for a page), if any.
std::optional<Action> ActionOf(Where where, const Key& key);

/// True for the characters that are commands in a list: they start no jump typed into it.
bool IsListCommand(unsigned char character);

/// The F1 list, one line each, within 80 columns.
std::vector<std::string> KeyHelpLines();
/// `view --help` after its synopsis: a word on the verb, then the keys.
const std::string& ViewHelpText();
/// The keys as the README's table (Markdown) and the manual page's (roff) show them.
std::string KeysMarkdown();
std::string KeysRoff();

}  // namespace view
