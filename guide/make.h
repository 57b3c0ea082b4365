// guide/make.h - the ngc and ngml lines of a batch file, run without a shell.
#pragma once

#include <string>
#include <string_view>

namespace guide {

inline constexpr char kDefaultBatchFile[] = "INTERRUP.BAT";

/// The batch file's commands: compile sources, link a guide.
inline constexpr std::string_view kCompileCommand = "ngc";
inline constexpr std::string_view kLinkCommand = "ngml";

struct BatchOptions {
  bool verbose = false;  // each ngc and ngml line on standard output as it runs
};

/// Runs every `ngc NAME...` and `ngml NAME` line of `batch_path` in order, the names
/// taken in the batch file's directory. Blank lines, REM and label lines, echo lines
/// and an '@' before a command are what DOS batch files hold around them, and a Ctrl-Z
/// ends the file; any other line ends the run with an error naming it. An error in a
/// file a line names carries that line as its origin.
void RunBatchFile(const std::string& batch_path, const BatchOptions& options = {});

/// True when RunBatchFile reads `word` back from a line as one word, as it is written: it
/// holds no blank or TAB, which part a line's words, and no Ctrl-Z, which ends the file.
bool IsOneBatchWord(std::string_view word);

}  // namespace guide
