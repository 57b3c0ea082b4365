// textfile/text_file.cc - numbered file slots with DOS line rules and 512-byte buffers.
//
// Reading takes bytes from a slot's buffer and refills it 512 bytes at a time. A
// byte is "put back" by stepping the position back one; that is always possible
// because a put-back byte is the one just taken. Ctrl-Z is never taken: meeting
// it clears the more-data flag, so end of data holds from then on. Writing fills
// the buffer and flushes it when full and at closing. An existing file is replaced,
// never rewritten: its name keeps the old file until the first flush, which then
// removes the name and creates a new file under it, so other names of the old
// file keep every byte.
#include "textfile/text_file.h"

#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "textfile/fatal.h"
#include "textfile/file_names.h"
#include "textfile/number_text.h"
#include "textfile/platform.h"
#include "textfile/special_bytes.h"

namespace textfile {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kNoByte = -1;

enum class Mode { kFree, kReading, kWriting };

struct FileSlot {
  Mode mode = Mode::kFree;
  std::string name;  // the directory entry, after the name rules
  platform::FileIdentity identity;
  platform::FileHandle fd = platform::kNoFile;
  std::size_t fill = 0;
  std::size_t position = 0;
  bool more_data = false;
  bool replace_pending = false;  // no handle yet: the name still holds the old file
  std::array<char, kBufferSize> buffer{};
  SpecialBits special{};  // a reading slot's: where the buffer's bytes with a rule are
};

static_assert(kBufferSize == kMarkedBufferSize);

std::array<FileSlot, kLastFileNumber + 1> slots;

using platform::Failure;

// Why a name is refused by the program's own rules, for the reason line.
constexpr std::string_view kSymbolicLinkRule = "a symbolic link: not replaced";
constexpr std::string_view kReadOnlyRule = "a read-only file: not replaced";
constexpr std::string_view kNotRegularRule = "not a regular file: not replaced";
constexpr std::string_view kListFileRule = "the list file being read, under another name: not replaced";
constexpr std::string_view kBeingWrittenRule = "the file being written, under another name";
constexpr std::string_view kSlotInUseRule = "internal error: its file number is in use";

// A failed operation on a file, as the report and the reason line show it.
struct FileFailure {
  ErrorCode code;
  Failure failure;
  std::string file;
};

[[noreturn]] void FailOn(FileFailure failed, std::uint16_t failing_operation) {
  Fatal(failed.code, failing_operation, Cause{std::move(failed.file), failed.failure, {}});
}

[[noreturn]] void RefuseOn(const std::string& file, ErrorCode code, std::uint16_t failing_operation,
                           std::string_view rule) {
  Fatal(code, failing_operation, Cause{file, Failure::kNone, rule});
}

// Failure kinds that read the same from every operation.
ErrorCode CommonError(Failure failure) {
  switch (failure) {
    case Failure::kAccessRefused:
    case Failure::kExists:
    case Failure::kIsDirectory: return ErrorCode::kPathFileAccessError;
    case Failure::kReadOnlyMedium:
    case Failure::kLocked: return ErrorCode::kPermissionDenied;
    case Failure::kNotReady: return ErrorCode::kDiskNotReady;
    case Failure::kMediaError: return ErrorCode::kDiskMediaError;
    default: return ErrorCode::kDeviceIoError;
  }
}

ErrorCode OpenForReadingError(Failure failure) {
  switch (failure) {
    case Failure::kMissing: return ErrorCode::kFileNotFound;
    case Failure::kMissingDirectory: return ErrorCode::kPathNotFound;
    case Failure::kNoHandles: return ErrorCode::kTooManyFiles;
    default: return CommonError(failure);
  }
}

ErrorCode CreateError(Failure failure) {
  switch (failure) {
    case Failure::kMissing:
    case Failure::kMissingDirectory: return ErrorCode::kPathNotFound;
    // No room for one more entry is a full directory, which DOS reports as too many files.
    case Failure::kNoHandles:
    case Failure::kDiskFull:
    case Failure::kFileTooLarge: return ErrorCode::kTooManyFiles;
    default: return CommonError(failure);
  }
}

ErrorCode TransferError(Failure failure) {
  if (failure == Failure::kDiskFull || failure == Failure::kFileTooLarge) return ErrorCode::kDiskFull;
  return CommonError(failure);
}

FileSlot& SlotOf(int file_number) {
  if (file_number < kFirstFileNumber || file_number > kLastFileNumber) {
    Fatal(ErrorCode::kIllegalFunctionCall, operation::kStringArgument);
  }
  return slots[static_cast<std::size_t>(file_number)];
}

FileSlot& OpenSlot(int file_number, Mode mode, std::uint16_t failing_operation) {
  FileSlot& slot = SlotOf(file_number);
  if (slot.mode != mode) Fatal(ErrorCode::kIllegalFunctionCall, failing_operation);
  return slot;
}

void Release(FileSlot& slot) {
  slot.mode = Mode::kFree;
  slot.fd = platform::kNoFile;
  slot.fill = 0;
  slot.position = 0;
  slot.special = {};
  slot.replace_pending = false;
  slot.identity = {};
  slot.name.clear();
}

// One file is never open for writing and under another number at once, whatever
// its names: an output that is a second name of a file being read is refused.
bool OpenElsewhere(const std::string& name, const platform::EntryInfo& entry, Mode mode) {
  for (const FileSlot& slot : slots) {
    if (slot.mode == Mode::kFree || (mode != Mode::kWriting && slot.mode != Mode::kWriting)) continue;
    const bool same_file = entry.kind != platform::EntryKind::kMissing && slot.identity == entry.identity;
    if (slot.name == name || same_file) return true;
  }
  return false;
}

void Record(FileSlot& slot, Mode mode, const std::string& name, platform::FileHandle fd) {
  slot.mode = mode;
  slot.name = name;
  slot.fd = fd;
  slot.fill = 0;
  slot.position = 0;
  slot.special = {};  // no bit may stand past the fill
  if (fd == platform::kNoFile || !platform::IdentityOf(fd, slot.identity)) slot.identity = {};
}

// Gives the name a new file. The create never follows a link and refuses any
// entry, so a name swapped in since the checks is refused instead of written through.
std::optional<FileFailure> TryReplace(FileSlot& slot) {
  Failure failure = Failure::kNone;
  if (!platform::RemoveEntry(slot.name, failure) && failure != Failure::kMissing) {
    FileFailure failed{CreateError(failure), failure, slot.name};
    Release(slot);
    return failed;
  }
  const platform::FileHandle fd = platform::CreateExclusive(slot.name, failure);
  if (fd == platform::kNoFile) {
    FileFailure failed{CreateError(failure), failure, slot.name};
    Release(slot);
    return failed;
  }
  slot.fd = fd;
  if (!platform::IdentityOf(fd, slot.identity)) slot.identity = {};
  slot.replace_pending = false;
  return std::nullopt;
}

// A failed flush closes the file at once, without its unwritten bytes.
std::optional<FileFailure> TryFlush(FileSlot& slot) {
  if (slot.replace_pending) {
    if (auto failed = TryReplace(slot)) return failed;
  }
  if (slot.fill > 0) {
    Failure failure = Failure::kNone;
    const std::size_t written = platform::WriteAll(slot.fd, slot.buffer.data(), slot.fill, failure);
    if (written < slot.fill) {
      Failure ignored = Failure::kNone;
      platform::CloseFile(slot.fd, ignored);
      FileFailure failed{TransferError(failure), failure, slot.name};
      Release(slot);
      return failed;
    }
  }
  slot.fill = 0;
  return std::nullopt;
}

void Flush(FileSlot& slot, std::uint16_t failing_operation) {
  if (auto failed = TryFlush(slot)) FailOn(std::move(*failed), failing_operation);
}

void Refill(FileSlot& slot, std::uint16_t failing_operation) {
  Failure failure = Failure::kNone;
  const long got = platform::Read(slot.fd, slot.buffer.data(), kBufferSize, failure);
  if (got < 0) FailOn({TransferError(failure), failure, slot.name}, failing_operation);
  slot.fill = static_cast<std::size_t>(got);
  slot.position = 0;
  MarkSpecialBytes(slot.buffer.data(), slot.fill, slot.special);
}

int TakeByte(FileSlot& slot, std::uint16_t failing_operation) {
  if (!slot.more_data) return kNoByte;
  if (slot.position == slot.fill) {
    Refill(slot, failing_operation);
    if (slot.fill == 0) {
      slot.more_data = false;
      return kNoByte;
    }
  }
  const auto byte = static_cast<unsigned char>(slot.buffer[slot.position]);
  if (byte == kCtrlZ) {
    slot.more_data = false;
    return kNoByte;
  }
  ++slot.position;
  return byte;
}

void PutBack(FileSlot& slot) { --slot.position; }

// Copies the ordinary bytes that wait in the buffer, up to the next byte with a rule.
void AppendOrdinaryRun(FileSlot& slot, std::string& line) {
  const std::size_t stop = NextSpecialByte(slot.special, slot.position, slot.fill);
  line.append(slot.buffer.data() + slot.position, stop - slot.position);
  slot.position = stop;
}

// The common line: ordinary bytes and CR LF, all waiting in the buffer, followed
// by at least `bytes_after` more, is taken in one step. Otherwise nothing is taken
// and `line` is the ordinary run that waits, for the slow path to start from.
bool TakeBufferedLine(FileSlot& slot, std::size_t bytes_after, std::string_view& line) {
  line = {};
  if (!slot.more_data) return false;
  const char* const start = slot.buffer.data() + slot.position;
  const char* const end = slot.buffer.data() + slot.fill;
  const char* const stop = slot.buffer.data() + NextSpecialByte(slot.special, slot.position, slot.fill);
  line = std::string_view(start, static_cast<std::size_t>(stop - start));
  if (static_cast<std::size_t>(end - stop) < kLineEnd.size() + bytes_after || stop[0] != '\r' ||
      stop[1] != '\n') {
    return false;
  }
  slot.position += line.size() + kLineEnd.size();
  return true;
}

// Answers the end-of-file test from the buffer when it can, without a call.
bool DataFollowsInBuffer(const FileSlot& slot) {
  return slot.more_data && slot.position < slot.fill &&
         static_cast<unsigned char>(slot.buffer[slot.position]) != kCtrlZ;
}

// Copies `bytes` into the buffer, flushing each time it fills.
void Store(FileSlot& slot, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t count = std::min(kBufferSize - slot.fill, bytes.size());
    std::memcpy(slot.buffer.data() + slot.fill, bytes.data(), count);
    slot.fill += count;
    bytes.remove_prefix(count);
    if (slot.fill == kBufferSize) Flush(slot, operation::kWrite);
  }
}

}  // namespace

void OpenForReading(int file_number, std::string_view name) {
  FileSlot& slot = SlotOf(file_number);
  const std::string entry = ResolveName(ShapeName(name, operation::kOpenForReading));
  const platform::EntryInfo existing = platform::Inspect(entry);
  if (slot.mode != Mode::kFree) {
    RefuseOn(entry, ErrorCode::kFileAlreadyOpen, operation::kOpenForReading, kSlotInUseRule);
  }
  if (OpenElsewhere(entry, existing, Mode::kReading)) {
    RefuseOn(entry, ErrorCode::kFileAlreadyOpen, operation::kOpenForReading, kBeingWrittenRule);
  }
  // The open itself refuses what is not a regular file (a directory, a fifo), also
  // one swapped in since the checks, and never waits for a writer.
  Failure failure = Failure::kNone;
  const platform::FileHandle fd = platform::OpenRead(entry, failure);
  if (fd == platform::kNoFile)
    FailOn({OpenForReadingError(failure), failure, entry}, operation::kOpenForReading);
  Record(slot, Mode::kReading, entry, fd);
  slot.more_data = true;
}

void CreateForWriting(int file_number, std::string_view name) {
  FileSlot& slot = SlotOf(file_number);
  const std::string entry = ResolveName(ShapeName(name, operation::kCreateForWriting));
  if (slot.mode != Mode::kFree) {
    RefuseOn(entry, ErrorCode::kFileAlreadyOpen, operation::kCreateForWriting, kSlotInUseRule);
  }
  // Most outputs are new names: the exclusive create settles them in one call, and
  // the checks below are needed only where it fails, which is where the name exists.
  Failure failure = Failure::kNone;
  if (const platform::FileHandle fd = platform::CreateExclusive(entry, failure); fd != platform::kNoFile) {
    Record(slot, Mode::kWriting, entry, fd);
    slot.replace_pending = false;
    return;
  }
  const platform::EntryInfo existing = platform::Inspect(entry);
  if (OpenElsewhere(entry, existing, Mode::kWriting)) {
    RefuseOn(entry, ErrorCode::kFileAlreadyOpen, operation::kCreateForWriting, kListFileRule);
  }
  // Mode bits, not the kernel's answer: root may write anywhere. Only a regular
  // file can be replaced; a directory, device or pipe is refused rather than opened,
  // and so is a link, which could point out of the directory.
  if (existing.is_link) {
    RefuseOn(entry, ErrorCode::kPathFileAccessError, operation::kCreateForWriting, kSymbolicLinkRule);
  }
  if (existing.kind == platform::EntryKind::kDirectory) {
    FailOn({ErrorCode::kPathFileAccessError, Failure::kIsDirectory, entry}, operation::kCreateForWriting);
  }
  if (existing.kind == platform::EntryKind::kOther) {
    RefuseOn(entry, ErrorCode::kPathFileAccessError, operation::kCreateForWriting, kNotRegularRule);
  }
  if (existing.kind == platform::EntryKind::kRegular && existing.read_only) {
    RefuseOn(entry, ErrorCode::kPathFileAccessError, operation::kCreateForWriting, kReadOnlyRule);
  }
  if (existing.kind == platform::EntryKind::kRegular) {
    // The old file is never opened: nothing is written to it, so it cannot
    // clash with a file being read, and its identity is not this slot's.
    Record(slot, Mode::kWriting, entry, platform::kNoFile);
    slot.replace_pending = true;
    return;
  }
  // The name vanished since the create, or the create itself failed: the second
  // try gives the answer to report.
  const platform::FileHandle fd = platform::CreateExclusive(entry, failure);
  if (fd == platform::kNoFile) FailOn({CreateError(failure), failure, entry}, operation::kCreateForWriting);
  Record(slot, Mode::kWriting, entry, fd);
  slot.replace_pending = false;
}

namespace {

// A line byte by byte, across refills, from the ordinary run `run` that waits at
// the position.
void GatherLine(FileSlot& slot, std::string_view run, std::string& line) {
  line.assign(run);
  slot.position += run.size();
  int byte = TakeByte(slot, operation::kReadLine);
  if (byte == kNoByte && run.empty()) {
    Fatal(ErrorCode::kInputPastEndOfFile, operation::kReadLine, Cause{slot.name, Failure::kNone, {}});
  }
  for (;;) {
    switch (byte) {
      case kNoByte: return;
      case kCarriageReturn: {
        const int next = TakeByte(slot, operation::kReadLine);
        if (next != kNoByte && next != kLineFeed) PutBack(slot);
        return;
      }
      case kLineFeed: {
        line += '\n';
        // A CR straight after a kept LF stays in the line too.
        const int next = TakeByte(slot, operation::kReadLine);
        if (next == kCarriageReturn) {
          line += '\r';
        } else if (next != kNoByte) {
          PutBack(slot);
        }
        break;
      }
      case kNul: break;
      default: line += static_cast<char>(byte);
    }
    AppendOrdinaryRun(slot, line);
    byte = TakeByte(slot, operation::kReadLine);
  }
}

}  // namespace

void ReadLine(int file_number, std::string& line) {
  FileSlot& slot = OpenSlot(file_number, Mode::kReading, operation::kReadLine);
  std::string_view buffered;
  if (TakeBufferedLine(slot, 0, buffered)) {
    line.assign(buffered);
    return;
  }
  GatherLine(slot, buffered, line);
}

BufferedLine ReadBufferedLine(int file_number, std::string& storage) {
  FileSlot& slot = OpenSlot(file_number, Mode::kReading, operation::kReadLine);
  // A byte must stay in the buffer after the line, so that the end-of-file test
  // that follows never refills it under the view.
  std::string_view buffered;
  if (TakeBufferedLine(slot, 1, buffered)) return {buffered, DataFollowsInBuffer(slot)};
  GatherLine(slot, buffered, storage);
  return {storage, DataFollowsInBuffer(slot)};
}

bool AtEndOfFile(int file_number) {
  FileSlot& slot = OpenSlot(file_number, Mode::kReading, operation::kEndOfFileTest);
  if (DataFollowsInBuffer(slot)) return false;
  if (TakeByte(slot, operation::kEndOfFileTest) == kNoByte) return true;
  PutBack(slot);
  return false;
}

void WriteText(int file_number, std::string_view bytes) {
  Store(OpenSlot(file_number, Mode::kWriting, operation::kWrite), bytes);
}

void WriteLine(int file_number, std::string_view bytes) {
  // A line that fits in the buffer with its line end is one copy.
  FileSlot& slot = OpenSlot(file_number, Mode::kWriting, operation::kWrite);
  if (bytes.size() + kLineEnd.size() < kBufferSize - slot.fill) {
    std::memcpy(slot.buffer.data() + slot.fill, bytes.data(), bytes.size());
    slot.fill += bytes.size();
    slot.buffer[slot.fill++] = static_cast<char>(kCarriageReturn);
    slot.buffer[slot.fill++] = static_cast<char>(kLineFeed);
    return;
  }
  Store(slot, bytes);
  Store(slot, kLineEnd);
}

CopiedLines CopyLines(int from_number, int to_number, const LineCopyRules& rules, std::int64_t length_limit) {
  FileSlot& from = OpenSlot(from_number, Mode::kReading, operation::kReadLine);
  FileSlot& to = OpenSlot(to_number, Mode::kWriting, operation::kWrite);
  CopiedLines copied;
  if (!from.more_data) return copied;
  // Nothing is read from the file here, so the lines taken stay in the buffer and
  // go to the output in runs between rewritten words, line ends included: the same
  // bytes, flushed at the same places, as line by line.
  const char* const buffer = from.buffer.data();
  const char* const end = buffer + from.fill;
  const char* run = buffer + from.position;  // taken, not yet stored
  const char* next = run;
  while (next < end) {
    const auto initial = static_cast<unsigned char>(*next);
    if (rules.stop[initial]) break;
    const char* const stop =
        buffer + NextSpecialByte(from.special, static_cast<std::size_t>(next - buffer), from.fill);
    if (static_cast<std::size_t>(end - stop) <= kLineEnd.size() || stop[0] != '\r' || stop[1] != '\n' ||
        static_cast<unsigned char>(stop[2]) == kCtrlZ) {
      break;
    }
    const std::string_view line(next, static_cast<std::size_t>(stop - next));
    if (copied.length + static_cast<std::int64_t>(line.size()) >= length_limit) break;
    std::size_t written = line.size();
    if (rules.words.MayBegin(initial)) {
      if (const LeadingWord* const leading = rules.words.Find(line)) {
        Store(to, std::string_view(run, static_cast<std::size_t>(next - run)));
        Store(to, leading->written);
        run = next + leading->word.size();
        written += leading->written.size() - leading->word.size();
      }
    }
    copied.length += static_cast<std::int64_t>(written);
    ++copied.lines;
    next = stop + kLineEnd.size();
  }
  from.position = static_cast<std::size_t>(next - buffer);
  Store(to, std::string_view(run, static_cast<std::size_t>(next - run)));
  return copied;
}

void WriteJoinedLine(int file_number, std::initializer_list<std::string_view> pieces) {
  FileSlot& slot = OpenSlot(file_number, Mode::kWriting, operation::kWrite);
  std::size_t size = kLineEnd.size();
  for (std::string_view piece : pieces) size += piece.size();
  if (size < kBufferSize - slot.fill) {
    for (std::string_view piece : pieces) {
      std::memcpy(slot.buffer.data() + slot.fill, piece.data(), piece.size());
      slot.fill += piece.size();
    }
    slot.buffer[slot.fill++] = static_cast<char>(kCarriageReturn);
    slot.buffer[slot.fill++] = static_cast<char>(kLineFeed);
    return;
  }
  for (std::string_view piece : pieces) Store(slot, piece);
  Store(slot, kLineEnd);
}

void WriteNumericText(int file_number, std::int64_t number, bool end_line) {
  WriteText(file_number, NumericText(number));
  if (end_line) WriteText(file_number, kLineEnd);
}

void Close(int file_number) {
  FileSlot& slot = SlotOf(file_number);
  if (slot.mode == Mode::kFree) return;
  if (slot.mode == Mode::kWriting) Flush(slot, operation::kClose);
  Failure failure = Failure::kNone;
  const bool closed = platform::CloseFile(slot.fd, failure);
  if (!closed) {
    FileFailure failed{TransferError(failure), failure, slot.name};
    Release(slot);
    FailOn(std::move(failed), operation::kClose);
  }
  Release(slot);
}

void CloseAll() {
  for (int number = kFirstFileNumber; number <= kLastFileNumber; ++number) Close(number);
}

void CloseAllAfterFatal() {
  for (FileSlot& slot : slots) {
    if (slot.mode == Mode::kFree) continue;
    if (slot.mode == Mode::kWriting && TryFlush(slot)) continue;  // closed by the failed flush
    Failure ignored = Failure::kNone;
    platform::CloseFile(slot.fd, ignored);
    Release(slot);
  }
}

void StartNewRun() {
  CloseAllAfterFatal();
  ForgetDirectoryIndex();
}

bool IsOpen(int file_number) { return SlotOf(file_number).mode != Mode::kFree; }

}  // namespace textfile
