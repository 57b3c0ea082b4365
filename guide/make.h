// guide/make.h - the ngc and ngml lines of a batch file, run without a shell.
#pragma once

#include <string>
#include <string_view>

namespace guide {

inline constexpr char kDefaultBatchFile[] = "INTERRUP.BAT";

/// The batch file's commands: compile sources, link a guide.
inline constexpr std::string_view kCompileCommand = "ngc";
inline constexpr std::string_view kLinkCommand = "ngml";

/// Runs every `ngc NAME...` and `ngml NAME` line of `batch_path` in order, the names
/// taken in the batch file's directory; any other line that is not blank ends the
/// run with an error naming it.
void RunBatchFile(const std::string& batch_path);

}  // namespace guide
