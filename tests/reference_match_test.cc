// Tests of the item matcher: the rule on item texts in both forms (spelled out, as objects
// hold them, and stored, as a guide holds them), and the linker's cases that pin it.
#include "guide/reference_match.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "guide/compile.h"
#include "guide/linker.h"
#include "guide/names.h"
#include "guide/text_rules.h"
#include "support/guide_records.h"
#include "support/test_support.h"

namespace {

std::string Stored(const std::string& item_text) {
  std::string stored;
  // AppendCoded writes the stored form, in which runs of blanks become a 0xFF marker and a count.
  // Each item in the tests can thus be written once, spelled out.
  guide::AppendCoded(stored, item_text);
  return stored;
}

TEST(ReferenceMatch, TheRuleReadsBothFormsAlike) {
  struct Case {
    const char* name;
    std::string item;
    std::string reference;
    bool found;
  };
  // 300 blanks exceed what a one-byte count can hold, so the stored form needs more than one run,
  // and the matcher has to carry on from one to the next.
  const std::string long_run(300, ' ');
  // Blanks inside a text count one by one. "Get   status" has 3: "get    st" fails because its
  // fourth blank meets the s, and "get  s" fails because its s meets the third blank. A reference
  // that ends inside a run still matches, as it is only a prefix.
  const Case cases[] = {
      {"letter case is ignored", "Formater", "formater", true},
      {"a prefix, not a word", "IOPL-sensitive instructions", "IOPL", true},
      {"codes left out on both sides", "^bINT 21^b ^a1fGet version", "^uint 21 get", true},
      {"leading blanks on both sides", "   Leading", "  leading", true},
      {"blanks after a leading code", "^b  Bold", "bold", true},
      {"a run compared blank by blank", "Get   status", "get   st", true},
      {"a run shorter than the reference's", "Get   status", "get    st", false},
      {"a run longer than the reference's", "Get   status", "get  st", false},
      {"a run where the reference goes on", "Get   status", "get  s", false},
      {"a run that holds the reference's end", "Get      status", "get  ", true},
      {"a run of several pieces", "Get" + long_run + "x", "get" + long_run + "x", true},
      {"a reference longer than the item", "Short", "shorter", false},
      {"an empty item", "", "a", false},
      {"^cXX as written", "^c41BC", "abc", false},
      {"^cXX as written, case folded", "^c41BC", "^C41b", true},
      {"^^ is a caret, and the b after it text", "^^bold", "^old", false},
      {"^^ compared as written", "^^bold", "^^BO", true},
      {"a ^ that starts no code", "^x marks", "^X", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One reference object serves both forms, and both must give the same answer for the same
    // item.
    const guide::ItemReference reference(c.reference);
    EXPECT_EQ(reference.Finds(c.item), c.found);
    EXPECT_EQ(reference.FindsStored(Stored(c.item)), c.found);
  }
}

TEST(ReferenceMatch, AReferenceOfNothingShownFindsNothing) {
  // Nothing, only blanks, and only codes all leave no text to compare. An empty prefix would
  // otherwise match every item, so these must be refused, even against an empty item.
  for (const char* reference : {"", "   ", "^b^a1f ^n"}) {
    SCOPED_TRACE(reference);
    const guide::ItemReference nothing(reference);
    EXPECT_FALSE(nothing.Finds("Alpha"));
    EXPECT_FALSE(nothing.Finds(""));
    EXPECT_FALSE(nothing.FindsStored("\xff\x05x"));
  }
}

// An object's 0xFF is a byte of its text; a guide's is a run marker.
TEST(ReferenceMatch, A0xFFIsAByteOnlyInTheSpelledOutForm) {
  // The reference holds 5 blanks, the same number as the count byte 0x05 in the texts below.
  const guide::ItemReference blanks("a     b");
  // The literal is split before the b because b is a hex digit and would otherwise become part of
  // the \x05 escape. Spelled out, 0xFF and 0x05 are two ordinary bytes, so the blanks don't match.
  EXPECT_FALSE(
      blanks.Finds("a\xff\x05"
                   "b"));
  EXPECT_TRUE(
      blanks.FindsStored("a\xff\x05"
                         "b"));
  EXPECT_TRUE(guide::ItemReference("end\xff").FindsStored("end\xff"));  // no count: a byte
}

TEST(ReferenceMatch, TheFirstMatchingItemInListOrderWins) {
  const std::vector<std::string> items = {"Beta", "Alpha   one", "alpha two", "Gamma"};
  struct Case {
    const char* reference;
    std::size_t item;
  };
  // "alpha" fits items 1 and 2, and the lower index wins. "ALPHA T" passes over item 1, where its
  // T meets a second blank. "alpha   o" needs all three blanks and finds item 1.
  const Case cases[] = {{"alpha", 1}, {"ALPHA T", 2}, {"alpha   o", 1}, {"g", 3}, {"delta", guide::kNoMatch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(guide::FirstMatchingItem(items, c.reference), c.item);
  }
  EXPECT_EQ(guide::FirstMatchingItem({}, "alpha"), guide::kNoMatch);
}

// The cases that pin the rule as the original linker applied it: a see-also with no
// object named looks only among the items of its own object.
TEST(ReferenceMatch, TheLinkerLooksForAnUnprefixedSeeAlsoInItsOwnObject) {
  test_support::TempDir dir;
  // The menu names Other before Own, so a search through the whole guide would reach the wrong
  // Shared first.
  test_support::WriteFile(dir.path() / "demo",
                          "!name: Demo\n!menu: Main\n  Other  other.ngo\n  Own  own.ngo\n");
  test_support::WriteFile(dir.path() / "other.ngs",
                          "!short: Shared\nearlier\n!short: Elsewhere\nonly here\n");
  test_support::WriteFile(dir.path() / "own.ngs",
                          "!short: Zeta\n"
                          "zeta\n"
                          "!seealso: shared elsewhere zeta formater IOPL ^bcoded\n"
                          "!short: Shared\nshared\n"
                          "!short: Formater\nformater\n"
                          "!short: IOPL-sensitive instructions\niopl\n"
                          "!short: ^a1fCoded item\ncoded\n");
  guide::DirectoryIndex directory(dir.path().string());
  // Both sources are compiled before the link, because the description in "demo" names the .ngo
  // objects and not the sources.
  for (const char* source : {"other.ngs", "own.ngs"}) guide::CompileSource(directory, source, source, 0);
  const std::string guide_path = guide::LinkGuide(directory, "demo", "demo", 0);
  const guide_records::Guide guide = guide_records::Decode(test_support::ReadFile(guide_path));

  const guide_records::Record* own = nullptr;
  // The stored item starts with a blank that the source lacks. The matcher skips leading blanks,
  // so the see-also "zeta" still finds it.
  for (const guide_records::Record& record : guide.records)
    if (record.type == 0 && !record.strings.empty() && record.strings[0] == " Zeta") own = &record;
  ASSERT_NE(own, nullptr);
  // The targets follow the order of the !short lines in own.ngs, so leads[1] is its own Shared.
  // The reference points into guide, which must stay alive and unchanged.
  const std::vector<std::uint32_t>& leads = own->targets;  // Zeta, Shared, Formater, IOPL, Coded
  const guide_records::Record* zeta = guide.At(leads[0]);
  ASSERT_NE(zeta, nullptr);
  // The six names give six slots in the order written. "elsewhere" exists only in the other object
  // and keeps its slot as kNone. "IOPL" matches as a prefix, and "^bcoded" finds "^a1fCoded item"
  // once the codes are left out on both sides.
  EXPECT_EQ(zeta->see_also_targets,
            (std::vector<std::uint32_t>{leads[1],              // its own Shared, not the earlier one
                                        guide_records::kNone,  // matched in another object only
                                        leads[0],              // itself
                                        leads[2], leads[3], leads[4]}));
}

}  // namespace
