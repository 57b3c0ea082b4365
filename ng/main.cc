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
#include "guide/guide_search.h"
#include "guide/linker.h"
#include "guide/make.h"
#include "guide/names.h"
#include "guide/text_rules.h"
#include "html/html_edition.h"
#include "list/diff_report.h"
#include "loomwright_version.h"
#include "textfile/ascii.h"
#include "textfile/code_page_437.h"
#include "textfile/console.h"
#include "textfile/failure_words.h"
#include "textfile/platform.h"
#include "textfile/strings.h"
#include "view/key_table.h"
#include "view/run_view.h"

namespace {

// Reads the command line against one table of verbs and runs the verb it names. main() readies the
// standard streams and signals and calls Run(), which walks the arguments in order, fills an
// Invocation, checks the number of operands against the verb's row in kVerbs, enters the
// directories asked for and calls the row's function. The help texts are built from the same rows.
// Usage errors write their line and come back as a status, while thrown failures travel to main(),
// which turns them into the status of the verb, once one is known.
constexpr char kProgramName[] = "loomwright-ng";
constexpr int kUsageStatus = 2;
constexpr std::string_view kDirectoryOption = "--directory";
constexpr std::string_view kDirectoryShortOption = "-C";

/// What a verb is given: its operands and the flags it was given.
struct Invocation {
  std::vector<std::string> operands;
  // These view the arguments that Run() was given, which must outlive the call; the names in
  // values view the flag tables instead.
  std::vector<std::string_view> flags;
  std::vector<std::pair<std::string_view, std::string>> values;  // of the flags that take one
  bool Has(std::string_view flag) const {
    for (const std::string_view given : flags)
      if (given == flag) return true;
    return false;
  }
  /// The value given to `flag` last, or empty.
  std::string Value(std::string_view flag) const {
    // The loop does not stop at the first hit, so --since=A --since=B gives B. An empty result
    // does not tell --since= from no --since at all.
    std::string value;
    for (const auto& [name, given] : values)
      if (name == flag) value = given;
    return value;
  }
};

// A name must begin with '-' and be longer than that, since Run() looks for flags only among the
// arguments that IsOption() accepts.
struct VerbFlag {
  std::string_view name;  // "-v", "--force"
  std::string_view help;
  std::string_view value;  // what it takes, as the help names it ("OLD"); empty: nothing
};

// One row of the table. It owns none of its text or flags, so what it points to must live as long
// as the table does. The summary must not be empty, because VerbHelp() takes its first letter on
// its own.
struct Verb {
  std::string_view name;
  std::string_view operands;  // as the synopsis writes them
  std::string_view summary;   // the --help line
  std::string_view details;   // the rest of `VERB --help`
  // Run() checks both bounds, which are themselves allowed, before it calls run. A run function
  // may therefore index operands below fewest_operands unchecked, but must test for those beyond
  // it.
  std::size_t fewest_operands;
  std::size_t most_operands;
  std::string_view operand_error;  // when the count is wrong
  std::span<const VerbFlag> flags;
  int (*run)(const Invocation&);
  // main() uses this only for what run throws; a status that run returns is passed on as it is.
  int error_status;  // of a failure the verb meets: an error line, out of memory
};

int RunCompile(const Invocation& call) {
  // Operands in one directory share its listing; compiling records what it writes.
  std::optional<guide::DirectoryIndex> directory;
  for (const std::string& file : call.operands) {
    const std::string where = guide::DirectoryOf(file);
    // The index is kept only while the directory stays the same as the operand's before: a/x a/y
    // b/z builds two, a/x b/z a/y builds three.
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

constexpr std::string_view kVerboseFlag = "-v";

int RunMake(const Invocation& call) {
  guide::BatchOptions options;
  options.verbose = call.Has(kVerboseFlag);
  // The operand is optional here, so operands[0] is touched only after the test.
  guide::RunBatchFile(call.operands.empty() ? std::string(guide::kDefaultBatchFile) : call.operands[0],
                      options);
  return 0;
}

constexpr std::string_view kForceFlag = "--force";

// A guide is found ignoring letter case, as the files of every other verb are.
int RunDecompile(const Invocation& call) {
  guide::DecompileOptions options;
  options.force = call.Has(kForceFlag);
  const std::string guide_path = guide::FindIgnoringCase(call.operands[0]);
  // The GuideError is built to be formatted and is not thrown, so a difference is reported and the
  // run goes on. guide_path is held by reference, so this callback must not be used after the
  // function returns.
  options.difference = [&guide_path](const std::string& difference) {
    const std::string line = guide::ReportLine(guide::GuideError(guide_path, 0, difference), kProgramName);
    textfile::platform::WriteStandardError(line.data(), line.size());
  };
  guide::DecompileGuide(guide_path, call.operands[1], options);
  return 0;
}

constexpr std::string_view kUtf8Flag = "--utf8";

int RunDump(const Invocation& call) {
  guide::DumpGuide(guide::FindIgnoringCase(call.operands[0]),
                   call.Has(kUtf8Flag) ? guide::DumpCharacters::kUtf8 : guide::DumpCharacters::kEscapes);
  return 0;
}

constexpr std::string_view kReplaceFlag = "--replace";
constexpr std::string_view kSinceFlag = "--since";

// A damaged guide's site is kept, as dump shows the records before the damage: it holds
// every page that could be read, and the status and the line say what it lacks.
int RunHtml(const Invocation& call) {
  const std::string guide_path = guide::FindIgnoringCase(call.operands[0]);
  // An empty --since is handed on as an empty string and not looked up as a file name, so --since=
  // acts as if the flag were absent. The result is empty when there is no damage to report.
  const std::string damage = html::WriteWebEdition(
      guide_path, call.operands[1],
      call.Has(kReplaceFlag) ? html::OldSite::kReplaced : html::OldSite::kRefused,
      call.Value(kSinceFlag).empty() ? std::string() : guide::FindIgnoringCase(call.Value(kSinceFlag)));
  if (!damage.empty()) guide::Fail(guide_path, 0, damage + "; the site holds what could be read");
  return 0;
}

int RunView(const Invocation& call) {
  std::string refusal;
  view::ViewOptions options;
  // WHERE may be missing; the view then gets an empty start.
  options.start = call.operands.size() > 1 ? call.operands[1] : std::string();
  if (const std::string since = call.Value(kSinceFlag); !since.empty())
    options.since = guide::FindIgnoringCase(since);
  const int status = view::RunView(guide::FindIgnoringCase(call.operands[0]), options, refusal);
  // The refusal is written only once RunView() has returned, and the exit status stays the one it
  // gave.
  if (!refusal.empty()) {
    const std::string line = std::string(kProgramName) + ": " + refusal + "\n";
    textfile::platform::WriteStandardError(line.data(), line.size());
  }
  return status;
}

constexpr std::string_view kIgnoreCaseFlag = "-i";
// grep's statuses: a match, none, and an error; usage errors are 2 as for every verb.
constexpr int kMatchedStatus = 0;
constexpr int kNoMatchStatus = 1;
// The same number as kUsageStatus: a script cannot tell a mistyped search from a failed one by the
// status, only by the line on standard error.
constexpr int kSearchErrorStatus = 2;

// Writes the usage error and where to read more: the verb's help, when it is known.
int UsageError(const std::string& message, std::string_view verb = {});

int RunSearch(const Invocation& call) {
  std::string text;
  // This comes before the guide is looked up, so a TEXT outside the code page is a usage error
  // even when GUIDE does not exist.
  if (!textfile::cp437::TypedText(call.operands[1], text))
    return UsageError("TEXT holds a character that code page 437 does not have", "search");
  const bool matched = guide::SearchGuide(guide::FindIgnoringCase(call.operands[0]), text,
                                          call.Has(kIgnoreCaseFlag), textfile::platform::LocaleIsUtf8());
  return matched ? kMatchedStatus : kNoMatchStatus;
}

constexpr std::string_view kHunksFlag = "-u";
constexpr std::string_view kSummaryFlag = "--stat";
// diff's statuses, as diff(1) has them: the same, different, and trouble.
constexpr int kSameStatus = 0;
constexpr int kDifferentStatus = 1;
constexpr int kDiffTroubleStatus = 2;

int RunDiff(const Invocation& call) {
  list::DiffOptions options;
  options.hunks = call.Has(kHunksFlag);
  options.summary_only = call.Has(kSummaryFlag);
  options.utf8 = textfile::platform::LocaleIsUtf8();
  // True means that the guides differ and becomes 1. Thrown trouble skips this choice, and main()
  // takes kDiffTroubleStatus from the verb's row.
  return list::DiffGuides(guide::FindIgnoringCase(call.operands[0]),
                          guide::FindIgnoringCase(call.operands[1]), options)
             ? kDifferentStatus
             : kSameStatus;
}

constexpr VerbFlag kDiffFlags[] = {
    {kHunksFlag, "show the changed lines under each entry, as diff -u", {}},
    {kSummaryFlag, "show the summary line alone", {}},
};

// The nonempty third member makes the flag take a value: Run() then accepts --since OLD and
// --since=OLD, and says that it requires OLD when nothing follows.
constexpr VerbFlag kViewFlags[] = {
    {kSinceFlag, "mark what is new since the older release OLD", "OLD"},
};

constexpr VerbFlag kSearchFlags[] = {{kIgnoreCaseFlag, "ignore the case of ASCII letters", {}}};

constexpr VerbFlag kMakeFlags[] = {{kVerboseFlag, "show each ngc and ngml line as it runs it", {}}};

// Declared ahead because kVerbs names it, while its body needs FindVerb(), which reads kVerbs.
int RunHelp(const Invocation& call);

constexpr VerbFlag kDumpFlags[] = {
    {kUtf8Flag, "show string bytes as code page 437 characters in UTF-8", {}},
};

constexpr VerbFlag kHtmlFlags[] = {
    {kReplaceFlag, "replace DIR, a site that html wrote before, whole", {}},
    {kSinceFlag, "mark what is new since the older release OLD", "OLD"},
};

constexpr VerbFlag kDecompileFlags[] = {
    {kForceFlag, "write the closest sources where none rebuild it exactly", {}},
};

// Summaries fit the 80 columns of --help after the 25 of the verb column; the manual
// page's synopsis follows this table (a test compares them).
const Verb kVerbs[] = {
    {"compile",
     "FILE...",
     "compile each data source file to an object beside it",
     "Each FILE is a Norton Guides data source file. Its object is FILE's base name\n"
     "(its last extension removed) + .ngo, or .NGO when the base name has no small\n"
     "letter: IN00 gives IN00.NGO, welcome.ngs gives welcome.ngo. The first error\n"
     "ends the run; the objects made before it stay.\n",
     1,
     SIZE_MAX,
     "compile needs at least one FILE",
     {},
     RunCompile,
     guide::kGuideErrorStatus},
    {"link",
     "LINKFILE",
     "link LINKFILE and the objects it reaches into a guide",
     "LINKFILE is a menu link control file. The objects that its menus and their\n"
     "!file: lines name are read from its directory, and the guide is written there:\n"
     "LINKFILE's base name + .ng, or .NG when it has no small letter (INTER gives\n"
     "INTER.NG).\n",
     1,
     1,
     "link needs one LINKFILE",
     {},
     RunLink,
     guide::kGuideErrorStatus},
    {"make", "[BATCHFILE]", "run the ngc and ngml lines of BATCHFILE (INTERRUP.BAT)",
     "Runs the ngc and ngml lines of BATCHFILE in order, without a shell, and stops at\n"
     "the first error. Blank, REM, label and echo lines are passed over, and an '@'\n"
     "before a command; any other command is an error. In a directory that loomwright\n"
     "has converted, 'loomwright && loomwright-ng make' builds the guide INTER.NG.\n",
     0, 1, "make takes at most one BATCHFILE", kMakeFlags, RunMake, guide::kGuideErrorStatus},
    {"decompile", "GUIDE DIR", "write sources that build GUIDE again into DIR",
     "Writes one source file per object, a link file and MAKE.BAT into DIR, so that\n"
     "'cd DIR && loomwright-ng make MAKE.BAT' builds the same guide byte for byte.\n"
     "It never replaces a file. A guide that no sources build exactly is refused and\n"
     "nothing is written; with --force each difference the rebuild will have is named\n"
     "on standard error, one line each.\n",
     2, 2, "decompile needs GUIDE and DIR", kDecompileFlags, RunDecompile, guide::kGuideErrorStatus},
    {"dump", "GUIDE", "show GUIDE's header and records as text",
     "Every record with its offset, type, fields and strings, escaped so that the\n"
     "dumps of two guides can be compared with diff: a string's bytes other than\n"
     "printable ASCII are written as \\xNN, and \" and \\ as \\\" and \\\\.\n",
     1, 1, "dump needs one GUIDE", kDumpFlags, RunDump, guide::kGuideErrorStatus},
    {"view", "GUIDE [WHERE]", "read GUIDE on the whole screen, following its links", view::ViewHelpText(), 1,
     2, "view needs a GUIDE, and at most one place to open it at", kViewFlags, RunView,
     guide::kGuideErrorStatus},
    {"search", "GUIDE TEXT", "list the entries of GUIDE that hold TEXT, with paths",
     "One line per entry, its path and the first line that holds TEXT, as displayed:\n"
     "no ^ codes, blank runs spelled out; an empty TEXT matches every line. Exit\n"
     "status 0 when something matched, 1 when nothing did, 2 on an error (a missing\n"
     "or damaged guide, a write error) or a usage error, as grep.\n",
     2, 2, "search needs GUIDE and TEXT", kSearchFlags, RunSearch, kSearchErrorStatus},
    {"html", "GUIDE DIR", "write GUIDE as a static web site into DIR",
     "DIR is a new directory or an empty one. It gets index.html (the menus and\n"
     "credits), a page per list and long entry, style.css, and search.html with its\n"
     "index, which work opened straight from disk. The site is written beside DIR\n"
     "under a hidden name and renamed into place once complete: a failure or an\n"
     "interrupt leaves DIR as it was. With --replace, DIR may also be a site that\n"
     "html wrote before, which the new one replaces whole. A damaged guide gives the\n"
     "site of what can be read, and exit status 1.\n",
     2, 2, "html needs GUIDE and DIR", kHtmlFlags, RunHtml, guide::kGuideErrorStatus},
    {"diff", "OLD NEW", "list what NEW added, changed and removed since OLD",
     "One line per entry: those of NEW that OLD lacks (+) and those that changed (~,\n"
     "with how), in NEW's order, then those of OLD that NEW lacks (-); then a summary\n"
     "line. Text is compared as displayed: no ^ codes, blank runs spelled out. In the\n"
     "Interrupt List's guides an entry is known by its key (INT 21/AH=3Dh) and\n"
     "product, in other guides by its path. Exit status 0 when the guides are the\n"
     "same, 1 when they differ, 2 on trouble (a damaged guide, a usage error).\n",
     2, 2, "diff needs OLD and NEW", kDiffFlags, RunDiff, kDiffTroubleStatus},
    {"help",
     "[VERB]",
     "show this help, or VERB's",
     "'loomwright-ng help VERB' is 'loomwright-ng VERB --help'.\n",
     0,
     1,
     "help takes at most one VERB",
     {},
     RunHelp,
     guide::kGuideErrorStatus},
};

// Names must match whole and in the same letter case. The pointer reaches into the table itself,
// so it is still good in main()'s catch clauses.
const Verb* FindVerb(std::string_view name) {
  for (const Verb& verb : kVerbs)
    if (verb.name == name) return &verb;
  return nullptr;
}

std::string ProgramHelp() {
  std::string text =
      "Usage: loomwright-ng [-C DIR] VERB [OPTION...] [OPERAND...]\n"
      "Read, search and build Norton Guides; write them as web sites.\n"
      "\n"
      "Verbs:\n";
  for (const Verb& verb : kVerbs) {
    std::string line = "  ";
    line += verb.name;
    line += ' ';
    line += verb.operands;
    // The test keeps resize() from cutting a long line; such a line would only push its summary to
    // the right. "  dump GUIDE" has 12 characters and is filled to 24, and with the blank added
    // below its summary starts after 25.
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
      "  1  a source, object or guide error, named by its FILE:LINE: message line\n"
      "  2  a usage error; search's errors too, as grep's (1: nothing matched)\n"
      "\n"
      "'loomwright-ng VERB --help' shows one verb's help.\n"
      "Full documentation: man loomwright-ng\n";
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
  // The summary, a line of the verb list, opens a sentence here.
  text += textfile::AsciiUpper(verb.summary[0]);
  // The table's summaries carry no full stop, so one is added after the rest: "link LINKFILE and
  // ..." becomes "Link LINKFILE and ..." with a stop at its end.
  text += verb.summary.substr(1);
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
      if (!flag.value.empty()) line += ' ' + std::string(flag.value);
      // Filled to the same width as the verb list, so the help starts in the same column there and
      // here.
      if (line.size() < 24) line.resize(24, ' ');
      line += ' ';
      line += flag.help;
      text += line + "\n";
    }
  }
  return text;
}

// It returns the status instead of throwing, so a caller has to return the result or the run would
// go on. With the verb link the second line reads: Try 'loomwright-ng link --help'.
int UsageError(const std::string& message, std::string_view verb) {
  std::string text = std::string(kProgramName) + ": " + message + "\nTry '" + kProgramName;
  if (!verb.empty()) {
    text += ' ';
    text += verb;
  }
  text += " --help'.\n";
  textfile::platform::WriteStandardError(text.data(), text.size());
  return kUsageStatus;
}

int WriteHelp(const std::string& text) {
  guide::StandardOutput out;
  out.Write(text);
  // Flushed before the return, so that status 0 is not given while text still waits in the buffer.
  out.Flush();
  return 0;
}

int RunHelp(const Invocation& call) {
  if (call.operands.empty()) return WriteHelp(ProgramHelp());
  const Verb* verb = FindVerb(call.operands[0]);
  // No verb is passed on, since an unknown one has no help to point to; the hint names the
  // program's own.
  if (verb == nullptr) return UsageError("unknown verb '" + textfile::Printable(call.operands[0]) + "'");
  return WriteHelp(VerbHelp(*verb));
}

// A lone '-' and an empty string count as operands. A search text that begins with '-' needs '--'
// before it, as in: search GUIDE -- -x.
bool IsOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

// The verb's flag that `argument` gives: its name, or its name, '=' and a value.
const VerbFlag* FlagOf(const Verb& verb, std::string_view argument) {
  // The form with '=' is open only to flags that take a value: --since=OLD finds --since, while
  // --force=x and --sinceOLD find nothing. The size is tested before the character after the name
  // is read.
  for (const VerbFlag& flag : verb.flags)
    if (flag.name == argument || (!flag.value.empty() && argument.starts_with(flag.name) &&
                                  argument.size() > flag.name.size() && argument[flag.name.size()] == '='))
      return &flag;
  return nullptr;
}

bool IsFlagOf(const Verb& verb, std::string_view argument) { return FlagOf(verb, argument) != nullptr; }

// Gives 0 once inside the directory. On failure it writes its own line, so the caller only has to
// return the status.
int EnterDirectory(const std::string& directory) {
  textfile::platform::Failure failure = textfile::platform::Failure::kNone;
  if (textfile::platform::ChangeDirectory(directory, failure)) return 0;
  const std::string line = std::string(kProgramName) + ": cannot enter directory '" +
                           textfile::Printable(directory) +
                           "': " + std::string(textfile::FailureWords(failure)) + "\n";
  textfile::platform::WriteStandardError(line.data(), line.size());
  return kUsageStatus;
}

// Has to be the word that the search row uses in its operands: Run() compares it with
// OperandName() to let an empty operand through.
constexpr std::string_view kTextOperand = "TEXT";

// What the synopsis calls operand `index`: "FILE..." stands for every one from its own on.
std::string_view OperandName(const Verb& verb, std::size_t index) {
  std::string_view names = verb.operands;
  std::string_view name;
  // When the words run out, the last one stands. For "FILE..." index 3 still gives FILE..., and
  // for "GUIDE TEXT" index 2 gives TEXT, although Run() turns that third operand down later by its
  // count.
  for (std::size_t at = 0; at <= index && !names.empty(); ++at) {
    const std::size_t blank = names.find(' ');
    name = names.substr(0, blank);
    names = blank == std::string_view::npos ? std::string_view() : names.substr(blank + 1);
  }
  // Takes off one character a turn, a leading bracket first: [WHERE] becomes WHERE] and then
  // WHERE, and FILE... loses its three dots.
  while (!name.empty() && (name.front() == '[' || name.back() == ']' || name.back() == '.'))
    name = name.front() == '[' ? name.substr(1) : name.substr(0, name.size() - 1);
  return name;
}

// An option given before the verb that is the verb's own: where it belongs, in words.
std::string MisplacedFlag(std::string_view argument, std::span<const std::string> rest) {
  for (const std::string& later : rest) {
    if (IsOption(later)) continue;
    const Verb* verb = FindVerb(later);
    if (verb == nullptr || !IsFlagOf(*verb, argument)) return {};
    return "option '" + std::string(argument) + "' is " + std::string(verb->name) +
           "'s: put it after the verb, as in 'loomwright-ng " + std::string(verb->name) + " " +
           std::string(argument) + "'";
  }
  return {};
}

// `verb` is set once the arguments name it, for the one error path in main().
int Run(const std::vector<std::string>& arguments, const Verb*& verb) {
  Invocation call;
  std::vector<std::string> directories;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // The first argument that gets here names the verb and the later ones are its operands, so
    // flags and operands may be mixed after the verb. After '--' everything comes this way, even
    // the verb if it has not been named yet.
    if (options_ended || !IsOption(argument)) {
      if (verb != nullptr) {
        // grep '' matches every line; only a file's name cannot be empty.
        if (argument.empty() && OperandName(*verb, call.operands.size()) != kTextOperand)
          return UsageError("an empty file name", verb->name);
        call.operands.emplace_back(argument);
        continue;
      }
      if (argument.empty()) return UsageError("an empty verb");
      verb = FindVerb(argument);
      if (verb == nullptr) return UsageError("unknown verb '" + textfile::Printable(argument) + "'");
      continue;
    }
    if (argument == "--") {
      options_ended = true;
    } else if (argument == "-h" || argument == "--help") {
      // Answers at once, before operands are counted or a directory is entered: "link --help"
      // works without a LINKFILE. A mistake further left on the line is still reported first.
      return WriteHelp(verb == nullptr ? ProgramHelp() : VerbHelp(*verb));
    } else if (argument == "--version") {
      return WriteHelp(std::string(kProgramName) + " " + kLoomwrightVersion + "\n" +
                       kLoomwrightCopyrightLines);
    } else if (const VerbFlag* flag = verb == nullptr ? nullptr : FlagOf(*verb, argument); flag != nullptr) {
      if (flag->value.empty()) {
        call.flags.push_back(argument);
      } else if (argument.size() > flag->name.size()) {
        // The 1 steps over the '=': --since=OLD gives OLD, and --since= gives an empty value.
        call.values.emplace_back(flag->name, argument.substr(flag->name.size() + 1));
      } else if (i + 1 == arguments.size()) {
        return UsageError("option '" + std::string(argument) + "' requires " + std::string(flag->value),
                          verb->name);
      } else {
        // Takes the next argument whatever it looks like, even one that begins with '-', and moves
        // i past it so that the loop does not read it again as an operand.
        call.values.emplace_back(flag->name, arguments[++i]);
      }
    } else if (verb == nullptr && (argument == kDirectoryShortOption || argument == kDirectoryOption)) {
      if (i + 1 == arguments.size())
        return UsageError("option '" + std::string(argument) + "' requires an argument");
      // Only noted here; the directories are entered after the whole line has proved sound, so a
      // usage error leaves the current directory alone. Once a verb is named, -C no longer reaches
      // this branch.
      directories.push_back(arguments[++i]);
    } else if (verb == nullptr && argument.starts_with(kDirectoryOption) &&
               argument[kDirectoryOption.size()] == '=') {
      // A bare --directory went to the branch above, so here the argument is longer than the
      // option's name and has a character to test for '='.
      directories.emplace_back(argument.substr(kDirectoryOption.size() + 1));
    } else if (verb == nullptr && argument.starts_with(kDirectoryShortOption)) {
      // The value is joined on, as in -Cguides. Long options begin with two dashes and do not
      // match this prefix.
      directories.emplace_back(argument.substr(kDirectoryShortOption.size()));
    } else if (verb != nullptr) {
      return UsageError(
          "unknown option '" + textfile::Printable(argument) + "' for " + std::string(verb->name),
          verb->name);
    } else if (const std::string misplaced = MisplacedFlag(argument, std::span(arguments).subspan(i + 1));
               !misplaced.empty()) {
      return UsageError(misplaced);
    } else {
      return UsageError("unknown option '" + textfile::Printable(argument) + "'");
    }
  }
  // Reached by an empty command line, and also by one that holds only -C options or '--'.
  if (verb == nullptr) return UsageError("missing verb");
  if (call.operands.size() < verb->fewest_operands || call.operands.size() > verb->most_operands)
    return UsageError(std::string(verb->operand_error), verb->name);
  // Each DIR is entered from the one before, as make -C does.
  for (const std::string& directory : directories)
    if (const int status = EnterDirectory(directory); status != 0) return status;
  // The operands are still the words as typed, so a relative name is looked up by the verb from
  // the last directory entered.
  return verb->run(call);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything opens a file: a closed descriptor 0, 1 or 2 would be the first one's.
  textfile::platform::OpenClosedStandardStreams();
  textfile::platform::IgnoreSignalsThatEndTheRun();
  // The one error path: whatever a verb or the arguments before it meet ends here.
  const Verb* verb = nullptr;
  // Holds verb by reference because Run() sets it later; a copy would still be null when a catch
  // clause asks. A guide error under search thus gives kSearchErrorStatus, and one met before any
  // verb is known gives the general status.
  const auto error_status = [&verb] {
    return verb == nullptr ? guide::kGuideErrorStatus : verb->error_status;
  };
  try {
    // On Windows the arguments come from the UTF-16 command line, spelled as names are.
    return Run(textfile::platform::ProgramArguments(argc, argv), verb);
  } catch (const guide::GuideError& error) {
    guide::ReportError(error, kProgramName);
    return error_status();
  } catch (const guide::OutputClosed&) {
    // No message is written here when the output was closed, nor below for an interrupt: the
    // status alone tells the caller.
    return textfile::platform::StatusAfterBrokenPipe();
  } catch (const guide::Interrupted&) {
    return textfile::platform::StatusAfterInterrupt();
  } catch (const std::bad_alloc&) {
    // Nothing more can be had from the heap: the line is written as it stands.
    constexpr std::string_view kOutOfMemory = "loomwright-ng: out of memory\n";
    // The program's name is part of the literal; joining it from kProgramName would build a string
    // and could ask the heap for memory again.
    textfile::platform::WriteStandardError(kOutOfMemory.data(), kOutOfMemory.size());
    return error_status();
  }
}
