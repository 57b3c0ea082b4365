// tests/html_site_test.cc - whole web editions: the golden sites, the sample guides, the
// directory the site goes into and how it is put in place, the temporaries beside it, and
// what a failure, a damaged guide or a signal leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <regex>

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
#include "textfile/platform.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "tests/support/ng_program.h"
#endif

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

constexpr char kSlotPrefix[] = ".~lwng-site";
// What makes a directory a site that html wrote, in every version.
constexpr char kMarkerLine[] = "loomwright-ng html site\n";

// The temporaries of runs beside a site: the entries of `dir` named as a slot's.
std::vector<std::string> SlotsIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(kSlotPrefix))
      names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A guide of `entries` long entries, each of the one line `line`, that no menu leads to.
fs::path WriteEntriesGuide(const fs::path& path, std::size_t entries, const std::string& line) {
  std::string records;
  for (std::size_t entry = 0; entry < entries; ++entry)
    records += guide_bytes::LongEntry({line}, {}, guide_bytes::Fields{});
  test_support::WriteFile(path, guide_bytes::Header(0, "Same") + guide_bytes::Body(records));
  return path;
}

// Writes whole sites from built, sample, damaged and generated guides and checks the files that
// result. Most tests build a guide in a temporary directory, write its site beside it and compare
// the tree read back with a golden copy, a manifest or a second site. Others provoke a refusal, a
// failed write or a signal and check what is left on disk. The write failure runs in a child
// process and the signals go to the real program, so neither disturbs the test process.
std::vector<std::string> PagePaths(const fs::path& site) {
  std::vector<std::string> paths;
  for (const auto& [path, bytes] : site_check::ReadSite(site))
    if (path.ends_with(".html")) paths.push_back(path);
  return paths;
}

TEST(HtmlSite, OwnGuideGivesItsGoldenSite) {
  TempDir dir;
  const fs::path guide = test_sites::BuildOwnGuide(dir.path());
  // ASSERT stops here on an error, so the checks below run only on a site reported as written.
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
  // ReadSite returns a map ordered by path, so the manifest's order does not depend on how the
  // file system lists files. Files other than pages add only their path.
  for (const auto& [path, bytes] : site_check::ReadSite(dir.path() / "site")) {
    manifest += path + "\n";
    if (!path.ends_with(".html")) continue;
    const site_check::PageLinks links = site_check::LinksOf(bytes);
    manifest += "  title " + links.title + "\n";
    for (const std::string& link : links.links) manifest += "  link " + link + "\n";
  }
  const fs::path expected = test_sites::TestData() / "eg.manifest";
  // An update run writes the manifest first and then compares it with itself, so it passes
  // whatever changed.
  if (std::getenv("LOOMWRIGHT_UPDATE_GOLDEN") != nullptr) test_support::WriteFile(expected, manifest);
  EXPECT_EQ(test_support::FirstDifference(test_support::ReadFile(expected), manifest), "");
}

TEST(HtmlSite, EverySampleGuideGivesASiteWhoseLinksAllResolve) {
  const fs::path samples = test_sites::SharedSamples();
  if (samples.empty()) GTEST_SKIP() << "no ../shared/ng-samples";
  for (const auto& entry : fs::directory_iterator(samples / "guides")) {
    SCOPED_TRACE(entry.path().filename().string());
    // A fresh directory for each guide, since every site is written under the same name. The
    // ASSERT below ends the whole loop at the first guide that gives an error.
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
  // The second site is named by a path relative to this directory, the first by its full path, so
  // a page that recorded where it was written would differ between the two.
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
  // The added lines lengthen the text before the ARRAY entry. If the marker is missing, find gives
  // npos and insert throws, so the test cannot go on with an unchanged source.
  source.insert(source.find("!short: ARRAY"), "One more line of text.\nAnd another one.\n");
  // With the first build's output gone, the guide read below can only come from the batch run on
  // the changed source.
  fs::remove(second.path() / "notes.ng");
  test_support::WriteFile(patterns, source);
  const fs::path guide = second.path() / "notes.ng";
  ASSERT_NO_THROW(guide::RunBatchFile((second.path() / "MAKE.BAT").generic_string()));
  // Guards the point of the test: if both guides held the same bytes, equal page names would prove
  // nothing about moved offsets.
  ASSERT_NE(test_support::ReadFile(guide), test_support::ReadFile(first.path() / "notes.ng"));
  ASSERT_EQ(test_sites::WriteSite(guide, second.path() / "site"), "");
  EXPECT_EQ(PagePaths(second.path() / "site"), PagePaths(first.path() / "site"));
}

TEST(HtmlSite, GoesIntoANewOrEmptyDirectoryOnly) {
  TempDir dir;
  const fs::path guide = test_sites::BuildOwnGuide(dir.path());
  struct Case {
    const char* name;
    std::function<void(const fs::path& site)> prepare;
    std::string error;  // after "SITE: "; empty for success
  };
  const Case cases[] = {
      {"a new directory", [](const fs::path&) {}, ""},
      {"an empty directory",
       [](const fs::path& site) {
         fs::create_directory(site);
         // Its rights stay with the name when the site takes its place.
         fs::permissions(site, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
       },
       ""},
      {"a directory that holds a file",
       [](const fs::path& site) {
         fs::create_directory(site);
         test_support::WriteFile(site / "mine.txt", "kept");
       },
       "the directory is not empty: the site goes into a new directory or an empty one"},
      {"a directory that holds an empty directory",
       [](const fs::path& site) { fs::create_directories(site / "sub"); },
       "the directory is not empty: the site goes into a new directory or an empty one"},
      {"a site written before",
       [&guide](const fs::path& site) { ASSERT_EQ(test_sites::WriteSite(guide, site), ""); },
       "the directory holds a site written before: --replace replaces it"},
      {"a file", [](const fs::path& site) { test_support::WriteFile(site, "kept"); },
       "not a directory: the site goes into a new directory or an empty one"},
      {"a directory missing on the way", [](const fs::path&) {}, "cannot make the directory"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path site = dir.path() / ("site" + std::to_string(++number));
    if (std::string(c.name) == "a directory missing on the way") site = site / "below";
    c.prepare(site);
    const std::map<std::string, std::string> before =
        fs::is_directory(site) ? site_check::ReadSite(site) : std::map<std::string, std::string>();
    const std::string error = test_sites::WriteSite(guide, site);
    EXPECT_EQ(SlotsIn(dir.path()), std::vector<std::string>());
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
      EXPECT_TRUE(fs::exists(site / "index.html"));
      EXPECT_EQ(test_support::ReadFile(site / html::kSiteMarker).rfind(kMarkerLine, 0), 0u);
#ifndef _WIN32
      if (std::string(c.name) == "an empty directory") {
        struct stat status {};
        ASSERT_EQ(stat(site.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0750u);
      }
#endif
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

// "." and a link name no entry that a rename could replace: the site takes the place of
// the directory they lead to, and a link stays a link. Windows renames no directory that
// a program works in: there "." is refused, and left as it was.
TEST(HtmlSite, TheSiteTakesThePlaceOfTheDirectoryThatDotOrALinkNames) {
  TempDir dir;
  const fs::path guide = test_sites::BuildOwnGuide(dir.path());
  fs::create_directory(dir.path() / "here");
  std::string error;
  {
    const test_support::CurrentDirectory here(dir.path() / "here");
    error = test_sites::WriteSite(guide, ".");
  }
#ifdef _WIN32
  EXPECT_EQ(
      error,
      ".: cannot put the site in place: Locked by another program (a program has it open, or works in it)\n");
  EXPECT_TRUE(fs::is_empty(dir.path() / "here"));
#else
  EXPECT_EQ(error, "");
  EXPECT_TRUE(fs::exists(dir.path() / "here" / "index.html"));
  fs::create_directory(dir.path() / "target");
  fs::create_directory_symlink("target", dir.path() / "link");
  ASSERT_EQ(test_sites::WriteSite(guide, dir.path().generic_string() + "/link/"), "");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link"));
  EXPECT_TRUE(fs::exists(dir.path() / "target" / "index.html"));
#endif
  EXPECT_EQ(SlotsIn(dir.path()), std::vector<std::string>());
}

// Pages or menus of one name are named in linear time: 16,000 pages titled x once took
// 33 s, and 65,535 menus named Menu more than 3 minutes.
TEST(HtmlSite, ManyPagesOrMenusOfOneNameTakeLinearTime) {
  constexpr auto kLongest = std::chrono::seconds(30);
  TempDir dir;
  constexpr std::uint32_t kMenus = 65535;
  const std::size_t menu_size = guide_bytes::Menu("Menu", {"Open"}, {0}).size();
  const auto entry_at = static_cast<std::uint32_t>(guide_bytes::Header(0, "").size() + kMenus * menu_size);
  std::string records;
  for (std::uint32_t menu = 0; menu < kMenus; ++menu)
    records += guide_bytes::Menu("Menu", {"Open"}, {entry_at});
  records += guide_bytes::LongEntry({"The one entry"}, {}, guide_bytes::Fields{});
  test_support::WriteFile(dir.path() / "menus.ng",
                          guide_bytes::Header(kMenus, "Menus") + guide_bytes::Body(records));
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(test_sites::WriteSite(dir.path() / "menus.ng", dir.path() / "menus"), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, kLongest);
  EXPECT_NE(test_support::ReadFile(dir.path() / "menus" / "index.html").find("id=\"menu-65535\""),
            std::string::npos);
#ifndef _WIN32  // 16,000 files take long under wine
  WriteEntriesGuide(dir.path() / "pages.ng", 16000, "x");
  start = std::chrono::steady_clock::now();
  ASSERT_EQ(test_sites::WriteSite(dir.path() / "pages.ng", dir.path() / "pages"), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, kLongest);
  EXPECT_TRUE(fs::exists(dir.path() / "pages" / "Same" / "x-16000.html"));
#endif
}

// --replace swaps the new site in for one that html wrote, whole; a directory it did not
// write is never replaced, nor removed.
TEST(HtmlSite, ReplaceTakesThePlaceOfASiteItWroteOnly) {
  TempDir dir;
  const fs::path own = test_sites::BuildOwnGuide(dir.path());
  const fs::path small = WriteEntriesGuide(dir.path() / "small.ng", 3, "A small guide");
  ASSERT_EQ(test_sites::WriteSite(small, dir.path() / "expected"), "");
  const std::map<std::string, std::string> expected = site_check::ReadSite(dir.path() / "expected");
  struct Case {
    const char* name;
    std::function<void(const fs::path& site)> prepare;
    std::string error;  // after "SITE: "; empty for success
  };
  const Case cases[] = {
      {"a site written before",
       [&own](const fs::path& site) { ASSERT_EQ(test_sites::WriteSite(own, site), ""); }, ""},
      // The whole directory is the site's: what else is in it goes with the old one.
      {"a site written before, and a file added to it",
       [&own](const fs::path& site) {
         ASSERT_EQ(test_sites::WriteSite(own, site), "");
         test_support::WriteFile(site / "notes.txt", "added");
       },
       ""},
      {"a new directory", [](const fs::path&) {}, ""},
      {"an empty directory", [](const fs::path& site) { fs::create_directory(site); }, ""},
      {"a directory that holds no marker",
       [](const fs::path& site) {
         fs::create_directory(site);
         test_support::WriteFile(site / "index.html", "mine");
       },
       "the directory is not empty and holds no site written before: --replace replaces only those"},
      {"a directory whose marker is another program's",
       [](const fs::path& site) {
         fs::create_directory(site);
         test_support::WriteFile(site / html::kSiteMarker, "something else\n");
       },
       "the directory is not empty and holds no site written before: --replace replaces only those"},
      {"a site whose marker is a directory",
       [](const fs::path& site) { fs::create_directories(site / html::kSiteMarker); },
       "the directory is not empty and holds no site written before: --replace replaces only those"},
      {"a file", [](const fs::path& site) { test_support::WriteFile(site, "kept"); },
       "not a directory: the site goes into a new directory or an empty one"},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path site = dir.path() / ("site" + std::to_string(++number));
    c.prepare(site);
    const std::map<std::string, std::string> before =
        fs::is_directory(site) ? site_check::ReadSite(site) : std::map<std::string, std::string>();
    std::string error;
    try {
      static_cast<void>(
          html::WriteWebEdition(small.generic_string(), site.generic_string(), html::OldSite::kReplaced));
    } catch (const guide::GuideError& failure) {
      error = guide::ReportLine(failure, "loomwright-ng");
    }
    EXPECT_EQ(SlotsIn(dir.path()), std::vector<std::string>());
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(test_support::FirstDifference(expected, site_check::ReadSite(site)), "");
      continue;
    }
    EXPECT_EQ(error, site.generic_string() + ": " + c.error + "\n");
    if (fs::is_directory(site)) {
      EXPECT_EQ(site_check::ReadSite(site), before);
    } else {
      EXPECT_EQ(test_support::ReadFile(site), "kept");
    }
  }
}

// A run removes what runs that were killed left beside the site: their slot's lock, and
// its directories when they are empty or hold the marker. A slot that a live run holds, or
// whose directory another program made, stays as it is.
TEST(HtmlSite, ARunRemovesTheTemporariesOfKilledRunsOnly) {
  namespace platform = textfile::platform;
  TempDir dir;
  const fs::path guide = WriteEntriesGuide(dir.path() / "small.ng", 3, "A small guide");
  auto slot = [&dir](int number, const char* suffix) {
    return dir.path() / (kSlotPrefix + std::to_string(number) + suffix);
  };
  // 1: a live run's, held by this process.
  platform::Failure failure = platform::Failure::kNone;
  platform::FileHandle hold = platform::kNoFile;
  const platform::FileHandle lock = platform::CreateHeldFile(slot(1, ".lock").string(), hold, failure);
  ASSERT_NE(lock, platform::kNoFile);
  platform::CloseFile(lock, failure);
  fs::create_directory(slot(1, ".tmp"));
  test_support::WriteFile(slot(1, ".tmp") / html::kSiteMarker, kMarkerLine);
  test_support::WriteFile(slot(1, ".tmp") / "index.html", "live");
  // 2: a killed run's half-written site.
  test_support::WriteFile(slot(2, ".lock"), "");
  fs::create_directories(slot(2, ".tmp") / "int" / "21");
  test_support::WriteFile(slot(2, ".tmp") / html::kSiteMarker, kMarkerLine);
  test_support::WriteFile(slot(2, ".tmp") / "int" / "21" / "3D.html", "half");
  // 3: a directory of that name that another program made.
  test_support::WriteFile(slot(3, ".lock"), "");
  fs::create_directory(slot(3, ".tmp"));
  test_support::WriteFile(slot(3, ".tmp") / "mine.txt", "kept");
  // 4: a run killed as it began, and an old site set aside by a swap that was cut short.
  test_support::WriteFile(slot(4, ".lock"), "");
  fs::create_directory(slot(4, ".tmp"));
  fs::create_directory(slot(4, ".old"));
  test_support::WriteFile(slot(4, ".old") / html::kSiteMarker, kMarkerLine);
  // 5: a lock alone, and 6: a marker that was being written.
  test_support::WriteFile(slot(5, ".lock"), "");
  test_support::WriteFile(slot(6, ".lock"), "");
  fs::create_directory(slot(6, ".tmp"));
  test_support::WriteFile(slot(6, ".tmp") / html::kSiteMarker, std::string(kMarkerLine).substr(0, 5));
#ifndef _WIN32
  // A link in a killed run's site is removed, never followed.
  fs::create_directory(dir.path() / "outside");
  test_support::WriteFile(dir.path() / "outside" / "precious", "kept");
  fs::create_directory_symlink(dir.path() / "outside", slot(2, ".tmp") / "int" / "link");
#endif

  ASSERT_EQ(test_sites::WriteSite(guide, dir.path() / "site"), "");
  EXPECT_TRUE(fs::exists(dir.path() / "site" / "index.html"));
  EXPECT_EQ(SlotsIn(dir.path()), (std::vector<std::string>{".~lwng-site1.lock", ".~lwng-site1.tmp",
                                                           ".~lwng-site3.lock", ".~lwng-site3.tmp"}));
  EXPECT_EQ(test_support::ReadFile(slot(1, ".tmp") / "index.html"), "live");
  EXPECT_EQ(test_support::ReadFile(slot(3, ".tmp") / "mine.txt"), "kept");
#ifndef _WIN32
  EXPECT_EQ(test_support::ReadFile(dir.path() / "outside" / "precious"), "kept");
#endif
  platform::CloseFile(hold, failure);
}

// A damaged guide is read as far as it can be: each record that cannot be read gets a
// page that says why, the index notes the damage, and every link still resolves. The
// damage is returned, for the verb's error line.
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
    std::string damage;
    ASSERT_NO_THROW(damage = html::WriteWebEdition(damaged.generic_string(), site.generic_string()));
    EXPECT_TRUE(damage.starts_with("damaged guide")) << damage;
    test_sites::ExpectGoodSite(site);
    bool noted = false;
    for (const auto& [path, page] : site_check::ReadSite(site))
      noted = noted || page.find(c.note) != std::string::npos;
    EXPECT_TRUE(noted) << c.note;
    // The index names the first damage, whichever reader met it.
    EXPECT_NE(test_support::ReadFile(site / "index.html").find("This guide is damaged (damaged guide"),
              std::string::npos);
    fs::remove_all(site);
    fs::remove(damaged);
  }
}

// The "Up" link of `page`'s pager, as written.
std::string UpLinkOf(const std::string& page) {
  static const std::regex up("<a rel=\"up\" href=\"([^\"]*)\"");
  std::smatch found;
  return std::regex_search(page, found, up) ? found[1].str() : "(none)";
}

// What a user follows from a list: every item that leads somewhere is a link with something
// to click, even one of no text; and an entry's "Up" leads to its own item in the list
// above only where that item leads to it.
TEST(HtmlSite, ListItemsAndUpLinksLeadWhereTheGuideSays) {
  struct Case {
    const char* name;
    std::string first_item;
    std::uint16_t second_parent_line;  // the list line the second entry names as its own
    std::string first_page;            // the first entry's page, in M/
    std::string second_up;             // the second entry's Up, from M/
  };
  const Case cases[] = {
      {"items with texts, each entry's own", "One", 1, "One.html", "P.html#i1"},
      {"an empty item text", "", 1, "alpha-x.html", "P.html#i1"},
      {"an item text of blanks", "   ", 1, "alpha-x.html", "P.html#i1"},
      {"a parent line whose item leads to another entry", "One", 0, "One.html", "P.html"},
      {"a parent line whose item leads nowhere", "One", 2, "One.html", "P.html"},
      {"a parent line past the items", "One", 7, "One.html", "P.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    guide_bytes::Tiny tiny;
    tiny.first_item = c.first_item;
    tiny.second_parent_line = c.second_parent_line;
    test_support::WriteFile(dir.path() / "tiny.ng", guide_bytes::TinyGuide(tiny));
    ASSERT_EQ(test_sites::WriteSite(dir.path() / "tiny.ng", dir.path() / "site"), "");
    test_sites::ExpectGoodSite(dir.path() / "site");
    const std::string list = test_support::ReadFile(dir.path() / "site" / "M" / "P.html");
    const std::regex first_item("<a id=\"i0\" href=\"" + c.first_page + "\">([^<]*)</a>");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(list, found, first_item)) << list;
    EXPECT_NE(found[1].str(), "") << "an item to click on";
    EXPECT_EQ(UpLinkOf(test_support::ReadFile(dir.path() / "site" / "M" / c.first_page)), "P.html#i0");
    EXPECT_EQ(UpLinkOf(test_support::ReadFile(dir.path() / "site" / "M" / "Two.html")), c.second_up);
  }
}

// A table given twice in one entry (the list repeats a layout under one number): the first
// line takes its id, so the page gives it once, and a mention of it leads there.
TEST(HtmlSite, ATableGivenTwiceOnAPageHasOneId) {
  TempDir dir;
  const test_support::Files sources = {
      {"INTER", "!name: Interrupt List\n!menu: Interrupts\n  Interrupts  inmaster.ngo\n"},
      {"INMASTER", "!short: INT 21\n!file:in21.ngo\n"},
      {"IN21",
       "!short INT 21 - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE\n"
       "\tAH = 3Dh\n"
       "\tAL = access modes (see #01402)\n"
       "\n"
       "Bitfields for access modes:\n"
       "Bit(s)\tDescription\t(Table 01402)\n"
       " 2-0\taccess mode\n"
       "Bitfields for access modes when shared:\n"
       "Bit(s)\tDescription\t(Table 01402)\n"
       " 6-4\tsharing mode\n"
       "!short INT 21 - DOS 2+ - \"CREAT\" - CREATE FILE\n"
       "\tAH = 3Ch\n"
       "\tCX = attributes (see #01402)\n"},
      {"MAKE.BAT", "ngc INMASTER IN21\r\nngml INTER\r\n"},
  };
  for (const auto& [name, text] : sources) test_support::WriteFile(dir.path() / name, text);
  ASSERT_NO_THROW(guide::RunBatchFile((dir.path() / "MAKE.BAT").generic_string()));
  ASSERT_EQ(test_sites::WriteSite(dir.path() / "INTER.NG", dir.path() / "site"), "");
  test_sites::ExpectGoodSite(dir.path() / "site");
  const std::string entry = test_support::ReadFile(dir.path() / "site" / "int" / "21" / "3D.html");
  const std::vector<std::string> ids = site_check::LinksOf(entry).ids;
  EXPECT_EQ(std::count(ids.begin(), ids.end(), "t01402"), 1) << entry;
  EXPECT_NE(
      test_support::ReadFile(dir.path() / "site" / "int" / "21" / "3C.html").find("href=\"3D.html#t01402\""),
      std::string::npos);
}

#ifndef _WIN32
TEST(HtmlSite, AFailedWriteLeavesTheDirectoryAsItWas) {
  TempDir dir;
  const fs::path guide = test_sites::BuildOwnGuide(dir.path());
  const fs::path small = WriteEntriesGuide(dir.path() / "small.ng", 3, "A small guide");
  fs::create_directory(dir.path() / "empty");
  ASSERT_EQ(test_sites::WriteSite(small, dir.path() / "old"), "");
  const std::map<std::string, std::string> old = site_check::ReadSite(dir.path() / "old");
  for (const std::string site : {"new", "empty", "old"}) {
    SCOPED_TRACE(site);
    // A file size limit fails the first page that outgrows it, well into the site.
    const test_support::ProgramResult result = test_support::RunInChild(dir.path(), [&] {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{1500, 1500};
      setrlimit(RLIMIT_FSIZE, &limit);
      std::string error;
      try {
        static_cast<void>(html::WriteWebEdition(guide.generic_string(), site, html::OldSite::kReplaced));
      } catch (const guide::GuideError& failure) {
        error = guide::ReportLine(failure, "loomwright-ng");
      }
      std::fputs(error.c_str(), stderr);
      return error.empty() ? 0 : 1;
    });
    EXPECT_EQ(result.status, 1);
    // The page is named where it would have been, not where it was written.
    EXPECT_TRUE(result.standard_error.starts_with(site + "/")) << result.standard_error;
    EXPECT_NE(result.standard_error.find(": cannot write: File too large"), std::string::npos)
        << result.standard_error;
    EXPECT_EQ(std::count(result.standard_error.begin(), result.standard_error.end(), '\n'), 1);
    EXPECT_EQ(SlotsIn(dir.path()), std::vector<std::string>());
    if (site == "new") {
      EXPECT_FALSE(fs::exists(dir.path() / site));
    } else if (site == "empty") {
      EXPECT_TRUE(fs::is_empty(dir.path() / site));
    } else {
      EXPECT_EQ(test_support::FirstDifference(old, site_check::ReadSite(dir.path() / site)), "");
    }
  }
}

// Starts `loomwright-ng ARGUMENTS` in `dir` with the signals a test sends at their default
// actions (a shell's background job ignores SIGINT and SIGQUIT, nohup SIGHUP), and no core
// files.
pid_t StartNg(const fs::path& dir, const std::vector<std::string>& arguments) {
  const pid_t child = fork();
  if (child != 0) return child;
  for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGALRM})
    signal(signal_number, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  if (chdir(dir.c_str()) != 0) _exit(127);
  test_support::ExecNg(arguments);
  _exit(127);
}

// The files and directories written so far into the temporaries beside a site.
std::size_t EntriesInSlots(const fs::path& dir) {
  std::size_t count = 0;
  std::error_code error;
  for (auto slot = fs::directory_iterator(dir, error); !error && slot != fs::directory_iterator();
       slot.increment(error)) {
    if (!slot->path().filename().string().starts_with(kSlotPrefix)) continue;
    std::error_code inner;
    for (auto it = fs::recursive_directory_iterator(slot->path(), inner);
         !inner && it != fs::recursive_directory_iterator(); it.increment(inner))
      ++count;
  }
  return count;
}

// Any signal that ends a run, two in a row, or SIGKILL, while the pages are being written:
// the directory is as it was (missing, or the old site byte for byte), the run dies of the
// signal as the shell expects, and the next run beside it removes what is left.
TEST(HtmlSite, ASignalLeavesTheDirectoryAsItWas) {
  TempDir dir;
  WriteEntriesGuide(dir.path() / "big.ng", 30000, "An entry");
  const fs::path small = WriteEntriesGuide(dir.path() / "small.ng", 3, "A small guide");
  struct Case {
    const char* name;
    std::vector<int> signals;  // 50 ms apart
    bool taken_back;           // by the run itself, which notes the first and cleans up
  };
  const Case cases[] = {
      {"Ctrl-C", {SIGINT}, true},
      {"SIGTERM", {SIGTERM}, true},
      {"SIGHUP", {SIGHUP}, true},
      {"SIGQUIT", {SIGQUIT}, false},
      {"SIGUSR1", {SIGUSR1}, false},
      {"SIGALRM", {SIGALRM}, false},
      {"SIGKILL", {SIGKILL}, false},
      {"Ctrl-C twice", {SIGINT, SIGINT}, false},
      {"Ctrl-C, then SIGTERM", {SIGINT, SIGTERM}, false},
  };
  for (const Case& c : cases) {
    for (const bool replace : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (replace ? ", replacing a site" : ", into a new directory"));
      const fs::path site = dir.path() / "site";
      fs::remove_all(site);
      std::map<std::string, std::string> before;
      if (replace) {
        ASSERT_EQ(test_sites::WriteSite(small, site), "");
        before = site_check::ReadSite(site);
      }
      std::vector<std::string> arguments = {"html", "big.ng", "site"};
      if (replace) arguments.insert(arguments.begin() + 1, "--replace");
      const pid_t child = StartNg(dir.path(), arguments);
      // Well into the 30,000 pages; deep enough for a second signal to meet the cleanup.
      const std::size_t written = c.signals.size() > 1 ? 3000 : 50;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (EntriesInSlots(dir.path()) < written && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      for (std::size_t at = 0; at < c.signals.size(); ++at) {
        if (at > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(child, c.signals[at]);
      }
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
      EXPECT_NE(std::find(c.signals.begin(), c.signals.end(), WTERMSIG(status)), c.signals.end())
          << WTERMSIG(status);
      if (replace) {
        EXPECT_EQ(test_support::FirstDifference(before, site_check::ReadSite(site)), "");
      } else {
        EXPECT_FALSE(fs::exists(site));
      }
      if (c.taken_back) {
        EXPECT_EQ(SlotsIn(dir.path()), std::vector<std::string>());
      }
      ASSERT_EQ(test_sites::WriteSite(small, dir.path() / "next"), "");
      fs::remove_all(dir.path() / "next");
      EXPECT_EQ(SlotsIn(dir.path()), std::vector<std::string>());
    }
  }
}

TEST(HtmlSite, TheVerbWritesTheSiteOrOneErrorLine) {
  TempDir dir;
  const fs::path guide = test_sites::BuildOwnGuide(dir.path());
  test_support::WriteFile(dir.path() / "not-a-guide.ng", "MZ not a guide at all");
  const std::string bytes = test_support::ReadFile(guide);
  test_support::WriteFile(dir.path() / "cut.ng", bytes.substr(0, bytes.size() - 20));
  const std::string damage = html::WriteWebEdition((dir.path() / "cut.ng").generic_string(),
                                                   (dir.path() / "cut-in-process").generic_string());
  ASSERT_NE(damage, "");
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
      {"the guide's name is found ignoring case, as every verb finds it",
       {"html", "NOTES.NG", "site2"},
       0,
       ""},
      {"one operand",
       {"html", "notes.ng"},
       2,
       "loomwright-ng: html needs GUIDE and DIR\nTry 'loomwright-ng html --help'.\n"},
      {"a site written before",
       {"html", "notes.ng", "site"},
       1,
       "site: the directory holds a site written before: --replace replaces it\n"},
      {"a site written before, replaced", {"html", "--replace", "notes.ng", "site"}, 0, ""},
      // As dump: what can be read is written, and the damage named, with status 1.
      {"a damaged guide",
       {"html", "cut.ng", "cut"},
       1,
       "cut.ng: " + damage + "; the site holds what could be read\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test_support::ProgramResult result = test_support::RunNg(dir.path(), c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.standard_error, c.standard_error);
    EXPECT_EQ(result.standard_output, "");
  }
  EXPECT_TRUE(fs::exists(dir.path() / "site" / "index.html"));
  EXPECT_EQ(test_support::FirstDifference(site_check::ReadSite(dir.path() / "cut-in-process"),
                                          site_check::ReadSite(dir.path() / "cut")),
            "");
  EXPECT_FALSE(fs::exists(dir.path() / "nothing"));
  const test_support::ProgramResult help = test_support::RunNg(dir.path(), {"html", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.standard_output.rfind("Usage: loomwright-ng html [OPTION...] GUIDE DIR\n", 0), 0u)
      << help.standard_output;
  EXPECT_NE(test_support::RunNg(dir.path(), {"--help"}).standard_output.find("\n  html GUIDE DIR "),
            std::string::npos);
}
#endif

}  // namespace
