// tests/support/built_list.h - a guide built from list text as a user builds one: the
// converter writes the sources, `loomwright-ng make`'s batch runner builds INTER.NG.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "guide/make.h"
#include "tests/support/list_text.h"
#include "tests/support/test_support.h"

namespace test_support {

/// One entry of the list: its interrupt, its title line and its body lines.
struct ListEntryText {
  std::string interrupt;
  std::string title;
  std::vector<std::string> body;
};

/// INTERRUP.A for `entries`, in order, after an INT 00 entry that opens the file.
inline std::string DataFileOf(const std::vector<ListEntryText>& entries) {
  std::vector<std::string> lines = {kFirstHeader, "INT 00 - CPU-generated - DIVIDE ERROR", "Desc: zero"};
  for (const ListEntryText& entry : entries) {
    lines.push_back(Header(entry.interrupt));
    lines.push_back(entry.title);
    lines.insert(lines.end(), entry.body.begin(), entry.body.end());
  }
  lines.push_back(kEndHeader);
  return Lines(lines);
}

/// Converts the list in `dir` and builds its guide; returns its path, empty when the
/// converter failed.
inline std::filesystem::path ConvertAndMake(const std::filesystem::path& dir) {
  if (RunProgram(dir).status != 0) return {};
  guide::RunBatchFile((dir / guide::kDefaultBatchFile).string());
  return dir / "INTER.NG";
}

/// Converts `entries` in `dir` and builds the guide, as ConvertAndMake.
inline std::filesystem::path BuildListGuide(const std::filesystem::path& dir,
                                            const std::vector<ListEntryText>& entries) {
  WriteFile(dir / "INTERRUP.1ST", Lines({kHeading, "--------!---COPYRIGHT", "The tests' own list."}));
  WriteFile(dir / "INTERRUP.A", DataFileOf(entries));
  return ConvertAndMake(dir);
}

}  // namespace test_support
