// textfile/platform_win32.cc - Win32 calls: files, the directory, the console.
//
// Every file is a CreateFileW handle, so nothing ever passes through the C
// runtime's text mode. Names are bytes in code page 437, the list's own, and are
// converted to UTF-16 with that code page alone: a name means the same file on
// every machine, whatever its ANSI code page.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>  // after windows.h, which it needs

#include <algorithm>
#include <climits>

#include "textfile/platform.h"

namespace textfile::platform {

namespace {

constexpr UINT kNameCodePage = 437;
constexpr DWORD kPauseMilliseconds = 200;
constexpr DWORD kLargestTransfer = 1U << 30;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Others may read an output while it grows, and remove it, but not write to it.
constexpr DWORD kShareForWriting = FILE_SHARE_READ | FILE_SHARE_DELETE;

// Newer than some SDK headers (mingw-w64 10 among them); the values are fixed by the ABI.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;
constexpr auto kFileDispositionInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(21);
constexpr DWORD kDispositionDelete = 0x1, kDispositionPosixSemantics = 0x2;
struct DispositionInfoEx {
  DWORD flags;
};

// The one place where Win32 error codes become failure kinds.
Failure FailureOf(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS: return Failure::kNone;
    case ERROR_FILE_NOT_FOUND:
    // No file can have a name that Windows calls invalid (an empty one, a wildcard).
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return Failure::kMissing;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return Failure::kMissingDirectory;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return Failure::kExists;
    case ERROR_ACCESS_DENIED:
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME:
    case ERROR_DELETE_PENDING:
    case ERROR_INVALID_HANDLE: return Failure::kAccessRefused;
    case ERROR_WRITE_PROTECT: return Failure::kReadOnlyMedium;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return Failure::kLocked;
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NO_SYSTEM_RESOURCES: return Failure::kNoHandles;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case kErrorDiskQuotaExceeded: return Failure::kDiskFull;
    case ERROR_FILE_TOO_LARGE: return Failure::kFileTooLarge;
    case ERROR_FILENAME_EXCED_RANGE: return Failure::kNameTooLong;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return Failure::kBrokenPipe;
    case ERROR_NOT_READY:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_NO_MEDIA_IN_DRIVE: return Failure::kNotReady;
    case ERROR_CRC:
    case ERROR_SECTOR_NOT_FOUND:
    case ERROR_SEEK:
    case ERROR_BAD_UNIT: return Failure::kMediaError;
    default: return Failure::kOther;
  }
}

Failure LastFailure() { return FailureOf(GetLastError()); }

bool SucceededOrFailure(bool succeeded, Failure& failure) {
  failure = succeeded ? Failure::kNone : LastFailure();
  return succeeded;
}

HANDLE HandleOf(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FileHandle FileHandleOf(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

std::wstring Wide(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX / 2));
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  const int made = MultiByteToWideChar(kNameCodePage, 0, bytes.data(), size, wide.data(), size);
  wide.resize(static_cast<std::size_t>(std::max(made, 0)));
  return wide;
}

// False for a name that code page 437 cannot spell: no name of ours can ask for it.
bool Narrow(const wchar_t* wide, std::string& bytes) {
  BOOL lossy = FALSE;
  const int size =
      WideCharToMultiByte(kNameCodePage, WC_NO_BEST_FIT_CHARS, wide, -1, nullptr, 0, nullptr, &lossy);
  if (size <= 0 || lossy) return false;
  bytes.assign(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(kNameCodePage, WC_NO_BEST_FIT_CHARS, wide, -1, bytes.data(), size, nullptr, nullptr);
  bytes.pop_back();  // the terminating NUL
  return true;
}

// A volume serial and a 128-bit id where the file system has them, the older
// 64-bit index otherwise; both are what Windows itself compares files by.
bool IdentityOfHandle(HANDLE handle, FileIdentity& identity) {
  FILE_ID_INFO id{};
  if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
    std::uint64_t low = 0, high = 0;
    static_assert(sizeof id.FileId.Identifier == 2 * sizeof low);
    std::copy_n(id.FileId.Identifier, sizeof low, reinterpret_cast<unsigned char*>(&low));
    std::copy_n(id.FileId.Identifier + sizeof low, sizeof high, reinterpret_cast<unsigned char*>(&high));
    identity = {static_cast<std::uint64_t>(id.VolumeSerialNumber), high, low};
    return true;
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information)) return false;
  identity = {information.dwVolumeSerialNumber, 0,
              (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
  return true;
}

// Symbolic links and junctions lead elsewhere; cloud and deduplicated files carry
// a reparse point too, but they are ordinary files to everyone who opens them.
bool LeadsElsewhere(HANDLE handle_of_entry) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(handle_of_entry, FileAttributeTagInfo, &tag, sizeof tag)) return false;
  return (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT);
}

// Opens the entry itself for its attributes, not what a link points to.
HANDLE OpenEntry(const std::wstring& name, DWORD flags) {
  return CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

bool IsDisk(HANDLE handle) { return GetFileType(handle) == FILE_TYPE_DISK; }

FileHandle Refuse(HANDLE handle, Failure& failure) {
  CloseHandle(handle);
  failure = Failure::kAccessRefused;
  return kNoFile;
}

// An opened output must be a plain file on disk and not a link; `disposition`
// decides whether it may exist already.
FileHandle OpenForWriting(const std::string& name, DWORD disposition, Failure& failure) {
  const std::wstring wide = Wide(name);
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  HANDLE handle =
      CreateFileW(wide.c_str(), GENERIC_WRITE, kShareForWriting, nullptr, disposition, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failure = LastFailure();
    return kNoFile;
  }
  if (LeadsElsewhere(handle) || !IsDisk(handle)) return Refuse(handle, failure);
  FILE_ATTRIBUTE_TAG_INFO tag{};
  const bool other_reparse_point =
      GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) &&
      (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (other_reparse_point) {
    // Its filter must see the writes: open it again the ordinary way, and make sure
    // it is still the same file and not a link swapped in between.
    FileIdentity before, after;
    const bool known = IdentityOfHandle(handle, before);
    CloseHandle(handle);
    handle = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareForWriting, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      failure = LastFailure();
      return kNoFile;
    }
    if (!known || !IdentityOfHandle(handle, after) || !(before == after)) return Refuse(handle, failure);
  }
  failure = Failure::kNone;
  return FileHandleOf(handle);
}

HANDLE StandardHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

void WriteHandle(HANDLE handle, const char* bytes, std::size_t size) {
  if (handle == nullptr) return;
  if (IsConsole(handle)) {
    // The console shows the bytes as code page 437 shows them, whatever its own page.
    const std::wstring wide = Wide(std::string_view(bytes, size));
    const wchar_t* text = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
      DWORD put = 0;
      if (!WriteConsoleW(handle, text, static_cast<DWORD>(std::min<std::size_t>(left, kLargestTransfer)),
                         &put, nullptr) ||
          put == 0) {
        return;
      }
      text += put;
      left -= put;
    }
    return;
  }
  while (size > 0) {
    DWORD put = 0;
    if (!WriteFile(handle, bytes, static_cast<DWORD>(std::min<std::size_t>(size, kLargestTransfer)), &put,
                   nullptr) ||
        put == 0) {
      return;
    }
    bytes += put;
    size -= put;
  }
}

bool IsModifierKey(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN: return true;
    default: return false;
  }
}

}  // namespace

EntryInfo Inspect(const std::string& name) {
  EntryInfo info;
  const std::wstring wide = Wide(name);
  HANDLE handle = OpenEntry(wide, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return info;
  info.is_link = LeadsElsewhere(handle);
  if (info.is_link) {
    CloseHandle(handle);
    handle = OpenEntry(wide, 0);
    if (handle == INVALID_HANDLE_VALUE) return info;  // dangling
  }
  BY_HANDLE_FILE_INFORMATION information{};
  if (!GetFileInformationByHandle(handle, &information) || !IdentityOfHandle(handle, info.identity)) {
    CloseHandle(handle);
    info.identity = {};
    return info;
  }
  const DWORD attributes = information.dwFileAttributes;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    info.kind = EntryKind::kDirectory;
  } else if (IsDisk(handle) && (attributes & FILE_ATTRIBUTE_DEVICE) == 0) {
    info.kind = EntryKind::kRegular;
  } else {
    info.kind = EntryKind::kOther;
  }
  CloseHandle(handle);
  info.read_only = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  info.hidden = (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
  return info;
}

bool EntryExists(const std::string& name) {
  // The entry's own attributes: a dangling link exists too.
  return GetFileAttributesW(Wide(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ListDirectory(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  const std::wstring pattern = Wide(directory) + L"\\*";
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const std::wstring_view name = found.cFileName;
    std::string bytes;
    if (name != L"." && name != L".." && Narrow(found.cFileName, bytes)) names.push_back(std::move(bytes));
  } while (FindNextFileW(search, &found));
  const bool complete = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(search);
  return complete;
}

FileHandle OpenRead(const std::string& name, Failure& failure) {
  const HANDLE handle = CreateFileW(Wide(name).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failure = LastFailure();
    // Windows refuses to open a directory as a file, with no word of why.
    const DWORD attributes = GetFileAttributesW(Wide(name).c_str());
    if (failure == Failure::kAccessRefused && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      failure = Failure::kIsDirectory;
    return kNoFile;
  }
  // A device or pipe under that name (NUL, COM1, ...) could wait for ever.
  if (!IsDisk(handle)) return Refuse(handle, failure);
  failure = Failure::kNone;
  return FileHandleOf(handle);
}

std::string_view SpecialFileKind(const std::string& name) {
  const HANDLE handle = CreateFileW(Wide(name).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  const DWORD type = GetFileType(handle);
  CloseHandle(handle);
  if (type == FILE_TYPE_CHAR) return "a character device";
  if (type == FILE_TYPE_PIPE) return "a pipe or FIFO";
  return {};
}

FileHandle OpenSequential(const std::string& name, Failure& failure) {
  const std::wstring wide = Wide(name);
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    failure = LastFailure();
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (failure == Failure::kAccessRefused && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      failure = Failure::kIsDirectory;
    return kNoFile;
  }
  failure = Failure::kNone;
  return FileHandleOf(handle);
}

FileHandle StandardInputFile() { return FileHandleOf(StandardHandle(STD_INPUT_HANDLE)); }

FileHandle CreateExclusive(const std::string& name, Failure& failure) {
  return OpenForWriting(name, CREATE_NEW, failure);
}

bool IdentityOf(FileHandle file, FileIdentity& identity) {
  return IdentityOfHandle(HandleOf(file), identity);
}

long Read(FileHandle file, char* buffer, std::size_t size, Failure& failure) {
  DWORD got = 0;
  if (!ReadFile(HandleOf(file), buffer, static_cast<DWORD>(std::min<std::size_t>(size, kLargestTransfer)),
                &got, nullptr)) {
    const DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) {
      failure = Failure::kNone;
      return 0;
    }
    failure = FailureOf(error);
    return -1;
  }
  failure = Failure::kNone;
  return static_cast<long>(got);
}

bool SeekTo(FileHandle file, std::uint64_t offset, Failure& failure) {
  LARGE_INTEGER position{};
  position.QuadPart = static_cast<LONGLONG>(offset);
  return SucceededOrFailure(SetFilePointerEx(HandleOf(file), position, nullptr, FILE_BEGIN) != 0, failure);
}

std::size_t WriteAll(FileHandle file, const char* bytes, std::size_t size, Failure& failure) {
  std::size_t done = 0;
  failure = Failure::kNone;
  while (done < size) {
    DWORD put = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, kLargestTransfer));
    if (!WriteFile(HandleOf(file), bytes + done, chunk, &put, nullptr)) {
      failure = LastFailure();
      break;
    }
    done += put;
    if (put < chunk) {
      failure = Failure::kDiskFull;
      break;
    }
  }
  return done;
}

bool CloseFile(FileHandle file, Failure& failure) {
  return SucceededOrFailure(CloseHandle(HandleOf(file)), failure);
}

bool RemoveEntry(const std::string& name, Failure& failure) {
  const std::wstring wide = Wide(name);
  // POSIX semantics free the name at once even while another handle keeps the
  // file open, so a new file can take it; older systems only know DeleteFileW.
  const HANDLE handle = CreateFileW(wide.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    DispositionInfoEx disposition{kDispositionDelete | kDispositionPosixSemantics};
    const bool removed =
        SetFileInformationByHandle(handle, kFileDispositionInfoEx, &disposition, sizeof disposition) != 0;
    CloseHandle(handle);
    if (removed) {
      failure = Failure::kNone;
      return true;
    }
  }
  return SucceededOrFailure(DeleteFileW(wide.c_str()), failure);
}

bool RenameEntry(const std::string& from, const std::string& to, Failure& failure) {
  return SucceededOrFailure(MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_REPLACE_EXISTING),
                            failure);
}

bool MakeDirectory(const std::string& name, Failure& failure) {
  const std::wstring wide = Wide(name);
  if (CreateDirectoryW(wide.c_str(), nullptr)) {
    failure = Failure::kNone;
    return true;
  }
  const DWORD error = GetLastError();
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    failure = Failure::kNone;
    return true;
  }
  failure = FailureOf(error);
  return false;
}

bool MakeNewDirectory(const std::string& name, Failure& failure) {
  return SucceededOrFailure(CreateDirectoryW(Wide(name).c_str(), nullptr), failure);
}

bool RemoveEmptyDirectory(const std::string& name, Failure& failure) {
  return SucceededOrFailure(RemoveDirectoryW(Wide(name).c_str()), failure);
}

bool ChangeDirectory(const std::string& name, Failure& failure) {
  return SucceededOrFailure(SetCurrentDirectoryW(Wide(name).c_str()), failure);
}

void WriteStandardOutput(const char* bytes, std::size_t size) {
  WriteHandle(StandardHandle(STD_OUTPUT_HANDLE), bytes, size);
}

void WriteStandardError(const char* bytes, std::size_t size) {
  WriteHandle(StandardHandle(STD_ERROR_HANDLE), bytes, size);
}

FileHandle StandardOutputFile() { return FileHandleOf(StandardHandle(STD_OUTPUT_HANDLE)); }

// NUL, a pipe and a file all fail GetConsoleMode; only a console passes.
bool StandardInputIsTerminal() { return IsConsole(StandardHandle(STD_INPUT_HANDLE)); }

bool StandardOutputIsTerminal() { return IsConsole(StandardHandle(STD_OUTPUT_HANDLE)); }

void ClearTerminalScreen() {
  const HANDLE output = StandardHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (output == nullptr || !GetConsoleMode(output, &mode)) return;
  if (SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    constexpr wchar_t kAnsiClearAndHome[] = L"\x1b[2J\x1b[H";
    DWORD put = 0;
    WriteConsoleW(output, kAnsiClearAndHome, static_cast<DWORD>(std::size(kAnsiClearAndHome) - 1), &put,
                  nullptr);
    SetConsoleMode(output, mode);
    return;
  }
  // Consoles older than Windows 10 know no escape sequences.
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!GetConsoleScreenBufferInfo(output, &screen)) return;
  const DWORD cells = static_cast<DWORD>(screen.dwSize.X) * static_cast<DWORD>(screen.dwSize.Y);
  const COORD home{0, 0};
  DWORD done = 0;
  FillConsoleOutputCharacterW(output, L' ', cells, home, &done);
  FillConsoleOutputAttribute(output, screen.wAttributes, cells, home, &done);
  SetConsoleCursorPosition(output, home);
}

void WaitForKey(std::string_view prompt) {
  const HANDLE input = StandardHandle(STD_INPUT_HANDLE);
  DWORD saved = 0;
  const bool have_console = input != nullptr && GetConsoleMode(input, &saved);
  // Off before the prompt shows: a key pressed during the pause must not be echoed either.
  if (have_console) SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT));
  WriteStandardOutput(prompt.data(), prompt.size());
  Sleep(kPauseMilliseconds);
  if (!have_console) return;
  FlushConsoleInputBuffer(input);
  for (;;) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got)) break;
    if (got == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !IsModifierKey(record.Event.KeyEvent.wVirtualKeyCode)) {
      break;
    }
  }
  FlushConsoleInputBuffer(input);
  SetConsoleMode(input, saved);
}

std::vector<std::string> ProgramArguments(int, char**) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) {
    std::string bytes;
    // A character code page 437 cannot spell becomes "?", which no name can hold.
    const int size = WideCharToMultiByte(kNameCodePage, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    if (size > 0) {
      bytes.assign(static_cast<std::size_t>(size), '\0');
      WideCharToMultiByte(kNameCodePage, 0, wide[i], -1, bytes.data(), size, nullptr, nullptr);
      bytes.pop_back();
    }
    arguments.push_back(std::move(bytes));
  }
  LocalFree(wide);
  return arguments;
}

bool LocaleIsUtf8() {
  // The viewer writes UTF-16 to the console; a verb's text goes through WriteFile, which a
  // console shows in its own code page, and a file or pipe takes UTF-8.
  return !IsConsole(StandardHandle(STD_OUTPUT_HANDLE)) || GetConsoleOutputCP() == CP_UTF8;
}

bool ArgumentsAreUtf8() { return false; }

void OpenClosedStandardStreams() {
  // Started without a console or redirections, a process may have no standard
  // handles at all; give them the null device so that writes just vanish.
  constexpr DWORD kStreams[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (const DWORD stream : kStreams) {
    if (StandardHandle(stream) != nullptr) continue;
    const DWORD access = stream == STD_INPUT_HANDLE ? GENERIC_READ : GENERIC_WRITE;
    const HANDLE null_device = CreateFileW(L"NUL", access, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
    if (null_device != INVALID_HANDLE_VALUE) SetStdHandle(stream, null_device);
  }
}

void IgnoreSignalsThatEndTheRun() {
  // A drive without a disk must fail the call, not stop the run with a dialog box.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

int StatusAfterBrokenPipe() {
  constexpr int kBrokenPipeStatus = 1;
  return kBrokenPipeStatus;
}

// The guide toolchain: paths, and temporary files.

bool IsPathSeparator(char byte) { return byte == '/' || byte == '\\'; }

bool SizeOf(FileHandle file, std::uint64_t& size, Failure& failure) {
  LARGE_INTEGER bytes{};
  if (!SucceededOrFailure(GetFileSizeEx(HandleOf(file), &bytes) != 0, failure)) return false;
  size = static_cast<std::uint64_t>(bytes.QuadPart);
  return true;
}

namespace {

// The hold is a lock on one byte far past any end: Windows locks bar reads and writes
// of the range they cover, and none of the file's ever reaches this one.
constexpr DWORD kHoldOffsetLow = 0xFFFFFFFE, kHoldOffsetHigh = 0x7FFFFFFF;

bool TakeHold(HANDLE handle) {
  OVERLAPPED at{};
  at.Offset = kHoldOffsetLow;
  at.OffsetHigh = kHoldOffsetHigh;
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) != 0;
}

bool NameStillLeadsTo(const std::string& name, HANDLE handle) {
  const EntryInfo named = Inspect(name);
  FileIdentity opened;
  return named.kind == EntryKind::kRegular && !named.is_link && IdentityOfHandle(handle, opened) &&
         opened == named.identity;
}

}  // namespace

FileHandle CreateHeldFile(const std::string& name, FileHandle& hold, Failure& failure) {
  hold = kNoFile;
  const FileHandle file = CreateExclusive(name, failure);
  if (file == kNoFile) return kNoFile;
  const HANDLE lock = CreateFileW(Wide(name).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  // Unheld where it cannot be opened again or locked: no other run can take the hold
  // then either, so none removes it.
  if (lock == INVALID_HANDLE_VALUE) return file;
  // Another run may have found the new file before its hold, and be removing it.
  if ((!TakeHold(lock) && GetLastError() == ERROR_LOCK_VIOLATION) || !NameStillLeadsTo(name, lock)) {
    CloseHandle(lock);
    CloseHandle(HandleOf(file));
    failure = Failure::kExists;
    return kNoFile;
  }
  hold = FileHandleOf(lock);
  return file;
}

bool RemoveAbandonedFile(const std::string& name) {
  // Removed through the handle that took the hold, so it is the file that was free.
  const HANDLE handle = CreateFileW(Wide(name).c_str(), GENERIC_READ | DELETE, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool removed = false;
  if (IsDisk(handle) && !LeadsElsewhere(handle) && TakeHold(handle)) {
    DispositionInfoEx posix{kDispositionDelete | kDispositionPosixSemantics};
    FILE_DISPOSITION_INFO plain{TRUE};
    removed = SetFileInformationByHandle(handle, kFileDispositionInfoEx, &posix, sizeof posix) != 0 ||
              SetFileInformationByHandle(handle, FileDispositionInfo, &plain, sizeof plain) != 0;
  }
  CloseHandle(handle);
  return removed;
}

namespace {

constexpr std::size_t kInterruptCleanupSlots = 4;
constexpr std::size_t kLongestCleanupName = 32768;  // UTF-16 units: the longest path Windows takes

struct InterruptCleanup {
  bool used;
  wchar_t name[kLongestCleanupName];
};

InterruptCleanup interrupt_cleanups[kInterruptCleanupSlots];
SRWLOCK interrupt_cleanup_lock = SRWLOCK_INIT;
bool interrupt_handler_installed = false;

// Runs in a thread of its own. The lock is kept: the table must not change while the
// default handler, called next, ends the process.
// Set while a run notes its first interrupt rather than end at once.
volatile LONG interrupts_noted = 0;
volatile LONG noted_interrupt = 0;

BOOL WINAPI RemoveOnControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: break;
    default: return FALSE;
  }
  // The first event is noted and handled; InterlockedCompareExchange sees to a second.
  if (interrupts_noted != 0 &&
      InterlockedCompareExchange(&noted_interrupt, static_cast<LONG>(event) + 1, 0) == 0)
    return TRUE;
  AcquireSRWLockExclusive(&interrupt_cleanup_lock);
  for (const InterruptCleanup& cleanup : interrupt_cleanups)
    if (cleanup.used) DeleteFileW(cleanup.name);
  return FALSE;
}

// With the lock held: a free slot of the table takes `wide`; null when none is free.
InterruptCleanup* Register(const std::wstring& wide) {
  if (!interrupt_handler_installed)
    interrupt_handler_installed = SetConsoleCtrlHandler(RemoveOnControlEvent, TRUE) != 0;
  for (InterruptCleanup& cleanup : interrupt_cleanups) {
    if (cleanup.used) continue;
    std::copy(wide.begin(), wide.end(), cleanup.name);
    cleanup.name[wide.size()] = L'\0';
    cleanup.used = true;
    return &cleanup;
  }
  return nullptr;
}

}  // namespace

bool RemoveOnInterrupt(const std::string& name) {
  const std::wstring wide = Wide(name);
  if (wide.size() >= kLongestCleanupName) return false;
  AcquireSRWLockExclusive(&interrupt_cleanup_lock);
  const bool kept = Register(wide) != nullptr;
  ReleaseSRWLockExclusive(&interrupt_cleanup_lock);
  return kept;
}

FileHandle CreateHeldTemporary(const std::string& name, FileHandle& hold, Failure& failure) {
  const std::wstring wide = Wide(name);
  if (wide.size() >= kLongestCleanupName) return CreateHeldFile(name, hold, failure);
  // The console handler waits for the lock, so it finds the name and the file together
  // or neither.
  AcquireSRWLockExclusive(&interrupt_cleanup_lock);
  InterruptCleanup* const registered = Register(wide);
  const FileHandle file = CreateHeldFile(name, hold, failure);
  if (file == kNoFile && registered != nullptr) registered->used = false;
  ReleaseSRWLockExclusive(&interrupt_cleanup_lock);
  return file;
}

void NoteInterrupts() {
  AcquireSRWLockExclusive(&interrupt_cleanup_lock);
  interrupts_noted = 1;
  if (!interrupt_handler_installed)
    interrupt_handler_installed = SetConsoleCtrlHandler(RemoveOnControlEvent, TRUE) != 0;
  ReleaseSRWLockExclusive(&interrupt_cleanup_lock);
}

int NotedInterrupt() { return static_cast<int>(noted_interrupt); }

int StatusAfterInterrupt() {
  // What Windows gives a console program that Ctrl-C ends.
  constexpr DWORD kControlCExit = 0xC000013A;
  ExitProcess(kControlCExit);
}

void KeepOnInterrupt(const std::string& name) {
  const std::wstring wide = Wide(name);
  AcquireSRWLockExclusive(&interrupt_cleanup_lock);
  for (InterruptCleanup& cleanup : interrupt_cleanups)
    if (cleanup.used && wide == cleanup.name) {
      cleanup.used = false;
      break;
    }
  ReleaseSRWLockExclusive(&interrupt_cleanup_lock);
}

// The web edition's directories.

FileHandle HoldAbandonedFile(const std::string& name) {
  const HANDLE handle = CreateFileW(Wide(name).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return kNoFile;
  if (IsDisk(handle) && !LeadsElsewhere(handle) && TakeHold(handle) && NameStillLeadsTo(name, handle))
    return FileHandleOf(handle);
  CloseHandle(handle);
  return kNoFile;
}

namespace {

constexpr DWORD kErrorDirectoryNotEmpty = 145;  // ERROR_DIR_NOT_EMPTY

// A directory of its own: not a junction or a directory link, which only leads to one.
bool IsPlainDirectory(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// Each directory's names are read whole before any is removed, as on POSIX, and its
// entry `last` goes last.
bool EmptyDirectory(const std::wstring& directory, const std::wstring& last, Failure& failure) {
  struct Entry {
    std::wstring path;
    DWORD attributes;
  };
  std::vector<Entry> entries;
  const std::wstring pattern = directory + L"\\*";
  WIN32_FIND_DATAW found{};
  const HANDLE search =
      FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return SucceededOrFailure(false, failure);
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..")
      entries.push_back({directory + L"\\" + found.cFileName, found.dwFileAttributes});
  } while (FindNextFileW(search, &found));
  const DWORD error = GetLastError();
  FindClose(search);
  if (error != ERROR_NO_MORE_FILES) {
    failure = FailureOf(error);
    return false;
  }
  const std::wstring last_path = directory + L"\\" + last;
  std::stable_partition(entries.begin(), entries.end(), [&last, &last_path](const Entry& entry) {
    return last.empty() || entry.path != last_path;
  });
  for (const Entry& entry : entries) {
    bool removed = false;
    if ((entry.attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      // A read-only file refuses deletion on Windows; the tree is being removed whole.
      if ((entry.attributes & FILE_ATTRIBUTE_READONLY) != 0)
        SetFileAttributesW(entry.path.c_str(),
                           entry.attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
      removed = DeleteFileW(entry.path.c_str()) != 0;
    } else if (IsPlainDirectory(entry.attributes)) {
      if (!EmptyDirectory(entry.path, {}, failure)) return false;
      removed = RemoveDirectoryW(entry.path.c_str()) != 0;
    } else {
      removed = RemoveDirectoryW(entry.path.c_str()) != 0;  // the link itself, never what it leads to
    }
    if (!removed && GetLastError() != ERROR_FILE_NOT_FOUND) return SucceededOrFailure(false, failure);
  }
  failure = Failure::kNone;
  return true;
}

}  // namespace

bool RemoveTree(const std::string& name, std::string_view last, Failure& failure) {
  const std::wstring wide = Wide(name);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return SucceededOrFailure(false, failure);
  if (!IsPlainDirectory(attributes)) {
    failure = Failure::kAccessRefused;
    return false;
  }
  return EmptyDirectory(wide, Wide(last), failure) &&
         SucceededOrFailure(RemoveDirectoryW(wide.c_str()) != 0, failure);
}

bool RenameDirectory(const std::string& from, const std::string& to, Failure& failure) {
  const std::wstring wide_from = Wide(from), wide_to = Wide(to);
  if (MoveFileExW(wide_from.c_str(), wide_to.c_str(), 0)) {
    failure = Failure::kNone;
    return true;
  }
  const DWORD error = GetLastError();
  if ((error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED) &&
      IsPlainDirectory(GetFileAttributesW(wide_to.c_str()))) {
    // No rename replaces a directory here: the empty one goes first, and only an empty one.
    if (!RemoveDirectoryW(wide_to.c_str())) {
      const DWORD refusal = GetLastError();
      failure = refusal == kErrorDirectoryNotEmpty ? Failure::kExists : FailureOf(refusal);
      return false;
    }
    return SucceededOrFailure(MoveFileExW(wide_from.c_str(), wide_to.c_str(), 0) != 0, failure);
  }
  failure = FailureOf(error);
  return false;
}

bool ExchangeEntries(const std::string&, const std::string&, bool& supported, Failure& failure) {
  supported = false;
  failure = Failure::kNone;
  return false;
}

bool CopyPermissions(const std::string&, const std::string&, Failure& failure) {
  failure = Failure::kNone;
  return true;
}

bool ResolvedPath(const std::string& name, std::string& path) {
  const HANDLE handle = OpenEntry(Wide(name), 0);
  if (handle == INVALID_HANDLE_VALUE) return false;
  std::wstring wide(MAX_PATH, L'\0');
  DWORD size = GetFinalPathNameByHandleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (size >= wide.size()) {
    wide.assign(size, L'\0');
    size = GetFinalPathNameByHandleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  CloseHandle(handle);
  if (size == 0 || size >= wide.size()) return false;
  wide.resize(size);
  // The long-path prefix goes: "\\?\C:\site" is "C:\site", "\\?\UNC\host\share" is "\\host\share".
  constexpr std::wstring_view kLongPrefix = L"\\\\?\\", kLongUncPrefix = L"\\\\?\\UNC\\";
  if (wide.starts_with(kLongUncPrefix)) {
    wide = L"\\\\" + wide.substr(kLongUncPrefix.size());
  } else if (wide.starts_with(kLongPrefix)) {
    wide.erase(0, kLongPrefix.size());
  }
  return Narrow(wide.c_str(), path);
}

}  // namespace textfile::platform
