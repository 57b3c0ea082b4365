// tests/html_search_test.cc - the web edition's search index: words as the search reads
// them, and what the index builder writes into its shards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/search_words.h"
#include "html/site_files.h"
#include "html/text_index.h"
#include "tests/html/site_check.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using site_check::SearchShards;
using test_support::TempDir;

// Joins the words in the order the callback gets them, one blank between each two, so a single
// string comparison checks order, count and spelling. Text without a word gives an empty string.
std::string WordsOf(std::string_view shown) {
  std::string words;
  html::ForEachSearchWord(shown, [&](std::string_view word) {
    if (!words.empty()) words += ' ';
    words += word;
  });
  return words;
}

TEST(SearchWords, FoldCaseAndWriteEachHexValueOneWay) {
  struct Case {
    const char* name;
    std::string shown;  // code page 437
    std::string words;  // UTF-8
  };
  // A hex escape in a literal takes every hex digit that follows it, so a byte given as \x90 must
  // be followed by a blank, another escape or the end of the literal, as in these rows.
  const Case cases[] = {
      {"letters and digits, case folded", "INT 21/AH=3Dh - OPEN", "int 21 ah 3d open"},
      {"punctuation parts words", "read-only, don't", "read only don t"},
      {"a value with digits, every way", "4D5Ah 4D5A 0x4D5A 04D5Ah 4d5a", "4d5a 4d5a 4d5a 4d5a 4d5a"},
      {"a value that begins with a letter keeps a zero", "0E9h E9h E9 0e9", "0e9 0e9 0e9 0e9"},
      {"letters and h make a value from two digits", "FFh 0FFh BEh", "0ff 0ff 0be"},
      {"a bare run of hex letters stays a word", "FF bad", "ff bad"},
      {"registers stay words, and 0Ah is no article", "AH BH 0Ah a", "ah bh 0a a"},
      {"decimal numbers lose leading zeros", "0010 10h 10 00h 0", "10 10 10 0 0"},
      {"wildcard digits are no value", "F2XXh", "f2xxh"},
      {"code page 437 letters fold as JavaScript folds them", "CAF\x90 caf\x82 \x8e\x84 \xe4\xe5 \xe1",
       "caf\xc3\xa9 caf\xc3\xa9 \xc3\xa4\xc3\xa4 \xcf\x83\xcf\x83 \xc3\x9f"},
      {"glyphs and box lines are no letters", "\x01\xc9\xcd\xbb\x9b x", "x"},
  };
  for (const Case& c : cases) {
    // The EXPECT below prints only the two strings; the trace adds which case they belong to, and
    // the loop goes on to the rest.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WordsOf(c.shown), c.words);
  }
  EXPECT_TRUE(html::HoldsSearchWord("  -- x --"));
  EXPECT_FALSE(html::HoldsSearchWord(" \xc4\xc4\xc4 -- ; "));
}

// A digit below 45 ends a number; one of 45 or more says that another follows, lowest first. For
// 56: 56 % 45 = 11, written as 11 + 45 = 56, which is 0x5B or '[', then 56 / 45 = 1, which is '$'.
// For 57 the first digit would land on 0x5C, the backslash, so it moves up to ']'.
TEST(SearchPostings, NumbersTakeOneCharacterUpTo44AndNeverABackslash) {
  struct Case {
    std::uint32_t number;
    std::string code;
  };
  // Digit d is 0x23 + d, the backslash skipped; 45 and up go on to the next digit.
  const Case cases[] = {{0, "#"}, {1, "$"}, {44, "O"}, {56, "[$"}, {57, "]$"}, {45 * 45, "PP$"}};
  for (const Case& c : cases) {
    std::string code;
    html::AppendPostingNumber(code, c.number);
    EXPECT_EQ(code, c.code) << c.number;
  }
}

// Builds an index of `pages` (page number, its lines) in `root` and reads its shards.
SearchShards IndexOf(const fs::path& root,
                     const std::vector<std::pair<std::uint32_t, std::vector<std::string>>>& pages,
                     std::vector<std::vector<std::size_t>>& numbers) {
  // The order matters: lines are added page by page with WriteReady after each page, Finish
  // follows the last page, and Commit comes before the directory is read back.
  html::SiteFiles files(root.generic_string(), html::OldSite::kRefused);
  html::TextIndex index(files);
  for (const auto& [page, lines] : pages) {
    // One inner vector per page, in the order of `pages`, holding what Line returned for each of
    // its lines.
    numbers.emplace_back();
    for (const std::string& line : lines) numbers.back().push_back(index.Line(page, line));
    index.WriteReady(files);
  }
  index.Finish(files);
  files.Commit();
  return site_check::ReadSearchShards(site_check::ReadSite(root));
}

TEST(TextIndex, GivesEachWordItsPagesAndPlacesAndEachPageItsLines) {
  TempDir dir;
  std::vector<std::vector<std::size_t>> numbers;
  const SearchShards shards = IndexOf(dir.path() / "site",
                                      {{2, {"        AH = 3Dh", "", " -- ", "Return: AX = file handle"}},
                                       {5, {"The \"handle\" is a file handle \\ 3DH"}}},
                                      numbers);
  EXPECT_EQ(shards.faults, std::vector<std::string>());
  // A line without a word has no number, and none to anchor.
  EXPECT_EQ(numbers, (std::vector<std::vector<std::size_t>>{{1, 0, 0, 4}, {1}}));
  using Place = SearchShards::Place;
  // A place is a page and the word's position on it, counted from 0 across the page's lines. Page
  // 2 reads ah 0, 3d 1, return 2, ax 3, file 4, handle 5; on page 5 the last word, 3DH, is number
  // 6.
  EXPECT_EQ(shards.words.at("3d"), (std::vector<Place>{{2, 1}, {5, 6}}));
  // A word that occurs twice on a page has a place for each occurrence.
  EXPECT_EQ(shards.words.at("handle"), (std::vector<Place>{{2, 5}, {5, 1}, {5, 5}}));
  EXPECT_EQ(shards.words.at("ah"), (std::vector<Place>{{2, 0}}));
  // Words are stored folded, so a lookup has to fold its word first.
  EXPECT_EQ(shards.words.count("AH"), 0U);
  // Blank runs as one blank, lines without a word empty, the quote and backslash kept.
  EXPECT_EQ(shards.lines.at(2), (std::vector<std::string>{"AH = 3Dh", "", "", "Return: AX = file handle"}));
  EXPECT_EQ(shards.lines.at(5), (std::vector<std::string>{"The \"handle\" is a file handle \\ 3DH"}));
}

TEST(TextIndex, CutsShardsBySizeAndSaysWhereEachBegins) {
  TempDir dir;
  const fs::path root = dir.path() / "site";
  std::vector<std::pair<std::uint32_t, std::vector<std::string>>> pages;
  // Enough words and lines for several shards of each kind, each word on every page.
  for (std::uint32_t page = 0; page < 400; ++page) {
    // The four lines of a page are identical, so each of their words gets four places there.
    std::vector<std::string> lines;
    for (int line = 0; line < 4; ++line)
      lines.push_back("word" + std::to_string(page % 50) + " shared text of page " + std::to_string(page) +
                      " and a little more to fill it");
    // Page numbers go up in steps of 3, so a page's number differs from its place in the list, and
    // a shard start that counted pages would not match.
    pages.emplace_back(3 * page, lines);
  }
  // Built here and not through IndexOf because the checks below need the index itself for its
  // shard starts.
  html::SiteFiles files(root.generic_string(), html::OldSite::kRefused);
  html::TextIndex index(files);
  for (const auto& [page, lines] : pages) {
    for (const std::string& line : lines) index.Line(page, line);
    index.WriteReady(files);
  }
  index.Finish(files);
  files.Commit();
  const std::map<std::string, std::string> written = site_check::ReadSite(root);
  // With a single shard the loops below would prove nothing about cutting, so too few shards end
  // the test here.
  ASSERT_GT(index.line_shards().size(), 2U);
  ASSERT_GT(index.word_shards().size(), 1U);
  EXPECT_EQ(index.word_shards().front(), "");
  // A shard's position in this list is also its file name, so sorted starts let a word's shard be
  // found without opening the others.
  EXPECT_TRUE(std::is_sorted(index.word_shards().begin(), index.word_shards().end()));
  EXPECT_EQ(index.line_shards().front(), 0U);
  const SearchShards shards = site_check::ReadSearchShards(written);
  EXPECT_EQ(shards.lines.size(), pages.size());
  for (std::size_t shard = 0; shard < index.line_shards().size(); ++shard) {
    const std::string& bytes = written.at("search_index/lines-0/" + std::to_string(shard) + ".js");
    // Each shard begins at the page the index says, and stays near its size.
    EXPECT_NE(bytes.find("{\"" + std::to_string(index.line_shards()[shard]) + "\":"), std::string::npos);
    // The limit may be passed by some of the last page added: a page here is four lines of at most
    // 59 characters, well inside the 1024 bytes.
    EXPECT_LT(bytes.size(), html::kLineShardBytes + 1024);
  }
  for (std::size_t shard = 0; shard < index.word_shards().size(); ++shard) {
    const std::string& bytes = written.at("search_index/words-0/" + std::to_string(shard) + ".js");
    // For shard 0 only the file's presence is checked, by `at`, which throws when it is missing.
    if (shard == 0) continue;
    EXPECT_NE(bytes.find("{\"" + index.word_shards()[shard] + "\":"), std::string::npos);
  }
  EXPECT_EQ(shards.words.at("shared").size(), 4 * pages.size());
  // word7 first occurs at index 7 of the loop, which is page 3 * 7 = 21, and it opens the line,
  // hence position 0.
  EXPECT_EQ(shards.words.at("word7").front(), (SearchShards::Place{21, 0}));
}

}  // namespace
