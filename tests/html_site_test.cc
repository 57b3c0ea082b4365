// tests/html_site_test.cc - whole web editions: the golden sites, the sample guides, the
// directory the site goes into, and what a failure leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "guide/error.h"
#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "guide/layout.h"
#include "guide/make.h"
#include "html/html_edition.h"
#include "tests/html/site_check.h"
#include "tests/html/test_sites.h"
#include "tests/support/guide_bytes.h"
#include "tests/support/test_support.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/ng_program.h"
#endif

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

std::vector<std::string> PagePaths(const fs::path& site) {
  std::vector<std::string> paths;
  for (const auto& [path, bytes] : site_check::ReadSite(site))
    if (path.ends_with(".html")) paths.push_back(path);
  return paths;
}

TEST(HtmlSite, OwnGuideGivesItsGoldenSite) {
  TempDir dir;
  const fs::path guide = test_sites::BuildOwnGuide(dir.path());
  ASSERT_EQ(test_sites::WriteSite(guide, dir.path() / "site"), "");
  test_sites::ExpectGoodSite(dir.path() / "site");
  test_sites::ExpectGoldenSite(dir.path() / "site", test_sites::TestData() / "own-guide" / "expected");
}

TEST(HtmlSite, SampleListGivesItsGoldenSite) {
  TempDir dir;
  const fs::path guide = test_sites::BuildSampleListGuide(dir.path());
  ASSERT_EQ(test_sites::WriteSite(guide, dir.path() / "site"), "");
  test_sites::ExpectGoodSite(dir.path() / "site");
  test_sites::ExpectGoldenSite(dir.path() / "site", test_sites::TestData() / "sample-list" / "expected");
}

// eg's text is another project's, so its site is pinned by what it is made of: the page
// names, their titles and their links, in the manifest.
TEST(HtmlSite, EgGuideGivesTheSiteOfItsManifest) {
  const fs::path samples = test_sites::SharedSamples();
  if (samples.empty()) GTEST_SKIP() << "no ../shared/ng-samples";
  TempDir dir;
  ASSERT_EQ(test_sites::WriteSite(samples / "eg" / "eg.ng", dir.path() / "site"), "");
  test_sites::ExpectGoodSite(dir.path() / "site");
  std::string manifest;
  for (const auto& [path, bytes] : site_check::ReadSite(dir.path() / "site")) {
    manifest += path + "\n";
    if (!path.ends_with(".html")) continue;
    const site_check::PageLinks links = site_check::LinksOf(bytes);
    manifest += "  title " + links.title + "\n";
    for (const std::string& link : links.links) manifest += "  link " + link + "\n";
  }
  const fs::path expected = test_sites::TestData() / "eg.manifest";
  if (std::getenv("LOOMWRIGHT_UPDATE_GOLDEN") != nullptr) test_support::WriteFile(expected, manifest);
  EXPECT_EQ(test_support::FirstDifference(test_support::ReadFile(expected), manifest), "");
}

TEST(HtmlSite, EverySampleGuideGivesASiteWhoseLinksAllResolve) {
  const fs::path samples = test_sites::SharedSamples();
  if (samples.empty()) GTEST_SKIP() << "no ../shared/ng-samples";
  for (const auto& entry : fs::directory_iterator(samples / "guides")) {
    SCOPED_TRACE(entry.path().filename().string());
    TempDir dir;
    ASSERT_EQ(test_sites::WriteSite(entry.path(), dir.path() / "site"), "");
    test_sites::ExpectGoodSite(dir.path() / "site");
  }
}

TEST(HtmlSite, SameGuideGivesTheSameBytesWhereverItIsWritten) {
  TempDir dir;
  const fs::path guide = test_sites::BuildOwnGuide(dir.path());
  ASSERT_EQ(test_sites::WriteSite(guide, dir.path() / "one"), "");
  fs::create_directories(dir.path() / "deeper" / "still");
  const test_support::CurrentDirectory here(dir.path() / "deeper");
  ASSERT_EQ(test_sites::WriteSite(guide, "still/two"), "");
  EXPECT_EQ(test_support::FirstDifference(site_check::ReadSite(dir.path() / "one"),
                                          site_check::ReadSite(dir.path() / "deeper" / "still" / "two")),
            "");
}

// Names come from texts, not offsets: an entry that grows moves every record after it,
// and every page keeps its name.
TEST(HtmlSite, PagesKeepTheirNamesWhenTheGuideIsRebuiltWithOtherOffsets) {
  TempDir first, second;
  ASSERT_EQ(test_sites::WriteSite(test_sites::BuildOwnGuide(first.path()), first.path() / "site"), "");
  test_sites::BuildOwnGuide(second.path());
  const fs::path patterns = second.path() / "patterns.ngs";
  std::string source = test_support::ReadFile(patterns);
  source.insert(source.find("!short: ARRAY"), "One more line of text.\nAnd another one.\n");
  fs::remove(second.path() / "notes.ng");
  test_support::WriteFile(patterns, source);
  const fs::path guide = second.path() / "notes.ng";
  ASSERT_NO_THROW(guide::RunBatchFile((second.path() / "MAKE.BAT").generic_string()));
  ASSERT_NE(test_support::ReadFile(guide), test_support::ReadFile(first.path() / "notes.ng"));
  ASSERT_EQ(test_sites::WriteSite(guide, second.path() / "site"), "");
  EXPECT_EQ(PagePaths(second.path() / "site"), PagePaths(first.path() / "site"));
}

TEST(HtmlSite, GoesIntoANewOrEmptyDirectoryOnly) {
  struct Case {
    const char* name;
    void (*prepare)(const fs::path& site);
    std::string error;  // after "SITE: "; empty for success
  };
  const Case cases[] = {
      {"a new directory", [](const fs::path&) {}, ""},
      {"an empty directory", [](const fs::path& site) { fs::create_directory(site); }, ""},
      {"a directory that holds a file",
       [](const fs::path& site) {
         fs::create_directory(site);
         test_support::WriteFile(site / "mine.txt", "kept");
       },
       "the directory is not empty: the site goes into a new directory or an empty one"},
      {"a directory that holds an empty directory",
       [](const fs::path& site) { fs::create_directories(site / "sub"); },
       "the directory is not empty: the site goes into a new directory or an empty one"},
      {"a file", [](const fs::path& site) { test_support::WriteFile(site, "kept"); },
       "not a directory: the site goes into a new directory or an empty one"},
      {"a directory missing on the way", [](const fs::path&) {}, "cannot make the directory"},
  };
  TempDir dir;
  const fs::path guide = test_sites::BuildOwnGuide(dir.path());
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path site = dir.path() / ("site" + std::to_string(++number));
    if (std::string(c.name) == "a directory missing on the way") site = site / "below";
    c.prepare(site);
    const std::map<std::string, std::string> before =
        fs::is_directory(site) ? site_check::ReadSite(site) : std::map<std::string, std::string>();
    const std::string error = test_sites::WriteSite(guide, site);
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
      EXPECT_TRUE(fs::exists(site / "index.html"));
      continue;
    }
    EXPECT_TRUE(error.starts_with(site.generic_string() + ": ")) << error;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    if (fs::is_directory(site)) {
      EXPECT_EQ(site_check::ReadSite(site), before);
    } else if (fs::exists(site)) {
      EXPECT_EQ(test_support::ReadFile(site), "kept");
    }
  }
}

// A damaged guide is read as far as it can be: each record that cannot be read gets a
// page that says why, the index notes the damage, and every link still resolves.
TEST(HtmlSite, DamagedGuideGivesTheSiteOfWhatCanBeRead) {
  TempDir dir;
  const fs::path guide = test_sites::BuildOwnGuide(dir.path());
  std::string bytes = test_support::ReadFile(guide);
  struct Case {
    const char* name;
    std::string bytes;
    const char* note;
  };
  // The first list's first item text offset pointed into its item table; and the guide
  // cut short in the middle of its last record.
  std::size_t first_list = 0;
  {
    guide::GuideReader reader(guide.generic_string());
    const guide::GuideMap map(reader);
    for (const guide::MappedRecord& record : map.records())
      if (first_list == 0 && record.type == guide::RecordType::kShortEntry) first_list = record.offset;
  }
  ASSERT_NE(first_list, 0u);
  std::string bad_item = bytes;
  const std::size_t text_offset_at = first_list + guide::layout::kRecordFixedSize;
  bad_item[text_offset_at] = bad_item[text_offset_at + 1] = static_cast<char>(guide::layout::kXorKey);
  // A header that counts a menu more than the guide holds, and a menu record after the
  // entries: damage dump names, which the index names too.
  std::string miscounted = bytes;
  ++miscounted[guide::layout::kMenuCountAt];
  const std::string late_menu =
      bytes + guide_bytes::Body(guide_bytes::Menu("Late", {"L"}, {static_cast<std::uint32_t>(first_list)}));
  const Case cases[] = {
      {"a list whose item lies outside it", bad_item, "This record cannot be read"},
      {"a guide cut short", bytes.substr(0, bytes.size() - 20), "This guide is damaged"},
      {"a menu count too high", miscounted, "This guide is damaged (damaged guide at offset "},
      {"a menu after the entries", late_menu, "a menu record beyond the "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path damaged = dir.path() / "damaged.ng";
    test_support::WriteFile(damaged, c.bytes);
    const fs::path site = dir.path() / "site";
    ASSERT_EQ(test_sites::WriteSite(damaged, site), "");
    test_sites::ExpectGoodSite(site);
    bool noted = false;
    for (const auto& [path, page] : site_check::ReadSite(site))
      noted = noted || page.find(c.note) != std::string::npos;
    EXPECT_TRUE(noted) << c.note;
    fs::remove_all(site);
    fs::remove(damaged);
  }
}

#ifndef _WIN32
TEST(HtmlSite, AFailedWriteLeavesNoPartOfTheSite) {
  TempDir dir;
  const fs::path guide = test_sites::BuildOwnGuide(dir.path());
  fs::create_directory(dir.path() / "empty");
  for (const char* site : {"new", "empty"}) {
    SCOPED_TRACE(site);
    // A file size limit fails the first page that outgrows it, well into the site.
    const test_support::ProgramResult result = test_support::RunInChild(dir.path(), [&] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{1500, 1500};
      setrlimit(RLIMIT_FSIZE, &limit);
      const std::string error = test_sites::WriteSite(guide, site);
      std::fputs(error.c_str(), stderr);
      return error.empty() ? 0 : 1;
    });
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.standard_error.find("cannot write"), std::string::npos) << result.standard_error;
    EXPECT_EQ(std::count(result.standard_error.begin(), result.standard_error.end(), '\n'), 1);
    if (std::string(site) == "new") {
      EXPECT_FALSE(fs::exists(dir.path() / site));
    } else {
      EXPECT_TRUE(fs::is_empty(dir.path() / site));
    }
  }
}

#ifndef _WIN32
// Ctrl-C, SIGTERM or SIGHUP halfway through: the site is taken back, then the program dies
// of the signal, as the shell expects.
TEST(HtmlSite, AnInterruptTakesTheSiteBack) {
  TempDir dir;
  std::string records;
  for (int entry = 0; entry < 30000; ++entry)
    records += guide_bytes::LongEntry({"entry " + std::to_string(entry)}, {}, guide_bytes::Fields{});
  test_support::WriteFile(dir.path() / "big.ng", guide_bytes::Header(0, "Big") + guide_bytes::Body(records));
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    const fs::path site = dir.path() / "site";
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(127);
      execl(LOOMWRIGHT_NG_BINARY, LOOMWRIGHT_NG_BINARY, "html", "big.ng", "site",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    // Once pages are being written, well before the last of the 30,000.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto pages = [&] {
      std::error_code error;
      std::size_t count = 0;
      for (auto it = fs::recursive_directory_iterator(site, error);
           !error && it != fs::recursive_directory_iterator(); it.increment(error))
        ++count;
      return count;
    };
    while (pages() < 50 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(child, signal_number);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_FALSE(fs::exists(site));
  }
}
#endif

TEST(HtmlSite, TheVerbWritesTheSiteOrOneErrorLine) {
  TempDir dir;
  const fs::path guide = test_sites::BuildOwnGuide(dir.path());
  test_support::WriteFile(dir.path() / "not-a-guide.ng", "MZ not a guide at all");
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string standard_error;
  };
  const Case cases[] = {
      {"a guide", {"html", "notes.ng", "site"}, 0, ""},
      {"no guide",
       {"html", "not-a-guide.ng", "nothing"},
       1,
       "not-a-guide.ng: not a Norton Guides file: it begins with neither \"NG\" nor \"EH\"\n"},
      {"a missing guide",
       {"html", "missing.ng", "nothing"},
       1,
       "missing.ng: cannot open: No such file or directory\n"},
      {"one operand",
       {"html", "notes.ng"},
       2,
       "loomwright-ng: html needs GUIDE and DIR\nTry 'loomwright-ng --help'.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_support::ProgramResult result = test_support::RunNg(dir.path(), c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.standard_error, c.standard_error);
    EXPECT_EQ(result.standard_output, "");
  }
  EXPECT_TRUE(fs::exists(dir.path() / "site" / "index.html"));
  EXPECT_FALSE(fs::exists(dir.path() / "nothing"));
  const test_support::ProgramResult help = test_support::RunNg(dir.path(), {"html", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.standard_output.rfind("Usage: loomwright-ng html GUIDE DIR\n", 0), 0u)
      << help.standard_output;
  EXPECT_NE(test_support::RunNg(dir.path(), {"--help"}).standard_output.find("\n  html GUIDE DIR "),
            std::string::npos);
}
#endif

}  // namespace
