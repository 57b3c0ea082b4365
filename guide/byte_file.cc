// guide/byte_file.cc - buffered file access over the platform layer.
#include "guide/byte_file.h"

#include <algorithm>
#include <cstring>

#include "guide/error.h"

namespace guide {

namespace {

using textfile::platform::Failure;

// A stale temporary name (a run that was killed) is skipped, up to this many.
constexpr int kTemporaryNameAttempts = 100;

}  // namespace

std::string FailureText(Failure failure) {
  switch (failure) {
    case Failure::kMissing: return "no such file";
    case Failure::kMissingDirectory: return "no such directory";
    case Failure::kAccessRefused: return "access refused";
    case Failure::kReadOnlyMedium: return "read-only medium";
    case Failure::kLocked: return "locked by another program";
    case Failure::kNoHandles: return "too many open files";
    case Failure::kDiskFull: return "disk full";
    case Failure::kNotReady: return "device not ready";
    case Failure::kMediaError: return "media error";
    case Failure::kNone:
    case Failure::kOther: break;
  }
  return "the system refused it";
}

InputFile::InputFile(std::string name) : name_(std::move(name)) {
  Failure failure = Failure::kNone;
  handle_ = textfile::platform::OpenRead(name_, failure);
  if (handle_ == textfile::platform::kNoFile) Fail(name_, 0, "cannot open: " + FailureText(failure));
  buffer_ = std::make_unique_for_overwrite<char[]>(kFileBufferSize);  // read into, never zeroed
}

InputFile::~InputFile() {
  Failure ignored = Failure::kNone;
  textfile::platform::CloseFile(handle_, ignored);
}

bool InputFile::Refill() {
  buffer_start_ += end_;
  next_ = end_ = 0;
  Failure failure = Failure::kNone;
  const long got = textfile::platform::Read(handle_, buffer_.get(), kFileBufferSize, failure);
  if (got < 0) Fail(name_, 0, "cannot read: " + FailureText(failure));
  end_ = static_cast<std::size_t>(got);
  return end_ > 0;
}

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

bool InputFile::ReadThrough(char stop, std::string& out, std::size_t limit, const char* too_long) {
  const std::size_t start = out.size();
  for (;;) {
    if (next_ == end_ && !Refill()) return out.size() > start;
    const char* from = buffer_.get() + next_;
    const void* found = std::memchr(from, stop, end_ - next_);
    const std::size_t piece =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - from) + 1 : end_ - next_;
    if (out.size() - start + piece > limit) Fail(name_, 0, too_long);
    out.append(from, piece);
    next_ += piece;
    if (found) return true;
  }
}

void InputFile::SeekTo(std::uint64_t offset) {
  // Within the buffer (the next long entry of a body, mostly) no system call is needed.
  if (offset >= buffer_start_ && offset <= buffer_start_ + end_) {
    next_ = static_cast<std::size_t>(offset - buffer_start_);
    return;
  }
  Failure failure = Failure::kNone;
  if (!textfile::platform::SeekTo(handle_, offset, failure))
    Fail(name_, 0, "cannot read: " + FailureText(failure));
  buffer_start_ = offset;
  next_ = end_ = 0;
}

OutputFile::OutputFile(std::string final_name) : final_name_(std::move(final_name)) {
  Failure failure = Failure::kNone;
  for (int attempt = 1; attempt <= kTemporaryNameAttempts; ++attempt) {
    temporary_name_ = final_name_ + ".~" + std::to_string(attempt);
    handle_ = textfile::platform::CreateExclusive(temporary_name_, failure);
    if (handle_ != textfile::platform::kNoFile) break;
    if (failure != Failure::kAccessRefused || !textfile::platform::EntryExists(temporary_name_)) break;
  }
  if (handle_ == textfile::platform::kNoFile)
    Fail(final_name_, 0, "cannot create " + temporary_name_ + ": " + FailureText(failure));
  buffer_.reserve(kFileBufferSize);
}

OutputFile::~OutputFile() {
  if (handle_ == textfile::platform::kNoFile) return;
  Failure ignored = Failure::kNone;
  textfile::platform::CloseFile(handle_, ignored);
  textfile::platform::RemoveEntry(temporary_name_, ignored);
}

void OutputFile::Write(std::string_view bytes) {
  if (buffer_.size() + bytes.size() > kFileBufferSize) {
    Flush();
    if (bytes.size() >= kFileBufferSize) {
      Failure failure = Failure::kNone;
      written_ += textfile::platform::WriteAll(handle_, bytes.data(), bytes.size(), failure);
      if (failure != Failure::kNone) Fail(final_name_, 0, "cannot write: " + FailureText(failure));
      return;
    }
  }
  buffer_.append(bytes);
}

void OutputFile::Flush() {
  if (buffer_.empty()) return;
  Failure failure = Failure::kNone;
  written_ += textfile::platform::WriteAll(handle_, buffer_.data(), buffer_.size(), failure);
  buffer_.clear();
  if (failure != Failure::kNone) Fail(final_name_, 0, "cannot write: " + FailureText(failure));
}

void OutputFile::RewriteAt(std::uint64_t offset, std::string_view bytes) {
  Flush();
  Failure failure = Failure::kNone;
  if (!textfile::platform::SeekTo(handle_, offset, failure))
    Fail(final_name_, 0, "cannot write: " + FailureText(failure));
  textfile::platform::WriteAll(handle_, bytes.data(), bytes.size(), failure);
  if (failure != Failure::kNone) Fail(final_name_, 0, "cannot write: " + FailureText(failure));
}

void OutputFile::Commit() {
  Flush();
  Failure failure = Failure::kNone;
  const bool closed = textfile::platform::CloseFile(handle_, failure);
  handle_ = textfile::platform::kNoFile;
  Failure ignored = Failure::kNone;
  if (!closed) {
    textfile::platform::RemoveEntry(temporary_name_, ignored);
    Fail(final_name_, 0, "cannot write: " + FailureText(failure));
  }
  if (!textfile::platform::RenameEntry(temporary_name_, final_name_, failure)) {
    textfile::platform::RemoveEntry(temporary_name_, ignored);
    Fail(final_name_, 0, "cannot replace: " + FailureText(failure));
  }
}

}  // namespace guide
