// tests/html_browser_test.cc - the web edition in a real browser: headless Chromium loads
// the pages from disk, runs their scripts and gives back the document (--dump-dom).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <sstream>

#include "tests/html/site_check.h"
#include "tests/html/test_sites.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

constexpr const char* kChromiumNames[] = {"chromium", "chromium-browser"};
// A fresh profile and nothing that talks to the network.
constexpr const char* kChromiumFlags[] = {"--headless",
                                          "--disable-gpu",
                                          "--disable-quic",
                                          "--no-first-run",
                                          "--disable-background-networking",
                                          "--disable-component-update",
                                          "--disable-sync"};
constexpr char kScreenshotSize[] = "--window-size=860,540";

std::optional<fs::path> Chromium() {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path == nullptr ? "" : path);
  for (std::string directory; std::getline(directories, directory, ':');)
    for (const char* name : kChromiumNames)
      if (!directory.empty() && fs::exists(fs::path(directory) / name)) return fs::path(directory) / name;
  return std::nullopt;
}

std::string FileUrl(const fs::path& path) {
  return "file://" + fs::absolute(path).lexically_normal().string();
}

class Browser : public ::testing::Test {
 protected:
  void SetUp() override {
    chromium_ = Chromium();
    if (!chromium_) GTEST_SKIP() << "chromium is not installed: the pages are not tried in a browser";
  }

  // Runs Chromium on `url` with `extra` flags; its standard output.
  std::string Run(const std::string& url, std::vector<std::string> extra) {
    TempDir profile;
    std::vector<std::string> arguments(std::begin(kChromiumFlags), std::end(kChromiumFlags));
    arguments.push_back("--user-data-dir=" + profile.path().string());
    // Root may not run the browser's sandbox.
    if (geteuid() == 0) arguments.push_back("--no-sandbox");
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(url);
    const test_support::ProgramResult result = test_support::RunInChild(profile.path(), [&] {
      std::vector<char*> argv;
      std::string program = chromium_->string();
      argv.push_back(program.data());
      for (std::string& argument : arguments) argv.push_back(argument.data());
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      return 127;
    });
    EXPECT_EQ(result.status, 0) << result.standard_error;
    return result.standard_output;
  }

  // The document of `url` after its scripts have run.
  std::string DomOf(const std::string& url) { return Run(url, {"--dump-dom"}); }

  std::optional<fs::path> chromium_;
};

// The text of the first element that `start` (`<h1`, `<p id="status"`) opens in `dom` at
// or after `from`, tags inside it dropped.
std::string TextOf(const std::string& dom, const std::string& start, std::size_t from = 0) {
  const std::size_t open = dom.find(start, from);
  if (open == std::string::npos) return {};
  const std::string name =
      start.substr(1, start.find(' ') == std::string::npos ? std::string::npos : start.find(' ') - 1);
  const std::size_t content = dom.find('>', open) + 1;
  const std::size_t close = dom.find("</" + name + ">", content);
  std::string text;
  bool in_tag = false;
  for (const char byte : dom.substr(content, close - content)) {
    if (byte == '<') in_tag = true;
    if (!in_tag) text += byte;
    if (byte == '>') in_tag = false;
  }
  return text;
}

// The href of the first link in `dom` after `marker` whose text is `text`.
std::string HrefOf(const std::string& dom, const std::string& marker, const std::string& text) {
  const std::size_t after = dom.find(marker);
  if (after == std::string::npos) return {};
  const std::string needle = "\">" + text + "</a>";
  const std::size_t end = dom.find(needle, after);
  if (end == std::string::npos) return {};
  const std::size_t start = dom.rfind("href=\"", end) + 6;
  return dom.substr(start, dom.find('"', start) - start);
}

TEST_F(Browser, OpensTheIndexAndFollowsASeeAlsoLink) {
  TempDir dir;
  const fs::path site = dir.path() / "site";
  ASSERT_EQ(test_sites::WriteSite(test_sites::BuildOwnGuide(dir.path()), site), "");
  const std::string index = DomOf(FileUrl(site / "index.html"));
  EXPECT_EQ(TextOf(index, "<h1"), "Loomwright Notes");
  const std::string patterns = HrefOf(index, "id=\"menu-1\"", "Patterns");
  ASSERT_EQ(patterns, "Weaving/Patterns.html");
  const std::string list = DomOf(FileUrl(site / patterns));
  // The item's text as the list shows it, its blank included.
  const std::string array = HrefOf(list, "<pre class=\"list\">", " Array");
  ASSERT_EQ(array, "Array.html");
  const std::string entry = DomOf(FileUrl(site / "Weaving" / array));
  EXPECT_EQ(TextOf(entry, "<h1"), "Array");
  const std::string weft = HrefOf(entry, "id=\"see-also\"", "Weft");
  ASSERT_FALSE(weft.empty());
  const std::string followed = DomOf(FileUrl((site / "Weaving" / weft).lexically_normal()));
  EXPECT_EQ(TextOf(followed, "<h1"), "Weft");
}

// The list's own references are links too: a SeeAlso: item, the others it may mean, and
// a table mention.
TEST_F(Browser, FollowsTheListsOwnReferences) {
  TempDir dir;
  const fs::path site = dir.path() / "site";
  ASSERT_EQ(test_sites::WriteSite(test_sites::BuildSampleListGuide(dir.path()), site), "");
  const fs::path open = site / "int" / "21" / "3D.html";
  const std::string entry = DomOf(FileUrl(open));
  EXPECT_EQ(TextOf(entry, "<h1"), "INT 21/AH=3Dh - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE (SAMPLE)");
  const std::string create = HrefOf(entry, "SeeAlso:", "AH=3Ch");
  ASSERT_EQ(create, "3C.html");
  const std::string created = DomOf(FileUrl(open.parent_path() / create));
  EXPECT_EQ(TextOf(created, "<h1"), "INT 21/AH=3Ch - DOS 2+ - \"CREAT\" - CREATE OR TRUNCATE FILE (SAMPLE)");
  // Two entries have AH=3Dh: "+1" after the link lists them.
  const std::string others = HrefOf(created, "SeeAlso:", "+1");
  ASSERT_EQ(others, "matches/3D.html");
  const std::string chooser = DomOf(FileUrl(open.parent_path() / others));
  EXPECT_EQ(TextOf(chooser, "<h1"), "INT 21/AH=3Dh: 2 entries");
  EXPECT_EQ(HrefOf(chooser, "<tbody>", "INT 21 - SampleNet - OPEN SHARED FILE (SAMPLE)"), "../3D-2.html");
  const std::string table = HrefOf(entry, "error code", "#01680 at AH=59h");
  ASSERT_EQ(table, "59-BX0000.html#t01680");
  const std::string errors = DomOf(FileUrl(open.parent_path() / "59-BX0000.html"));
  EXPECT_EQ(TextOf(errors, "<span id=\"t01680\""), "(Table 01680)");
}

// What a search form sends, search.html?q=..., runs on load, as typing runs it.
TEST_F(Browser, SearchFindsEntriesByTheirRegistersTitlesAndTables) {
  TempDir dir;
  const fs::path site = dir.path() / "site";
  ASSERT_EQ(test_sites::WriteSite(test_sites::BuildSampleListGuide(dir.path()), site), "");
  const std::string open = "INT 21/AH=3Dh - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE (SAMPLE)";
  struct Case {
    const char* query;  // as a form sends it
    std::string first;  // the first result's text
    std::string status;
  };
  const Case cases[] = {
      {"21%2F3D", open, "2 results."},
      {"INT+21+AH%3D3D", open, "2 results."},
      {"3D", open, "2 results."},
      {"21%2F3d", open, "2 results."},
      {"2F%2F1116", "INT 2F/AX=1116h - DOS 4+ - NETWORK REDIRECTOR - OPEN EXISTING FILE (SAMPLE)",
       "1 result."},
      {"open+existing", open, "2 results."},
      {"01402", "Table 01402", "1 result."},
      {"%2301680", "Table 01680", "1 result."},
      {"no+such+thing", "", "Nothing found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const std::string dom = DomOf(FileUrl(site / "search.html") + "?q=" + c.query);
    EXPECT_EQ(TextOf(dom, "<p id=\"status\""), c.status);
    const std::size_t results = dom.find("id=\"results\"");
    EXPECT_EQ(TextOf(dom, "<a", dom.find("<li", results)), c.first);
  }
}

// The README's picture of an entry page (docs/html-entry-page.png) is this one.
TEST_F(Browser, TakesAScreenshotOfAnEntryPage) {
  TempDir dir;
  const fs::path site = dir.path() / "site";
  ASSERT_EQ(test_sites::WriteSite(test_sites::BuildSampleListGuide(dir.path()), site), "");
  const fs::path screenshot = fs::path(LOOMWRIGHT_BINARY_DIR) / "html-entry-page.png";
  fs::remove(screenshot);
  Run(FileUrl(site / "int" / "21" / "3D.html"), {"--screenshot=" + screenshot.string(), kScreenshotSize});
  ASSERT_TRUE(fs::exists(screenshot));
  EXPECT_EQ(test_support::ReadFile(screenshot).substr(1, 3), "PNG");
  std::cout << "screenshot: " << screenshot << "\n";
}

}  // namespace
