// convert/command_line.cc - the few options, parsed by hand so every platform's
// build reads them the same way.
#include "convert/command_line.h"

#include <string_view>

#include "convert/run.h"
#include "loomwright_version.h"
#include "textfile/failure_words.h"
#include "textfile/platform.h"
#include "textfile/strings.h"

namespace convert {

namespace {

// Parsing finishes before anything is acted on: the arguments become one CommandLine, and only
// then is text printed, an error reported or a directory entered. A mistake anywhere before the
// first help or version option therefore leaves the current directory unchanged. A conversion
// enters its directories in order and hands over to Run, whose result becomes the exit status.
// Errors go to standard error with the program name in front, help and version text to standard
// output.
constexpr char kProgramName[] = "loomwright";
constexpr std::string_view kDirectoryOption = "--directory";
constexpr std::string_view kDirectoryShortOption = "-C";

constexpr char kHelpText[] =
    "Usage: loomwright [-C DIR]\n"
    "Convert the Interrupt List into the source files of a Norton Guides database.\n"
    "\n"
    "It reads INTERRUP.1ST and the data files INTERRUP.A, INTERRUP.B, ... (up to\n"
    "the first missing letter) in the current directory, and writes there,\n"
    "replacing files of the same names: a section file per interrupt number (IN00,\n"
    "IN21, IN211, ...), the credits pages OVCRED1, OVCRED2, ..., CREDIT, OVCRED,\n"
    "INMASTER, INTER, INASCII, LINES, and INTERRUP.BAT, which compiles and links\n"
    "the guide.\n"
    "\n"
    "Options:\n"
    "  -C DIR, --directory=DIR  convert in DIR instead of the current directory\n"
    "  -h, --help               show this help and exit\n"
    "      --version            show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0    the conversion finished\n"
    "  1    INTERRUP.1ST or INTERRUP.A is missing: nothing was converted\n"
    "  2    a usage error, or DIR cannot be entered\n"
    "  255  a file error, named by the report line\n"
    "\n"
    "Full documentation: man loomwright\n";

// Help or version text that cannot be written is a failure, as a write error is for
// loomwright-ng; a reader that has gone ends the run as it ends any program.
constexpr int kWriteErrorStatus = 1;

// The whole message goes out in one call. A message may hold a line end of its own; only its first
// line then carries the program name.
void WriteError(const std::string& message) {
  const std::string line = std::string(kProgramName) + ": " + message + "\n";
  textfile::platform::WriteStandardError(line.data(), line.size());
}

// A broken pipe gets no message, only the status the platform layer gives; another failure is
// reported and returns 1.
int WriteOut(std::string_view text) {
  using textfile::platform::Failure;
  Failure failure = Failure::kNone;
  textfile::platform::WriteAll(textfile::platform::StandardOutputFile(), text.data(), text.size(), failure);
  if (failure == Failure::kNone) return 0;
  if (failure == Failure::kBrokenPipe) return textfile::platform::StatusAfterBrokenPipe();
  WriteError("write error: " + std::string(textfile::FailureWords(failure)));
  return kWriteErrorStatus;
}

// Starts from a fresh CommandLine, so directories gathered before the mistake are dropped.
CommandLine UsageError(std::string message) {
  CommandLine line;
  line.request = Request::kUsageError;
  line.usage_error = std::move(message);
  return line;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments) {
  CommandLine line;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // The length test comes before the look at the first character, so an empty argument is safe
    // to test; it and a lone "-" count as operands. After "--" even "-C" is one, so "--" can only
    // come last.
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      return UsageError("extra operand '" + textfile::Printable(argument) + "'");
    }
    if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h" || argument == "--help") {
      // Returning here leaves later arguments unread: "-h --bad" shows the help, "--bad -h" is a
      // usage error.
      line.request = Request::kHelp;
      return line;
    } else if (argument == "--version") {
      line.request = Request::kVersion;
      return line;
    } else if (argument == kDirectoryShortOption || argument == kDirectoryOption) {
      if (i + 1 == arguments.size()) {
        return UsageError("option '" + std::string(argument) + "' requires an argument");
      }
      // The next argument is taken whatever it looks like: "-C --help" names a directory "--help".
      line.directories.emplace_back(arguments[++i]);
    } else if (argument.starts_with(kDirectoryOption) && argument[kDirectoryOption.size()] == '=') {
      // The exact spelling was matched above, so a character exists at index 11. "--directory=out"
      // has '=' there and gives "out"; "--directory=" gives an empty name.
      line.directories.emplace_back(argument.substr(kDirectoryOption.size() + 1));
    } else if (argument.starts_with(kDirectoryShortOption)) {
      // "-Cout" gives "out", but "-C=out" gives "=out", since no '=' is skipped here.
      line.directories.emplace_back(argument.substr(kDirectoryShortOption.size()));
    } else {
      return UsageError("unknown option '" + textfile::Printable(argument) + "'");
    }
  }
  return line;
}

int RunCommandLine(std::span<const char* const> arguments) {
  const CommandLine line = ParseCommandLine(arguments);
  switch (line.request) {
    case Request::kHelp: return WriteOut(kHelpText);
    case Request::kVersion:
      return WriteOut(std::string(kProgramName) + " " + kLoomwrightVersion + "\n" +
                      kLoomwrightCopyrightLines);
    case Request::kUsageError:
      WriteError(line.usage_error + "\nTry '" + kProgramName + " --help'.");
      return kUsageExitStatus;
    case Request::kConvert: break;
  }
  // Each DIR is entered from the one before, as make -C does.
  for (const std::string& directory : line.directories) {
    textfile::platform::Failure failure = textfile::platform::Failure::kNone;
    if (!textfile::platform::ChangeDirectory(directory, failure)) {
      WriteError("cannot enter directory '" + textfile::Printable(directory) +
                 "': " + std::string(textfile::FailureWords(failure)));
      // Stops at the first directory that fails, before Run is called.
      return kUsageExitStatus;
    }
  }
  return Run(line.directories);
}

}  // namespace convert
