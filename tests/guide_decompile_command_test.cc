// tests/guide_decompile_command_test.cc - loomwright-ng decompile and dump as programs: their
// exit statuses and error lines, under memory and file size limits.
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/guide_bytes.h"
#include "tests/support/test_support.h"
#include "textfile/platform.h"

namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// Starts the built program as a child process and checks its exit status, its output and what it
// leaves on disk. Each test writes a guide made with guide_bytes into a fresh directory, and Ng
// runs the program there. Limits are set inside the child just before the program replaces it, so
// the test process keeps its own. This constant tells whether the address sanitizer is on, in
// which case the memory limit test is skipped.
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test of the feature is nested because a preprocessor without __has_feature could not parse
// its call, even behind a defined() in the same condition.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Runs loomwright-ng in `dir` with `arguments`, after `limit` has lowered the child's limits.
test_support::ProgramResult Ng(
    const fs::path& dir, const std::vector<std::string>& arguments,
    const std::function<void()>& limit = [] {}) {
  return test_support::RunInChild(dir, [&] {
    limit();
    // execv takes pointers to non-const char, hence the casts. The array borrows the strings of
    // `arguments`, which outlive the call, and must end with a null pointer.
    std::vector<char*> argv{const_cast<char*>(LOOMWRIGHT_NG_BINARY)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(LOOMWRIGHT_NG_BINARY, argv.data());
    // Reached only when execv fails; 127 cannot be mistaken for the 0 or 1 the tests expect.
    return 127;
  });
}

// Lowers the soft and the hard limit together, so the program cannot raise its own again. It is
// meant for the child only: on failure _exit ends the process at once, without running the exit
// handlers inherited from the test process.
void Limit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  if (setrlimit(resource, &limit) != 0) _exit(126);
}

// A menu opens list A, whose items lead into lists B1, B2, ... at the entry under each one's
// first item, so decompile needs every B's item texts. Each B holds items whose blank runs
// spell out to just over the compiler's 1 MiB line: 127 times their stored size.
std::string ListsOfLongRuns(std::size_t lists) {
  using namespace guide_bytes;
  std::string item = "x";
  // Each pair of bytes stands for 254 blanks, so an item stores 1 + 4130 * 2 = 8261 bytes but
  // spells out to 1 + 4130 * 254 = 1049021, past the 1048576 of one line.
  for (int run = 0; run < 4130; ++run) item += "\xff\xfe";
  const std::vector<Item> runs(7, {item, kNone});
  std::vector<std::uint32_t> under(lists, 0);
  std::uint32_t a_at = 0;
  std::vector<std::uint32_t> b_at(lists, 0);
  std::string records;
  // Records point forward to offsets not yet known, so the first round only measures. Targets take
  // the same space whatever their value, so the second round finds the records at the same places
  // and writes the right offsets.
  for (int round = 0; round < 2; ++round) {
    const std::string menu = Menu("M", {"P"}, {a_at});
    std::vector<Item> a_items;
    for (std::size_t b = 0; b < lists; ++b) a_items.push_back({"to B" + std::to_string(b), under[b]});
    a_at = static_cast<std::uint32_t>(378 + menu.size());
    records = menu + List(a_items, Fields{0xFFFF, kNone, 0, 0});
    for (std::size_t b = 0; b < lists; ++b) {
      b_at[b] = static_cast<std::uint32_t>(378 + records.size());
      std::vector<Item> b_items = runs;
      // Only the first item leads anywhere; the entry it reaches is the one list A points to,
      // which ties A's item to this list.
      b_items[0].target = under[b];
      records += List(b_items, Fields{static_cast<std::uint16_t>(b), a_at, 0, 0});
      under[b] = static_cast<std::uint32_t>(378 + records.size());
      records += LongEntry({"under B"}, {}, Fields{0, b_at[b], 0, 0, kNone, kNone});
    }
  }
  return Header(1, "Runs") + Body(records);
}

TEST(DecompileCommand, ListsOfLongRunsAreRefusedWithinAFewMegabytes) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  test_support::TempDir dir;
  const std::string bytes = ListsOfLongRuns(64);
  ASSERT_GT(bytes.size(), 3'700'000u);
  test_support::WriteFile(dir.path() / "G.NG", bytes);
  // The limit is 204.8 million bytes. Spelling out all 64 * 7 items at once would take about 470
  // million, so the refusal has to come without holding them all expanded.
  const auto result = Ng(dir.path(), {"decompile", "G.NG", "out"}, [] { Limit(RLIMIT_AS, 200'000 * 1024); });
  EXPECT_EQ(result.status, 1);
  // Offset 429 is list A, right after the 51-byte menu at 378: its item's line would have to quote
  // the long text of B's first item.
  EXPECT_EQ(
      result.standard_error,
      "G.NG: offset 429: item 1's !file: line would be a source line of 1049038 bytes with its blank runs "
      "spelled out, more than the 1048576 a compiler reads; no sources build that\n");
  EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

TEST(DecompileCommand, AFailedWriteRemovesWhatItWroteAndTheDirectoryItMade) {
  test_support::TempDir dir;
  guide_bytes::Tiny tiny;
  // One line of 300 bytes is enough to take its source file past the limit of 200.
  tiny.second_lines = {std::string(300, 'x')};
  test_support::WriteFile(dir.path() / "tiny.ng", guide_bytes::TinyGuide(tiny));
  // Above the error line's size: standard error is a file under the same limit.
  const auto result = Ng(dir.path(), {"decompile", "tiny.ng", "out"}, [] {
    Limit(RLIMIT_FSIZE, 200);
    // Writing past the limit raises SIGXFSZ, which by default kills the process. An ignored signal
    // stays ignored across execv, so the write fails with an error the program can report and
    // clean up after.
    textfile::platform::IgnoreSignalsThatEndTheRun();
  });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.standard_error, "out/obj001.ngs: cannot write: File too large\n");
  EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

// Three runs, each with its own output directory so that the checks on disk cannot mix: a guide
// with 3 stale bytes is refused, then accepted with --force, and a guide with an unreachable entry
// is refused even with --force.
TEST(DecompileCommand, ForceNamesEachDifferenceOnALineAndExitsZeroWhenItWrote) {
  test_support::TempDir dir;
  guide_bytes::Tiny other_compiler;
  other_compiler.first_stale = "old";
  guide_bytes::Tiny lost;
  lost.trailing = guide_bytes::LongEntry({"lost"}, {}, {});
  test_support::WriteFile(dir.path() / "other.ng", guide_bytes::TinyGuide(other_compiler));
  test_support::WriteFile(dir.path() / "lost.ng", guide_bytes::TinyGuide(lost));

  const auto exact = Ng(dir.path(), {"decompile", "other.ng", "exact"});
  EXPECT_EQ(exact.status, 1);
  EXPECT_EQ(exact.standard_error,
            "other.ng: offset 487: stale bytes at the end of the see-also block; no sources build that\n");
  EXPECT_FALSE(fs::exists(dir.path() / "exact"));

  const auto forced = Ng(dir.path(), {"decompile", "--force", "other.ng", "forced"});
  EXPECT_EQ(forced.status, 0);
  EXPECT_EQ(
      forced.standard_error,
      "other.ng: offset 487: stale bytes at the end of the see-also block; the rebuild lays the record out "
      "as a linker does, 3 bytes shorter\n");
  EXPECT_TRUE(fs::exists(dir.path() / "forced" / "MAKE.BAT"));

  const auto refused = Ng(dir.path(), {"decompile", "--force", "lost.ng", "none"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.standard_error,
            "lost.ng: offset 565: no menu and no list item reaches this entry; no sources build that\n");
  EXPECT_FALSE(fs::exists(dir.path() / "none"));
}

TEST(DecompileCommand, DumpShowsAnExpertHelpFile) {
  test_support::TempDir dir;
  guide_bytes::Tiny tiny;
  tiny.magic = "EH";
  test_support::WriteFile(dir.path() / "help.ng", guide_bytes::TinyGuide(tiny));
  const auto result = Ng(dir.path(), {"dump", "help.ng"});
  EXPECT_EQ(result.status, 0);
  // rfind with position 0 can match only at the start, so this checks that the output begins with
  // the header line.
  EXPECT_EQ(result.standard_output.rfind("header magic \"EH\" format 256 reserved 0 menus 1\n", 0), 0u);
  EXPECT_NE(result.standard_output.find("\"beta\""), std::string::npos);
}

}  // namespace
