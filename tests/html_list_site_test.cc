// tests/html_list_site_test.cc - the web edition of a list of the tests' own, converted
// and built as a user does: an interrupt of more than the 200 short lines the converter
// puts in one section list, a long entry the guide holds in three parts with a table in
// the second, and references that several entries match.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>

#include "guide/error.h"
#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "guide/layout.h"
#include "guide/names.h"
#include "list/list_index.h"
#include "tests/html/site_check.h"
#include "tests/html/test_sites.h"
#include "tests/support/built_list.h"

namespace {

namespace fs = std::filesystem;
using test_support::ListEntryText;

constexpr int kFunctions = 206;  // INT 21's entries besides its first: past one section list

std::string Hex(int value) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", value);
  return digits;
}

// `extra` more lines in INT 20's first entry move every record after it.
std::vector<ListEntryText> Entries(int extra = 0) {
  std::vector<ListEntryText> entries = {
      {"20", "INT 20 - Minix - SEND/RECEIVE MESSAGE", {"\tAX = process ID of other process"}},
      {"20", "INT 20 - DOS 1+ - TERMINATE PROGRAM", {"\tCS = PSP segment", "Return: never"}},
      {"21", "INT 21 - DOS 1+ - TERMINATE PROGRAM", {"\tAH = 00h", "\tCS = PSP segment", "SeeAlso: INT 20"}},
  };
  for (int line = 0; line < extra; ++line) entries[0].body.push_back("Notes: one more line");
  for (int function = 1; function <= kFunctions; ++function)
    entries.push_back({"21",
                       "INT 21 - Loomwright DOS - FUNCTION " + Hex(function) + "h",
                       {"\tAH = " + Hex(function) + "h", "Return: nothing"}});
  entries.push_back({"2F", "INT 2F - Novell NWCACHE - INSTALLATION CHECK", {"\tAX = 4A10h", "\tBX = 0000h"}});
  // Three parts: the converter cuts an entry at 12,288 bytes.
  ListEntryText table = {
      "2F", "INT 2F - Loomwright Weave Driver - FUNCTION TABLE", {"\tAX = 4A20h", "Return: CF"}};
  for (int line = 0; line < 400; ++line) {
    if (line == 250)
      table.body.insert(table.body.end(), {"", "(Table 09100)", "Values for weave functions:"});
    table.body.push_back("\t" + Hex(line % 256) + "h\tweave function " + std::to_string(line) +
                         ": reserved for the tests' own driver, returns CF set");
  }
  entries.push_back(table);
  entries.push_back({"2F",
                     "INT 2F - SMARTDRV v4.00+ - INSTALLATION CHECK",
                     {"\tAX = 4A10h", "\tBX = 0000h", "\tCX = EBABh"}});
  entries.push_back({"2F",
                     "INT 2F - SMARTDRV v4.00+ - UNLOAD",
                     {"\tAX = 4A10h", "\tBX = 0003h", "Return: AX = status (see #09100)",
                      "SeeAlso: AX=4A10h/BX=0000h,AX=4A20h"}});
  return entries;
}

class HtmlListSite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test_support::TempDir;
    site_ = new std::map<std::string, std::string>(Written(dir_->path(), Entries()));
  }
  static void TearDownTestSuite() {
    delete site_;
    delete dir_;
  }

  // The site of `entries` built in `dir`, by its paths.
  static std::map<std::string, std::string> Written(const fs::path& dir,
                                                    const std::vector<ListEntryText>& entries) {
    fs::path guide;
    try {
      guide = test_support::BuildListGuide(dir, entries);
    } catch (const guide::GuideError& error) {
      ADD_FAILURE() << guide::ReportLine(error, "make");
    }
    EXPECT_FALSE(guide.empty());
    EXPECT_EQ(test_sites::WriteSite(guide, dir / "site"), "");
    test_sites::ExpectGoodSite(dir / "site");
    return site_check::ReadSite(dir / "site");
  }

  static const std::string& Page(const std::string& path) {
    static const std::string none;
    const auto found = site_->find(path);
    EXPECT_NE(found, site_->end()) << "no page " << path;
    return found == site_->end() ? none : found->second;
  }

  // The href of the page's <link rel="...">, empty when it has none.
  static std::string Relation(const std::string& path, const std::string& relation) {
    const std::string& page = Page(path);
    const std::string start = "<link rel=\"" + relation + "\" href=\"";
    const std::size_t at = page.find(start);
    if (at == std::string::npos) return {};
    const std::size_t begin = at + start.size();
    return page.substr(begin, page.find('"', begin) - begin);
  }

  static bool Holds(const std::string& path, const std::string& markup) {
    return Page(path).find(markup) != std::string::npos;
  }

  static test_support::TempDir* dir_;
  static std::map<std::string, std::string>* site_;
};

test_support::TempDir* HtmlListSite::dir_ = nullptr;
std::map<std::string, std::string>* HtmlListSite::site_ = nullptr;

TEST_F(HtmlListSite, AReferenceThatSeveralEntriesMatchLeadsToTheBestAndToTheOthers) {
  // INT 20 alone: every entry of INT 20 matches; the others are its index.
  EXPECT_TRUE(Holds("int/21/00.html",
                    "<a href=\"../20/entry-2.html\">INT 20</a><a class=\"more\" href=\"../20/index.html\" "
                    "title=\"1 other entry matches\" aria-label=\"1 other entry matches\">+1</a>"));
  // Two entries agree with both registers: the link leads to the one of SMARTDRV's own
  // product, the chooser lists both, the best match first.
  EXPECT_TRUE(Holds("int/2F/4A10-BX0003.html",
                    "<a href=\"4A10-BX0000-CXEBAB.html\">AX=4A10h/BX=0000h</a><a class=\"more\" "
                    "href=\"matches/4A10-BX0000.html\""));
  const std::string chooser = "int/2F/matches/4A10-BX0000.html";
  EXPECT_TRUE(Holds(chooser, "<h1>INT 2F/AX=4A10h/BX=0000h: 2 entries</h1>"));
  EXPECT_TRUE(
      Holds(chooser,
            "<tr><td>AX=4A10h/BX=0000h</td><td><a href=\"../4A10-BX0000.html\">INT 2F - Novell NWCACHE - "
            "INSTALLATION CHECK</a></td></tr>\n"
            "<tr><td>AX=4A10h/BX=0000h/CX=EBABh</td><td><a href=\"../4A10-BX0000-CXEBAB.html\">INT 2F - "
            "SMARTDRV v4.00+ - INSTALLATION CHECK</a></td></tr>\n</tbody>"));
  EXPECT_EQ(Relation(chooser, "up"), "../index.html");
  // A reference that one entry matches has no others.
  EXPECT_TRUE(Holds("int/2F/4A10-BX0003.html", "<a href=\"4A20.html\">AX=4A20h</a></span></pre>"));
  std::size_t choosers = 0;
  for (const auto& [path, bytes] : *site_) choosers += path.find("/matches/") != std::string::npos;
  EXPECT_EQ(choosers, 1u);
}

TEST_F(HtmlListSite, AnInterruptHasOneIndexOfEveryEntryWithItsKey) {
  const std::string index = "int/21/index.html";
  for (const auto& [path, bytes] : *site_) {
    EXPECT_EQ(path.find("int/21/index-"), std::string::npos) << path;
    if (path.starts_with("int/")) {
      EXPECT_EQ(site_check::LinksOf(bytes).title.find("Part"), std::string::npos) << path;
    }
  }
  const site_check::PageLinks links = site_check::LinksOf(Page(index));
  std::size_t entries = 0;
  for (const std::string& link : links.links)
    entries += std::regex_match(link, std::regex("[0-9A-F]{2}\\.html"));
  EXPECT_EQ(entries, kFunctions + 1u);
  EXPECT_TRUE(Holds(index,
                    "<tr id=\"00\"><td>AH=00h</td><td><a href=\"00.html\">INT 21 - DOS 1+ - TERMINATE "
                    "PROGRAM</a></td></tr>"));
  // The converter's second section list begins at `part2`, where the menu's second item
  // for INT 21 leads; the line that said the list goes on is gone.
  const std::string first_of_part_2 = "<tbody id=\"part2\">\n<tr id=\"C8\"><td>AH=C8h</td>";
  EXPECT_TRUE(Holds(index, first_of_part_2)) << Page(index);
  EXPECT_FALSE(Holds(index, "continued"));
  EXPECT_TRUE(Holds("Interrupts/Interrupts.html", "href=\"../int/21/index.html#part2\""));
  // Previous and Next run across the two section lists; Up leads to the entry's row.
  EXPECT_EQ(Relation("int/21/C7.html", "next"), "C8.html");
  EXPECT_EQ(Relation("int/21/C8.html", "prev"), "C7.html");
  EXPECT_EQ(Relation("int/21/C8.html", "up"), "index.html#C8");
  EXPECT_EQ(Relation("int/21/00.html", "prev"), "");
  EXPECT_EQ(Relation(index, "prev"), "../20/index.html");
  EXPECT_EQ(Relation(index, "next"), "../2F/index.html");
}

TEST_F(HtmlListSite, ALongEntryIsOnePageWithAnAnchorPerPart) {
  const std::string entry = "int/2F/4A20.html";
  for (const auto& [path, bytes] : *site_) {
    if (path.starts_with("int/")) {
      EXPECT_EQ(path.find("part"), std::string::npos) << path;
    }
  }
  const site_check::PageLinks links = site_check::LinksOf(Page(entry));
  std::set<std::string> ids(links.ids.begin(), links.ids.end());
  for (const char* id : {"part2", "part3", "t09100"}) EXPECT_TRUE(ids.contains(id)) << id;
  EXPECT_TRUE(Holds(entry, "weave function 0:"));
  EXPECT_TRUE(Holds(entry, "weave function 399:"));
  // The table's heading is in the second part; a reference to it leads to the entry's page.
  const std::size_t part2 = Page(entry).find("id=\"part2\""), table = Page(entry).find("id=\"t09100\"");
  EXPECT_LT(part2, table);
  EXPECT_LT(table, Page(entry).find("id=\"part3\""));
  EXPECT_TRUE(Holds("int/2F/4A10-BX0003.html", "<a href=\"4A20.html#t09100\">#09100</a>"));
  // Previous and Next pass over the parts.
  EXPECT_EQ(Relation(entry, "prev"), "4A10-BX0000.html");
  EXPECT_EQ(Relation(entry, "next"), "4A10-BX0000-CXEBAB.html");
  EXPECT_EQ(Relation("int/2F/4A10-BX0000-CXEBAB.html", "prev"), "4A20.html");
  // The index lists the entry once; the search has one page of it, which holds the table.
  EXPECT_TRUE(Holds("int/2F/index.html", "<tr id=\"4A20\"><td>AX=4A20h</td>"));
  EXPECT_FALSE(Holds("int/2F/index.html", "(Part"));
  const std::string& search = Page("search-index.js");
  EXPECT_EQ(search.find("(Part"), std::string::npos);
  // A row is a line of the pages that holds a tab (its stem, then its title); the others
  // name the directory of the rows after them.
  std::size_t row = 0, table_row = std::string::npos;
  const std::size_t tables = search.find("\"tables\"");
  for (std::size_t at = search.find("\n\""); at < tables; at = search.find("\n\"", at + 1)) {
    const std::string line = search.substr(at + 1, search.find('\n', at + 1) - at - 1);
    if (line.find('\t') == std::string::npos) continue;
    if (line.rfind("\"4A20\t", 0) == 0 && search.rfind("\"int/2F\"", at) != std::string::npos)
      table_row = row;
    ++row;
  }
  EXPECT_NE(search.find("[\"09100\"," + std::to_string(table_row) + ",\"t09100\"]"), std::string::npos)
      << search;
}

// A part that cannot be read is said so where it would be, and the pages around it stand.
TEST_F(HtmlListSite, APartThatCannotBeReadLeavesTheRestOfItsEntry) {
  test_support::TempDir dir;
  const fs::path guide = test_support::BuildListGuide(dir.path(), Entries());
  std::string bytes = test_support::ReadFile(guide);
  std::uint32_t part2 = guide::layout::kNoOffset;
  {
    guide::GuideReader reader(guide.string());
    const guide::GuideMap map(reader);
    const list::ListIndex index(reader, map);
    for (std::size_t entry = 0; entry < index.entry_count(); ++entry)
      if (index.Title(entry).find("FUNCTION TABLE") != std::string_view::npos)
        part2 = index.Parts(entry)[1].record;
  }
  ASSERT_NE(part2, guide::layout::kNoOffset);
  // More lines than the record holds.
  for (std::size_t at : {part2 + guide::layout::kCountAt, part2 + guide::layout::kCountAt + 1})
    bytes[at] = static_cast<char>(0xFF ^ guide::layout::kXorKey);
  test_support::WriteFile(guide, bytes);
  ASSERT_EQ(test_sites::WriteSite(guide, dir.path() / "site"), "");
  test_sites::ExpectGoodSite(dir.path() / "site");
  const std::map<std::string, std::string> site = site_check::ReadSite(dir.path() / "site");
  const std::string& entry = site.at("int/2F/4A20.html");
  EXPECT_NE(entry.find("<p class=\"note\" id=\"part2\">This part cannot be read: "), std::string::npos)
      << entry;
  EXPECT_NE(entry.find("weave function 0:"), std::string::npos);
  EXPECT_NE(entry.find("id=\"part3\""), std::string::npos);
  EXPECT_NE(entry.find("weave function 399:"), std::string::npos);
  EXPECT_NE(site.at("index.html").find("This guide is damaged"), std::string::npos);
}

// Names are file names everywhere: letters, digits and '-', unique whatever the letter
// case, none a device name; and they come from texts, so moving every record keeps them.
TEST_F(HtmlListSite, PageNamesAreSafeAndStayWhenTheGuideIsRebuilt) {
  const std::regex safe("([A-Za-z0-9-]+/)*[A-Za-z0-9-]+\\.(html|css|js)");
  const std::regex device("(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\..*)?");
  std::set<std::string> folded;
  for (const auto& [path, bytes] : *site_) {
    // The marker of a site html wrote, and the search's shards, are no pages.
    if (path == ".loomwright-site" || path.rfind("search_index/", 0) == 0) continue;
    EXPECT_TRUE(std::regex_match(path, safe)) << path;
    EXPECT_TRUE(folded.insert(guide::FoldCase(path)).second) << path;
    EXPECT_FALSE(std::regex_match(guide::FoldCase(fs::path(path).filename().string()), device)) << path;
  }
  test_support::TempDir moved;
  const std::map<std::string, std::string> again = Written(moved.path(), Entries(40));
  std::vector<std::string> paths, moved_paths;
  for (const auto& [path, bytes] : *site_) paths.push_back(path);
  for (const auto& [path, bytes] : again) moved_paths.push_back(path);
  EXPECT_EQ(moved_paths, paths);
}

}  // namespace
