// textfile/terminal_win32.cc - the terminal through the Windows console.
//
// Output goes through virtual terminal processing (Windows 10 and later), as UTF-16 to
// WriteConsoleW; a console without it is refused. Key presses are read as console input
// records and spelled as the VT sequences a terminal would send, so one key decoder
// serves both systems; a change of the screen buffer's size is the resize event.
#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "textfile/code_page_437.h"
#include "textfile/terminal.h"

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
#define ENABLE_VIRTUAL_TERMINAL_PROCESSING 0x0004
#endif
#ifndef DISABLE_NEWLINE_AUTO_RETURN
#define DISABLE_NEWLINE_AUTO_RETURN 0x0008
#endif

namespace textfile::terminal {

namespace {

constexpr int kDefaultRows = 24;
constexpr int kDefaultColumns = 80;
constexpr DWORD kRecordsPerRead = 32;

// Enter() sets both handles; Write() fetches the output handle itself when it is still null.
HANDLE input_handle = nullptr;
HANDLE output_handle = nullptr;
DWORD saved_input_mode = 0;
DWORD saved_output_mode = 0;
// 1 while the console is taken. Leave() and the three handlers each swap in 0 and restore only if
// they got 1 back, so the console is put back once even when a control event arrives on its own
// thread during Leave().
volatile LONG entered = 0;
std::string typed;  // translated key presses that Read() has not handed out yet

// A failed lookup and a missing handle both come out as null, so callers need one test.
HANDLE Standard(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

// GetConsoleMode fails on a file or pipe, which is how redirected input or output is noticed.
bool IsConsole(HANDLE handle, DWORD& mode) { return handle != nullptr && GetConsoleMode(handle, &mode) != 0; }

bool WriteWide(const std::wstring& wide) {
  const wchar_t* text = wide.data();
  std::size_t left = wide.size();
  while (left > 0) {
    DWORD put = 0;
    // A long text goes out in pieces, each step advancing by what was really written: 40000 units
    // need at least three calls. A call that writes nothing counts as failure, or the loop would
    // never end.
    const DWORD piece = static_cast<DWORD>(left < 16384 ? left : 16384);
    if (!WriteConsoleW(output_handle, text, piece, &put, nullptr) || put == 0) return false;
    text += put;
    left -= put;
  }
  return true;
}

std::wstring WideOfUtf8(std::string_view bytes) {
  if (bytes.empty()) return {};
  // The first call only measures. The length is passed explicitly, so the size counts no
  // terminating null.
  const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0)
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), size);
  return wide;
}

void RestoreConsole() {
  // The sequence must go out before the modes are restored: the saved output mode may lack escape
  // processing, and the console would then show it as text.
  WriteWide(WideOfUtf8(kLeaveSequence));
  SetConsoleMode(input_handle, saved_input_mode);
  SetConsoleMode(output_handle, saved_output_mode);
}

BOOL WINAPI OnControl(DWORD) {
  if (InterlockedExchange(&entered, 0) != 0) RestoreConsole();
  return FALSE;  // and the default handler ends the program
}

// A crash and abort() end the program too: the console is put back first, then the
// program ends as it would have.
LPTOP_LEVEL_EXCEPTION_FILTER saved_crash_filter = nullptr;
void (*saved_abort_handler)(int) = SIG_DFL;

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  if (InterlockedExchange(&entered, 0) != 0) RestoreConsole();
  // A filter installed before Enter() still has its say on the crash.
  return saved_crash_filter != nullptr ? saved_crash_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void OnAbort(int signal_number) {
  if (InterlockedExchange(&entered, 0) != 0) RestoreConsole();
  // With the default action back in place, raise() ends the program instead of coming back to this
  // handler.
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// The bytes a VT terminal sends for the key, or none.
void Translate(const KEY_EVENT_RECORD& key, std::string& out) {
  const bool alt = (key.dwControlKeyState & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0;
  const bool control = (key.dwControlKeyState & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0;
  const bool shift = (key.dwControlKeyState & SHIFT_PRESSED) != 0;
  const char* sequence = nullptr;
  // Keys are matched by key code before their character is looked at, so keypad plus and minus
  // stay distinct from '+' and '-' on the main keys. Alt changes only Left and Right here, and
  // Shift only Tab.
  switch (key.wVirtualKeyCode) {
    case VK_UP: sequence = "\x1b[A"; break;
    case VK_DOWN: sequence = "\x1b[B"; break;
    case VK_RIGHT: sequence = alt ? "\x1b[1;3C" : "\x1b[C"; break;
    case VK_LEFT: sequence = alt ? "\x1b[1;3D" : "\x1b[D"; break;
    case VK_PRIOR: sequence = "\x1b[5~"; break;
    case VK_NEXT: sequence = "\x1b[6~"; break;
    case VK_HOME: sequence = "\x1b[H"; break;
    case VK_END: sequence = "\x1b[F"; break;
    case VK_INSERT: sequence = "\x1b[2~"; break;
    case VK_DELETE: sequence = "\x1b[3~"; break;
    case VK_F1: sequence = "\x1bOP"; break;
    case VK_F10: sequence = "\x1b[21~"; break;
    case VK_ADD: sequence = "\x1bOk"; break;
    case VK_SUBTRACT: sequence = "\x1bOm"; break;
    case VK_TAB: sequence = shift ? "\x1b[Z" : "\t"; break;
    default: break;
  }
  if (sequence != nullptr) {
    out += sequence;
    return;
  }
  const wchar_t character = key.uChar.UnicodeChar;
  // Zero means the key types no character, as with Shift alone. A surrogate is half a character
  // and cannot be encoded by itself.
  if (character == 0 || (character >= 0xD800 && character <= 0xDFFF)) return;
  // AltGr is Ctrl+Alt and types a character of its own.
  if (alt && !control) out += '\x1b';
  cp437::AppendUtf8(static_cast<char32_t>(character), out);
}

}  // namespace

Capabilities Inspect() {
  Capabilities capabilities;
  DWORD input_mode = 0, output_mode = 0;
  const HANDLE input = Standard(STD_INPUT_HANDLE), output = Standard(STD_OUTPUT_HANDLE);
  if (!IsConsole(input, input_mode) || !IsConsole(output, output_mode)) {
    capabilities.refusal = "standard input and output must be a console";
  } else if (!SetConsoleMode(output, output_mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    capabilities.refusal = "this console shows no escape sequences (Windows 10 or later has them)";
  } else {
    SetConsoleMode(output, output_mode);
    capabilities.full_screen = true;
  }
  capabilities.utf8 = true;  // WriteConsoleW shows every character
  const char* no_colour = std::getenv("NO_COLOR");
  capabilities.colour = no_colour == nullptr || *no_colour == '\0';
  return capabilities;
}

bool Enter(std::string& why) {
  // A second call must stop here, or the modes already changed would be saved as the ones to
  // restore.
  if (entered) return true;
  input_handle = Standard(STD_INPUT_HANDLE);
  output_handle = Standard(STD_OUTPUT_HANDLE);
  if (!IsConsole(input_handle, saved_input_mode) || !IsConsole(output_handle, saved_output_mode)) {
    why = "standard input and output must be a console";
    return false;
  }
  const DWORD output_mode = saved_output_mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING |
                            DISABLE_NEWLINE_AUTO_RETURN;
  // Built afresh, not added to the saved mode: line input and echo are thereby off. Processed
  // input keeps Ctrl-C a control event for OnControl, window input delivers size changes, and the
  // user's quick-edit choice is kept, which needs the extended flag.
  const DWORD input_mode = ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS |
                           (saved_input_mode & ENABLE_QUICK_EDIT_MODE);
  // A console may know escape sequences but not the newline flag, so a refusal is tried again
  // without it.
  if (!SetConsoleMode(output_handle, output_mode) &&
      !SetConsoleMode(output_handle, output_mode & ~DISABLE_NEWLINE_AUTO_RETURN)) {
    why = "this console shows no escape sequences (Windows 10 or later has them)";
    return false;
  }
  SetConsoleMode(input_handle, input_mode);
  SetConsoleCtrlHandler(OnControl, TRUE);
  saved_crash_filter = SetUnhandledExceptionFilter(OnCrash);
  saved_abort_handler = signal(SIGABRT, OnAbort);
  // Raised before the sequence is sent, so that a handler running from here on undoes it.
  InterlockedExchange(&entered, 1);
  WriteWide(WideOfUtf8(kEnterSequence));
  return true;
}

void Leave() {
  if (InterlockedExchange(&entered, 0) == 0) return;
  RestoreConsole();
  SetConsoleCtrlHandler(OnControl, FALSE);
  SetUnhandledExceptionFilter(saved_crash_filter);
  // SIG_ERR only reports that signal() failed in Enter(); it is no handler to reinstall.
  signal(SIGABRT, saved_abort_handler == SIG_ERR ? SIG_DFL : saved_abort_handler);
}

WindowSize Size() {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  const HANDLE output = Standard(STD_OUTPUT_HANDLE);
  if (output == nullptr || !GetConsoleScreenBufferInfo(output, &screen))
    return {kDefaultRows, kDefaultColumns};
  // The visible window, not the whole scrollback. Both edges are inclusive: top 100 and bottom 129
  // make 30 rows.
  const int rows = screen.srWindow.Bottom - screen.srWindow.Top + 1;
  const int columns = screen.srWindow.Right - screen.srWindow.Left + 1;
  if (rows <= 0 || columns <= 0) return {kDefaultRows, kDefaultColumns};
  return {rows, columns};
}

Input Read(char* bytes, std::size_t size, std::size_t& got, int timeout_ms) {
  got = 0;
  // Fixed once, because key releases and other events wake the loop without yielding bytes. With
  // 500 ms asked and such an event after 200, the next wait is 300.
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeout_ms < 0 ? 0 : timeout_ms);
  for (;;) {
    // Leftovers go out before any waiting. A small buffer can split a sequence: with size 2, Up
    // arrives as two bytes, then one in the next call.
    if (!typed.empty()) {
      got = typed.size() < size ? typed.size() : size;
      typed.copy(bytes, got);
      typed.erase(0, got);
      return Input::kBytes;
    }
    DWORD wait = INFINITE;
    if (timeout_ms >= 0) {
      const ULONGLONG now = GetTickCount64();
      // The comparison comes first because the unsigned difference would wrap once the deadline
      // has passed.
      wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    }
    const DWORD woke = WaitForSingleObject(input_handle, wait);
    if (woke == WAIT_TIMEOUT) return Input::kTimeout;
    if (woke != WAIT_OBJECT_0) return Input::kClosed;
    INPUT_RECORD records[kRecordsPerRead];
    DWORD count = 0;
    if (!ReadConsoleInputW(input_handle, records, kRecordsPerRead, &count)) return Input::kClosed;
    bool resized = false;
    for (DWORD at = 0; at < count; ++at) {
      if (records[at].EventType == WINDOW_BUFFER_SIZE_EVENT) resized = true;
      // Releases are skipped, or each key would count twice.
      if (records[at].EventType != KEY_EVENT || !records[at].Event.KeyEvent.bKeyDown) continue;
      // A held key may arrive as one record with a count.
      for (WORD repeat = 0; repeat < records[at].Event.KeyEvent.wRepeatCount; ++repeat)
        Translate(records[at].Event.KeyEvent, typed);
    }
    // Keys from the same batch are not lost: they wait in `typed` for the next call.
    if (resized) return Input::kResized;
  }
}

bool Write(std::string_view bytes) {
  if (output_handle == nullptr) output_handle = Standard(STD_OUTPUT_HANDLE);
  return WriteWide(WideOfUtf8(bytes));
}

}  // namespace textfile::terminal
