// guide/byte_file.cc - buffered file access over the platform layer.
#include "guide/byte_file.h"

#include <algorithm>
#include <cstring>

#include "guide/error.h"
#include "guide/names.h"
#include "textfile/failure_words.h"

namespace guide {

namespace {

using textfile::platform::Failure;

// Temporary names: the prefix, a number and the suffix, tried from 1 up. Only runs
// alive at the same time in one directory take numbers, so few are ever tried.
constexpr std::string_view kTemporaryPrefix = ".~lwng";
constexpr std::string_view kTemporarySuffix = ".tmp";
// The constructor below stops after this many names; if all of them are held, it fails with the
// words for the last kExists.
constexpr int kTemporaryNameAttempts = 1000;

}  // namespace

std::string FailureText(std::string_view what, Failure failure) {
  std::string text(what);
  text += ": ";
  text += textfile::FailureWords(failure);
  return text;
}

std::string CannotOpenText(const std::string& path, Failure failure) {
  // A device or a pipe is refused as access is, which would read as a matter of permissions.
  if (failure == Failure::kAccessRefused) {
    const std::string_view kind = textfile::platform::SpecialFileKind(path);
    // An empty kind means the path is no special file, so the refusal is a real one and falls
    // through to the ordinary wording.
    if (!kind.empty()) return "not a regular file: " + std::string(kind);
  }
  return FailureText("cannot open", failure);
}

InputFile::InputFile(std::string name) : name_(std::move(name)) {
  Failure failure = Failure::kNone;
  handle_ = textfile::platform::OpenRead(name_, failure);
  if (handle_ == textfile::platform::kNoFile) Fail(name_, 0, CannotOpenText(name_, failure));
  buffer_ = std::make_unique_for_overwrite<char[]>(kFileBufferSize);  // read into, never zeroed
}

std::uint64_t InputFile::Size() const {
  std::uint64_t size = 0;
  Failure failure = Failure::kNone;
  if (!textfile::platform::SizeOf(handle_, size, failure))
    Fail(name_, 0, FailureText("cannot read", failure));
  return size;
}

InputFile::~InputFile() {
  Failure ignored = Failure::kNone;
  textfile::platform::CloseFile(handle_, ignored);
}

// Replaces the used-up buffer with the next stretch of the file. Callers must have read everything
// in it (next_ == end_), because unread bytes would be dropped. Adding the old end_ keeps
// buffer_start_ the file offset of buffer_[0]: after a full first buffer it goes from 0 to 262144.
// At the end of the file end_ stays 0, so further calls leave buffer_start_ where it is.
bool InputFile::Refill() {
  buffer_start_ += end_;
  next_ = end_ = 0;
  Failure failure = Failure::kNone;
  const long got = textfile::platform::Read(handle_, buffer_.get(), kFileBufferSize, failure);
  if (got < 0) Fail(name_, 0, FailureText("cannot read", failure));
  end_ = static_cast<std::size_t>(got);
  return end_ > 0;
}

// Copies piece by piece, so a request may span several buffers or be larger than one.
std::size_t InputFile::ReadSome(char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    if (next_ == end_ && !Refill()) break;
    const std::size_t piece = std::min(size - done, end_ - next_);
    std::memcpy(bytes + done, buffer_.get() + next_, piece);
    next_ += piece;
    done += piece;
  }
  return done;
}

void InputFile::ReadExactly(char* bytes, std::size_t size, const char* damage) {
  if (ReadSome(bytes, size) != size) Fail(name_, 0, damage);
}

bool InputFile::ReadThrough(char stop, std::string& out, std::size_t limit) {
  const std::size_t start = out.size();
  for (;;) {
    // At the end of the file a last stretch without `stop` still counts as found if this call
    // appended anything; what `out` held before the call does not count.
    if (next_ == end_ && !Refill()) return out.size() > start;
    const char* from = buffer_.get() + next_;
    const void* found = std::memchr(from, stop, end_ - next_);
    std::size_t piece =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - from) + 1 : end_ - next_;
    // The stop byte counts toward the limit. With limit 3, "abc\n" fits the room of 4 and is taken
    // whole; of "abcdef\n" only "abcd" is appended, and the next read begins at "e".
    const std::size_t room = limit + 1 - (out.size() - start);
    if (piece > room) {
      out.append(from, room);
      next_ += room;
      return true;
    }
    out.append(from, piece);
    next_ += piece;
    if (found) return true;
  }
}

void InputFile::SeekTo(std::uint64_t offset) {
  // Within the buffer (the next long entry of a body, mostly) no system call is needed.
  if (offset >= buffer_start_ && offset <= buffer_start_ + end_) {
    // An offset just past the buffered bytes is accepted too: next_ then equals end_, and the next
    // read refills from the system's file position, which is exactly that offset.
    next_ = static_cast<std::size_t>(offset - buffer_start_);
    return;
  }
  Failure failure = Failure::kNone;
  if (!textfile::platform::SeekTo(handle_, offset, failure))
    Fail(name_, 0, FailureText("cannot read", failure));
  // The buffered bytes belong to the old position, so the buffer is emptied and its start moved to
  // the new one; the next read refills from there.
  buffer_start_ = offset;
  next_ = end_ = 0;
}

OutputFile::OutputFile(std::string final_name, Replacement replacement)
    : final_name_(std::move(final_name)), replacement_(replacement) {
  buffer_.reserve(kFileBufferSize);  // before the file exists: nothing to remove if it fails
  namespace platform = textfile::platform;
  const std::string directory = DirectoryOf(final_name_);
  Failure failure = Failure::kNone;
  // Only kExists moves on to the next number; any other failure, such as a directory that cannot
  // be written, would meet every name alike and ends the loop. When an abandoned file was removed,
  // the same name is tried once more, and if another run takes it in between, that try yields
  // kExists and the loop goes on.
  for (int number = 1; number <= kTemporaryNameAttempts && handle_ == platform::kNoFile; ++number) {
    std::string name(kTemporaryPrefix);
    name += std::to_string(number);
    name += kTemporarySuffix;
    temporary_name_ = JoinPath(directory, name);
    handle_ = platform::CreateHeldTemporary(temporary_name_, hold_, failure);
    if (handle_ == platform::kNoFile && failure == Failure::kExists &&
        platform::RemoveAbandonedFile(temporary_name_))
      handle_ = platform::CreateHeldTemporary(temporary_name_, hold_, failure);
    if (handle_ == platform::kNoFile && failure != Failure::kExists) break;
  }
  if (handle_ == platform::kNoFile)
    Fail(final_name_, 0,
         FailureText("cannot create the temporary file " + LastNameOf(temporary_name_), failure));
  temporary_exists_ = true;
}

OutputFile::~OutputFile() {
  if (temporary_exists_) Discard();
}

void OutputFile::Discard() {
  namespace platform = textfile::platform;
  // Out of the table first: once removed, the name may be another run's.
  platform::KeepOnInterrupt(temporary_name_);
  Failure ignored = Failure::kNone;
  // Commit() may have closed the handle already and set it to kNoFile.
  if (handle_ != platform::kNoFile) platform::CloseFile(handle_, ignored);
  platform::RemoveEntry(temporary_name_, ignored);
  // The hold is released only after the name is gone, so until then other runs see the file as in
  // use.
  if (hold_ != platform::kNoFile) platform::CloseFile(hold_, ignored);
  handle_ = hold_ = platform::kNoFile;
  temporary_exists_ = false;
}

// Keeps the buffer within kFileBufferSize, so the space reserved in the constructor is enough.
// With 200000 bytes waiting, a write of 100000 would pass 262144: the waiting bytes go out first,
// then the new ones are buffered. A piece as large as the buffer is written directly, after the
// flush that keeps the order.
void OutputFile::Write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kFileBufferSize) {
    Flush();
    if (bytes.size() >= kFileBufferSize) {
      Failure failure = Failure::kNone;
      written_ += textfile::platform::WriteAll(handle_, bytes.data(), bytes.size(), failure);
      if (failure != Failure::kNone) Fail(final_name_, 0, FailureText("cannot write", failure));
      return;
    }
  }
  buffer_.append(bytes);
}

void OutputFile::Flush() {
  if (buffer_.empty()) return;
  Failure failure = Failure::kNone;
  written_ += textfile::platform::WriteAll(handle_, buffer_.data(), buffer_.size(), failure);
  // Cleared before the failure is reported, so the same bytes are never written twice and size()
  // does not count them both as written and as waiting.
  buffer_.clear();
  if (failure != Failure::kNone) Fail(final_name_, 0, FailureText("cannot write", failure));
}

void OutputFile::RewriteAt(std::uint64_t offset, std::string_view bytes) {
  // Waiting bytes must reach the file before the seek, or they would later land after the
  // rewritten ones. written_ stays as it is, since the rewrite replaces bytes already counted.
  Flush();
  Failure failure = Failure::kNone;
  if (!textfile::platform::SeekTo(handle_, offset, failure))
    Fail(final_name_, 0, FailureText("cannot write", failure));
  textfile::platform::WriteAll(handle_, bytes.data(), bytes.size(), failure);
  if (failure != Failure::kNone) Fail(final_name_, 0, FailureText("cannot write", failure));
}

// Flushes, closes, then renames, so that a write error reported only at closing still leaves the
// old file untouched. If the flush fails, temporary_exists_ is still set and the destructor
// removes the temporary file.
void OutputFile::Commit() {
  namespace platform = textfile::platform;
  Flush();
  Failure failure = Failure::kNone;
  const bool closed = platform::CloseFile(handle_, failure);
  handle_ = platform::kNoFile;
  if (!closed) {
    Discard();
    Fail(final_name_, 0, FailureText("cannot write", failure));
  }
  // Out of the table before the rename frees the name; the hold stays until after it,
  // so no other run takes the file for abandoned meanwhile.
  platform::KeepOnInterrupt(temporary_name_);
  // A missing old file is no failure here: there was simply nothing to replace.
  if (replacement_ == Replacement::kRemovingFirst && !platform::RemoveEntry(final_name_, failure) &&
      failure != Failure::kMissing) {
    Discard();
    Fail(final_name_, 0, FailureText("cannot replace", failure));
  }
  if (!platform::RenameEntry(temporary_name_, final_name_, failure)) {
    Discard();
    Fail(final_name_, 0, FailureText("cannot replace", failure));
  }
  // The new file is already in place, so a failure to close the hold is not reported.
  if (hold_ != platform::kNoFile) platform::CloseFile(hold_, failure);
  hold_ = platform::kNoFile;
  // From here the temporary name may belong to another run, and the destructor must not remove it.
  temporary_exists_ = false;
}

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr std::size_t kStandardOutputBufferSize = 64 * 1024;

}  // namespace

NewFile::NewFile(std::string path) : path_(std::move(path)) {
  Failure failure = Failure::kNone;
  handle_ = textfile::platform::CreateExclusive(path_, failure);
  if (handle_ == textfile::platform::kNoFile) Fail(path_, 0, FailureText("cannot create", failure));
  buffer_.reserve(kTextBufferSize);
}

NewFile::~NewFile() {
  Failure ignored = Failure::kNone;
  if (handle_ != textfile::platform::kNoFile) textfile::platform::CloseFile(handle_, ignored);
}

void NewFile::Line(std::string_view text) {
  // Only lines written here are counted; IsEmpty() does not notice bytes appended through text().
  ++lines_;
  buffer_ += text;
  buffer_ += kLineEnd;
  // The size is checked after appending, so the buffer can exceed kTextBufferSize by part of a
  // line.
  if (buffer_.size() >= kTextBufferSize) Flush();
}

void NewFile::Flush() {
  Failure failure = Failure::kNone;
  if (textfile::platform::WriteAll(handle_, buffer_.data(), buffer_.size(), failure) != buffer_.size())
    Fail(path_, 0, FailureText("cannot write", failure));
  buffer_.clear();
}

void NewFile::Close() {
  Flush();
  Failure failure = Failure::kNone;
  const bool closed = textfile::platform::CloseFile(handle_, failure);
  // Reset before the failure is reported, so the destructor does not close the handle a second
  // time.
  handle_ = textfile::platform::kNoFile;
  if (!closed) Fail(path_, 0, FailureText("cannot write", failure));
}

StandardOutput::StandardOutput() { buffer_.reserve(kStandardOutputBufferSize); }

void StandardOutput::Write(std::string_view text) {
  buffer_ += text;
  if (buffer_.size() >= kStandardOutputBufferSize) Flush();
}

void StandardOutput::Line(std::string_view text) {
  buffer_ += text;
  buffer_ += '\n';
  if (buffer_.size() >= kStandardOutputBufferSize) Flush();
}

void StandardOutput::Flush() {
  Failure failure = Failure::kNone;
  const std::size_t size = buffer_.size();
  textfile::platform::WriteAll(textfile::platform::StandardOutputFile(), buffer_.data(), size, failure);
  // Emptied before either throw, so a later Flush() does not repeat output that has already
  // failed.
  buffer_.clear();
  if (failure == Failure::kBrokenPipe) throw OutputClosed();
  if (failure != Failure::kNone) Fail("", 0, FailureText("write error", failure));
}

}  // namespace guide
