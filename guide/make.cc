// guide/make.cc - a batch file's compile and link lines.
#include "guide/make.h"

#include <algorithm>
#include <vector>

#include "guide/byte_file.h"
#include "guide/compile.h"
#include "guide/error.h"
#include "guide/line_reader.h"
#include "guide/linker.h"
#include "guide/names.h"
#include "guide/text_rules.h"
#include "textfile/strings.h"

namespace guide {

namespace {

// Carries out a batch file's build lines within this process, one line at a time. RunBatchFile
// cuts a line at Ctrl-Z, CommandOf strips blanks and '@', WordsOf splits the rest, DoesNothing
// filters out lines without a build step, and RunCommand compiles or links. One DirectoryIndex
// serves the whole run, so a link line can find objects that earlier compile lines recorded in it.
// The first error leaves as an exception and later lines do not run.
constexpr std::string_view kRemark = "rem";
constexpr std::string_view kEcho = "echo";
constexpr char kQuiet = '@';         // before a command: DOS does not show it
constexpr char kLabel = ':';         // a label line, and so the "::" comment
constexpr char kEndOfFile = '\x1A';  // Ctrl-Z: DOS reads no further

// Quotes have no special meaning: `ngc "A B"` gives the three words `ngc`, `"A` and `B"`.
std::vector<std::string> WordsOf(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsBlankOrTab(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !IsBlankOrTab(line[end])) ++end;
    // Trailing blanks leave `end` equal to `at` at the end of the line, and no empty word is added
    // for them.
    if (end > at) words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// The command of a line: what follows its leading blanks and '@'.
std::string_view CommandOf(std::string_view line) {
  std::string_view command = TrimBlanks(line);
  // Only one '@' is taken off: `@ ngc X` becomes `ngc X`, but `@@ngc X` becomes `@ngc X`, which
  // RunCommand refuses.
  if (!command.empty() && command.front() == kQuiet) command = TrimBlanks(command.substr(1));
  return command;
}

// A line that does nothing a build needs: a remark, a label, or an echo to a DOS screen.
bool DoesNothing(std::string_view command, const std::vector<std::string>& words) {
  // The test for no words comes first because an empty command has no front byte to look at.
  if (words.empty() || command.front() == kLabel) return true;
  // The whole first word is compared, so `REM` is skipped but `REMARK` is not.
  const std::string first = FoldCase(words[0]);
  // "echo." shows an empty line; "echo off" and "echo on" change what DOS shows.
  return first == kRemark || first == kEcho || StartsIgnoringCase(first, std::string(kEcho) + ".");
}

void ShowCommand(const std::vector<std::string>& words) {
  StandardOutput out;
  std::string shown;
  for (const std::string& word : words) {
    if (!shown.empty()) shown += ' ';
    shown += textfile::Printable(word);
  }
  out.Line(shown);
  // Flushed here so that the line is out before the command it announces starts.
  out.Flush();
}

// Only a missing default batch file gets the hint to run loomwright. Other names, and a default
// name that matches several files, go on to Resolve for the path or its error.
std::string FindBatchFile(const DirectoryIndex& directory, const std::string& batch_path) {
  const std::string name = LastNameOf(batch_path);
  std::string entry;
  if (FoldCase(name) == FoldCase(kDefaultBatchFile) &&
      directory.Find(name, entry) == DirectoryIndex::Lookup::kMissing)
    Fail(batch_path, 0,
         "the batch file '" + textfile::Printable(name) +
             "' not found (run loomwright first, which writes it)");
  return directory.Resolve(name, batch_path, 0, "the batch file");
}

// `words` must hold at least the command; DoesNothing has already dropped empty lines. `line` is
// used only to quote the line in the error.
void RunCommand(DirectoryIndex& directory, const std::vector<std::string>& words, const std::string& batch,
                long number, std::string_view line) {
  const std::string command = FoldCase(words[0]);
  if (command == kCompileCommand && words.size() >= 2) {
    for (std::size_t i = 1; i < words.size(); ++i) {
      // Each name is checked just before its own compile, so with `ngc A B/C` A is compiled before
      // `B/C` is refused.
      RequirePlainName(words[i], batch, number, "the source file");
      CompileSource(directory, words[i], batch, number);
    }
  } else if (command == kLinkCommand && words.size() == 2) {
    RequirePlainName(words[1], batch, number, "the link file");
    LinkGuide(directory, words[1], batch, number);
  } else {
    // Also reached by a known command with the wrong number of names, such as `ngc` alone or `ngml
    // A B`.
    Fail(batch, number, "not an ngc or ngml line: " + textfile::Printable(line));
  }
}

}  // namespace

bool IsOneBatchWord(std::string_view word) {
  return std::none_of(word.begin(), word.end(),
                      [](char byte) { return IsBlankOrTab(byte) || byte == kEndOfFile; });
}

void RunBatchFile(const std::string& batch_path, const BatchOptions& options) {
  DirectoryIndex directory(DirectoryOf(batch_path));
  const std::string batch = FindBatchFile(directory, batch_path);
  LineReader reader(batch);
  std::string line;
  while (reader.NextLine(line)) {
    const long number = reader.line_number();
    const std::size_t end_of_file = line.find(kEndOfFile);
    const bool last = end_of_file != std::string::npos;
    // Text before the Ctrl-Z still runs as a command; the loop ends only after it.
    if (last) line.resize(end_of_file);
    // `command` is a view into `line`, so it holds only until the next NextLine call refills that
    // string.
    const std::string_view command = CommandOf(line);
    const std::vector<std::string> words = WordsOf(command);
    if (!DoesNothing(command, words)) {
      if (options.verbose) ShowCommand(words);
      try {
        RunCommand(directory, words, batch, number, line);
      } catch (GuideError& error) {
        // An error already placed in the batch file needs no origin. The catch is by reference, so
        // the bare throw passes on the same object with the origin set.
        if (error.file() != batch) error.SetOrigin(batch, number);
        throw;
      }
    }
    if (last) break;
  }
}

}  // namespace guide
