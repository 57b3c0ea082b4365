// view/key_table.cc - the table itself, and the texts made from it.
#include "view/key_table.h"

#include <string_view>

#include "textfile/ascii.h"

namespace view {

namespace {

// One table of key bindings drives both what a key does and every text that describes the keys, so
// a changed binding changes both together. ActionOf and IsListCommand scan the table for a key
// that acts at a given place. The help list, the view --help text, the Markdown table and the roff
// text instead walk the help lines from index 1, and KeysOf gathers the names of the keys bound to
// each. Nothing here changes after it is built, so the functions may be called in any order.
struct HelpLine {
  std::string_view label;  // what stands in the key column when no key does
  // Written with a small first letter, no final period and single blanks: KeysRoff raises the
  // first letter and adds the period, and AppendWrapped breaks at each blank.
  std::string_view words;
};

// The F1 list's lines, in order; a binding names its line by its index here (0: shown by
// another line's words, not on a line of its own).
constexpr HelpLine kHelpLines[] = {
    {"", ""},
    {"",
     "open the menu bar (Left and Right from a list); in it Left, Right, Up, Down and Enter "
     "choose, Esc closes it"},
    {"", "move the cursor in a list, scroll an entry by a line"},
    {"", "move or scroll by a screen"},
    {"", "go to the first or the last line"},
    {"", "in an entry, scroll sideways by half a screen"},
    {"", "open the prompt, item, see-also or link highlighted"},
    {"", "go up to the list that led here, on its line"},
    {"", "open the next or previous entry of the list"},
    {"typing in a list", "go to the first item that starts with the text typed"},
    {"", "go to the next or previous link, in reading order"},
    {"", "go back and forward through the last 100 places"},
    {"", "list every entry the last link or g matches"},
    {"", "search the guide from here on; capitals match case"},
    {"", "go to the next or previous match"},
    {"", "list every entry that holds the text searched for"},
    {"", "go to a reference: INT 21/AH=3Dh, 21/3D, #01402"},
    {"", "at the / or g prompt: the texts typed there before"},
    {"", "show the credits"},
    {"", "list the keys"},
    {"", "paint the screen anew"},
    {"", "quit"},
};

// The values are indexes into kHelpLines, so both lists must keep the same order and length; a
// line put into one alone shifts the words of all that follow it. kTypingLine (9) has no binding,
// which is why its entry carries a label.
enum Line : std::uint8_t {
  kUnlisted,
  kMenuLine,
  kLineLine,
  kScreenLine,
  kEndsLine,
  kSidewaysLine,
  kOpenLine,
  kUpLine,
  kEntryLine,
  kTypingLine,
  kLinkLine,
  kHistoryLine,
  kOthersLine,
  kSearchLine,
  kMatchLine,
  kMatchListLine,
  kGoToLine,
  kPromptLine,
  kCreditsLine,
  kHelpLine,
  kRedrawLine,
  kQuitLine,
};

// A binding joins a key and a place to an action, and separately to the help line that names the
// key. The same key may stand in several bindings: Up moves by a line on a page but recalls an
// earlier text at the prompt, and is listed under both lines.
struct KeyBinding {
  Key key;
  Where where;
  Action action;
  Line line;
};

// The cast through unsigned char keeps bytes above 127 from turning negative where char is signed.
constexpr Key Char(char character) { return {KeyCode::kCharacter, static_cast<unsigned char>(character)}; }
// Holds the plain small letter, not the control byte: Ctrl-P is kControl with 'p'. A key looked up
// in the table must come in the same form to match, and KeyName raises the letter for display.
constexpr Key Ctrl(char letter) { return {KeyCode::kControl, static_cast<unsigned char>(letter)}; }
constexpr Key Code(KeyCode code) { return {code, 0}; }

using A = Action;
using W = Where;
using K = KeyCode;

// The original reader's keys first, then a pager's; the first binding of a key where it
// acts wins.
constexpr KeyBinding kBindings[] = {
    {Code(K::kLeft), W::kList, A::kMenuBar, kMenuLine},
    {Code(K::kRight), W::kList, A::kMenuBar, kMenuLine},
    {Char('m'), W::kPage, A::kMenuBar, kMenuLine},
    {Code(K::kUp), W::kPage, A::kLineUp, kLineLine},
    {Code(K::kDown), W::kPage, A::kLineDown, kLineLine},
    {Char('k'), W::kPage, A::kLineUp, kLineLine},
    {Char('j'), W::kPage, A::kLineDown, kLineLine},
    {Ctrl('p'), W::kPage, A::kLineUp, kLineLine},
    {Ctrl('n'), W::kPage, A::kLineDown, kLineLine},
    {Ctrl('y'), W::kPage, A::kLineUp, kLineLine},
    {Ctrl('e'), W::kPage, A::kLineDown, kLineLine},
    {Code(K::kPageUp), W::kPage, A::kPageUp, kScreenLine},
    {Code(K::kPageDown), W::kPage, A::kPageDown, kScreenLine},
    {Ctrl('b'), W::kPage, A::kPageUp, kScreenLine},
    {Char(' '), W::kPage, A::kPageDown, kScreenLine},
    {Ctrl('f'), W::kPage, A::kPageDown, kScreenLine},
    {Ctrl('v'), W::kPage, A::kPageDown, kScreenLine},
    {Code(K::kHome), W::kPage, A::kFirstLine, kEndsLine},
    {Code(K::kEnd), W::kPage, A::kLastLine, kEndsLine},
    {Char('<'), W::kPage, A::kFirstLine, kEndsLine},
    {Char('>'), W::kPage, A::kLastLine, kEndsLine},
    {Code(K::kLeft), W::kEntry, A::kScrollLeft, kSidewaysLine},
    {Code(K::kRight), W::kEntry, A::kScrollRight, kSidewaysLine},
    {Code(K::kEnter), W::kPage, A::kOpen, kOpenLine},
    {Code(K::kEscape), W::kPage, A::kGoUp, kUpLine},
    {Code(K::kBackspace), W::kPage, A::kGoUp, kUpLine},
    {Char('+'), W::kPage, A::kNextEntry, kEntryLine},
    {Char('-'), W::kPage, A::kPreviousEntry, kEntryLine},
    {Code(K::kKeypadPlus), W::kPage, A::kNextEntry, kEntryLine},
    {Code(K::kKeypadMinus), W::kPage, A::kPreviousEntry, kEntryLine},
    {Code(K::kTab), W::kPage, A::kNextLink, kLinkLine},
    {Code(K::kShiftTab), W::kPage, A::kPreviousLink, kLinkLine},
    {Code(K::kAltLeft), W::kPage, A::kBack, kHistoryLine},
    {Code(K::kAltRight), W::kPage, A::kForward, kHistoryLine},
    {Char('b'), W::kPage, A::kBack, kHistoryLine},
    {Char('f'), W::kPage, A::kForward, kHistoryLine},
    {Char('o'), W::kPage, A::kOthers, kOthersLine},
    {Char('/'), W::kPage, A::kSearch, kSearchLine},
    {Char('n'), W::kPage, A::kNextMatch, kMatchLine},
    {Char('N'), W::kPage, A::kPreviousMatch, kMatchLine},
    {Char('&'), W::kPage, A::kListMatches, kMatchListLine},
    {Char('g'), W::kPage, A::kGoTo, kGoToLine},
    {Code(K::kUp), W::kPrompt, A::kEarlier, kPromptLine},
    {Code(K::kDown), W::kPrompt, A::kLater, kPromptLine},
    {Char('c'), W::kPage, A::kCredits, kCreditsLine},
    {Code(K::kF1), W::kPage, A::kHelp, kHelpLine},
    {Char('?'), W::kPage, A::kHelp, kHelpLine},
    {Ctrl('l'), W::kPage, A::kRedraw, kRedrawLine},
    {Char('q'), W::kPage, A::kQuit, kQuitLine},
    {Code(K::kF10), W::kPage, A::kQuit, kQuitLine},
    {Ctrl('c'), W::kPage, A::kQuit, kQuitLine},  // when the terminal sends it as a key

    // The drop-down of the menu bar, which line 1 describes.
    {Code(K::kLeft), W::kMenu, A::kMenuLeft, kUnlisted},
    {Code(K::kRight), W::kMenu, A::kMenuRight, kUnlisted},
    {Code(K::kUp), W::kMenu, A::kLineUp, kUnlisted},
    {Code(K::kDown), W::kMenu, A::kLineDown, kUnlisted},
    {Code(K::kHome), W::kMenu, A::kFirstLine, kUnlisted},
    {Code(K::kPageUp), W::kMenu, A::kFirstLine, kUnlisted},
    {Code(K::kEnd), W::kMenu, A::kLastLine, kUnlisted},
    {Code(K::kPageDown), W::kMenu, A::kLastLine, kUnlisted},
    {Code(K::kEnter), W::kMenu, A::kOpen, kUnlisted},
    {Code(K::kEscape), W::kMenu, A::kClose, kUnlisted},
    {Code(K::kBackspace), W::kMenu, A::kClose, kUnlisted},
    {Code(K::kF1), W::kMenu, A::kHelp, kUnlisted},
    {Char('q'), W::kMenu, A::kQuit, kUnlisted},
    {Code(K::kF10), W::kMenu, A::kQuit, kUnlisted},

    // The prompt: characters type.
    {Code(K::kEnter), W::kPrompt, A::kRun, kUnlisted},
    {Code(K::kEscape), W::kPrompt, A::kClose, kUnlisted},
    {Ctrl('c'), W::kPrompt, A::kClose, kUnlisted},
    {Code(K::kBackspace), W::kPrompt, A::kErase, kUnlisted},
    {Ctrl('u'), W::kPrompt, A::kClear, kUnlisted},

    // The list of keys: any other key closes it.
    {Code(K::kUp), W::kHelp, A::kLineUp, kUnlisted},
    {Code(K::kDown), W::kHelp, A::kLineDown, kUnlisted},
    {Code(K::kPageUp), W::kHelp, A::kPageUp, kUnlisted},
    {Code(K::kPageDown), W::kHelp, A::kPageDown, kUnlisted},
    {Code(K::kHome), W::kHelp, A::kFirstLine, kUnlisted},
    {Code(K::kEnd), W::kHelp, A::kLastLine, kUnlisted},
    {Code(K::kF10), W::kHelp, A::kQuit, kUnlisted},
};

// A kPage binding acts in both a list and an entry, but not in the menu, the prompt or the help
// list, so those places repeat the arrows and other keys they need. That also leaves q unbound at
// the prompt, where it can be typed.
bool ActsIn(Where bound, Where where) {
  return bound == where || (bound == W::kPage && (where == W::kList || where == W::kEntry));
}

// A key code bound on a listed help line needs a case here; the default gives an empty name, which
// KeysOf would collect like any other.
std::string KeyName(const Key& key) {
  switch (key.code) {
    case K::kCharacter:
      // A blank would be invisible in the key column, so it is spelled out.
      return key.character == ' ' ? "Space" : std::string(1, static_cast<char>(key.character));
    case K::kControl: return std::string("Ctrl-") + textfile::AsciiUpper(static_cast<char>(key.character));
    case K::kEnter: return "Enter";
    case K::kTab: return "Tab";
    case K::kShiftTab: return "Shift-Tab";
    case K::kBackspace: return "Backspace";
    case K::kEscape: return "Esc";
    case K::kUp: return "Up";
    case K::kDown: return "Down";
    case K::kLeft: return "Left";
    case K::kRight: return "Right";
    case K::kAltLeft: return "Alt-Left";
    case K::kAltRight: return "Alt-Right";
    case K::kPageUp: return "PgUp";
    case K::kPageDown: return "PgDn";
    case K::kHome: return "Home";
    case K::kEnd: return "End";
    case K::kF1: return "F1";
    case K::kF10: return "F10";
    case K::kKeypadPlus: return "keypad +";
    case K::kKeypadMinus: return "keypad -";
    default: return "";
  }
}

// The keys of one help line, in the table's order, each once.
std::vector<std::string> KeysOf(Line line) {
  std::vector<std::string> names;
  for (const KeyBinding& binding : kBindings) {
    if (binding.line != line) continue;
    std::string name = KeyName(binding.key);
    bool seen = false;
    // Compares the shown names rather than the keys, so one key bound to the same line for two
    // places is listed once.
    for (const std::string& named : names) seen |= named == name;
    if (!seen) names.push_back(std::move(name));
  }
  return names;
}

// The separator goes in only once there is text before it, so an empty list gives an empty string
// and a single name stands alone.
std::string Joined(const std::vector<std::string>& names, std::string_view between) {
  std::string text;
  for (const std::string& name : names) {
    if (!text.empty()) text += between;
    text += name;
  }
  return text;
}

std::string KeyColumn(std::size_t line) {
  const std::vector<std::string> keys = KeysOf(static_cast<Line>(line));
  return keys.empty() ? std::string(kHelpLines[line].label) : Joined(keys, ", ");
}

// The F1 list's columns: the keys, then the words, wrapped within the screen's 80.
constexpr std::size_t kKeyColumn = 2, kWordsColumn = 26, kHelpWidth = 79;

// Adds one help entry to `lines`: the key column padded to 26 characters, then the words, with
// continuation lines indented to the same column. Widths are counted in bytes, which equals screen
// columns for the ASCII texts used here.
void AppendWrapped(std::vector<std::string>& lines, std::string first, std::string_view words) {
  // The extra 1 keeps a blank before the words, so up to 25 characters share the line. The keys of
  // kLineLine, "Up, Down, k, j, Ctrl-P, Ctrl-N, Ctrl-Y, Ctrl-E", take 48 with their indent and get
  // a line of their own; the words then start below, after 26 blanks.
  if (first.size() + 1 > kWordsColumn) {
    lines.push_back(std::move(first));
    first.clear();
  }
  first.resize(kWordsColumn, ' ');
  std::string line = std::move(first);
  for (std::size_t at = 0; at < words.size();) {
    std::size_t end = words.find(' ', at);
    if (end == std::string_view::npos) end = words.size();
    const std::string_view word = words.substr(at, end - at);
    // A line longer than the key column already holds a word, so this never pushes an empty line;
    // a word too long for the width stays whole and runs over. With 70 characters on the line, a
    // word of 8 still fits (70 + 1 + 8 = 79) and one of 9 wraps.
    if (line.size() > kWordsColumn && line.size() + 1 + word.size() > kHelpWidth) {
      lines.push_back(std::move(line));
      // The moved-from string has unspecified content, so assign sets it afresh to the indent.
      line.assign(kWordsColumn, ' ');
    } else if (line.size() > kWordsColumn) {
      line += ' ';
    }
    line += word;
    // Steps over the blank; after the last word this is one past the size, which ends the loop.
    at = end + 1;
  }
  // The last line is still pending when the loop ends; without this push the end of every entry
  // would be lost.
  lines.push_back(std::move(line));
}

// Puts a backslash before each hyphen and backslash, so that "Ctrl-P" becomes "Ctrl\-P" and roff
// takes the hyphen as a literal minus.
std::string RoffEscaped(std::string_view text) {
  std::string escaped;
  for (const char byte : text) {
    if (byte == '-' || byte == '\\') escaped += '\\';
    escaped += byte;
  }
  // A line that begins with a period or quote would be a request.
  if (!escaped.empty() && (escaped[0] == '.' || escaped[0] == '\'')) escaped.insert(0, "\\&");
  return escaped;
}

}  // namespace

// The first binding that matches both key and place wins, so order matters where two could apply.
// Left in an entry passes over the kList binding, which does not act there, and reaches
// kScrollLeft. An empty result means the key has no binding at that place, as for a letter at the
// prompt.
std::optional<Action> ActionOf(Where where, const Key& key) {
  for (const KeyBinding& binding : kBindings)
    if (binding.key == key && ActsIn(binding.where, where)) return binding.action;
  return std::nullopt;
}

// Tells the characters that are commands in a list from those that are not: 'j' is bound through
// kPage and gives true, 'z' has no binding and gives false. A new character binding for kPage or
// kList therefore changes the answer here too.
bool IsListCommand(unsigned char character) {
  for (const KeyBinding& binding : kBindings)
    if (binding.key == Char(static_cast<char>(character)) && ActsIn(binding.where, W::kList)) return true;
  return false;
}

std::vector<std::string> KeyHelpLines() {
  std::vector<std::string> lines;
  // Starts at 1 because entry 0 is the blank that kUnlisted points to.
  for (std::size_t line = 1; line < std::size(kHelpLines); ++line)
    AppendWrapped(lines, std::string(kKeyColumn, ' ') + KeyColumn(line), kHelpLines[line].words);
  return lines;
}

const std::string& ViewHelpText() {
  // Built on the first call and kept for the rest of the program, so the returned reference stays
  // valid; the language makes this initialization happen once even with several threads.
  static const std::string kText = [] {
    std::string text =
        "Opens any Norton Guides or Expert Help guide; WHERE, a reference as g takes it\n"
        "(INT 21/AH=3Dh, 21/3D, #01402) or +/TEXT, opens it at that entry or at TEXT's\n"
        "first match; one that finds nothing is said, with exit status 1. On a terminal\n"
        "that cannot take the whole screen it says so and exits with status 2. The keys:\n"
        "\n";
    for (const std::string& line : KeyHelpLines()) text += line + "\n";
    return text;
  }();
  return kText;
}

// Quotes each key as code by itself, so it goes through KeysOf rather than the joined text of
// KeyColumn. A label is not a key and stays unquoted.
std::string KeysMarkdown() {
  std::string text = "| key | does |\n|---|---|\n";
  for (std::size_t line = 1; line < std::size(kHelpLines); ++line) {
    const std::vector<std::string> keys = KeysOf(static_cast<Line>(line));
    std::string column;
    for (const std::string& key : keys) {
      if (!column.empty()) column += ", ";
      column += '`' + key + '`';
    }
    if (column.empty()) column = std::string(kHelpLines[line].label);
    text += "| " + column + " | " + std::string(kHelpLines[line].words) + " |\n";
  }
  return text;
}

// Each entry is a .TP paragraph: the line after the request is the tag, here the keys in bold or
// the plain label, and the words follow as the indented body.
std::string KeysRoff() {
  std::string text;
  for (std::size_t line = 1; line < std::size(kHelpLines); ++line) {
    const std::vector<std::string> keys = KeysOf(static_cast<Line>(line));
    text += ".TP\n";
    text += keys.empty() ? std::string(kHelpLines[line].label) + "\n"
                         : ".B \"" + RoffEscaped(Joined(keys, ", ")) + "\"\n";
    std::string words(kHelpLines[line].words);
    // Makes a sentence of the words together with the period added below: "quit" becomes "Quit."
    // Entry 0, whose words are empty, is not reached.
    words[0] = textfile::AsciiUpper(words[0]);
    text += RoffEscaped(words) + ".\n";
  }
  return text;
}

}  // namespace view
