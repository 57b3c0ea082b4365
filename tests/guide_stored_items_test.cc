// tests/guide_stored_items_test.cc - the source texts behind stored strings, and finding items
// in stored texts as the matcher finds them in source texts.
#include "guide/stored_items.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "guide/guide_reader.h"
#include "guide/reference_match.h"
#include "guide/text_rules.h"
#include "tests/support/test_support.h"

namespace {

// The targets are all 0, because these tests look only at the texts.
guide::StoredItems ItemsOf(const std::vector<std::string>& stored) {
  std::vector<guide::ListItem> items;
  for (const std::string& text : stored) items.push_back({text, 0});
  return guide::StoredItems(items);
}

// Works in two steps: ReadStored decides which FFh bytes stand for blank runs, and SourceTextInto
// writes the text out by that decision.
std::string SourceText(const std::string& stored) {
  std::string text;
  guide::SourceTextInto(text, stored, guide::ReadStored(stored));
  return text;
}

std::vector<std::string> SourceTexts(const std::vector<std::string>& stored) {
  std::vector<std::string> texts;
  for (const std::string& text : stored) texts.push_back(SourceText(text));
  return texts;
}

// Every case is checked twice, once on the stored strings and once by the plain matcher on their
// source texts. The two must agree, so a wrong expectation cannot pass by suiting just one of
// them.
TEST(StoredItems, FindsTheFirstItemTheMatcherFinds) {
  struct Case {
    const char* name;
    std::vector<std::string> stored;
    std::string reference;
    std::size_t found;
  };
  const std::size_t none = guide::kNoMatch;
  // An item matches if it begins with the reference, and the lowest index wins even over a closer
  // match: "alpha" finds "Alpha two" at 1, not "Alpha" at 2. A run may also match in part: FFh 04h
  // is four blanks, of which "a  " needs two.
  const std::vector<Case> cases = {
      {"a prefix, not a word", {"IOPL-sensitive instructions"}, "IOPL", 0},
      {"letter case ignored", {"Formater", "formater"}, "formater", 0},
      {"the first of several", {"Beta", "Alpha two", "Alpha"}, "alpha", 1},
      {"codes left out on both sides", {"x", "^bAl^a1fpha"}, "^uALPHA", 1},
      {"leading blanks skipped on both sides", {"\xff\x05^b  Gamma"}, "  gamma", 0},
      {"a run is blanks", {"a\xff\x04z", "a    y"}, "a    y", 1},
      {"a run longer than the reference's blanks", {"a\xff\x04z"}, "a  ", 0},
      {"a marker that ends the text is a byte", {"ab\xff"}, "ab\xff", 0},
      {"a reference that shows nothing", {"", "a"}, " ^b ", none},
      {"no item begins with it", {"Alpha", "Alp"}, "Alphabet", none},
  };
  for (const Case& c : cases) {
    const guide::StoredItems items = ItemsOf(c.stored);
    EXPECT_EQ(items.FirstFoundBy(c.reference), c.found) << c.name;
    EXPECT_EQ(guide::FirstMatchingItem(SourceTexts(c.stored), c.reference), c.found) << c.name;
  }
}

// Texts made of the bytes that matter to the rule: letters in both cases, blanks, ^ codes
// and their pieces, coded runs and a marker that ends the text.
std::string RandomText(std::mt19937& random, bool coded) {
  // Some pieces matter only in combination: "^a1" followed by "f" forms a whole code, and "^"
  // followed by "b" does too. The single blank is listed twice, which makes longer mixed runs
  // likelier.
  static const std::vector<std::string> pieces = {
      "a",  "A", "b", " ", " ",        "^",        "^b",       "^B",       "^a1f",     "^a1",
      "^^", "f", "1", "x", "\xff\x03", "\xff\x01", "\xff\xfe", "\xff\xff", "\xff\x20", "  "};
  std::string text;
  // Up to six pieces, so empty texts occur as well.
  const std::size_t count = random() % 7;
  for (std::size_t piece = 0; piece < count; ++piece) {
    std::string next = pieces[random() % pieces.size()];
    // Without coding, a run piece becomes the blanks it stands for: FFh 03h turns into three. The
    // cast keeps a length such as FEh from turning negative, and so into a huge size.
    if (!coded && next[0] == '\xff') next = std::string(static_cast<unsigned char>(next[1]), ' ');
    text += next;
  }
  if (coded && random() % 8 == 0) text += '\xff';
  return text;
}

// The forward direction, from source text to stored string, used to test whether a reading leads
// back to the same bytes.
std::string Coded(const std::string& text) {
  std::string coded;
  guide::AppendCoded(coded, text);
  return coded;
}

// Every source text a compiler could have stored as `stored`: each 0xFF with a byte after
// it read as a run or as typed.
void EveryReading(const std::string& stored, std::size_t at, std::string text,
                  std::vector<std::string>& out) {
  // The recursive call follows the reading as a run, and the loop itself goes on with the byte as
  // typed. FFh FFh 03h has three readings: 255 blanks and 03h, a typed FFh and three blanks, or
  // all three bytes as typed. text is passed by value, so the branches do not disturb each other.
  for (; at < stored.size(); ++at) {
    if (stored[at] == '\xff' && at + 1 < stored.size()) {
      EveryReading(stored, at + 2, text + std::string(static_cast<unsigned char>(stored[at + 1]), ' '), out);
    }
    // Only the FFh is taken as typed. The byte after it is looked at afresh and may itself start a
    // run.
    text += stored[at];
  }
  out.push_back(text);
}

TEST(StoredReading, FindsTheSourceTextACompilerStoresSo) {
  struct Case {
    std::string stored;
    bool exact;
    std::string source;
  };
  // A reading counts only if coding it gives the stored bytes again. Two blanks are stored
  // plainly, so FFh 02h must have been typed. Of 256 blanks, 254 go into one coded piece and the
  // last two stay plain. Where nothing fits, exact is false and the runs are still spelled out:
  // three blanks and FFh 01h give four.
  const std::vector<Case> cases = {
      {"a\xff\x05z", true, "a     z"},
      {std::string("\xff\xfe  ", 4), true, std::string(256, ' ')},
      {"ab\xff", true, "ab\xff"},
      // A typed 0xFF stays as it is, and then reads as a run.
      {"de\xff\xff\xff\x01", true, "de\xff\xff\xff\x01"},
      {"de\xff\xff\xffz", true, "de\xff\xff" + std::string(0x7a, ' ')},
      {"a\xff\x02z", true, "a\xff\x02z"},
      {" \xff\x03", true, " \xff\x03"},
      // Typed 0xFF bytes among coded runs.
      {"a\xff\x05\xff\xff\xff\x04", true, "a     \xff\xff    "},
      // Coded otherwise, with three blanks: no source stores it so.
      {"a   \xff\x01", false, "a    "},
      {"x   x", false, "x   x"},
  };
  for (const Case& c : cases) {
    const guide::StoredReading reading = guide::ReadStored(c.stored);
    EXPECT_EQ(reading.exact, c.exact) << test_support::Visible(c.stored);
    EXPECT_EQ(SourceText(c.stored), c.source) << test_support::Visible(c.stored);
  }
  // The generator's output for a given seed is fixed by the C++ standard, so a failure comes back
  // with the same texts on the next run.
  std::mt19937 random(21);
  for (int round = 0; round < 20000; ++round) {
    const std::string stored = RandomText(random, true);
    const guide::StoredReading reading = guide::ReadStored(stored);
    const std::string source = SourceText(stored);
    EXPECT_EQ(guide::SourceTextSize(stored, reading), source.size());
    std::vector<std::string> readings;
    EveryReading(stored, 0, "", readings);
    // exact has to be true just when at least one of the readings codes back to the stored bytes,
    // which trying them all decides without relying on ReadStored.
    const bool any = std::any_of(readings.begin(), readings.end(),
                                 [&](const std::string& text) { return Coded(text) == stored; });
    EXPECT_EQ(reading.exact, any) << test_support::Visible(stored);
    if (reading.exact) {
      EXPECT_EQ(Coded(source), stored) << test_support::Visible(stored);
    }
    // Every 0xFF a run, where that is a reading.
    if (Coded(guide::ExpandBlankRuns(stored)) == stored) {
      // Several readings can be valid: FFh 03h is stored both for three blanks and for the same
      // two bytes typed. This settles which one is taken.
      EXPECT_EQ(source, guide::ExpandBlankRuns(stored));
    }
  }
}

TEST(StoredItems, AgreesWithTheMatcherOnEveryMadeUpList) {
  std::mt19937 random(20);
  for (int round = 0; round < 3000; ++round) {
    // Lists of 1 to 12 items.
    std::vector<std::string> stored(1 + random() % 12);
    for (std::string& text : stored) text = RandomText(random, true);
    const std::vector<std::string> expanded = SourceTexts(stored);
    const guide::StoredItems items = ItemsOf(stored);
    ASSERT_EQ(items.size(), stored.size());
    for (std::size_t item = 0; item < stored.size(); ++item) {
      EXPECT_EQ(items.Stored(item), stored[item]);
      EXPECT_EQ(guide::SourceTextSize(stored[item], guide::ReadStored(stored[item])), expanded[item].size());
      // The item's own text serves as the reference. The result may be an earlier item that begins
      // with the same text, or no match where the item shows nothing.
      EXPECT_EQ(items.FirstFoundByItem(item), guide::FirstMatchingItem(expanded, expanded[item]))
          << test_support::Visible(stored[item]);
    }
    for (int query = 0; query < 4; ++query) {
      // References are source text, so they are made without coded runs.
      const std::string reference = RandomText(random, false);
      EXPECT_EQ(items.FirstFoundBy(reference), guide::FirstMatchingItem(expanded, reference))
          << test_support::Visible(reference);
    }
  }
}

}  // namespace
