// convert/command_line.h - what the arguments ask for: a conversion (in the current
// directory or another), the help text, the version, or a usage error.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace convert {

enum class Request { kConvert, kHelp, kVersion, kUsageError };

struct CommandLine {
  Request request = Request::kConvert;
  std::vector<std::string> directories;  // -C operands, entered in order, each from the last
  std::string usage_error;               // the message line without "loomwright: "
};

/// Reads the arguments after the program name, left to right: the first help,
/// version or mistake decides the request, as with getopt_long.
CommandLine ParseCommandLine(std::span<const char* const> arguments);

/// Acts on the arguments after the program name and returns the exit status:
/// 0, 2 for a usage error or a directory that cannot be entered, or the run's own.
int RunCommandLine(std::span<const char* const> arguments);

inline constexpr int kUsageExitStatus = 2;

}  // namespace convert
