// tests/guide_decompile_test.cc - a guide back into sources, and what cannot be.
#include "guide/decompile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "guide/error.h"
#include "guide/make.h"
#include "guide/text_rules.h"
#include "tests/support/guide_bytes.h"
#include "tests/support/test_support.h"

namespace {

// Decompiles `bytes` as `name` into dir/out; returns the error message, or "".
std::string Decompile(const test_support::TempDir& dir, const std::string& bytes,
                      const std::string& name = "tiny.ng") {
  const auto guide = dir.path() / name;
  test_support::WriteFile(guide, bytes);
  try {
    guide::DecompileGuide(guide.string(), (dir.path() / "out").string());
  } catch (const guide::GuideError& error) {
    return error.file() == guide.string() ? error.message() : error.file() + ": " + error.message();
  }
  return "";
}

// Runs the MAKE.BAT that decompile wrote and returns the guide `name` it built.
std::string Rebuilt(const test_support::TempDir& dir, const std::string& name = "tiny.ng") {
  try {
    guide::RunBatchFile((dir.path() / "out" / "MAKE.BAT").string());
  } catch (const guide::GuideError& error) {
    return "make failed: " + guide::ReportLine(error, "loomwright-ng");
  }
  return test_support::ReadFile(dir.path() / "out" / name);
}

TEST(DecompileGuide, WritesOneSourcePerObjectALinkFileAndTheBatchFile) {
  test_support::TempDir dir;
  guide_bytes::Tiny tiny;
  tiny.credits = {"  first\t", "", "third"};
  tiny.second_lines = {"be\nta", "!shortcut"};
  ASSERT_EQ(Decompile(dir, guide_bytes::TinyGuide(tiny)), "");
  const std::string bytes = guide_bytes::TinyGuide(tiny);
  const std::map<std::string, std::string> expected = {
      {"obj001.ngs",
       "!short:One\r\nalpha   x\r\n\r\n!seealso: "
       "Two\r\n!short:Two\r\nbe\nta\r\n!shortcut\r\n!short:Three\r\n"},
      {"tiny", "!name: Tiny\r\n!credits:\r\n  first\t\r\n\r\nthird\r\n!menu: M\r\n       P  obj001.ngo\r\n"},
      {"MAKE.BAT", "ngc obj001.ngs\r\nngml tiny\r\n"},
  };
  const auto written = test_support::ReadTree(dir.path() / "out");
  EXPECT_EQ(test_support::FirstDifference(expected, written), "");
  EXPECT_EQ(test_support::FirstDifference(bytes, Rebuilt(dir)), "");
}

TEST(DecompileGuide, ObjectsReachedByFileLinksAndSeeAlsosIntoOtherObjects) {
  // A menu of two prompts: a list whose item opens a single long entry by
  // `!file:`, and that long entry itself, whose see-also names the list's item.
  using namespace guide_bytes;
  std::uint32_t list_at = 0, long_at = 0, single_at = 0;
  std::string menu, list, under, single;
  for (int round = 0; round < 2; ++round) {
    menu = Menu("Menu", {"Lists", "Single"}, {list_at, single_at});
    list_at = static_cast<std::uint32_t>(378 + menu.size());
    list = List({{"  Alpha\xff\x03one", long_at}, {"Beta", single_at}}, Fields{0xFFFF, kNone, 0, 0});
    long_at = static_cast<std::uint32_t>(list_at + list.size());
    under = LongEntry({"under alpha"}, {}, Fields{0, list_at, 0, 0, kNone, kNone});
    single_at = static_cast<std::uint32_t>(long_at + under.size());
    single = LongEntry({"single"}, {{long_at, "ALPHA"}, {kNone, "no where"}}, Fields{0xFFFF, kNone, 0, 1});
  }
  test_support::TempDir dir;
  const std::string bytes = Header(1, "Two") + Body(menu + list + under + single);
  ASSERT_EQ(Decompile(dir, bytes), "");
  const auto written = test_support::ReadTree(dir.path() / "out");
  EXPECT_EQ(written.at("obj001.ngs"),
            "!short:  Alpha   one\r\nunder alpha\r\n!short:Beta\r\n!file:obj002.ngo\r\n");
  EXPECT_EQ(written.at("obj002.ngs"), "single\r\n!seealso: obj001.ngo:ALPHA \"no where\"\r\n");
  EXPECT_EQ(written.at("tiny"),
            "!name: Two\r\n!menu: Menu\r\n       Lists  obj001.ngo\r\n       Single  obj002.ngo\r\n");
  EXPECT_EQ(test_support::FirstDifference(bytes, Rebuilt(dir)), "");
}

TEST(DecompileGuide, ItemsThatLeadIntoAnotherListAndSeeAlsosToAListItself) {
  test_support::TempDir dir;
  const std::string bytes = guide_bytes::TwoLists(" ^a1fBeta", " ^a1fBeta first");
  ASSERT_EQ(Decompile(dir, bytes), "");
  const auto written = test_support::ReadTree(dir.path() / "out");
  EXPECT_EQ(written.at("obj001.ngs"), "!short:see it\r\n!file:obj002.ngo: ^a1fBeta first\r\n");
  EXPECT_EQ(
      written.at("obj002.ngs"),
      "!short: ^a1fBeta\r\none\r\n!short: ^a1fBeta first\r\ntwo\r\n!seealso: \"obj001.ngo:Back to A\"\r\n");
  EXPECT_EQ(test_support::FirstDifference(bytes, Rebuilt(dir)), "");

  // The other way round, the target's text finds "Beta first" first: no text finds the target.
  test_support::TempDir second;
  EXPECT_EQ(Decompile(second, guide_bytes::TwoLists(" ^a1fBeta first", " ^a1fBeta")),
            "offset 446: an item leads into another list at an item no text reference finds first; "
            "no sources build that");
}

TEST(DecompileGuide, ASeeAlsoThatLeadsNowhereIsWrittenSoThatItFindsNothing) {
  struct Case {
    const char* name;
    const char* written;  // the !seealso: line, or the refusal
  };
  const std::vector<Case> cases = {
      {"Zebra", "!seealso: Zebra"},
      {"three", "!seealso: three"},
      // Leading nowhere while the plain name would find "One": a prefix naming no object.
      {"One", "!seealso: nowhere.ngo:One"},
      {"x.ngo:One", "!seealso: nowhere.ngo:x.ngo:One"},
      // No object prefix, for the compiler too: a name needs something before ".ngo".
      {".ngo:x", "!seealso: .ngo:x"},
      // A TAB parts references unless quoted; a CR or an LF alone is text in the line.
      {"a\tb", "!seealso: \"a\tb\""},
      {"algo\r", "!seealso: algo\r"},
      {"x\ny", "!seealso: x\ny"},
      // Quotes inside a reference are text; only a first one opens a quote.
      {"it's\"so\"", "!seealso: it's\"so\""},
      {"'so' it is", "!seealso: \"'so' it is\""},
  };
  for (const Case& c : cases) {
    test_support::TempDir dir;
    guide_bytes::Tiny tiny;
    tiny.see_also = c.name;
    tiny.see_also_leads_nowhere = true;
    const std::string bytes = guide_bytes::TinyGuide(tiny);
    const std::string refusal = Decompile(dir, bytes);
    if (!refusal.empty()) {
      EXPECT_EQ(refusal, c.written);
      continue;
    }
    const std::string source = test_support::ReadFile(dir.path() / "out" / "obj001.ngs");
    EXPECT_NE(source.find(std::string("\r\n") + c.written + "\r\n"), std::string::npos) << source;
    EXPECT_EQ(test_support::FirstDifference(bytes, Rebuilt(dir)), "") << c.name;
  }
}

TEST(DecompileGuide, RefusesWhatNoSourcesBuildAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    guide_bytes::Tiny tiny;
    const char* message;
  };
  const auto with = [](auto change) {
    guide_bytes::Tiny tiny;
    change(tiny);
    return tiny;
  };
  const std::vector<Case> cases = {
      {"TAB in a line", with([](auto& t) { t.first_lines = {"a\tb"}; }),
       "offset 487: line 1 holds a TAB, which a compiler expands; no sources build that"},
      {"CR LF inside a line", with([](auto& t) { t.second_lines = {"a\r\nb"}; }),
       "offset 534: line 1 holds a CR LF, which would end its line; no sources build that"},
      // A TAB after the keyword would make it text, but it makes more than one blank.
      {"line that reads as a directive", with([](auto& t) { t.second_lines = {"!SHORT x"}; }),
       "offset 534: line 1 reads as a directive; no sources build that"},
      {"a run of three left uncoded", with([](auto& t) { t.second_lines = {"a   b"}; }),
       "offset 534: line 1 has blank runs coded otherwise than a compiler codes them; no sources build that"},
      {"only blank lines", with([](auto& t) {
         t.second_lines = {"", "\xff\x03"};
       }),
       "offset 534: a long entry of blank lines only; no sources build that"},
      {"parent line other than the linker's", with([](auto& t) { t.second_parent_line = 2; }),
       "offset 487: next holds 534 where the linker writes none; no sources build that"},
      {"see-also that finds another item first", with([](auto& t) { t.see_also = "On"; }),
       "offset 487: no reference finds the see-also \"On\"'s target first; no sources build that"},
      {"entry nothing reaches", with([](auto& t) { t.trailing = guide_bytes::LongEntry({"lost"}, {}, {}); }),
       "offset 565: no menu and no list item reaches this entry; no sources build that"},
      {"credit line read as a comment", with([](auto& t) { t.credits = {"'quoted'"}; }),
       "header: credit line 1 would read as a directive or a comment; no sources build that"},
      {"title with a TAB", with([](auto& t) { t.title = "Ti\tny"; }),
       "header: the title holds a TAB or a CR; no sources build that"},
      {"title with a leading blank", with([](auto& t) { t.title = " Tiny"; }),
       "header: the title begins or ends with a blank; no sources build that"},
      {"an Expert Help file", with([](auto& t) { t.magic = "EH"; }),
       "header: an Expert Help file; no sources build that"},
      // The fields the linker derives: each stored otherwise is refused.
      {"menu index", with([](auto& t) { t.fields = [](auto&, auto&, auto& second) { second.menu = 5; }; }),
       "offset 534: the menu index holds 5 where the linker writes 0; no sources build that"},
      {"prompt index",
       with([](auto& t) { t.fields = [](auto&, auto& first, auto&) { first.prompt = 0xFFFF; }; }),
       "offset 487: the prompt index holds none where the linker writes 0; no sources build that"},
      {"parent", with([](auto& t) { t.fields = [](auto& list, auto&, auto&) { list.parent = 487; }; }),
       "offset 429: the parent holds 487 where the linker writes none; no sources build that"},
      {"parent line",
       with([](auto& t) { t.fields = [](auto& list, auto&, auto&) { list.parent_line = 0; }; }),
       "offset 429: the parent line holds 0 where the linker writes none; no sources build that"},
      // Unchained, the second entry is an object of its own: one the first item's list reaches.
      {"previous",
       with([](auto& t) { t.fields = [](auto&, auto& first, auto&) { first.next = guide_bytes::kNone; }; }),
       "offset 534: previous holds 487 where the linker writes none; no sources build that"},
      {"next", with([](auto& t) { t.fields = [](auto&, auto&, auto& second) { second.next = 487; }; }),
       "offset 534: next holds 487 where the linker writes none; no sources build that"},
  };
  for (const Case& c : cases) {
    test_support::TempDir dir;
    EXPECT_EQ(Decompile(dir, guide_bytes::TinyGuide(c.tiny)), c.message) << c.name;
    // Refused before a file or the directory is made.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out")) << c.name;
  }
}

// A compiler keeps a typed 0xFF as it is, so where no run of three blanks stands, the
// stored bytes are the source text: the item matches as such, 0xFF and all.
TEST(DecompileGuide, TextsWithA0xFFTheyDoNotCodeAreTypedAsTheyStand) {
  test_support::TempDir dir;
  guide_bytes::Tiny tiny;
  tiny.first_item =
      "On\xff\x02"
      "e";
  tiny.see_also = "On\xff";
  tiny.see_also_leads_nowhere = true;
  tiny.second_lines = {"de\xff\xff\xff\x01z"};
  const std::string bytes = guide_bytes::TinyGuide(tiny);
  ASSERT_EQ(Decompile(dir, bytes), "");
  const std::string source = test_support::ReadFile(dir.path() / "out" / "obj001.ngs");
  EXPECT_EQ(source.substr(0, 14),
            "!short:On\xff\x02"
            "e\r\n");
  EXPECT_NE(source.find("\r\n!seealso: nowhere.ngo:On\xff\r\n"), std::string::npos);
  EXPECT_NE(source.find("\r\nde\xff\xff\xff\x01z\r\n"), std::string::npos);
  EXPECT_EQ(test_support::FirstDifference(bytes, Rebuilt(dir)), "");
}

// A blank first line sets a file's CR LF rule, under which an LF is text; blank lines before
// a list's first !short and before a link file's !name: are nothing.
TEST(DecompileGuide, AFirstLineWithALineFeedComesAfterABlankLine) {
  struct Case {
    const char* name;
    guide_bytes::Tiny tiny;
    const char* file;
    const char* begins;
  };
  guide_bytes::Tiny item, title;
  item.first_item = "On\ne";
  title.title = "Ti\nny";
  const std::vector<Case> cases = {
      {"a list's first item", item, "obj001.ngs", "\r\n!short:On\ne\r\n"},
      {"the title", title, "tiny", "\r\n!name: Ti\nny\r\n"},
  };
  for (const Case& c : cases) {
    test_support::TempDir dir;
    const std::string bytes = guide_bytes::TinyGuide(c.tiny);
    ASSERT_EQ(Decompile(dir, bytes), "") << c.name;
    const std::string begins = c.begins;
    EXPECT_EQ(test_support::ReadFile(dir.path() / "out" / c.file).substr(0, begins.size()), begins) << c.name;
    EXPECT_EQ(test_support::FirstDifference(bytes, Rebuilt(dir)), "") << c.name;
  }
}

// "!short\tx" is text, and the compiler stores it with its TAB expanded.
TEST(DecompileGuide, ALineThatReadsAsADirectiveIsTypedWithATabWhereItCanBe) {
  struct Case {
    std::string stored, typed;
  };
  const std::vector<Case> cases = {
      {"!short  x", "!short\tx"},      {"!FILE:", ""},
      {"!file   x  y", "!file\tx  y"}, {"!seealso" + std::string(9, ' ') + "z", "!seealso\t z"},
      {"!seealso       z", ""},
  };
  for (const Case& c : cases) {
    test_support::TempDir dir;
    guide_bytes::Tiny tiny;
    guide::AppendCoded(tiny.second_lines[0], c.stored);
    tiny.second_lines[0].erase(0, 4);  // "beta"
    const std::string bytes = guide_bytes::TinyGuide(tiny);
    const std::string refusal = Decompile(dir, bytes);
    if (c.typed.empty()) {
      EXPECT_EQ(refusal, "offset 534: line 1 reads as a directive; no sources build that") << c.stored;
      continue;
    }
    ASSERT_EQ(refusal, "") << c.stored;
    const std::string source = test_support::ReadFile(dir.path() / "out" / "obj001.ngs");
    EXPECT_NE(source.find("\r\n" + c.typed + "\r\n"), std::string::npos) << test_support::Visible(source);
    EXPECT_EQ(test_support::FirstDifference(bytes, Rebuilt(dir)), "") << c.stored;
  }
}

// Built from sources: `b.ngo:x` finds b's item x, which leads to c's first record, where
// `c.ngo:x` would find c's item "xylophone".
TEST(DecompileGuide, ASeeAlsoThatFindsAnotherListsItemNamesThatList) {
  test_support::TempDir dir;
  const auto at = [&dir](const char* name) { return dir.path() / name; };
  test_support::WriteFile(at("guide"), test_support::Lines({"!name: Chain", "!menu: M", "  A  a.ngo"}));
  test_support::WriteFile(at("a.ngs"), test_support::Lines({"!short:a1", "text", "!seealso: b.ngo:x",
                                                            "!short:to b", "!file:b.ngo"}));
  test_support::WriteFile(at("b.ngs"), test_support::Lines({"!short:x", "!file:c.ngo"}));
  test_support::WriteFile(at("c.ngs"), test_support::Lines({"!short:xylophone", "xy", "!short:other", "z"}));
  test_support::WriteFile(at("MAKE.BAT"), test_support::Lines({"ngc a.ngs b.ngs c.ngs", "ngml guide"}));
  guide::RunBatchFile(at("MAKE.BAT").string());
  const std::string bytes = test_support::ReadFile(at("guide.ng"));
  ASSERT_EQ(Decompile(dir, bytes), "");
  EXPECT_NE(test_support::ReadFile(dir.path() / "out" / "obj001.ngs").find("\r\n!seealso: obj002.ngo:x\r\n"),
            std::string::npos);
  EXPECT_EQ(test_support::FirstDifference(bytes, Rebuilt(dir)), "");
}

TEST(DecompileGuide, AGuideWhoseBaseNameHoldsADotRebuildsUnderItsName) {
  test_support::TempDir dir;
  const std::string bytes = guide_bytes::TinyGuide({});
  ASSERT_EQ(Decompile(dir, bytes, "my.tiny.ng"), "");
  EXPECT_EQ(test_support::ReadFile(dir.path() / "out" / "MAKE.BAT"),
            "ngc obj001.ngs\r\nngml my.tiny.lnk\r\n");
  EXPECT_EQ(test_support::FirstDifference(bytes, Rebuilt(dir, "my.tiny.ng")), "");
}

// MAKE.BAT's ngml line names the link file, so a guide whose base name no such line can
// give back has no sources that rebuild it under its name: refused, nothing written.
TEST(DecompileGuide, AGuideWhoseBaseNameNoNgmlLineTakesIsRefused) {
  const std::vector<std::string> names = {
      "my guide.ng",
#ifndef _WIN32
      // Names that only a POSIX file system holds: control bytes, and a '\\' that is no
      // separator there but is one in a batch file.
      "tab\tbed.ng", "a\\b.ng", "end\x1aof.ng", "cr\r\nlf.ng",
      std::string(250, 'x') + ".y.ng",  // 255 bytes; its link file, x...x.y.lnk, would be 256
#endif
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(test_support::Visible(name));
    test_support::TempDir dir;
    EXPECT_EQ(Decompile(dir, guide_bytes::TinyGuide({}), name),
              "the guide's base name cannot name a link file on an ngml line (a plain file name without "
              "blanks, TABs, '\\', Ctrl-Z or CR LF)");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
  }
}

// A stored line whose blank runs spell out to `size` bytes: "x", then runs.
std::string LineOfRuns(std::size_t size) {
  std::string stored = "x";
  for (size -= 1; size >= 254; size -= 254) stored += "\xff\xfe";
  if (size >= 3) stored += {'\xff', static_cast<char>(size)};
  return stored + std::string(size < 3 ? size : 0, ' ');
}

TEST(DecompileGuide, ChecksTheCompilersLineLimitOnLinesAndItemsSpelledOut) {
  constexpr std::size_t kLimit = 1 << 20;
  constexpr std::size_t kShort = 7;  // "!short:"
  struct Case {
    const char* name;
    guide_bytes::Tiny tiny;
    const char* refusal;  // empty: it rebuilds
  };
  guide_bytes::Tiny line_at_limit, line_over, item_at_limit, item_over;
  line_at_limit.second_lines = {LineOfRuns(kLimit)};
  line_over.second_lines = {LineOfRuns(kLimit + 1)};
  item_at_limit.first_item = LineOfRuns(kLimit - kShort);
  item_over.first_item = LineOfRuns(kLimit - kShort + 1);
  const std::vector<Case> cases = {
      {"a line at the limit", line_at_limit, ""},
      {"a line one byte over", line_over,
       "offset 534: line 1 would be a source line of 1048577 bytes with its blank runs spelled out, more "
       "than "
       "the 1048576 a compiler reads; no sources build that"},
      {"an item at the limit", item_at_limit, ""},
      {"an item one byte over", item_over,
       "offset 429: item 1 would be a source line of 1048577 bytes with its blank runs spelled out, more "
       "than "
       "the 1048576 a compiler reads; no sources build that"},
  };
  for (const Case& c : cases) {
    test_support::TempDir dir;
    const std::string bytes = guide_bytes::TinyGuide(c.tiny);
    const std::string refusal = Decompile(dir, bytes);
    EXPECT_EQ(refusal, c.refusal) << c.name;
    if (refusal.empty()) {
      EXPECT_EQ(test_support::FirstDifference(bytes, Rebuilt(dir)), "") << c.name;
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "out")) << c.name;
    }
  }
}

// The menu count bounds what each record is asked, so it is checked before any record is
// (these menus lead nowhere, which would be found first otherwise).
TEST(DecompileGuide, ChecksTheMenusBeforeTheRecords) {
  using namespace guide_bytes;
  const std::string lost = LongEntry({"nothing reaches this"}, {}, {});
  std::string eleven;
  for (int menu = 0; menu < 11; ++menu) eleven += Menu("M", {"P"}, {kNone});
  const std::string nine = Menu("M", std::vector<std::string>(9, "P"), std::vector<std::uint32_t>(9, kNone));
  struct Case {
    const char* name;
    std::string bytes;
    const char* refusal;
  };
  const std::vector<Case> cases = {
      {"eleven menus", Header(11, "T") + Body(eleven + lost),
       "header: more than 10 menus; no sources build that"},
      {"nine prompts", Header(1, "T") + Body(nine + lost),
       "header: menu 1 has more than 8 prompts; no sources build that"},
      // Not even a menu: a link file needs one.
      {"no menu and no entry", Header(0, "T"),
       "a guide without menus: a link file reaches its objects only through menus"},
  };
  for (const Case& c : cases) {
    test_support::TempDir dir;
    EXPECT_EQ(Decompile(dir, c.bytes), c.refusal) << c.name;
  }
}

TEST(DecompileGuide, NeverReplacesAnExistingFile) {
  test_support::TempDir dir;
  std::filesystem::create_directory(dir.path() / "out");
  test_support::WriteFile(dir.path() / "out" / "tiny", "mine");
  EXPECT_EQ(Decompile(dir, guide_bytes::TinyGuide({})),
            (dir.path() / "out").string() + "/tiny: cannot create: File exists");
  const auto left = test_support::ReadTree(dir.path() / "out");
  EXPECT_EQ(left, (std::map<std::string, std::string>{{"tiny", "mine"}}));
}

}  // namespace
