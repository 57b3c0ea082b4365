// tests/html_since_test.cc - html --since: the web edition of a newer release marks what is
// new since an older one, as the diff verb finds it.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "html/html_edition.h"
#include "tests/html/site_check.h"
#include "tests/html/test_sites.h"
#include "tests/support/two_releases.h"

namespace {

namespace fs = std::filesystem;

class HtmlSince : public ::testing::Test {
 protected:
  // Runs once for the suite, as building two guides and a site for each test would repeat the same
  // work; the tests only read the result. Each release is built in a directory of its own, which
  // keeps their files apart.
  static void SetUpTestSuite() {
    dir_ = new test_support::TempDir;
    for (const char* release : {"61", "62"}) fs::create_directory(dir_->path() / release);
    const fs::path old_guide = test_support::BuildListGuide(dir_->path() / "61", test_support::kOlderRelease);
    const fs::path new_guide = test_support::BuildListGuide(dir_->path() / "62", test_support::kNewerRelease);
    // The newer guide comes first and the older one last; swapped, added and removed entries would
    // trade places. An empty string means success.
    EXPECT_EQ(html::WriteWebEdition(new_guide.string(), (dir_->path() / "site").string(),
                                    html::OldSite::kRefused, old_guide.string()),
              "");
    test_sites::ExpectGoodSite(dir_->path() / "site");
    site_ = new std::map<std::string, std::string>(site_check::ReadSite(dir_->path() / "site"));
  }
  static void TearDownTestSuite() {
    delete site_;
    delete dir_;
  }
  // A missing page is a failure in itself, so EXPECT_FALSE(Holds(...)) cannot pass just because
  // the page was never written.
  static bool Holds(const std::string& path, const std::string& markup) {
    const auto found = site_->find(path);
    if (found == site_->end()) {
      ADD_FAILURE() << "no page " << path;
      return false;
    }
    return found->second.find(markup) != std::string::npos;
  }

  static test_support::TempDir* dir_;
  static std::map<std::string, std::string>* site_;
};

test_support::TempDir* HtmlSince::dir_ = nullptr;
std::map<std::string, std::string>* HtmlSince::site_ = nullptr;

TEST_F(HtmlSince, APageListsWhatIsNewAndTheHomePageLeadsToIt) {
  ASSERT_TRUE(site_->contains("since.html"));
  EXPECT_TRUE(Holds("index.html", "<a href=\"since.html\">New since INTER.NG</a>"));
  for (const char* heading : {"<h2>Added (1)</h2>", "<h2>Changed (1)</h2>", "<h2>Removed (1)</h2>"})
    EXPECT_TRUE(Holds("since.html", heading)) << heading;
  EXPECT_TRUE(Holds("since.html",
                    "<a href=\"int/21/71A0.html\">Windows95 - LONG FILENAME - GET VOLUME INFORMATION</a>"));
  // One line differs: "AL = access modes" became "AL = access and sharing modes".
  EXPECT_TRUE(Holds("since.html", "OPEN EXISTING FILE</a> (1 line)"));
  // A removed entry has no page of the new release; its old text has one.
  EXPECT_TRUE(Holds("since.html",
                    "<td>INT 21/AH=41h</td><td>DOS 2+ - &quot;UNLINK&quot; - DELETE FILE <a class=\"old\""));
}

TEST_F(HtmlSince, PagesAndIndexRowsCarryABadgeAndChangedLinesAMark) {
  EXPECT_TRUE(Holds("int/21/71A0.html", "<span class=\"badge new\">new</span> since"));
  EXPECT_TRUE(Holds("int/21/3D.html", "<span class=\"badge changed\">changed</span> since"));
  EXPECT_TRUE(
      Holds("int/21/3D.html", "<span class=\"changed\">        AL = access and sharing modes</span>"));
  // The AH line is the same in both releases, so a mark on it would mean that the whole entry was
  // marked.
  EXPECT_FALSE(Holds("int/21/3D.html", "<span class=\"changed\">        AH = 3Dh"));
  // An entry that did not change has no badge at all.
  EXPECT_FALSE(Holds("int/21/59.html", "badge"));
  EXPECT_TRUE(
      Holds("int/21/index.html", "OPEN EXISTING FILE</a> <span class=\"badge changed\">changed</span>"));
  EXPECT_TRUE(Holds("int/21/index.html", "GET VOLUME INFORMATION</a> <span class=\"badge new\">new</span>"));
}

TEST_F(HtmlSince, TheOldTextOfAChangedOrRemovedEntryHasAPage) {
  // The old pages are found by their text, so the test does not depend on how they are named.
  std::string changed, removed;
  for (const auto& [path, page] : *site_) {
    // The slash matters: since.html holds both titles too, but is the list and not an old text.
    if (path.rfind("since/", 0) != 0) continue;
    if (page.find("OPEN EXISTING FILE") != std::string::npos) changed = path;
    if (page.find("DELETE FILE") != std::string::npos) removed = path;
  }
  // Without a path the checks below would only report a page with no name.
  ASSERT_FALSE(changed.empty());
  ASSERT_FALSE(removed.empty());
  EXPECT_TRUE(Holds(changed, "        AL = access modes"));
  // "sharing" occurs in the newer text alone, so finding it here would mean the page shows the
  // wrong release.
  EXPECT_FALSE(Holds(changed, "sharing"));
  EXPECT_TRUE(Holds(removed, "        AH = 41h"));
  // The page lies two directories down, in int/21, so the link climbs twice to reach the site's
  // root.
  EXPECT_TRUE(Holds("int/21/3D.html", "the old text is <a href=\"../../" + changed + "\">here</a>"));
}

}  // namespace
