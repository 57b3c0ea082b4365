// textfile/text_file.h - numbered file slots with DOS line rules and 512-byte buffers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "textfile/leading_words.h"

namespace textfile {

inline constexpr int kFirstFileNumber = 1;
inline constexpr int kLastFileNumber = 255;
inline constexpr std::size_t kBufferSize = 512;

/// Opens an existing file for reading; a missing file is error 53.
void OpenForReading(int file_number, std::string_view name);

/// Creates a file for writing. An existing file of that name keeps its name until
/// the first flush (at the latest the close), which gives the name a new file holding
/// exactly what was written; other names of the old file keep it unchanged.
void CreateForWriting(int file_number, std::string_view name);

/// Reads the next line, without its line end, into `line` (reusing its storage).
/// A read at end of data is error 62.
void ReadLine(int file_number, std::string& line);

/// A line read with what the end-of-file test after it would say, where that is known for free.
struct BufferedLine {
  std::string_view text;      // valid through the end-of-file test that follows, until the next read
  bool data_follows = false;  // true: the end-of-file test would be false; false: ask it
};

/// Reads the next line as ReadLine does, without copying it where it waits whole in
/// the buffer; otherwise it is gathered in `storage`, which the view then shows.
BufferedLine ReadBufferedLine(int file_number, std::string& storage);

/// True when the next read would find end of data; never uses up a byte.
bool AtEndOfFile(int file_number);

/// Appends the bytes unchanged; WriteLine adds CR LF.
void WriteText(int file_number, std::string_view bytes);
void WriteLine(int file_number, std::string_view bytes);

/// What CopyLines does with a line by the bytes it begins with.
struct LineCopyRules {
  constexpr LineCopyRules(std::string_view stop_initials, const LeadingWords& leading_words)
      : words(leading_words) {
    for (char initial : stop_initials) stop[static_cast<unsigned char>(initial)] = true;
  }
  std::array<bool, 256> stop{};  // a line beginning with one of these is left to be read
  LeadingWords words;            // the first one a line begins with is rewritten
};

/// How many lines CopyLines copied, and their length as written, without line ends.
struct CopiedLines {
  std::int64_t lines = 0;
  std::int64_t length = 0;
};

/// Copies lines from `from_number` to `to_number` as ReadLine and WriteLine would,
/// rewriting a leading word by `rules`, in one step, for as long as the next line
/// waits whole in the buffer, ends in CR LF, holds no other byte with a rule, is
/// followed by a byte that is not Ctrl-Z, does not begin with a stop byte of `rules`,
/// and is, as read, shorter than `length_limit` less the length copied so far.
/// The line it stops at is left to be read.
CopiedLines CopyLines(int from_number, int to_number, const LineCopyRules& rules, std::int64_t length_limit);

/// Appends the pieces one after another and then CR LF: one line in one call.
void WriteJoinedLine(int file_number, std::initializer_list<std::string_view> pieces);

/// Appends the numeric text of `number` (sign position, digits, one blank),
/// followed by CR LF when `end_line` is set.
void WriteNumericText(int file_number, std::int64_t number, bool end_line);

/// Closes the file if it is open (flushing a file open for writing); a free number is passed over.
void Close(int file_number);
void CloseAll();

/// Closes every file after a fatal error: flushes what it can and reports nothing more.
void CloseAllAfterFatal();

/// A fresh start for a run: every slot free, nothing remembered of the directory.
void StartNewRun();

/// True when `file_number` is open; for tests and checks.
bool IsOpen(int file_number);

}  // namespace textfile
