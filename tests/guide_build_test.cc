// Tests of compile and link through the library: the guide's record order and fields
// on a small guide, the errors of data files and links, names found ignoring case,
// nothing left behind by a failure, and eg.ng rebuilt from its original sources.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "guide/byte_file.h"
#include "guide/compile.h"
#include "guide/decompile.h"
#include "guide/error.h"
#include "guide/linker.h"
#include "guide/make.h"
#include "guide/names.h"
#include "support/guide_records.h"
#include "support/test_support.h"
#include "textfile/platform.h"

namespace {

namespace fs = std::filesystem;
using guide_records::kNoIndex;
using guide_records::kNone;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

void Compile(const fs::path& dir, const std::string& name) {
  guide::DirectoryIndex index(dir.string());
  guide::CompileSource(index, name, name, 0);
}

std::string Link(const fs::path& dir, const std::string& name) {
  guide::DirectoryIndex index(dir.string());
  return guide::LinkGuide(index, name, name, 0);
}

// The error a call ends with, as its report line shows it, without the directory.
std::string ErrorOf(const std::function<void()>& body, const fs::path& dir) {
  try {
    body();
  } catch (const guide::GuideError& error) {
    std::string line = guide::ReportLine(error, "loomwright-ng");
    const std::string prefix = dir.string() + "/";
    for (std::size_t at; (at = line.find(prefix)) != std::string::npos;) line.erase(at, prefix.size());
    return line;
  }
  return "no error";
}

// The names in `dir` that look like the toolchain's temporary files.
std::vector<std::string> TemporariesIn(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".~") != std::string::npos)
      found.push_back(entry.path().filename());
  return found;
}

using Sources = std::map<std::string, std::string>;

// Writes and compiles `sources`, and the link file "link" with one menu of `menu_items`
// ("  Prompt  object.ngo" lines).
void WriteSources(const fs::path& dir, const Sources& sources, const std::string& menu_items) {
  WriteFile(dir / "link", "!name: Test\n!menu: Menu\n" + menu_items);
  for (const auto& [name, bytes] : sources) WriteFile(dir / name, bytes);
  guide::DirectoryIndex index(dir.string());
  for (const auto& [name, bytes] : sources) guide::CompileSource(index, name, name, 0);
}

class SmallGuide : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_.path() / "demo",
              "!name: Demo\n"
              "!menu: Main\n"
              "  First   top.ngo\n"
              "  Second  alone.ngo\n"
              "!menu: More\n"
              "  Again   top.ngo\n"
              "  Lists   sub.ngo\n");
    WriteFile(dir_.path() / "top.ngs",
              "\r\n"
              "!short: Alpha\r\n"
              "alpha\tline\r\n"
              "!seealso: Beta \"sub.ngo:^bGamma\" alone.ngo:anything Nothing nowhere.ngo:x\r\n"
              "!short: Beta\r\n"
              "\r\n"
              "beta line\r\n"
              "\r\n"
              "!short: separator\r\n"
              "\r\n"
              "!short:To sub\r\n"
              "!file: SUB.NGO\r\n"
              "!short:To gamma\r\n"
              "!file:sub.ngo:gam\r\n"
              "!short:To deep\r\n"
              "!file: deep.ngo\r\n"
              "!short:To sub again\r\n"
              "!file:sub.ngo:no such item\r\n");
    WriteFile(dir_.path() / "sub.ngs", "!short: ^a1fGamma\n gamma text\n!short:Delta\ndelta text\n");
    WriteFile(dir_.path() / "deep.ngs", "deep text\n!seealso: anything\n");
    WriteFile(dir_.path() / "alone.ngs", "\n  alone text   \n\n");
    for (const char* source : {"top.ngs", "sub.ngs", "deep.ngs", "alone.ngs"}) Compile(dir_.path(), source);
  }

  TempDir dir_;
};

TEST_F(SmallGuide, RecordOrderAndEveryField) {
  const std::string guide_path = Link(dir_.path(), "demo");
  EXPECT_EQ(fs::path(guide_path).filename(), "demo.ng");
  const guide_records::Guide guide = guide_records::Decode(ReadFile(guide_path));
  ASSERT_EQ(guide.menu_count, 2);
  EXPECT_EQ(guide.title, "Demo");
  // Menus; the menus' objects in menu order, each once; then what they reach, breadth first.
  const std::vector<std::uint16_t> types = {2, 2, 0, 1, 1, 1, 0, 1, 1, 1};
  ASSERT_EQ(guide.records.size(), types.size());
  for (std::size_t i = 0; i < types.size(); ++i) EXPECT_EQ(guide.records[i].type, types[i]) << i;
  const auto& r = guide.records;
  const std::uint32_t top = r[2].offset, alpha = r[3].offset, beta = r[4].offset, alone = r[5].offset;
  const std::uint32_t sub = r[6].offset, gamma = r[7].offset, delta = r[8].offset, deep = r[9].offset;

  EXPECT_EQ(r[0].title, "Main");
  EXPECT_EQ(r[0].strings, (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(r[0].targets, (std::vector<std::uint32_t>{top, alone}));
  EXPECT_EQ(r[1].targets, (std::vector<std::uint32_t>{top, sub}));

  // The list of a menu object: no parent; lists hold 0 as previous and next.
  EXPECT_EQ(r[2].strings, (std::vector<std::string>{" Alpha", " Beta", " separator", "To sub", "To gamma",
                                                    "To deep", "To sub again"}));
  // !file:NAME:TEXT leads where NAME's first matching item leads, or to NAME's list.
  EXPECT_EQ(r[2].targets, (std::vector<std::uint32_t>{alpha, beta, kNone, sub, gamma, deep, sub}));
  EXPECT_EQ(r[2].parent, kNone);
  EXPECT_EQ(r[2].parent_line, kNoIndex);
  EXPECT_EQ(r[2].menu, 0);
  EXPECT_EQ(r[2].prompt, 0);
  EXPECT_EQ(r[2].previous, 0u);
  EXPECT_EQ(r[2].next, 0u);

  // Long entries under a list: parent and line, chained in item order.
  EXPECT_EQ(r[3].strings, (std::vector<std::string>{"alpha   line"}));
  EXPECT_EQ(r[3].parent, top);
  EXPECT_EQ(r[3].parent_line, 0);
  EXPECT_EQ(r[3].previous, kNone);
  EXPECT_EQ(r[3].next, beta);
  EXPECT_EQ(r[3].see_also_names, (std::vector<std::string>{"Beta", "^bGamma", "anything", "Nothing", "x"}));
  // Own list, another list (attribute codes and case ignored), a single long entry, no match,
  // an object the guide does not hold.
  EXPECT_EQ(r[3].see_also_targets, (std::vector<std::uint32_t>{beta, gamma, alone, kNone, kNone}));
  EXPECT_EQ(r[3].see_also_at, std::string("alpha\xFF\x03line").size() + 1);  // the coded text's size
  EXPECT_EQ(r[4].strings, (std::vector<std::string>{"", "beta line", ""}));  // blank lines around text kept
  EXPECT_EQ(r[4].parent_line, 1);
  EXPECT_EQ(r[4].previous, alpha);
  EXPECT_EQ(r[4].next, kNone);
  EXPECT_EQ(r[4].see_also_at, 0);

  // A single long entry of a menu: its own prompt, no neighbours; blanks kept, runs coded.
  EXPECT_EQ(r[5].strings, (std::vector<std::string>{"", "  alone text   ", ""}));
  EXPECT_EQ(r[5].coded[1], "  alone text\xFF\x03");
  EXPECT_EQ(r[5].menu, 0);
  EXPECT_EQ(r[5].prompt, 1);
  EXPECT_EQ(r[5].previous, kNone);
  EXPECT_EQ(r[5].next, kNone);

  // Both a menu item and a !file: target: the menu's indices and no parent.
  EXPECT_EQ(r[6].menu, 1);
  EXPECT_EQ(r[6].prompt, 1);
  EXPECT_EQ(r[6].parent, kNone);
  EXPECT_EQ(r[7].parent, sub);
  EXPECT_EQ(r[8].previous, gamma);
  EXPECT_EQ(r[7].menu, 1);

  // Reached by !file: alone: the referring list and item, that tree's menu and prompt.
  EXPECT_EQ(r[9].parent, top);
  EXPECT_EQ(r[9].parent_line, 5);
  EXPECT_EQ(r[9].menu, 0);
  EXPECT_EQ(r[9].prompt, 0);
  EXPECT_EQ(r[9].see_also_targets, (std::vector<std::uint32_t>{kNone}));  // no list to look in
  EXPECT_EQ(r.back().offset + 26u + r.back().length, ReadFile(guide_path).size());
  (void)delta;
}

TEST_F(SmallGuide, AFailedLinkLeavesTheOldGuideAndNoTemporaryFile) {
  Link(dir_.path(), "demo");
  const std::string before = ReadFile(dir_.path() / "demo.ng");
  fs::remove(dir_.path() / "deep.ngo");
  EXPECT_EQ(ErrorOf([&] { Link(dir_.path(), "demo"); }, dir_.path()),
            "top.ngs:16: the object 'deep.ngo' not found in " + dir_.path().string() + "\n");
  EXPECT_EQ(ReadFile(dir_.path() / "demo.ng"), before);
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
}

// `bytes` with the little-endian number at `at` made `value`.
std::string Patched(std::string bytes, std::size_t at, std::uint64_t value, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// Every count and string is held to the object's size and the format's limits before
// anything is made for it.
TEST_F(SmallGuide, ADamagedObjectIsNamed) {
  const fs::path object = dir_.path() / "sub.ngo";
  const std::string bytes = ReadFile(object);
  const std::size_t index = guide_records::Number(bytes, 16, 4);
  const std::size_t item_count = index + 4 + guide_records::Number(bytes, index, 4) + 1;
  const std::size_t first_text = item_count + 4;
  struct Case {
    std::string bytes;
    const char* message;
  };
  const Case cases[] = {
      {bytes.substr(0, bytes.size() - 1), "damaged"},
      {bytes.substr(0, 20), "not an object file"},
      {"plain text, not an object", "not an object file"},
      {bytes.substr(0, 8) + "\x02" + bytes.substr(9), "another version"},
      {bytes + "x", "damaged"},
      {Patched(bytes, 24, bytes.size() - index + 1, 8), "damaged"},  // an index past the end
      {Patched(bytes, 16, bytes.size() + 1, 8), "damaged"},
      {Patched(bytes, item_count, 0xFFFFFFFF, 4), "damaged"},
      {Patched(bytes, item_count, 10'000, 4), "damaged"},  // a list may hold them, the index cannot
      {Patched(bytes, first_text, 0x7FFFFFFF, 4), "damaged"},
      {Patched(bytes, first_text + 4, 0, 1), "damaged"},  // a NUL, as a hole of a sparse file reads
  };
  for (const Case& c : cases) {
    WriteFile(object, c.bytes);
    const std::string error = ErrorOf([&] { Link(dir_.path(), "demo"); }, dir_.path());
    EXPECT_EQ(error.rfind("sub.ngo: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(GuideBuild, NamesAreFoundIgnoringLetterCase) {
  TempDir dir;
  WriteFile(dir.path() / "INTER", "!name: x\r\n!menu  M\r\n  Item  in00.ngo\r\n");
  WriteFile(dir.path() / "IN00", "!short a\r\n!file:Other.NGO\r\n");
  WriteFile(dir.path() / "other.ngs", "text\r\n");
  WriteFile(dir.path() / "other.ngo", "left by an earlier run");
  Compile(dir.path(), "in00");
  Compile(dir.path(), "OTHER.NGS");
  EXPECT_TRUE(fs::exists(dir.path() / "IN00.NGO"));    // capitals for a name in capitals
  EXPECT_FALSE(fs::exists(dir.path() / "OTHER.NGO"));  // replaced under its own name
  EXPECT_EQ(fs::path(Link(dir.path(), "inter")).filename(), "INTER.NG");
  const guide_records::Guide guide = guide_records::Decode(ReadFile(dir.path() / "INTER.NG"));
  ASSERT_EQ(guide.records.size(), 3u);
  EXPECT_EQ(guide.records[2].strings, std::vector<std::string>{"text"});
  // Two files that differ only in case, neither the name asked for: which one is meant is unknown.
  WriteFile(dir.path() / "Twin", "a\n");
  WriteFile(dir.path() / "tWIN", "b\n");
  EXPECT_NE(ErrorOf([&] { Compile(dir.path(), "twin"); }, dir.path()).find("differ only in letter case"),
            std::string::npos);
  Compile(dir.path(), "Twin");  // the exact name wins
  EXPECT_TRUE(fs::exists(dir.path() / "Twin.ngo"));
}

TEST(GuideBuild, OutputsReplaceOnlyWhatMayBeReplaced) {
  TempDir dir;
  WriteFile(dir.path() / "a", "text\n");
  WriteFile(dir.path() / "a.ngo", "kept");
  fs::permissions(dir.path() / "a.ngo", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_EQ(ErrorOf([&] { Compile(dir.path(), "a"); }, dir.path()), "a.ngo: is read-only\n");
  EXPECT_EQ(ReadFile(dir.path() / "a.ngo"), "kept");
  WriteFile(dir.path() / "b", "text\n");
  fs::create_directory(dir.path() / "B.ngo");
  EXPECT_EQ(ErrorOf([&] { Compile(dir.path(), "b"); }, dir.path()), "B.ngo: is a directory\n");
}

TEST(GuideBuild, DataFileFaultsNameTheirLine) {
  const std::string big_line = std::string(99, 'x') + "\n";
  std::string long_too_big = "!short big\n";
  for (int i = 0; i < 656; ++i) long_too_big += big_line;  // 100 bytes a line: over 65,535 at line 657
  std::string list_too_big;
  for (int i = 0; i < 66; ++i)
    list_too_big += "!short " + std::string(1000, 'y') + "\n";  // 1,007 bytes an item
  std::string see_alsos = "text\n!seealso:";
  for (int i = 0; i < 21; ++i) see_alsos += " r" + std::to_string(i);
  struct Case {
    std::string bytes;
    const char* error;
  };
  const Case cases[] = {
      {"", "f: the file holds no text\n"},
      {" \t\n\n", "f: the file holds no text\n"},
      {"!seealso: x\n\n", "f: the file holds no text\n"},
      {"text\n!short a\n",
       "f:2: !short in a file that holds one long entry (text before the first !short)\n"},
      {"!file:a.ngo\n", "f:1: !file: without a !short before it\n"},
      {"!short a\n!file:a.ngo\n!file:b.ngo\n", "f:3: a second !file: for one item\n"},
      {"!short a\ntext\n!file:a.ngo\n", "f:3: !file: after the long text of an item\n"},
      {"!short a\n!file:a.ngo\n\ntext\n", "f:4: text after !file: (a long text needs an item of its own)\n"},
      {"!short a\n!file: \n", "f:2: !file: without an object name\n"},
      {"!short a\n!file:../up.ngo\n", "f:2: the object '../up.ngo' is not a plain file name\n"},
      {"!short a\n!seealso: b\n\n!short b\n", "f:2: !seealso: in an entry with no long text\n"},
      {"!short a\n!file:x.ngo\n!seealso: b\n", "f:3: !seealso: in an item that has a !file:\n"},
      {"text\n!seealso: \"open\n", "f:2: a see-also reference with an unclosed quote\n"},
      {see_alsos + "\n", "f:2: more than 20 see-also references in one entry\n"},
      {long_too_big, "f:657: the long entry is too big for one record (over 65,535 bytes)\n"},
      {list_too_big, "f:66: the list is too big for one record (over 65,535 bytes)\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.path() / "f", c.bytes);
    EXPECT_EQ(ErrorOf([&] { Compile(dir.path(), "f"); }, dir.path()), c.error) << c.bytes.substr(0, 60);
    EXPECT_FALSE(fs::exists(dir.path() / "f.ngo"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
}

TEST(GuideBuild, ALongEntryOfExactly65535BytesFits) {
  TempDir dir;
  std::string source = "!short big\n";
  for (int i = 0; i < 655; ++i) source += std::string(99, 'x') + "\n";
  source += std::string(34, 'z') + "\n";
  source += "!short blank lines alone lead nowhere\n\n   \n";
  WriteFile(dir.path() / "big", source);
  WriteFile(dir.path() / "link", "!name: x\n!menu: m\n  Item  big.ngo\n");
  Compile(dir.path(), "big");
  const guide_records::Guide guide = guide_records::Decode(ReadFile(Link(dir.path(), "link")));
  ASSERT_EQ(guide.records.size(), 3u);
  EXPECT_EQ(guide.records[2].length, 65535);
  EXPECT_EQ(guide.records[2].count, 656);
  EXPECT_EQ(guide.records[1].targets.back(), kNone);
}

TEST(GuideBuild, LinkFaults) {
  struct Case {
    std::string source;
    std::string link_item;
    std::string error;
  };
  const Case cases[] = {
      {"text\n", "missing.ngo", "link:3: the object 'missing.ngo' not found in DIR\n"},
      {"text\n", "sub/a.ngo", "link:3: the object 'sub/a.ngo' is not a plain file name\n"},
      {"text\n", "a", "a: not an object file (compile its source first)\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.path() / "a", c.source);
    WriteFile(dir.path() / "link", "!name: x\n!menu: m\n  Item  " + c.link_item + "\n");
    Compile(dir.path(), "a");
    std::string expected = c.error;
    if (const std::size_t at = expected.find("DIR"); at != std::string::npos)
      expected.replace(at, 3, dir.path().string());
    EXPECT_EQ(ErrorOf([&] { Link(dir.path(), "link"); }, dir.path()), expected);
    EXPECT_FALSE(fs::exists(dir.path() / "link.ng"));
  }
}

TEST(GuideBuild, ExpertGuideFromItsOriginalSources) {
  const fs::path samples = fs::path(LOOMWRIGHT_SOURCE_DIR) / ".." / "shared" / "ng-samples" / "eg";
  if (!fs::exists(samples / "eg.ng")) GTEST_SKIP() << "../shared/ng-samples/eg is absent";
  TempDir dir;
  for (const char* name : {"eg.mnu", "welcome.ngs"}) WriteFile(dir.path() / name, ReadFile(samples / name));
  Compile(dir.path(), "welcome.ngs");
  const std::string guide = Link(dir.path(), "eg.mnu");
  EXPECT_EQ(test_support::FirstDifference(ReadFile(samples / "eg.ng"), ReadFile(guide)), "");
}

// A `!file:NAME:TEXT` leads where the item its TEXT finds leads, which may be such a
// link again: a chain of any length resolves, and only a real circle is refused.
TEST(GuideLink, ChainsOfTextLinksOfAnyLengthResolve) {
  TempDir dir;
  constexpr int kObjects = 1000;
  Sources sources;
  // Each object leads into the next (so the next is in the guide) and on through it.
  for (int k = 0; k + 1 < kObjects; ++k) {
    const std::string next = "o" + std::to_string(k + 1) + ".ngo";
    sources["o" + std::to_string(k)] = "!short on\n!file:" + next + ":on\n!short next\n!file:" + next + "\n";
  }
  sources["o" + std::to_string(kObjects - 1)] = "!short on\nthe end of the chain\n";
  WriteSources(dir.path(), sources, "  First  o0.ngo\n");
  const guide_records::Guide guide = guide_records::Decode(ReadFile(Link(dir.path(), "link")));
  ASSERT_EQ(guide.records.size(), 1u + kObjects + 1u);
  // The first item leads into the last object, which so stands second, then the rest.
  const guide_records::Record& end = guide.records[3];
  EXPECT_EQ(end.strings, std::vector<std::string>{"the end of the chain"});
  for (const guide_records::Record& record : guide.records) {
    if (record.type != 0) continue;
    EXPECT_EQ(record.targets[0], end.offset) << record.offset;
  }

  TempDir circle;
  WriteSources(
      circle.path(),
      {{"a", "!short x\n!file:b.ngo:y\n!short b\n!file:b.ngo\n"}, {"b", "!short y\n!file:a.ngo:x\n"}},
      "  First  a.ngo\n");
  EXPECT_EQ(ErrorOf([&] { Link(circle.path(), "link"); }, circle.path()),
            "a:2: !file: references that lead round in a circle\n");
}

// What the linker writes, decompile takes back; a link that no sources could give back
// is refused at its source line instead.
TEST(GuideLink, RefusesWhatNoSourcesCouldGiveBack) {
  struct Case {
    const char* name;
    Sources sources;
    std::string error;
  };
  const Case cases[] = {
      {"an item leads into its own object",
       {{"a", "!short x\ntext\n!short self\n!file:A.NGO\n"}},
       "a:4: !file: names the item's own object (a list item leads into it as it is)\n"},
      {"a TEXT leads back into the item's own object",
       {{"a", "!short x\n!file:b.ngo:back\n!short b\n!file:b.ngo\n"}, {"b", "!short back\n!file:a.ngo\n"}},
       "a:2: !file: leads back into the item's own object\n"},
      {"an object only a TEXT passes through",
       {{"a", "!short x\n!file:b.ngo:on\n"}, {"b", "!short on\n!file:c.ngo\n"}, {"c", "text\n"}},
       "a:2: no menu item and no list item leads into the object 'b.ngo' (the item's text finds a way past "
       "it), so it has no place in the guide\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteSources(dir.path(), c.sources, "  First  a.ngo\n");
    EXPECT_EQ(ErrorOf([&] { Link(dir.path(), "link"); }, dir.path()), c.error);
    EXPECT_FALSE(fs::exists(dir.path() / "link.ng"));
  }
}

// The guide's order and each object's parent follow where the items lead: a TEXT whose
// item leads nowhere makes no parent, and places nothing before the object the next
// item leads into. Decompile gives back sources that build the same bytes.
TEST(GuideLink, AnObjectStandsWhereItsItemsLeadAndTakesItsParentFromThere) {
  TempDir dir;
  WriteSources(dir.path(),
               {{"a",
                 "!short to nothing\n!file:b.ngo:empty\n"
                 "!short to c\n!file:c.ngo\n"
                 "!short to b\n!file:b.ngo:full\n"
                 "!short to c's entry\n!file:c.ngo:entry\n"},
                {"b", "!short empty\n!short full\nb text\n"},
                {"c", "!short entry\nc text\n"}},
               "  First  a.ngo\n");
  const std::string built = ReadFile(Link(dir.path(), "link"));
  const guide_records::Guide guide = guide_records::Decode(built);
  const std::vector<std::uint16_t> types = {2, 0, 0, 1, 0, 1};  // menu, a, c and its entry, b and its entry
  ASSERT_EQ(guide.records.size(), types.size());
  for (std::size_t i = 0; i < types.size(); ++i) EXPECT_EQ(guide.records[i].type, types[i]) << i;
  const auto& r = guide.records;
  EXPECT_EQ(r[1].targets, (std::vector<std::uint32_t>{kNone, r[2].offset, r[5].offset, r[3].offset}));
  EXPECT_EQ(r[2].strings, std::vector<std::string>{"entry"});
  EXPECT_EQ(r[2].parent, r[1].offset);
  EXPECT_EQ(r[2].parent_line, 1);
  EXPECT_EQ(r[4].strings, (std::vector<std::string>{"empty", "full"}));
  EXPECT_EQ(r[4].parent, r[1].offset);
  EXPECT_EQ(r[4].parent_line, 2);  // not 0, whose text finds an item that leads nowhere

  guide::DecompileGuide((dir.path() / "link.ng").string(), (dir.path() / "back").string());
  guide::RunBatchFile((dir.path() / "back" / "MAKE.BAT").string());
  int rebuilt = 0;
  for (const auto& entry : fs::directory_iterator(dir.path() / "back")) {
    if (!guide::HasExtension(entry.path().filename().string(), ".ng")) continue;
    EXPECT_EQ(test_support::FirstDifference(built, ReadFile(entry.path())), "");
    ++rebuilt;
  }
  EXPECT_EQ(rebuilt, 1);
}

// The rule measured on real guides: an unprefixed see-also looks only among the items of
// its own object, a prefixed one in the object it names; a match is a case-blind prefix
// with ^ codes and leading blanks left out; an entry may point at itself. A see-also
// that finds nothing is a warning with its file and line.
TEST(GuideLink, SeeAlsosFollowTheOriginalLinkersRule) {
  TempDir dir;
  WriteSources(dir.path(),
               {{"other",
                 "!short Shared\nin other\n"
                 "!short Elsewhere\nonly in other\n"},
                {"own",
                 "!short Formater\nformat text\n"
                 "!short IOPL-sensitive instructions\nprivileged\n"
                 "!short ^bBold^n item\nbold\n"
                 "!short Shared\nin own\n"
                 "!short Self\nself text\n!seealso: self\n"
                 "!short Refs\nrefs\n"
                 "!seealso: formater IOPL ^uBOLD Shared Elsewhere\n"
                 "!seealso: other.ngo:elsewhere Nothing gone.ngo:x\n"}},
               "  Other  other.ngo\n  Own  own.ngo\n");
  testing::internal::CaptureStderr();
  const guide_records::Guide guide = guide_records::Decode(ReadFile(Link(dir.path(), "link")));
  const std::string warnings = testing::internal::GetCapturedStderr();
  const auto& r = guide.records;
  // menu; other, its two entries; own, its six entries
  ASSERT_EQ(r.size(), 11u);
  const std::uint32_t other_elsewhere = r[3].offset;
  const std::uint32_t formater = r[5].offset, iopl = r[6].offset, bold = r[7].offset;
  const std::uint32_t own_shared = r[8].offset, self = r[9].offset;
  EXPECT_EQ(r[9].see_also_targets, std::vector<std::uint32_t>{self});
  EXPECT_EQ(r[10].see_also_targets, (std::vector<std::uint32_t>{formater, iopl, bold, own_shared, kNone,
                                                                other_elsewhere, kNone, kNone}));
  const std::string own = (dir.path() / "own").string();
  EXPECT_EQ(warnings, own +
                          ":14: warning: the see-also \"Elsewhere\" finds no item in this file; "
                          "\"other.ngo:Elsewhere\" names another\n" +
                          own + ":15: warning: the see-also \"Nothing\" finds no item in this file\n" + own +
                          ":15: warning: the see-also \"x\" names an object that is not in the guide\n");
}

// A list record holds at most 65,535 bytes after its fixed part: 5 items of 13,100
// bytes, each with its 6-byte slot and NUL, fill it exactly.
TEST(GuideBuild, AListOfExactly65535BytesFits) {
  for (const std::size_t extra : {std::size_t{0}, std::size_t{1}}) {
    TempDir dir;
    std::string source;
    for (int i = 0; i < 5; ++i) source += "!short:" + std::string(i == 4 ? 13100 + extra : 13100, 'x') + "\n";
    if (extra == 0) {
      WriteSources(dir.path(), {{"big", source}}, "  Item  big.ngo\n");
      const guide_records::Guide guide = guide_records::Decode(ReadFile(Link(dir.path(), "link")));
      EXPECT_EQ(guide.records[1].length, 65535);
    } else {
      WriteFile(dir.path() / "big", source);
      EXPECT_EQ(ErrorOf([&] { Compile(dir.path(), "big"); }, dir.path()),
                "big:5: the list is too big for one record (over 65,535 bytes)\n");
    }
  }
}

// The header's fields are full at 40 title bytes (no NUL then) and 65 credit bytes.
TEST(GuideBuild, TitleAndCreditLinesAtTheirLimits) {
  TempDir dir;
  const std::string title(40, 'T'), credit(65, 'c');
  WriteFile(dir.path() / "link",
            "!name: " + title + "\n!credits:\n" + credit + "\n!menu: M\n  Item  a.ngo\n");
  WriteFile(dir.path() / "a", "text\n");
  Compile(dir.path(), "a");
  const std::string bytes = ReadFile(Link(dir.path(), "link"));
  EXPECT_EQ(bytes.substr(8, 40), title);
  EXPECT_EQ(bytes.substr(48, 66), credit + '\0');
}

// Temporary files are short names of their own beside the output: one that a killed run
// left is taken again, one that a live run holds is passed over.
TEST(GuideTemporary, AStaleOneIsTakenAndAHeldOneIsPassedOver) {
  TempDir dir;
  WriteFile(dir.path() / "a", "text\n");
  WriteFile(dir.path() / ".~lwng1.tmp", "left by a run that was killed");
  Compile(dir.path(), "a");
  EXPECT_TRUE(fs::exists(dir.path() / "a.ngo"));
  EXPECT_EQ(TemporariesIn(dir.path()), std::vector<std::string>{});

  namespace platform = textfile::platform;
  platform::Failure failure = platform::Failure::kNone;
  platform::FileHandle hold = platform::kNoFile;
  const platform::FileHandle held =
      platform::CreateHeldFile((dir.path() / ".~lwng1.tmp").string(), hold, failure);
  ASSERT_NE(held, platform::kNoFile);
  EXPECT_FALSE(platform::RemoveAbandonedFile((dir.path() / ".~lwng1.tmp").string()));
  fs::remove(dir.path() / "a.ngo");
  Compile(dir.path(), "a");
  EXPECT_TRUE(fs::exists(dir.path() / "a.ngo"));
  EXPECT_EQ(TemporariesIn(dir.path()), std::vector<std::string>{".~lwng1.tmp"});
  platform::CloseFile(held, failure);
  platform::CloseFile(hold, failure);
  EXPECT_TRUE(platform::RemoveAbandonedFile((dir.path() / ".~lwng1.tmp").string()));
}

// The temporary's name is short whatever the output's: a source name of 251 bytes gives
// an object name of 255, the longest the system takes.
TEST(GuideTemporary, ALongSourceNameStillCompiles) {
  TempDir dir;
  const std::string name(251, 'n');
  WriteFile(dir.path() / name, "text\n");
  Compile(dir.path(), name);
  EXPECT_TRUE(fs::exists(dir.path() / (name + ".ngo")));
}

TEST(GuideTemporary, IsRemovedWhenTheFinalRenameFails) {
  TempDir dir;
  const fs::path final_name = dir.path() / "out";
  guide::OutputFile out(final_name.string());
  out.Write("bytes");
  fs::create_directories(final_name / "in the way");  // a directory that holds something
  const std::string error = ErrorOf([&] { out.Commit(); }, dir.path());
  EXPECT_EQ(error.rfind("out: cannot replace: ", 0), 0u) << error;
  EXPECT_EQ(TemporariesIn(dir.path()), std::vector<std::string>{});
}

// An interrupt, a termination or a hang-up removes the temporary, and the run dies of
// the signal; one the run was started ignoring (nohup) stays ignored.
TEST(GuideTemporary, IsRemovedWhenASignalEndsTheRun) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      guide::OutputFile out((dir.path() / "out").string());
      out.Write(std::string(guide::kFileBufferSize + 1, 'x'));  // past the buffer: on disk
      raise(signal_number);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number) << status;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0);
  }
  TempDir dir;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGHUP, SIG_IGN);
    guide::OutputFile out((dir.path() / "out").string());
    raise(SIGHUP);
    out.Commit();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(fs::exists(dir.path() / "out"));
}

}  // namespace
