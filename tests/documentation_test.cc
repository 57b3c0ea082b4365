// tests/documentation_test.cc - what a user reads about the programs agrees with the programs:
// --version with LICENSE.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "loomwright_version.h"
#include "tests/support/ng_program.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = LOOMWRIGHT_SOURCE_DIR;

// The holder of LICENSE's copyright line, "Copyright (c) HOLDER".
std::string LicenceCopyright() {
  const std::string licence = test_support::ReadFile(kSourceDir / "LICENSE");
  const std::string mark = "\nCopyright (c) ";
  const std::size_t at = licence.find(mark);
  if (at == std::string::npos) return "<no copyright line in LICENSE>";
  const std::size_t from = at + mark.size();
  return licence.substr(from, licence.find('\n', from) - from);
}

TEST(Documentation, BothProgramsShowTheVersionAndTheLicencesCopyright) {
  test_support::TempDir dir;
  const std::string after_name =
      std::string(" ") + kLoomwrightVersion + "\nCopyright (C) " + LicenceCopyright() +
      "\nMIT License: free software, with NO WARRANTY, to the extent permitted by law.\n";
  const auto converter = test_support::RunProgram(dir.path(), {"--version"});
  EXPECT_EQ(0, converter.status);
  EXPECT_EQ("loomwright" + after_name, converter.standard_output);
  const auto toolchain = test_support::RunNg(dir.path(), {"--version"});
  EXPECT_EQ(0, toolchain.status);
  EXPECT_EQ("loomwright-ng" + after_name, toolchain.standard_output);
}

}  // namespace
