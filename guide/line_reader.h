// guide/line_reader.h - a source file one line at a time, with the line-end rule of
// the toolchain: the first line end of the file decides between CR LF and LF.
#pragma once

#include <cstddef>
#include <string>

#include "guide/byte_file.h"

namespace guide {

/// The longest line a source file may hold; longer ones end the verb.
inline constexpr std::size_t kLongestSourceLine = 1 << 20;

class LineReader {
 public:
  explicit LineReader(std::string name) : file_(std::move(name)) {}

  const std::string& name() const { return file_.name(); }
  /// Number of the line NextLine() returned last, from 1.
  long line_number() const { return line_number_; }

  /// The next line without its line end; false at the end of the file. A NUL in the
  /// line ends the verb: no stored string can hold one.
  bool NextLine(std::string& line);

 private:
  enum class Rule { kUndecided, kCarriageReturnLineFeed, kLineFeed };

  InputFile file_;
  Rule rule_ = Rule::kUndecided;
  long line_number_ = 0;
  std::string piece_;
};

}  // namespace guide
