// guide/byte_file.h - buffered reading and writing of whole files for the toolchain.
// Every failure ends the verb through Fail(), naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "textfile/platform.h"

namespace guide {

/// Bytes moved per system call by the toolchain's file readers and writers: large
/// enough that the calls cost little beside the copying; one buffer per open file.
inline constexpr std::size_t kFileBufferSize = std::size_t{1} << 18;

/// `what` ("cannot open") and the system's words for `failure`, as an error line shows them.
std::string FailureText(std::string_view what, textfile::platform::Failure failure);

/// Why the regular file `path` cannot be opened, as an error line gives it: for what is no
/// such file (a device, a pipe or FIFO, a socket) "not a regular file: a character device",
/// else FailureText("cannot open", failure).
std::string CannotOpenText(const std::string& path, textfile::platform::Failure failure);

/// A file open for reading, through one buffer.
class InputFile {
 public:
  explicit InputFile(std::string name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& name() const { return name_; }
  /// The file's size as the file system gives it.
  std::uint64_t Size() const;

  /// Up to `size` bytes; fewer only at the end of the file.
  std::size_t ReadSome(char* bytes, std::size_t size);
  /// Exactly `size` bytes, or Fail() with `damage` as the message.
  void ReadExactly(char* bytes, std::size_t size, const char* damage);
  /// The bytes up to and including the next `stop`, appended to `out`; false at the end of
  /// the file with nothing left. At most `limit` + 1 bytes are appended: more than
  /// `limit` means the stretch is longer, and the rest of it is left unread.
  bool ReadThrough(char stop, std::string& out, std::size_t limit);
  void SeekTo(std::uint64_t offset);

 private:
  bool Refill();

  std::string name_;
  textfile::platform::FileHandle handle_ = textfile::platform::kNoFile;
  std::unique_ptr<char[]> buffer_;
  std::size_t next_ = 0, end_ = 0;
  std::uint64_t buffer_start_ = 0;
};

/// A new file written under a temporary name in its final name's directory and renamed
/// into place by Commit(); dropped without a trace when the object dies uncommitted, or
/// when an interrupt ends the run. The temporary names are short ones of their own
/// (".~lwng1.tmp", ...): one held by a live run is passed over, one left by a killed
/// run is removed and taken.
class OutputFile {
 public:
  /// How Commit() puts the file in place of an old one of its name. kAtomic renames over
  /// it, so the old file stays whole until the new one is. kRemovingFirst removes the old
  /// name, then renames: on ext4 a rename that replaces a file forces the new file's data
  /// out at once (and on a disk that discards freed blocks waits for the disk), which a
  /// build's intermediate files need not pay for; an interrupted replacement may lose the
  /// old file, never leave a part of the new one.
  enum class Replacement { kAtomic, kRemovingFirst };

  explicit OutputFile(std::string final_name, Replacement replacement = Replacement::kAtomic);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view bytes);
  void Write(const char* bytes, std::size_t size) { Write(std::string_view(bytes, size)); }
  /// Overwrites bytes already written, at `offset` from the start; ends the writing
  /// position there, so it is only for the last step before Commit().
  void RewriteAt(std::uint64_t offset, std::string_view bytes);
  std::uint64_t size() const { return written_ + buffer_.size(); }
  void Commit();

 private:
  void Flush();
  // Closes and removes the temporary file.
  void Discard();

  std::string final_name_;
  Replacement replacement_;
  std::string temporary_name_;
  bool temporary_exists_ = false;
  textfile::platform::FileHandle handle_ = textfile::platform::kNoFile;
  textfile::platform::FileHandle hold_ = textfile::platform::kNoFile;
  std::string buffer_;
  std::uint64_t written_ = 0;
};

/// A new file, never one that exists, written through a buffer: the text files that
/// decompile writes. Close() reports what the buffer still held; dropping the object
/// unclosed closes it without a word (the caller removes it).
class NewFile {
 public:
  explicit NewFile(std::string path);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  const std::string& path() const { return path_; }
  bool IsEmpty() const { return lines_ == 0; }
  /// `text` and CR LF.
  void Line(std::string_view text);
  /// The bytes not yet written, for a writer that appends to them in place (pages of
  /// markup); Spill() then writes them out once they have grown past the buffer's size.
  std::string& text() { return buffer_; }
  void Spill() {
    if (buffer_.size() >= kTextBufferSize) Flush();
  }
  void Close();

 private:
  static constexpr std::size_t kTextBufferSize = 64 * 1024;

  void Flush();

  std::string path_;
  textfile::platform::FileHandle handle_ = textfile::platform::kNoFile;
  std::string buffer_;
  std::size_t lines_ = 0;
};

/// Thrown when standard output's reader has gone: the verb stops at once and quietly.
class OutputClosed {};

/// Thrown by a verb that notes interrupts (textfile::platform::NoteInterrupts) once it has
/// seen one: what it made is taken back as it unwinds, and the program then ends as the
/// interrupt would have ended it.
class Interrupted {};

/// Standard output through a buffer. A failed write ends the verb with Fail() ("write
/// error: ..."), or with OutputClosed for a closed pipe. The destructor drops what is
/// left unflushed: a verb that ends early has nothing more to say.
class StandardOutput {
 public:
  StandardOutput();
  StandardOutput(const StandardOutput&) = delete;
  StandardOutput& operator=(const StandardOutput&) = delete;

  void Write(std::string_view text);
  /// `text` and LF.
  void Line(std::string_view text);
  void Flush();

 private:
  std::string buffer_;
};

}  // namespace guide
