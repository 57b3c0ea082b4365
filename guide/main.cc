// guide/main.cc - loomwright-ng: the verbs and their arguments, nothing else.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
#include "textfile/platform.h"

namespace {

// Turns a command line into one verb with its operands and hands it to the library that does the
// work. main prepares the standard streams and signals, Run sorts the arguments into options, verb
// and operands, and RunVerb checks the operand count before it calls the verb's function. Usage
// mistakes go through UsageError and end with status 2. A GuideError thrown below a verb is caught
// in Run, and what ReportError returns becomes the exit status.
constexpr char kProgramName[] = "loomwright-ng";
constexpr int kUsageStatus = 2;

constexpr char kHelpText[] =
    "Usage: loomwright-ng VERB ARGUMENTS\n"
    "Build Norton Guides databases (.ng) from their sources, and take them apart.\n"
    "\n"
    "Verbs:\n"
    "  compile FILE...      compile each data source file to FILE's base name + .ngo\n"
    "  link LINKFILE        link the menu link control file and the objects it\n"
    "                       reaches into LINKFILE's base name + .ng\n"
    "  make [BATCHFILE]     run the ngc and ngml lines of BATCHFILE (default\n"
    "                       INTERRUP.BAT), so 'loomwright && loomwright-ng make'\n"
    "                       turns a list directory into INTER.NG\n"
    "  decompile GUIDE DIR  write sources that rebuild GUIDE into DIR, with MAKE.BAT\n"
    "  dump GUIDE           show GUIDE as text\n"
    "\n"
    "Names are matched ignoring letter case, as DOS did.\n"
    "\n"
    "Options:\n"
    "  -h, --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  a source, object or guide error, named by the FILE:LINE: message line\n"
    "  2  a usage error\n";

// Returns the usage status, so a caller can report and leave in one return statement.
int UsageError(const std::string& message) {
  const std::string text =
      std::string(kProgramName) + ": " + message + "\nTry '" + kProgramName + " --help'.\n";
  textfile::platform::WriteStandardError(text.data(), text.size());
  return kUsageStatus;
}

// A lone "-" is one byte long and so counts as a verb or operand. "--" does pass this test, which
// is why Run looks for it before the named options.
bool IsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

// Each branch checks its operand count before a file is touched. Reaching the end means status 0,
// since a failing verb leaves by an exception that Run handles.
int RunVerb(const std::string& verb, const std::vector<std::string>& operands) {
  if (verb == "compile") {
    if (operands.empty()) return UsageError("compile needs at least one FILE");
    // Operands in one directory share its listing; compiling records what it writes.
    std::optional<guide::DirectoryIndex> directory;
    // Only the latest directory's index is kept: `a/x a/y b/z` lists a once and b once, while `a/x
    // b/y a/z` lists a twice. Directories are compared by spelling, so `a` and `./a` count as
    // different.
    for (const std::string& file : operands) {
      const std::string where = guide::DirectoryOf(file);
      if (!directory || directory->directory() != where) directory.emplace(where);
      // The operand itself stands in for the file that names the source, and 0 for its line; a
      // batch run passes the batch file and a real line number here.
      guide::CompileSource(*directory, guide::LastNameOf(file), file, 0);
    }
  } else if (verb == "link") {
    if (operands.size() != 1) return UsageError("link needs one LINKFILE");
    guide::DirectoryIndex directory(guide::DirectoryOf(operands[0]));
    guide::LinkGuide(directory, guide::LastNameOf(operands[0]), operands[0], 0);
  } else if (verb == "make") {
    if (operands.size() > 1) return UsageError("make takes at most one BATCHFILE");
    guide::RunBatchFile(operands.empty() ? std::string(guide::kDefaultBatchFile) : operands[0]);
  } else if (verb == "decompile") {
    if (operands.size() != 2) return UsageError("decompile needs GUIDE and DIR");
    guide::DecompileGuide(operands[0], operands[1]);
  } else if (verb == "dump") {
    if (operands.size() != 1) return UsageError("dump needs one GUIDE");
    guide::DumpGuide(operands[0]);
  } else {
    return UsageError("unknown verb '" + guide::Printable(verb) + "'");
  }
  return 0;
}

int Run(const std::vector<std::string>& arguments) {
  std::string verb;
  std::vector<std::string> operands;
  bool options_ended = false;
  for (const std::string_view argument : arguments) {
    // Options are taken before or after the verb, so `dump --help` shows the help. After "--" even
    // an argument with a leading dash is a verb or operand. Help, version and an unknown option
    // return at once, leaving later arguments unread.
    if (!options_ended && IsOption(argument)) {
      if (argument == "--") {
        options_ended = true;
      } else if (argument == "-h" || argument == "--help") {
        textfile::WriteConsoleText(kHelpText);
        return 0;
      } else if (argument == "--version") {
        textfile::WriteConsoleText(std::string(kProgramName) + " " + kLoomwrightVersion + "\n");
        return 0;
      } else {
        return UsageError("unknown option '" + guide::Printable(argument) + "'");
      }
    } else if (verb.empty()) {
      // An empty verb also means "no verb yet", so an empty argument has to be refused here;
      // otherwise the next argument would silently become the verb.
      verb = argument;
      if (verb.empty()) return UsageError("an empty verb");
    } else {
      operands.emplace_back(argument);
    }
  }
  if (verb.empty()) return UsageError("missing verb");
  // Checked for the whole list before the verb starts, so `compile a ""` fails without compiling
  // a.
  for (const std::string& operand : operands)
    if (operand.empty()) return UsageError("an empty file name");
  try {
    return RunVerb(verb, operands);
  } catch (const guide::GuideError& error) {
    return guide::ReportError(error);
  }
}

}  // namespace

// Run takes the first argument that is not an option as the verb, so the list it gets must not
// begin with the program's own name.
int main(int argc, char** argv) {
  // Before anything opens a file: a closed descriptor 0, 1 or 2 would be the first one's.
  textfile::platform::OpenClosedStandardStreams();
  textfile::platform::IgnoreSignalsThatEndTheRun();
  // On Windows the arguments come from the UTF-16 command line, spelled as names are.
  return Run(textfile::platform::ProgramArguments(argc, argv));
}
