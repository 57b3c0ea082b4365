// tests/html/test_sites.cc - building the test guides and checking the sites made of them.
#include "tests/html/test_sites.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "guide/error.h"
#include "guide/make.h"
#include "html/html_edition.h"
#include "tests/html/site_check.h"
#include "tests/support/test_support.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace test_sites {

namespace {

// Builds guides in a directory the caller supplies, writes their web editions and turns what is
// wrong with a site into test failures. A test passes the path returned by a Build function to
// WriteSite, then passes the site to ExpectGoodSite and ExpectGoldenSite. A GuideError does not
// escape from here: during a build it becomes a recorded failure, during a write it comes back as
// the report line.
constexpr std::size_t kPagesPerTidyRun = 200;
constexpr char kUpdateVariable[] = "LOOMWRIGHT_UPDATE_GOLDEN";

// Takes only the top level of `from`. `to` must already exist and hold no file of the same name,
// because copy_file without options throws rather than overwrite.
void CopyFiles(const fs::path& from, const fs::path& to) {
  for (const auto& entry : fs::directory_iterator(from))
    if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// ADD_FAILURE does not stop the test, so after a failed batch the Build functions still return the
// guide's path.
void RunBatch(const fs::path& batch) {
  try {
    guide::RunBatchFile(batch.generic_string());
  } catch (const guide::GuideError& error) {
    ADD_FAILURE() << guide::ReportLine(error, "loomwright-ng");
  }
}

// Runs `program` in `dir`: the tools are Debian's, so only where fork and exec are.
test_support::ProgramResult RunTool([[maybe_unused]] const fs::path& program,
                                    [[maybe_unused]] std::vector<std::string> arguments,
                                    [[maybe_unused]] const fs::path& dir) {
#ifdef _WIN32
  return {};
#else
  return test_support::RunInChild(dir, [&] {
    // execv wants mutable strings and a null pointer at the end. The pointers stay valid because
    // `name` and `arguments` live until the exec, which returns only on failure; 127 then follows
    // the shell's status for a command it cannot find.
    std::vector<char*> argv;
    std::string name = program.string();
    argv.push_back(name.data());
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(name.c_str(), argv.data());
    return 127;
  });
#endif
}

}  // namespace

fs::path TestData() { return fs::path(LOOMWRIGHT_SOURCE_DIR) / "tests" / "html"; }

// The empty path lets a test skip itself where the samples are not beside the source tree.
fs::path SharedSamples() {
  const fs::path samples = fs::path(LOOMWRIGHT_SOURCE_DIR) / ".." / "shared" / "ng-samples";
  return fs::exists(samples) ? samples : fs::path();
}

fs::path BuildOwnGuide(const fs::path& dir) {
  CopyFiles(TestData() / "own-guide" / "source", dir);
  RunBatch(dir / "MAKE.BAT");
  return dir / "notes.ng";
}

fs::path BuildSampleListGuide(const fs::path& dir) {
  CopyFiles(fs::path(LOOMWRIGHT_SOURCE_DIR) / "examples" / "sample-list", dir);
  // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
  const test_support::ProgramResult converted = test_support::RunProgram(dir);
  EXPECT_EQ(converted.status, 0) << converted.standard_output;
  RunBatch(dir / "INTERRUP.BAT");
  return dir / "INTER.NG";
}

std::string WriteSite(const fs::path& guide, const fs::path& site) {
  try {
    html::WriteWebEdition(guide.generic_string(), site.generic_string());
  } catch (const guide::GuideError& error) {
    return guide::ReportLine(error, "loomwright-ng");
  }
  return {};
}

std::optional<fs::path> Tidy() {
#ifdef _WIN32
  return std::nullopt;  // a Debian tool, run on Linux
#else
  const char* path = std::getenv("PATH");
  std::istringstream directories(path == nullptr ? "" : path);
  // The first directory in PATH order wins; empty entries are passed over.
  for (std::string directory; std::getline(directories, directory, ':');)
    if (!directory.empty() && fs::exists(fs::path(directory) / "tidy")) return fs::path(directory) / "tidy";
  return std::nullopt;
#endif
}

std::vector<std::string> TidyComplaints(const fs::path& tidy, const fs::path& site) {
  std::vector<std::string> pages;
  for (const auto& [path, bytes] : site_check::ReadSite(site))
    if (path.ends_with(".html")) pages.push_back(path);
  std::vector<std::string> complaints;
  // Batches bound the length of each command line: 450 pages go in runs of 200, 200 and 50. The
  // page paths are relative to the site, so each run has to start in it.
  for (std::size_t first = 0; first < pages.size(); first += kPagesPerTidyRun) {
    std::vector<std::string> arguments = {"-q", "-e", "--gnu-emacs", "yes"};
    for (std::size_t page = first; page < pages.size() && page < first + kPagesPerTidyRun; ++page)
      arguments.push_back(pages[page]);
    const test_support::ProgramResult result = RunTool(tidy, arguments, site);
    std::istringstream lines(result.standard_error + result.standard_output);
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) complaints.push_back(line);
    // Without this, a run that fails without printing anything, such as an exec that returns 127,
    // would look like a site tidy accepts.
    if (result.status != 0 && complaints.empty())
      complaints.push_back("tidy ended with status " + std::to_string(result.status));
  }
  return complaints;
}

void ExpectGoodSite(const fs::path& site) {
  EXPECT_EQ(Joined(site_check::BrokenLinks(site)), "") << "in " << site;
  if (const std::optional<fs::path> tidy = Tidy()) {
    EXPECT_EQ(Joined(TidyComplaints(*tidy, site)), "") << "in " << site;
  } else {
    std::cout << "tidy is not installed: the pages of " << site << " are not checked by it\n";
  }
}

void ExpectGoldenSite(const fs::path& site, const fs::path& expected) {
  const std::map<std::string, std::string> written = site_check::ReadSite(site);
  if (std::getenv(kUpdateVariable) != nullptr) {
    // Clearing the directory first drops golden files the site no longer has. This mode returns
    // before the comparison, so it checks nothing against the old files.
    fs::remove_all(expected);
    for (const auto& [path, bytes] : written) {
      fs::create_directories((expected / path).parent_path());
      test_support::WriteFile(expected / path, bytes);
    }
    std::cout << "rewrote " << expected << "\n";
    return;
  }
  EXPECT_EQ(test_support::FirstDifference(site_check::ReadSite(expected), written), "")
      << "(set " << kUpdateVariable << "=1 to rewrite " << expected << ")";
}

}  // namespace test_sites
