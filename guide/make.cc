// guide/make.cc - a batch file's compile and link lines.
#include "guide/make.h"

#include <vector>

#include "guide/compile.h"
#include "guide/error.h"
#include "guide/line_reader.h"
#include "guide/linker.h"
#include "guide/names.h"
#include "guide/text_rules.h"

namespace guide {

namespace {

constexpr std::size_t kLongestShownLine = 80;

std::vector<std::string> WordsOf(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsBlankOrTab(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !IsBlankOrTab(line[end])) ++end;
    if (end > at) words.emplace_back(line.substr(at, end - at));
    at = end;
  }
  return words;
}

// A line of the batch file as the error shows it, long ones cut.
std::string Shown(std::string_view line) {
  std::string shown = Printable(line.substr(0, kLongestShownLine));
  if (line.size() > kLongestShownLine) shown += "...";
  return shown;
}

}  // namespace

void RunBatchFile(const std::string& batch_path) {
  DirectoryIndex directory(DirectoryOf(batch_path));
  const std::string batch = directory.Resolve(LastNameOf(batch_path), batch_path, 0, "the batch file");
  LineReader reader(batch);
  std::string line;
  while (reader.NextLine(line)) {
    const long number = reader.line_number();
    const std::vector<std::string> words = WordsOf(line);
    if (words.empty()) continue;
    const std::string command = FoldCase(words[0]);
    if (command == kCompileCommand && words.size() >= 2) {
      for (std::size_t i = 1; i < words.size(); ++i) CompileSource(directory, words[i], batch, number);
    } else if (command == kLinkCommand && words.size() == 2) {
      LinkGuide(directory, words[1], batch, number);
    } else {
      Fail(batch, number, "not an ngc or ngml line: " + Shown(line));
    }
  }
}

}  // namespace guide
