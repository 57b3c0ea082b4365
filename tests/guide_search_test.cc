// Tests of the search core (the viewer's "/" and the search verb), of entry paths, and of
// the verb's lines and exit statuses.
#include "guide/guide_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "guide/entry_path.h"
#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "guide/layout.h"
#include "tests/support/guide_bytes.h"
#include "tests/support/linked_guide.h"
#include "tests/support/ng_program.h"
#include "tests/support/test_support.h"

namespace guide {

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of TextPlace. With it a failed comparison of places, or of vectors of them, shows record, line
// and column instead of raw bytes.
void PrintTo(const TextPlace& place, std::ostream* out) {
  *out << "{" << place.record << ", " << place.line << ", " << place.column << "}";
}

}  // namespace guide

namespace {

using guide::TextPlace;
using guide_bytes::Fields;
using guide_bytes::kNone;
using guide_bytes::LinkedGuide;

// A menu prompt "Top" over a list whose items lead to a sub-list and to two entries.
std::string SearchGuide() {
  LinkedGuide guide;
  // Each record is given as a function of the guide because the links run both ways: top needs the
  // offsets of sub and free, which are added after it, and they need the offset of top.
  guide.Add("menu",
            [](const LinkedGuide& at) { return guide_bytes::Menu("M", {"^bTop^b"}, {at.At("top")}); });
  guide.Add("top", [](const LinkedGuide& at) {
    // The blanks before both items count as columns in a search, yet paths and printed lines leave
    // them out. The bytes FFh 03h are one coded run of three blanks.
    return guide_bytes::List({{" INT 21", at.At("sub")}, {"  Free\xff\x03text", at.At("free")}},
                             Fields{0xFFFF, kNone, 0, 0});
  });
  guide.Add("sub", [](const LinkedGuide& at) {
    return guide_bytes::List({{"OPEN ^bEXISTING^b FILE", at.At("open")}}, Fields{0, at.At("top"), 0, 0});
  });
  guide.Add("open", [](const LinkedGuide& at) {
    return guide_bytes::LongEntry({"AH = 3Dh", "AL\xff\x05mode", "^bReturn:^b handle", "handle again"}, {},
                                  Fields{0, at.At("sub"), 0, 0});
  });
  guide.Add("free", [](const LinkedGuide& at) {
    return guide_bytes::LongEntry({"a handle", "no more"}, {}, Fields{1, at.At("top"), 0, 0});
  });
  return guide.Build(1, "Search");
}

// Writes the sample guide to a fresh directory for each test and opens a reader, a map and a
// search on it.
class Searched : public ::testing::Test {
 protected:
  Searched()
      : path_((dir_.path() / "S.NG").string()),
        bytes_((test_support::WriteFile(path_, SearchGuide()), "")),
        reader_(path_),
        map_(reader_),
        search_(reader_, map_) {}

  // Collects the places in the order the search meets them, feeding each one back as the next
  // start. The first forward call also accepts a match at the start itself; later ones must not,
  // or the search would stay where it is.
  std::vector<TextPlace> All(const guide::TextMatcher& matcher, bool forward) {
    std::vector<TextPlace> places;
    TextPlace at;
    bool wrapped = false, at_from = true;
    while (forward ? search_.Next(matcher, at, at_from, at, wrapped)
                   : search_.Previous(matcher, at, at, wrapped)) {
      // The search goes round the guide, so with any match at all it keeps succeeding, and only
      // the return of the first place ends the loop. For three matches the fourth call finds the
      // first again; a lone match is found again by the second call.
      if (!places.empty() && at == places.front()) break;
      places.push_back(at);
      at_from = false;
    }
    return places;
  }

  // Members are initialised in the order declared here, and each needs those above it: the path
  // needs the directory, the reader needs the written file, the map needs the reader, and the
  // search needs both.
  test_support::TempDir dir_;
  std::string path_;
  // Exists for its initialiser: the comma expression writes the guide file before reader_ opens
  // it.
  std::string bytes_;
  guide::GuideReader reader_;
  guide::GuideMap map_;
  guide::GuideSearch search_;
};

TEST(TextMatcher, MatchesDisplayedTextInEitherCase) {
  const guide::TextMatcher exact("Handle", false), folded("Handle", true);
  EXPECT_EQ(exact.Find("a handle, a Handle"), 12u);
  EXPECT_EQ(folded.Find("a handle, a Handle"), 2u);
  EXPECT_EQ(folded.Find("a handle, a Handle", 3), 12u);
  EXPECT_EQ(folded.Find("HANDLE"), 0u);
  // Only ASCII letters fold: code page 437's E with acute (90h) is not e with acute (82h).
  EXPECT_EQ(guide::TextMatcher("\x82", true).Find("\x90"), std::string::npos);
  // An empty text matches nowhere in the matcher, while the search verb lets it match every line.
  EXPECT_EQ(guide::TextMatcher("", true).Find("anything"), std::string::npos);
  // The start, 9, lies past the end of this 8-character line, which must count as no match.
  EXPECT_EQ(folded.Find("a handle", 9), std::string::npos);
}

TEST(TextMatcher, FindsEveryMatchOfALineInOnePass) {
  struct Case {
    const char* text;
    bool ignore_case;
    std::string line;
    std::vector<std::size_t> every;  // overlapping ones too
    std::vector<std::size_t> marks;  // each after the end of the one before
  };
  // In "aaaa" the text "aa" matches at 0, 1 and 2. The mark at 0 ends at 2, so the match at 1 is
  // dropped and the one at 2 kept.
  const Case cases[] = {
      {"aa", false, "aaaa", {0, 1, 2}, {0, 2}},
      {"abab", false, "abababxabab", {0, 2, 7}, {0, 7}},
      // A mismatch after a partial match falls back to the part that can still match.
      {"aab", false, "aaab aab", {1, 5}, {1, 5}},
      {"Ab", true, "AB ab aB", {0, 3, 6}, {0, 3, 6}},
      {"Ab", false, "AB ab Ab", {6}, {6}},
      {"x", false, "", {}, {}},
      {"", false, "abc", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + c.line);
    const guide::TextMatcher matcher(c.text, c.ignore_case);
    std::vector<std::size_t> every;
    // Returning true asks for the next match.
    matcher.ForEachMatch(c.line, [&every](std::size_t column) {
      every.push_back(column);
      return true;
    });
    EXPECT_EQ(every, c.every);
    EXPECT_EQ(matcher.Marks(c.line), c.marks);
  }
}

// Records in guide order: top (0), sub (1), open (2), free (3).
TEST_F(Searched, FindsEveryMatchInOrderAndGoesRound) {
  const guide::TextMatcher handle("handle", true);
  const std::vector<TextPlace> expected = {{2, 2, 8}, {2, 3, 0}, {3, 0, 2}};
  EXPECT_EQ(All(handle, true), expected);
  std::vector<TextPlace> backwards = All(handle, false);
  // Backwards from the start: round to the last match, then down to the first.
  EXPECT_EQ(backwards, (std::vector<TextPlace>{{3, 0, 2}, {2, 3, 0}, {2, 2, 8}}));

  TextPlace found;
  bool wrapped = false;
  // The start is in the last line of the last record, which holds no match, so the search has to
  // go round to the first one.
  ASSERT_TRUE(search_.Next(handle, {3, 1, 0}, true, found, wrapped));
  EXPECT_EQ(found, (TextPlace{2, 2, 8}));
  EXPECT_TRUE(wrapped);
  // A match at the start itself is not a previous one. The flag is still true from the call above,
  // so this also checks that a search which does not go round clears it.
  ASSERT_TRUE(search_.Previous(handle, {2, 3, 0}, found, wrapped));
  EXPECT_EQ(found, (TextPlace{2, 2, 8}));
  EXPECT_FALSE(wrapped);
}

TEST_F(Searched, MatchesTextAsDisplayed) {
  struct Case {
    const char* text;
    std::vector<TextPlace> places;
  };
  const Case cases[] = {
      {"EXISTING FILE", {{1, 0, 5}}},  // ^b codes are not text
      {"AL     mode", {{2, 1, 0}}},    // a blank run, spelled out
      {"Free   text", {{0, 1, 2}}},    // in a list item
      {"^b", {}},
      {"Return: handle", {{2, 2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(All(guide::TextMatcher(c.text, false), true), c.places);
  }
}

// A line of 50,000 blanks holds as many matches of a blank: a search backward over it,
// which looks at every match before the place, must stay linear in the line.
TEST(GuideSearch, ALineOfManyMatchesIsSearchedInTimeLinearInIt) {
  constexpr std::size_t kBlanks = 50'000;
  std::string coded;
  // One coded piece holds at most 254 blanks, so 50,000 take 196 full pieces and one of 216. The
  // loop's step subtracts the same amount that its body has just coded.
  for (std::size_t left = kBlanks; left > 0; left -= std::min<std::size_t>(left, 254))
    coded += std::string("\xff") + static_cast<char>(std::min<std::size_t>(left, 254));
  test_support::TempDir dir;
  const std::string path = (dir.path() / "L.NG").string();
  test_support::WriteFile(path, guide_bytes::Header(0, "Long") +
                                    guide_bytes::Body(guide_bytes::LongEntry({coded + "x"}, {}, Fields{})));
  guide::GuideReader reader(path);
  const guide::GuideMap map(reader);
  guide::GuideSearch search(reader, map);
  const guide::TextMatcher blank(" ", true);
  const auto started = std::chrono::steady_clock::now();
  TextPlace found;
  bool wrapped = false;
  // Starts at the column of the closing x, so all the blanks come before it and the nearest is at
  // 49,999.
  ASSERT_TRUE(search.Previous(blank, {0, 0, kBlanks}, found, wrapped));
  EXPECT_EQ(found, (TextPlace{0, 0, kBlanks - 1}));
  // Rescanning the line for each match would take over a billion steps, far more than the second
  // allowed here.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
}

TEST_F(Searched, PathsRunFromTheMenuPromptDownTheItems) {
  guide::EntryPaths paths(reader_, map_);
  const std::vector<std::string> expected = {"Top", "Top > INT 21", "Top > INT 21 > OPEN EXISTING FILE",
                                             "Top > Free   text"};
  guide::Record record;
  std::string damage;
  // The expected paths are indexed by record number, so they must list one for each record of the
  // sample guide, in guide order.
  for (std::size_t index = 0; index < map_.records().size(); ++index) {
    ASSERT_TRUE(reader_.ReadAt(map_.records()[index].offset, record, damage));
    EXPECT_EQ(paths.PathOf(record.links), expected[index]);
  }
  // Parents that loop, or lead nowhere a list is, end the walk.
  guide::EntryLinks loop;
  loop.parent = map_.records()[1].offset;
  loop.parent_line = 7;
  EXPECT_EQ(paths.PathOf(loop), "Top > INT 21");
  loop.parent = 12345;
  EXPECT_EQ(paths.PathOf(loop), "");
}

TEST(SearchVerb, PrintsOneLinePerEntryWithItsPath) {
  test_support::TempDir dir;
  test_support::WriteFile(dir.path() / "S.NG", SearchGuide());
  test_support::WriteFile(dir.path() / "N.NG", "not a guide");
  // Cutting four bytes damages only the last record, so matches in the records before it are still
  // printed. The status is 2 all the same.
  const std::string cut = SearchGuide().substr(0, SearchGuide().size() - 4);
  test_support::WriteFile(dir.path() / "C.NG", cut);
  std::string miscounted = SearchGuide();
  // Raises the header's menu count from 1 to 2, so an entry stands where the second menu is
  // expected.
  ++miscounted[guide::layout::kMenuCountAt];
  test_support::WriteFile(dir.path() / "H.NG", miscounted);
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string error;
  };
  const Case cases[] = {
      {"one line per entry, at its first match",
       {"search", "S.NG", "handle"},
       0,
       "Top > INT 21 > OPEN EXISTING FILE: Return: handle\n"
       "Top > Free   text: a handle\n",
       ""},
      {"-i ignores case",
       {"search", "-i", "S.NG", "OPEN existing"},
       0,
       "Top > INT 21: OPEN EXISTING FILE\n",
       ""},
      {"without -i case counts", {"search", "S.NG", "OPEN existing"}, 1, "", ""},
      {"the guide's name is found ignoring case, as DOS did",
       {"search", "s.ng", "INT"},
       0,
       "Top: INT 21\n",
       ""},
      {"no match is status 1", {"search", "S.NG", "nothing like it"}, 1, "", ""},
      {"an empty text matches every line, as grep's: each entry at its first line",
       {"search", "S.NG", ""},
       0,
       "Top: INT 21\n"
       "Top > INT 21: OPEN EXISTING FILE\n"
       "Top > INT 21 > OPEN EXISTING FILE: AH = 3Dh\n"
       "Top > Free   text: a handle\n",
       ""},
      {"a usage error is status 2, and points at search's help",
       {"search", "S.NG"},
       2,
       "",
       "loomwright-ng: search needs GUIDE and TEXT\nTry 'loomwright-ng search --help'.\n"},
      {"an empty guide name is a usage error",
       {"search", "", "x"},
       2,
       "",
       "loomwright-ng: an empty file name\nTry 'loomwright-ng search --help'.\n"},
      {"errors are status 2, as grep's: a missing guide",
       {"search", "M.NG", "x"},
       2,
       "",
       "M.NG: cannot open: No such file or directory\n"},
      {"a file that is no guide",
       {"search", "N.NG", "x"},
       2,
       "",
       "N.NG: not a Norton Guides file: it begins with neither \"NG\" nor \"EH\"\n"},
      {"a damaged guide: what was found, then the damage",
       {"search", "C.NG", "INT"},
       2,
       "Top: INT 21\n",
       "C.NG: damaged guide at offset 625: the record's 17-byte variable part runs past the end of the "
       "file\n"},
      {"a header that counts a menu more than the guide holds: the damage dump names",
       {"search", "H.NG", "INT"},
       2,
       "Top: INT 21\n",
       "H.NG: damaged guide at offset 435: an entry where menu 2 of 2 should be\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The program runs inside the directory, which is why the cases and the expected messages name
    // the guides without a path. Its two output streams are compared separately.
    const test_support::ProgramResult result = test_support::RunNg(dir.path(), c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.standard_output, c.out);
    EXPECT_EQ(result.standard_error, c.error);
  }
}

}  // namespace
