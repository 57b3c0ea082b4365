// tests/driver_test.cc - the whole run in one process: re-runnable, with its values kept.
#include "convert/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "textfile/strings.h"

#include "tests/support/test_support.h"

namespace {

const std::filesystem::path kSampleList =
    std::filesystem::path(LOOMWRIGHT_SOURCE_DIR) / "examples/sample-list";

TEST(Driver, RunsAgainInTheSameProcessWithFreshValues) {
  test_support::TempDir dir;
  std::filesystem::copy(kSampleList, dir.path());
  const auto child = test_support::RunInChild(dir.path(), [] {
    const int first_status = convert::Run();
    const convert::RunValues first = convert::LastRunValues();
    const auto first_files = test_support::ReadTree(".");
    const int second_status = convert::Run();
    const convert::RunValues& second = convert::LastRunValues();
    const bool same =
        first_status == 0 && second_status == 0 && first.section_list.size() == second.section_list.size() &&
        first.credits_page_count == second.credits_page_count &&
        first.list_heading_line == second.list_heading_line && first_files == test_support::ReadTree(".");
    return same ? 0 : 1;
  });
  EXPECT_EQ(0, child.status);
  // Both runs show the same screen lines, one after the other.
  const std::string& screen = child.standard_output;
  ASSERT_EQ(0u, screen.size() % 2);
  EXPECT_EQ(screen.substr(0, screen.size() / 2), screen.substr(screen.size() / 2));
}

TEST(Driver, LeavesTheSectionListAndCountsForLaterPhases) {
  test_support::TempDir dir;
  std::filesystem::copy(kSampleList, dir.path());
  const auto child = test_support::RunInChild(dir.path(), [] {
    if (convert::Run() != 0) return 1;
    const convert::RunValues& values = convert::LastRunValues();
    std::string names;
    for (const convert::Section& section : values.section_list) names += section.name + " ";
    return names == "in00 in01 in03 in10 in16 in21 in2F " && values.credits_page_count == 1 &&
                   values.list_heading_line == "Interrupt List\t\tRelease 1\t\tLast change 22dec26"
               ? 0
               : 1;
  });
  EXPECT_EQ(0, child.status);
}

std::set<std::string> UpperCaseLines(const std::string& bytes, const std::string& prefix) {
  std::set<std::string> rest;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(prefix, 0) == 0) rest.insert(textfile::UpperCase(line.substr(prefix.size())));
  }
  return rest;
}

// DOS names ignore letter case: "NGC CREDIT" compiles CREDIT, "!file:in2F.ngo" opens IN2F.NGO.
void ExpectTheGuideCanBeBuilt(const std::filesystem::path& dir) {
  const auto files = test_support::ReadTree(dir);
  const std::string batch = files.at("INTERRUP.BAT");
  std::set<std::string> compiled = UpperCaseLines(batch, "ngc ");
  compiled.merge(UpperCaseLines(batch, "NGC "));
  for (const std::string& source : compiled) EXPECT_EQ(1u, files.count(source)) << source;
  for (const std::string& control : UpperCaseLines(batch, "ngml "))
    EXPECT_EQ(1u, files.count(control)) << control;

  std::set<std::string> opened = UpperCaseLines(files.at("INMASTER"), "!file:");
  opened.merge(UpperCaseLines(files.at("OVCRED"), "!file:"));
  // Menu entries of the link control file: 7 blanks, a label, the object file name.
  for (const std::string& line : UpperCaseLines(files.at("INTER"), "       ")) {
    const std::string last_word = line.substr(line.find_last_of(' ') + 1);
    if (last_word.find(".NGO") != std::string::npos) opened.insert(last_word);
  }
  EXPECT_EQ(1u, opened.count("INMASTER.NGO"));
  EXPECT_FALSE(opened.empty());
  for (const std::string& object : opened) {
    ASSERT_GT(object.size(), 4u);
    EXPECT_EQ(".NGO", object.substr(object.size() - 4)) << object;
    EXPECT_EQ(1u, compiled.count(object.substr(0, object.size() - 4))) << object;
  }
}

TEST(Driver, WritesEveryFileThatTheBatchFileAndMenusName) {
  test_support::TempDir sample;
  std::filesystem::copy(kSampleList, sample.path());
  ASSERT_EQ(0, test_support::RunProgram(sample.path()).status);
  ExpectTheGuideCanBeBuilt(sample.path());

  // Continuations, a number that comes back, and credits over several pages.
  test_support::TempDir larger;
  std::string list = "--------C-00----\r\nINT 00\r\n";
  for (int i = 0; i < 450; ++i) list += "--------D-21----\r\nINT 21 - ENTRY\r\n\tbody\r\n";
  list += "--------D-2f----\r\nINT 2F\r\n--------D-21----\r\nINT 21 - AGAIN\r\n--------!---\r\n";
  test_support::WriteFile(larger.path() / "INTERRUP.A", list);
  std::string introduction = "Interrupt List Release 2 Last change\r\n--------!---COPYRIGHT\r\n";
  for (int i = 0; i < 40; ++i) introduction += std::string(1000, 'c') + "\r\n";
  test_support::WriteFile(larger.path() / "INTERRUP.1ST", introduction);
  const auto result = test_support::RunProgram(larger.path());
  ASSERT_EQ(0, result.status);
  EXPECT_EQ("in00\r\nin21\r\nin211\r\nin212\r\nin2f\r\nin213\r\novcredA\r\novcredB\r\novcredC\r\novcredD\r\n",
            result.standard_output);
  ExpectTheGuideCanBeBuilt(larger.path());
}

}  // namespace
