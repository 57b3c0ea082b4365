// tests/temporary_file_test.cc - the hold on a file being written, which tells one that a
// live run writes from one that a killed run left, on every platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"
#include "textfile/platform.h"

namespace {

namespace fs = std::filesystem;
namespace platform = textfile::platform;

// Checks when a file may be removed as abandoned: when it is a regular file and no hold on it is
// open. CreateHeldFile gives two handles, one for the data and one for the hold; the first test
// closes them in turn and asks RemoveAbandonedFile before and after. The second test tries a
// missing name, a directory and a file without a hold.
TEST(TemporaryFile, OnlyAFileNothingHoldsIsTakenForAbandoned) {
  test_support::TempDir dir;
  const std::string name = (dir.path() / "t").string();
  platform::Failure failure = platform::Failure::kNone;
  platform::FileHandle hold = platform::kNoFile;
  const platform::FileHandle file = platform::CreateHeldFile(name, hold, failure);
  ASSERT_NE(file, platform::kNoFile);
  platform::FileHandle second_hold = platform::kNoFile;
  // The refused second create must leave the first file usable, since `file` is written and
  // measured next.
  EXPECT_EQ(platform::CreateHeldFile(name, second_hold, failure), platform::kNoFile);
  EXPECT_EQ(failure, platform::Failure::kExists);

  EXPECT_EQ(platform::WriteAll(file, "abc", 3, failure), 3u);
  std::uint64_t size = 0;
  EXPECT_TRUE(platform::SizeOf(file, size, failure));
  EXPECT_EQ(size, 3u);
  EXPECT_FALSE(platform::RemoveAbandonedFile(name));
  EXPECT_TRUE(platform::CloseFile(file, failure));
  EXPECT_FALSE(platform::RemoveAbandonedFile(name)) << "the hold outlives the file's handle";
  EXPECT_TRUE(fs::exists(name));
  EXPECT_TRUE(platform::CloseFile(hold, failure));
  EXPECT_TRUE(platform::RemoveAbandonedFile(name));
  EXPECT_FALSE(fs::exists(name));
}

TEST(TemporaryFile, NothingButARegularFileIsRemoved) {
  test_support::TempDir dir;
  EXPECT_FALSE(platform::RemoveAbandonedFile((dir.path() / "missing").string()));
  fs::create_directory(dir.path() / "directory");
  EXPECT_FALSE(platform::RemoveAbandonedFile((dir.path() / "directory").string()));
  EXPECT_TRUE(fs::is_directory(dir.path() / "directory"));
  // WriteFile closes the file and takes no hold on it, which is the state a killed run leaves
  // behind.
  test_support::WriteFile(dir.path() / "left", "by a run that was killed");
  EXPECT_TRUE(platform::RemoveAbandonedFile((dir.path() / "left").string()));
  EXPECT_FALSE(fs::exists(dir.path() / "left"));
}

}  // namespace
