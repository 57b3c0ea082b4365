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

// The links of the results in `dom`, in order.
std::vector<std::string> ResultHrefs(const std::string& dom) {
  std::vector<std::string> hrefs;
  const std::string start = "<li><a href=\"";
  for (std::size_t at = dom.find(start, dom.find("id=\"results\"")); at != std::string::npos;
       at = dom.find(start, at + 1))
    hrefs.push_back(dom.substr(at + start.size(), dom.find('"', at + start.size()) - at - start.size()));
  return hrefs;
}

// The snippet of the first result after `from` in `dom`, its marked words in brackets;
// empty when that result has none.
std::string MarkedSnippet(const std::string& dom, std::size_t from) {
  const std::size_t first = dom.find("<li", from);
  const std::size_t open = dom.find("<p class=\"snippet\">", first);
  if (first == std::string::npos || open == std::string::npos || dom.find("</li>", first) < open) return {};
  const std::size_t start = dom.find('>', open) + 1;
  std::string marked = dom.substr(start, dom.find("</p>", start) - start);
  for (const auto& [tag, bracket] : {std::pair{"<mark>", "["}, std::pair{"</mark>", "]"}})
    for (std::size_t at; (at = marked.find(tag)) != std::string::npos;)
      marked.replace(at, std::string_view(tag).size(), bracket);
  return marked;
}

// What a search form sends, search.html?q=..., runs on load, as typing runs it. Keys,
// titles and tables come first; entries whose text holds the query's words follow.
TEST_F(Browser, SearchFindsEntriesByTheirRegistersTitlesAndTables) {
  TempDir dir;
  const fs::path site = dir.path() / "site";
  ASSERT_EQ(test_sites::WriteSite(test_sites::BuildSampleListGuide(dir.path()), site), "");
  const std::string open = "INT 21/AH=3Dh - DOS 2+ - \"OPEN\" - OPEN EXISTING FILE (SAMPLE)";
  struct Case {
    const char* query;  // as a form sends it
    std::string first;  // the first result's text
    std::string href;   // its link
    std::string status;
  };
  const Case cases[] = {
      {"21%2F3D", open, "int/21/3D.html", "5 results."},
      {"INT+21+AH%3D3D", open, "int/21/3D.html", "4 results."},
      {"3D", open, "int/21/3D.html", "8 results."},
      {"21%2F3d", open, "int/21/3D.html", "5 results."},
      {"2F%2F1116", "INT 2F/AX=1116h - DOS 4+ - NETWORK REDIRECTOR - OPEN EXISTING FILE (SAMPLE)",
       "int/2F/1116.html", "4 results."},
      {"open+existing", open, "int/21/3D.html", "2 results."},
      {"01402", "Table 01402", "int/21/3D.html#t01402", "5 results."},
      {"%2301680", "Table 01680", "int/21/59-BX0000.html#t01680", "4 results."},
      {"no+such+thing", "", "", "Nothing found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const std::string dom = DomOf(FileUrl(site / "search.html") + "?q=" + c.query);
    EXPECT_EQ(TextOf(dom, "<p id=\"status\""), c.status);
    const std::size_t results = dom.find("id=\"results\"");
    EXPECT_EQ(TextOf(dom, "<a", dom.find("<li", results)), c.first);
    const std::vector<std::string> hrefs = ResultHrefs(dom);
    EXPECT_EQ(hrefs.empty() ? "" : hrefs[0], c.href);
  }
}

// The full text of a guide of our own: words in any case, phrases, hex values however
// they are written, ranked, each result opening its page at the line that matched.
TEST_F(Browser, SearchFindsTheTextOfEntriesAndOpensAtTheLine) {
  TempDir dir;
  const fs::path site = dir.path() / "site";
  ASSERT_EQ(test_sites::WriteSite(test_sites::BuildOwnGuide(dir.path()), site), "");
  struct Case {
    const char* name;
    const char* query;  // as a form sends it
    std::string status;
    std::string href;     // the first result's link
    std::string snippet;  // its line, the words marked
    std::string second;   // the second result's link, if any
  };
  const std::string heddles = "Weaving/Heddles.html";
  const std::string signed_line = "Its cards come from FlashTek: each one is signed [4D5Ah]";
  const std::string ends_line = "and ends in [0E9h]. A card that the loom reads";
  const Case cases[] = {
      {"a word, ignoring case", "flashtek", "1 result.", heddles + "#L2",
       "Its cards come from [FlashTek]: each one is signed 4D5Ah", ""},
      {"a value as written", "4D5Ah", "1 result.", heddles + "#L2", signed_line, ""},
      {"the value without its h", "4d5a", "1 result.", heddles + "#L2", signed_line, ""},
      {"the value in C", "0x4D5A", "1 result.", heddles + "#L2", signed_line, ""},
      {"a value with a leading zero", "04D5Ah", "1 result.", heddles + "#L2", signed_line, ""},
      {"a value without its zero", "E9h", "1 result.", heddles + "#L3", ends_line, ""},
      {"a value without zero or h", "e9", "1 result.", heddles + "#L3", ends_line, ""},
      {"a phrase", "%22pattern+card%22", "2 results.", heddles + "#L4",
       "holds a [pattern], and the weft follows the [pattern] [card].", "Weaving/Shuttle.html#L2"},
      {"a phrase across a line end", "%22reads+holds%22", "1 result.", heddles + "#L3",
       "and ends in 0E9h. A card that the loom [reads]", ""},
      {"a phrase's words in another order", "%22card+pattern%22", "Nothing found.", "", "", ""},
      {"all words, nearest first", "weft+pattern", "2 results.", heddles + "#L4",
       "holds a [pattern], and the [weft] follows the [pattern] card.", "Weaving/Shuttle.html#L1"},
      {"a title before the texts", "weft", "4 results.", "Weaving/Weft.html", "", "Weaving/Selvage.html#L1"},
      {"a letter of code page 437, in capitals", "CAF%C3%89", "1 result.", "Odds-Ends/CON-2.html#L4",
       "Code page 437: [caf\xc3\xa9], \xce\xb1\xc3\x9f, \xe2\x98\xba and \xe2\x86\x92.", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dom = DomOf(FileUrl(site / "search.html") + "?q=" + c.query);
    EXPECT_EQ(TextOf(dom, "<p id=\"status\""), c.status);
    const std::size_t results = dom.find("id=\"results\"");
    const std::vector<std::string> hrefs = ResultHrefs(dom);
    EXPECT_EQ(hrefs.empty() ? "" : hrefs[0], c.href);
    if (!c.second.empty()) {
      EXPECT_EQ(hrefs.size() > 1 ? hrefs[1] : "", c.second);
    }
    EXPECT_EQ(MarkedSnippet(dom, results), c.snippet);
  }
  // The line a result names is there to open at, with the text it showed.
  const std::string page = DomOf(FileUrl(site / "Weaving" / "Heddles.html") + "#L2");
  EXPECT_EQ(TextOf(page, "<span id=\"L2\""), "Its cards come from FlashTek: each one is signed 4D5Ah");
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
