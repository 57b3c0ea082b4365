// ng/main.cc - loomwright-ng: one table of verbs, which drives the dispatch and the help.
#include <cstddef>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "guide/byte_file.h"
#include "guide/compile.h"
#include "guide/decompile.h"
#include "guide/dump.h"
#include "guide/error.h"
#include "guide/linker.h"
#include "guide/make.h"
#include "guide/names.h"
#include "guide/text_rules.h"
#include "loomwright_version.h"
#include "textfile/console.h"
#include "textfile/failure_words.h"
#include "textfile/platform.h"

namespace {

constexpr char kProgramName[] = "loomwright-ng";
constexpr int kUsageStatus = 2;
constexpr std::string_view kDirectoryOption = "--directory";
constexpr std::string_view kDirectoryShortOption = "-C";

/// What a verb is given: its operands and the flags it was given.
struct Invocation {
  std::vector<std::string> operands;
  std::vector<std::string_view> flags;
  bool Has(std::string_view flag) const {
    for (const std::string_view given : flags)
      if (given == flag) return true;
    return false;
  }
};

struct VerbFlag {
  std::string_view name;  // "-v", "--force"
  std::string_view help;
};

struct Verb {
  std::string_view name;
  std::string_view operands;  // as the synopsis writes them
  std::string_view summary;   // the --help line
  std::string_view details;   // the rest of `VERB --help`
  std::size_t fewest_operands;
  std::size_t most_operands;
  std::string_view operand_error;  // when the count is wrong
  std::span<const VerbFlag> flags;
  int (*run)(const Invocation&);
};

int RunCompile(const Invocation& call) {
  // Operands in one directory share its listing; compiling records what it writes.
  std::optional<guide::DirectoryIndex> directory;
  for (const std::string& file : call.operands) {
    const std::string where = guide::DirectoryOf(file);
    if (!directory || directory->directory() != where) directory.emplace(where);
    guide::CompileSource(*directory, guide::LastNameOf(file), file, 0);
  }
  return 0;
}

int RunLink(const Invocation& call) {
  guide::DirectoryIndex directory(guide::DirectoryOf(call.operands[0]));
  guide::LinkGuide(directory, guide::LastNameOf(call.operands[0]), call.operands[0], 0);
  return 0;
}

int RunMake(const Invocation& call) {
  guide::RunBatchFile(call.operands.empty() ? std::string(guide::kDefaultBatchFile) : call.operands[0]);
  return 0;
}

constexpr std::string_view kForceFlag = "--force";

int RunDecompile(const Invocation& call) {
  guide::DecompileOptions options;
  options.force = call.Has(kForceFlag);
  const std::string& guide_path = call.operands[0];
  options.difference = [&guide_path](const std::string& difference) {
    const std::string line = guide::ReportLine(guide::GuideError(guide_path, 0, difference), kProgramName);
    textfile::platform::WriteStandardError(line.data(), line.size());
  };
  guide::DecompileGuide(guide_path, call.operands[1], options);
  return 0;
}

int RunDump(const Invocation& call) {
  guide::DumpGuide(call.operands[0]);
  return 0;
}

int RunHelp(const Invocation& call);

constexpr VerbFlag kDecompileFlags[] = {
    {kForceFlag, "write the closest sources where none rebuild GUIDE exactly"},
};

constexpr Verb kVerbs[] = {
    {"compile",
     "FILE...",
     "compile each data source file to FILE's base name + .ngo",
     "Each FILE is a Norton Guides data source file; its object is written beside it.\n",
     1,
     SIZE_MAX,
     "compile needs at least one FILE",
     {},
     RunCompile},
    {"link",
     "LINKFILE",
     "link LINKFILE and the objects it reaches into its base name + .ng",
     "LINKFILE is a menu link control file; the objects are read from its directory and\n"
     "the guide is written there.\n",
     1,
     1,
     "link needs one LINKFILE",
     {},
     RunLink},
    {"make",
     "[BATCHFILE]",
     "run the ngc and ngml lines of BATCHFILE (default INTERRUP.BAT)",
     "So 'loomwright && loomwright-ng make' turns a list directory into INTER.NG.\n",
     0,
     1,
     "make takes at most one BATCHFILE",
     {},
     RunMake},
    {"decompile", "GUIDE DIR", "write sources that rebuild GUIDE into DIR, with MAKE.BAT",
     "'cd DIR && loomwright-ng make MAKE.BAT' then builds the same guide byte for byte.\n"
     "A guide no sources build exactly is refused and nothing is written; with --force\n"
     "each difference the rebuild will have is named on standard error, one line each.\n",
     2, 2, "decompile needs GUIDE and DIR", kDecompileFlags, RunDecompile},
    {"dump",
     "GUIDE",
     "show GUIDE as text",
     "Every record with its offset, type, fields and strings.\n",
     1,
     1,
     "dump needs one GUIDE",
     {},
     RunDump},
    {"help", "[VERB]", "show this help, or VERB's", "", 0, 1, "help takes at most one VERB", {}, RunHelp},
};

const Verb* FindVerb(std::string_view name) {
  for (const Verb& verb : kVerbs)
    if (verb.name == name) return &verb;
  return nullptr;
}

std::string ProgramHelp() {
  std::string text =
      "Usage: loomwright-ng [-C DIR] VERB [OPTION...] [OPERAND...]\n"
      "Build Norton Guides databases (.ng) from their sources, and take them apart.\n"
      "\n"
      "Verbs:\n";
  for (const Verb& verb : kVerbs) {
    std::string line = "  ";
    line += verb.name;
    line += ' ';
    line += verb.operands;
    if (line.size() < 24) line.resize(24, ' ');
    line += ' ';
    line += verb.summary;
    text += line + "\n";
  }
  text +=
      "\n"
      "Names are matched ignoring letter case, as DOS did.\n"
      "\n"
      "Options:\n"
      "  -C DIR, --directory=DIR  run in DIR instead of the current directory\n"
      "  -h, --help               show this help and exit\n"
      "      --version            show the version and exit\n"
      "\n"
      "Exit status:\n"
      "  0  done\n"
      "  1  a source, object or guide error, named by the FILE:LINE: message line\n"
      "  2  a usage error\n"
      "\n"
      "'loomwright-ng VERB --help' shows one verb. Full documentation: man loomwright-ng\n";
  return text;
}

std::string VerbHelp(const Verb& verb) {
  std::string text = "Usage: loomwright-ng ";
  text += verb.name;
  if (!verb.flags.empty()) text += " [OPTION...]";
  if (!verb.operands.empty()) {
    text += ' ';
    text += verb.operands;
  }
  text += "\n";
  text += verb.summary;
  text += ".\n";
  if (!verb.details.empty()) {
    text += "\n";
    text += verb.details;
  }
  if (!verb.flags.empty()) {
    text += "\nOptions:\n";
    for (const VerbFlag& flag : verb.flags) {
      std::string line = "  ";
      line += flag.name;
      if (line.size() < 24) line.resize(24, ' ');
      line += ' ';
      line += flag.help;
      text += line + "\n";
    }
  }
  return text;
}

int UsageError(const std::string& message) {
  const std::string text =
      std::string(kProgramName) + ": " + message + "\nTry '" + kProgramName + " --help'.\n";
  textfile::platform::WriteStandardError(text.data(), text.size());
  return kUsageStatus;
}

int WriteHelp(const std::string& text) {
  guide::StandardOutput out;
  out.Write(text);
  out.Flush();
  return 0;
}

int RunHelp(const Invocation& call) {
  if (call.operands.empty()) return WriteHelp(ProgramHelp());
  const Verb* verb = FindVerb(call.operands[0]);
  if (verb == nullptr) return UsageError("unknown verb '" + guide::Printable(call.operands[0]) + "'");
  return WriteHelp(VerbHelp(*verb));
}

bool IsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

bool IsFlagOf(const Verb& verb, std::string_view argument) {
  for (const VerbFlag& flag : verb.flags)
    if (flag.name == argument) return true;
  return false;
}

int EnterDirectory(const std::string& directory) {
  textfile::platform::Failure failure = textfile::platform::Failure::kNone;
  if (textfile::platform::ChangeDirectory(directory, failure)) return 0;
  const std::string line = std::string(kProgramName) + ": cannot enter directory '" +
                           guide::Printable(directory) +
                           "': " + std::string(textfile::FailureWords(failure)) + "\n";
  textfile::platform::WriteStandardError(line.data(), line.size());
  return kUsageStatus;
}

int RunVerb(const Verb& verb, const Invocation& call) {
  try {
    return verb.run(call);
  } catch (const guide::GuideError& error) {
    return guide::ReportError(error, kProgramName);
  } catch (const guide::OutputClosed&) {
    return textfile::platform::StatusAfterBrokenPipe();
  } catch (const std::bad_alloc&) {
    return guide::ReportError(guide::GuideError("", 0, "out of memory"), kProgramName);
  }
}

int Run(const std::vector<std::string>& arguments) {
  const Verb* verb = nullptr;
  Invocation call;
  std::vector<std::string> directories;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || !IsOption(argument)) {
      if (verb != nullptr) {
        if (argument.empty()) return UsageError("an empty file name");
        call.operands.emplace_back(argument);
        continue;
      }
      if (argument.empty()) return UsageError("an empty verb");
      verb = FindVerb(argument);
      if (verb == nullptr) return UsageError("unknown verb '" + guide::Printable(argument) + "'");
      continue;
    }
    if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h" || argument == "--help") {
      return WriteHelp(verb == nullptr ? ProgramHelp() : VerbHelp(*verb));
    } else if (argument == "--version") {
      return WriteHelp(std::string(kProgramName) + " " + kLoomwrightVersion + "\n");
    } else if (verb != nullptr && IsFlagOf(*verb, argument)) {
      call.flags.push_back(argument);
    } else if (verb == nullptr && (argument == kDirectoryShortOption || argument == kDirectoryOption)) {
      if (i + 1 == arguments.size())
        return UsageError("option '" + std::string(argument) + "' requires an argument");
      directories.push_back(arguments[++i]);
    } else if (verb == nullptr && argument.starts_with(kDirectoryOption) &&
               argument[kDirectoryOption.size()] == '=') {
      directories.emplace_back(argument.substr(kDirectoryOption.size() + 1));
    } else if (verb == nullptr && argument.starts_with(kDirectoryShortOption)) {
      directories.emplace_back(argument.substr(kDirectoryShortOption.size()));
    } else {
      return UsageError("unknown option '" + guide::Printable(argument) + "'");
    }
  }
  if (verb == nullptr) return UsageError("missing verb");
  if (call.operands.size() < verb->fewest_operands || call.operands.size() > verb->most_operands)
    return UsageError(std::string(verb->operand_error));
  // Each DIR is entered from the one before, as make -C does.
  for (const std::string& directory : directories)
    if (const int status = EnterDirectory(directory); status != 0) return status;
  return RunVerb(*verb, call);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file: a closed descriptor 0, 1 or 2 would be the first one's.
  textfile::platform::OpenClosedStandardStreams();
  textfile::platform::IgnoreSignalsThatEndTheRun();
  try {
    // On Windows the arguments come from the UTF-16 command line, spelled as names are.
    return Run(textfile::platform::ProgramArguments(argc, argv));
  } catch (const std::bad_alloc&) {
    constexpr std::string_view kOutOfMemory = "loomwright-ng: out of memory\n";
    textfile::platform::WriteStandardError(kOutOfMemory.data(), kOutOfMemory.size());
    return guide::kGuideErrorStatus;
  } catch (const guide::OutputClosed&) {
    return textfile::platform::StatusAfterBrokenPipe();
  } catch (const guide::GuideError& error) {
    return guide::ReportError(error, kProgramName);
  }
}
