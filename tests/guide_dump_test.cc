// tests/guide_dump_test.cc - the guide as text: every field, escapes, and the sample guides.
#include "guide/dump.h"

#include <gtest/gtest.h>

#include <filesystem>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "guide/error.h"
#include "tests/support/guide_bytes.h"
#include "tests/support/test_support.h"

namespace {

// Runs the dump in a child so its standard output can be read back.
test_support::ProgramResult Dump(const std::filesystem::path& guide) {
  return test_support::RunInChild(guide.parent_path(), [&] {
    try {
      guide::DumpGuide(guide.string());
      return 0;
    } catch (const guide::GuideError& error) {
      return guide::ReportError(error, "loomwright-ng");
    }
  });
}

TEST(DumpGuide, ShowsTheHeaderEveryRecordAndItsLinks) {
  test_support::TempDir dir;
  const auto guide = dir.path() / "tiny.ng";
  guide_bytes::Tiny tiny;
  tiny.credits = {"by \"us\"", "", "tab\there"};
  test_support::WriteFile(guide, guide_bytes::TinyGuide(tiny));
  const auto result = Dump(guide);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(
      result.standard_output,
      "header magic \"NG\" format 256 reserved 0 menus 1\n"
      "title \"Tiny\"\n"
      "credit 1 \"by \\\"us\\\"\"\n"
      "credit 2 \"\"\n"
      "credit 3 \"tab\\x09here\"\n"
      "credit 4 \"\"\n"
      "credit 5 \"\"\n"
      "@378 menu length 25 prompts 1 title \"M\"\n"
      "  prompt 0 -> @429 \"P\"\n"
      "@429 short length 32 items 3 parent none line none menu 0 prompt 0 previous 0 next 0\n"
      "  item 0 -> @487 \"One\"\n"
      "  item 1 -> @534 \"Two\"\n"
      "  item 2 -> none \"Three\"\n"
      "@487 long length 21 lines 2 see-also-at 10 parent @429 line 0 menu 0 prompt 0 previous none next "
      "@534\n"
      "  line 0 \"alpha   x\"\n"
      "  line 1 \"\"\n"
      "  see-also -> @534 \"Two\"\n"
      "@534 long length 5 lines 1 see-also-at 0 parent @429 line 1 menu 0 prompt 0 previous @487 next none\n"
      "  line 0 \"beta\"\n");
}

TEST(DumpGuide, MakesControlBytesAndOddLayoutsVisible) {
  test_support::TempDir dir;
  const auto guide = dir.path() / "odd.ng";
  guide_bytes::Tiny tiny;
  tiny.second_lines = {std::string("\x1a\x01\\\x7f\xff", 5)};
  test_support::WriteFile(guide, guide_bytes::TinyGuide(tiny));
  const auto result = Dump(guide);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.standard_output.find("  line 0 \"\\x1a\\x01\\\\\\x7f\\xff\"\n"), std::string::npos)
      << result.standard_output;
}

TEST(DumpGuide, DamageIsReportedAfterWhatCouldBeRead) {
  test_support::TempDir dir;
  const auto guide = dir.path() / "cut.ng";
  const std::string bytes = guide_bytes::TinyGuide({});
  test_support::WriteFile(guide, bytes.substr(0, bytes.size() - 2));
  const auto result = Dump(guide);
  EXPECT_EQ(result.status, guide::kGuideErrorStatus);
  EXPECT_NE(result.standard_output.find("  see-also -> @534 \"Two\"\n"), std::string::npos);
  EXPECT_EQ(result.standard_output.find("beta"), std::string::npos);
}

// The record count of each sample guide, from its header and a walk of its records.
struct SampleGuide {
  const char* path;
  int records;
};

TEST(DumpGuide, ReadsEverySampleGuide) {
  const std::filesystem::path samples =
      std::filesystem::path(LOOMWRIGHT_SOURCE_DIR) / ".." / "shared" / "ng-samples";
  if (!std::filesystem::exists(samples)) GTEST_SKIP() << "no sample guides at " << samples;
  const std::vector<SampleGuide> guides = {
      {"guides/cl52an00.ng", 89}, {"guides/cl5ie101.ng", 26}, {"guides/clipug.ng", 181},
      {"guides/fgl_v15.ng", 42},  {"guides/oslib.ng", 29},    {"guides/sbguide.ng", 39},
      {"guides/vgaregs.ng", 61},  {"guides/xms30.ng", 39},    {"eg/eg.ng", 2},
  };
  for (const SampleGuide& sample : guides) {
    const auto result = Dump(samples / sample.path);
    EXPECT_EQ(result.status, 0) << sample.path;
    int records = 0;
    std::size_t at = 0;
    while ((at = result.standard_output.find("\n@", at)) != std::string::npos) ++records, ++at;
    EXPECT_EQ(records, sample.records) << sample.path;
    EXPECT_EQ(result.standard_output.find(" odd \""), std::string::npos) << sample.path;
  }
}

#ifndef _WIN32
// "-" is standard input, and a pipe serves as well as a file: dump reads forward only.
TEST(DumpGuide, ReadsAGuideFromAPipe) {
  test_support::TempDir dir;
  const auto guide = dir.path() / "tiny.ng";
  const std::string bytes = guide_bytes::TinyGuide({});
  test_support::WriteFile(guide, bytes);
  const std::string from_file = Dump(guide).standard_output;
  const auto piped = test_support::RunInChild(dir.path(), [&] {
    int ends[2];
    if (pipe(ends) != 0) return 126;
    const pid_t writer = fork();
    if (writer == 0) {
      close(ends[0]);
      // A guide in small pieces, as a pipe may hand it over.
      for (std::size_t at = 0; at < bytes.size(); at += 7)
        if (write(ends[1], bytes.data() + at, std::min<std::size_t>(7, bytes.size() - at)) < 0) _exit(1);
      _exit(0);
    }
    close(ends[1]);
    dup2(ends[0], 0);
    close(ends[0]);
    int status = 0;
    try {
      guide::DumpGuide("-");
    } catch (const guide::GuideError& error) {
      status = guide::ReportError(error, "loomwright-ng");
    }
    waitpid(writer, nullptr, 0);
    return status;
  });
  EXPECT_EQ(piped.status, 0) << piped.standard_error;
  EXPECT_EQ(piped.standard_output, from_file);
}
#endif

}  // namespace
