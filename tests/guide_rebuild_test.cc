// tests/guide_rebuild_test.cc - every sample guide decompiles and rebuilds byte for byte.
#include <gtest/gtest.h>

#include <filesystem>

#include "guide/decompile.h"
#include "guide/error.h"
#include "guide/names.h"
#include "tests/support/ng_program.h"
#include "tests/support/test_support.h"
#include "textfile/strings.h"

namespace {

namespace fs = std::filesystem;

// The guide `make` wrote in `dir`: the one file named `base`.NG in any letter case.
fs::path BuiltGuide(const fs::path& dir, const std::string& base) {
  // Looks at the directory itself, not below it, and returns the first match.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    // Both sides are put in upper case, so base "eg" finds EG.NG as well as eg.ng.
    if (textfile::UpperCase(entry.path().filename().string()) == textfile::UpperCase(base + ".NG"))
      return entry.path();
  }
  // An empty path means that no file matched; the caller has to test for it before reading.
  return {};
}

struct SampleGuide {
  const char* path;
  const char* refusal;  // empty: it rebuilds
};

TEST(GuideRebuild, EverySampleGuideDecompilesAndRebuildsByteForByte) {
  // The samples lie next to the source tree, not in it, so a checkout without them skips the test
  // instead of failing.
  const fs::path samples = fs::path(LOOMWRIGHT_SOURCE_DIR) / ".." / "shared" / "ng-samples";
  if (!fs::exists(samples)) GTEST_SKIP() << "no sample guides at " << samples;
  const std::vector<SampleGuide> guides = {
      {"eg/eg.ng", ""},          {"guides/cl52an00.ng", ""}, {"guides/cl5ie101.ng", ""},
      {"guides/clipug.ng", ""},  {"guides/fgl_v15.ng", ""},  {"guides/oslib.ng", ""},
      {"guides/sbguide.ng", ""}, {"guides/vgaregs.ng", ""},  {"guides/xms30.ng", ""},
  };
  for (const SampleGuide& sample : guides) {
    SCOPED_TRACE(sample.path);
    // A new directory for each sample, so BuiltGuide cannot pick up a guide built from another
    // one.
    test_support::TempDir dir;
    const fs::path original = samples / sample.path;
    const std::string base = original.stem().string();
    std::string refusal;
    try {
      guide::DecompileGuide(original.string(), (dir.path() / "src").string());
    } catch (const guide::GuideError& error) {
      refusal = error.message();
    }
    EXPECT_EQ(refusal, sample.refusal);
    // Without sources there is nothing to build; the loop goes on with the next sample even if the
    // refusal was unexpected.
    if (!refusal.empty()) continue;
    const auto make = test_support::RunNg(dir.path() / "src", {"make", "MAKE.BAT"});
    // Unlike the EXPECTs, this ends the whole test, and the samples after this one are not tried.
    ASSERT_EQ(make.status, 0) << make.standard_output;
    const fs::path rebuilt = BuiltGuide(dir.path() / "src", base);
    ASSERT_FALSE(rebuilt.empty()) << "make wrote no " << base << ".NG";
    EXPECT_EQ(
        test_support::FirstDifference(test_support::ReadFile(original), test_support::ReadFile(rebuilt)), "");

    // What rebuilds exactly, --force writes alike and finds nothing to name.
    guide::DecompileOptions force;
    force.force = true;
    std::vector<std::string> named;
    force.difference = [&named](const std::string& difference) { named.push_back(difference); };
    guide::DecompileGuide(original.string(), (dir.path() / "forced").string(), force);
    EXPECT_EQ(named, std::vector<std::string>{});
    auto sources = test_support::ReadTree(dir.path() / "src");
    // make has run in src but not in forced, so what it built must be taken out before the two
    // trees can be equal.
    std::erase_if(sources, [](const auto& file) { return guide::IsBuildProductName(file.first); });
    const auto forced = test_support::ReadTree(dir.path() / "forced");
    EXPECT_EQ(test_support::FirstDifference(sources, forced), "");
  }
}

}  // namespace
