// tests/driver_test.cc - the whole run in one process: re-runnable, with its values kept.
#include "convert/run.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/test_support.h"

namespace {

const std::filesystem::path kSampleList = std::filesystem::path(LOOMWRIGHT_SOURCE_DIR) / "examples/sample-list";

TEST(Driver, RunsAgainInTheSameProcessWithFreshValues) {
  test_support::TempDir dir;
  std::filesystem::copy(kSampleList, dir.path());
  const auto child = test_support::RunInChild(dir.path(), [] {
    const int first_status = convert::Run();
    const convert::RunValues first = convert::LastRunValues();
    const auto first_files = test_support::ReadTree(".");
    const int second_status = convert::Run();
    const convert::RunValues& second = convert::LastRunValues();
    const bool same = first_status == 0 && second_status == 0 &&
                      first.section_list.size() == second.section_list.size() &&
                      first.credits_page_count == second.credits_page_count &&
                      first.list_heading_line == second.list_heading_line &&
                      first_files == test_support::ReadTree(".");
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

}  // namespace
