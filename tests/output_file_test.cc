// Tests of how a finished output takes the place of an old file of its name.
#include "guide/byte_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using Replacement = guide::OutputFile::Replacement;

TEST(OutputFile, EitherReplacementPutsTheNewBytesInPlaceAndLeavesNothingElse) {
  for (const Replacement replacement : {Replacement::kAtomic, Replacement::kRemovingFirst}) {
    SCOPED_TRACE(replacement == Replacement::kAtomic ? "atomic" : "removing first");
    test_support::TempDir dir;
    const fs::path final_name = dir.path() / "OUT.NGO";
    for (const char* bytes : {"first", "second, over the first"}) {
      guide::OutputFile out(final_name.string(), replacement);
      out.Write(bytes);
      out.Commit();
      EXPECT_EQ(test_support::ReadFile(final_name), bytes);
    }
    EXPECT_EQ(test_support::ReadTree(dir.path()).size(), 1u) << "a temporary was left";
  }
}

#ifndef _WIN32
// Another name of the old file keeps its bytes: the old file is never written into.
TEST(OutputFile, AnotherNameOfTheOldFileKeepsItsBytes) {
  for (const Replacement replacement : {Replacement::kAtomic, Replacement::kRemovingFirst}) {
    test_support::TempDir dir;
    const fs::path final_name = dir.path() / "OUT.NGO";
    test_support::WriteFile(final_name, "old");
    fs::create_hard_link(final_name, dir.path() / "kept");
    guide::OutputFile out(final_name.string(), replacement);
    out.Write("new");
    out.Commit();
    EXPECT_EQ(test_support::ReadFile(final_name), "new");
    EXPECT_EQ(test_support::ReadFile(dir.path() / "kept"), "old");
  }
}
#endif

}  // namespace
