// guide/byte_file.cc - buffered file access over the platform layer.
#include "guide/byte_file.h"

#include <algorithm>
#include <cstring>

#include "guide/error.h"
#include "textfile/failure_words.h"

namespace guide {

namespace {

using textfile::platform::Failure;

// A stale temporary name (a run that was killed) is skipped, up to this many.
constexpr int kTemporaryNameAttempts = 100;

}  // namespace

std::string FailureText(std::string_view what, Failure failure) {
  std::string text(what);
  text += ": ";
  text += textfile::FailureWords(failure);
  return text;
}

InputFile::InputFile(std::string name) : name_(std::move(name)) {
  Failure failure = Failure::kNone;
  handle_ = textfile::platform::OpenRead(name_, failure);
  if (handle_ == textfile::platform::kNoFile) Fail(name_, 0, FailureText("cannot open", failure));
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
  if (got < 0) Fail(name_, 0, FailureText("cannot read", failure));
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
    Fail(name_, 0, FailureText("cannot read", failure));
  buffer_start_ = offset;
  next_ = end_ = 0;
}

OutputFile::OutputFile(std::string final_name) : final_name_(std::move(final_name)) {
  Failure failure = Failure::kNone;
  for (int attempt = 1; attempt <= kTemporaryNameAttempts; ++attempt) {
    temporary_name_ = final_name_ + ".~" + std::to_string(attempt);
    handle_ = textfile::platform::CreateExclusive(temporary_name_, failure);
    if (handle_ != textfile::platform::kNoFile) break;
    if (failure != Failure::kExists) break;
  }
  if (handle_ == textfile::platform::kNoFile)
    Fail(final_name_, 0, FailureText("cannot create " + temporary_name_, failure));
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
  buffer_.clear();
  if (failure != Failure::kNone) Fail(final_name_, 0, FailureText("cannot write", failure));
}

void OutputFile::RewriteAt(std::uint64_t offset, std::string_view bytes) {
  Flush();
  Failure failure = Failure::kNone;
  if (!textfile::platform::SeekTo(handle_, offset, failure))
    Fail(final_name_, 0, FailureText("cannot write", failure));
  textfile::platform::WriteAll(handle_, bytes.data(), bytes.size(), failure);
  if (failure != Failure::kNone) Fail(final_name_, 0, FailureText("cannot write", failure));
}

void OutputFile::Commit() {
  Flush();
  Failure failure = Failure::kNone;
  const bool closed = textfile::platform::CloseFile(handle_, failure);
  handle_ = textfile::platform::kNoFile;
  Failure ignored = Failure::kNone;
  if (!closed) {
    textfile::platform::RemoveEntry(temporary_name_, ignored);
    Fail(final_name_, 0, FailureText("cannot write", failure));
  }
  if (!textfile::platform::RenameEntry(temporary_name_, final_name_, failure)) {
    textfile::platform::RemoveEntry(temporary_name_, ignored);
    Fail(final_name_, 0, FailureText("cannot replace", failure));
  }
}

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr std::size_t kTextBufferSize = 64 * 1024;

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
  ++lines_;
  buffer_ += text;
  buffer_ += kLineEnd;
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
  handle_ = textfile::platform::kNoFile;
  if (!closed) Fail(path_, 0, FailureText("cannot write", failure));
}

StandardOutput::StandardOutput() { buffer_.reserve(kTextBufferSize); }

void StandardOutput::Write(std::string_view text) {
  buffer_ += text;
  if (buffer_.size() >= kTextBufferSize) Flush();
}

void StandardOutput::Line(std::string_view text) {
  buffer_ += text;
  buffer_ += '\n';
  if (buffer_.size() >= kTextBufferSize) Flush();
}

void StandardOutput::Flush() {
  Failure failure = Failure::kNone;
  const std::size_t size = buffer_.size();
  textfile::platform::WriteAll(textfile::platform::StandardOutputFile(), buffer_.data(), size, failure);
  buffer_.clear();
  if (failure == Failure::kBrokenPipe) throw OutputClosed();
  if (failure != Failure::kNone) Fail("", 0, FailureText("write error", failure));
}

}  // namespace guide
