// Tests of reading a guide by offset and of the guide map: any record, in any order, and
// damage that stops one record, not the reader.
#include "guide/guide_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guide/error.h"
#include "guide/guide_reader.h"
#include "guide/layout.h"
#include "tests/support/guide_bytes.h"
#include "tests/support/test_support.h"

namespace {

using guide_bytes::Body;
using guide_bytes::Fields;
using guide_bytes::Header;

// Guides are built as byte strings, written to a temporary file and read back through GuideReader
// and GuideMap. Records read in file order with Next serve as the expected values for ReadAt, and
// damage is compared by its exact message. Next reports damage by throwing a GuideError, whereas
// ReadAt returns false and fills a string. The map keeps two messages: damage for what ended its
// own walk, first_damage for what a reader in file order stops at. The GuideFile is declared ahead
// of the readers, so it outlives them.
class GuideFile {
 public:
  explicit GuideFile(const std::string& bytes) : path_((dir_.path() / "t.ng").string()) {
    test_support::WriteFile(path_, bytes);
  }
  const std::string& path() const { return path_; }

 private:
  // Must stay declared above path_: members are initialized in declaration order, and path_ is
  // built from dir_.path().
  test_support::TempDir dir_;
  std::string path_;
};

// Reads from wherever the reader stands until Next returns false. Damage makes Next throw, so it
// fails the calling test instead of giving a shorter list.
std::vector<guide::Record> InFileOrder(guide::GuideReader& reader) {
  std::vector<guide::Record> records;
  guide::Record record;
  while (reader.Next(record)) records.push_back(record);
  return records;
}

// Compares items by their text alone and see-alsos by their count alone; item targets are not
// looked at.
void ExpectSameRecord(const guide::Record& read, const guide::Record& expected) {
  EXPECT_EQ(read.offset, expected.offset);
  EXPECT_EQ(read.type, expected.type);
  EXPECT_EQ(read.links, expected.links);
  EXPECT_EQ(read.menu_title, expected.menu_title);
  EXPECT_EQ(read.prompts, expected.prompts);
  EXPECT_EQ(read.lines, expected.lines);
  // The sizes must match before the loop indexes both vectors. A failed ASSERT returns from this
  // helper, not from the test that called it.
  ASSERT_EQ(read.items.size(), expected.items.size());
  for (std::size_t item = 0; item < read.items.size(); ++item)
    EXPECT_EQ(read.items[item].text, expected.items[item].text);
  ASSERT_EQ(read.see_alsos.size(), expected.see_alsos.size());
  EXPECT_EQ(read.layout_oddity, expected.layout_oddity);
}

// Long entries of several hundred bytes each, so that the file spans several blocks.
std::string ManyRecords(std::size_t bytes) {
  std::string records;
  // Stops at the first record that brings the size to the limit, so the result may run over it by
  // part of a record.
  for (std::size_t at = 0; records.size() < bytes; ++at) {
    if (at % 4 == 0) {
      records += guide_bytes::List({{"item " + std::to_string(at), guide_bytes::kNone}}, Fields{});
    } else {
      // The first line has 300 to 799 letters, so record sizes vary: at = 1 gives 301 times 'b',
      // at = 499 gives 799 letters. The number in the second line tells apart entries whose
      // letters repeat.
      records += guide_bytes::LongEntry(
          {std::string(300 + at % 500, static_cast<char>('a' + at % 26)), "line " + std::to_string(at)}, {},
          Fields{});
    }
  }
  return records;
}

TEST(GuideReaderAt, AnyRecordByItsOffsetInAnyOrder) {
  // The header counts 0 menus because the body holds none; any other count would be damage to the
  // reader in file order.
  const GuideFile file(Header(0, "Big") + Body(ManyRecords(700 * 1024)));
  guide::GuideReader sequential(file.path());
  const std::vector<guide::Record> expected = InFileOrder(sequential);
  // A floor that keeps the strides below meaningful: with more than 1000 records, stride 389
  // visits at least records 0, 389 and 778.
  ASSERT_GT(expected.size(), 1000u);
  guide::GuideReader reader(file.path());
  // One record object serves all reads, so anything ReadAt left over from the record before would
  // show up as a difference.
  guide::Record record;
  std::string damage;
  // Backwards, then by strides that jump between blocks and back.
  for (std::size_t at = expected.size(); at-- > 0;) {
    ASSERT_TRUE(reader.ReadAt(expected[at].offset, record, damage)) << damage;
    ExpectSameRecord(record, expected[at]);
  }
  // Each stride starts again at record 0, so the reader also has to come back from far into the
  // file.
  for (std::size_t stride : {7u, 389u, 1021u})
    for (std::size_t at = 0; at < expected.size(); at += stride) {
      ASSERT_TRUE(reader.ReadAt(expected[at].offset, record, damage)) << damage;
      ExpectSameRecord(record, expected[at]);
    }
}

TEST(GuideReaderAt, DamageStopsOneRecordNotTheReader) {
  const std::string tiny = guide_bytes::TinyGuide({});
  // The Tiny guide: menu at 378, then the list, then two long entries.
  const GuideFile file(tiny + Body(std::string("\x05\x00", 2)));  // 2 bytes of a cut-off record
  guide::GuideReader reader(file.path());
  const std::vector<std::uint32_t> good = {378};
  // The offset to read and the exact message ReadAt must give for it.
  struct Case {
    const char* name;
    std::uint64_t offset;
    std::string damage;
  };
  // The size of the guide before the two extra bytes, and so the offset at which the cut-off
  // record starts.
  const std::uint64_t end = tiny.size();
  // The type is two bytes, low byte first. Read at 379, one byte into the menu, the low byte is
  // the 0 at 379 and the high byte the 25 at 380, which gives 25 * 256 = 6400.
  const Case cases[] = {
      {"inside the header", 100, "damaged guide at offset 100: a record cannot start inside the header"},
      {"a cut-off fixed part", end,
       "damaged guide at offset " + std::to_string(end) +
           ": the file ends 2 bytes into a record's 26-byte fixed part"},
      {"past the end", end + 1000,
       "damaged guide at offset " + std::to_string(end + 1000) + ": no record there, the file ends"},
      {"inside a record", 379, "damaged guide at offset 379: unknown record type 6400"},
  };
  guide::Record record;
  // All cases share one reader, so state left behind by one failure would also disturb the cases
  // after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, so that a message from an earlier case cannot satisfy the comparison.
    std::string damage;
    EXPECT_FALSE(reader.ReadAt(c.offset, record, damage));
    EXPECT_EQ(damage, c.damage);
    // Still usable: the menu reads after every failure.
    ASSERT_TRUE(reader.ReadAt(378, record, damage)) << damage;
    EXPECT_EQ(record.menu_title, "M");
  }
}

TEST(GuideReaderAt, ForwardOnlyReadsInFileOrderAlone) {
  // Past the first block, the start of the file is gone for a reader that cannot seek.
  const GuideFile file(Header(0, "Big") + Body(ManyRecords(700 * 1024)));
  guide::GuideReader reader(file.path(), guide::GuideReader::Access::kForwardOnly);
  guide::Record record;
  // Reads to the end of the file, which leaves offset 378 far behind the reader's position.
  while (reader.Next(record)) {
  }
  std::string damage;
  // A reader that cannot go back still answers with false and a message; it does not throw as Next
  // does on damage.
  EXPECT_FALSE(reader.ReadAt(378, record, damage));
  EXPECT_EQ(damage,
            "damaged guide at offset 378: the guide cannot be read at that offset (it is read forward only)");
}

// The map goes past the damage a reader in file order stops at (dump, decompile), and
// notes it in the same words, so the lenient readers report what dump reports.
TEST(GuideMap, FindsMenusAndRecordsOfAnyGuideAndNotesTheDamageItGoesPast) {
  struct Case {
    const char* name;
    std::string bytes;
    // Menus at the start of the file are counted apart from the other records: the Tiny guide has
    // 1 menu and 3 records, its list and two long entries.
    std::size_t menus, records;
    std::string damage;        // what stopped the map
    std::string first_damage;  // what a reader in file order stops at
  };
  const std::string tiny = guide_bytes::TinyGuide({});
  const std::string list = guide_bytes::List({{"a", guide_bytes::kNone}}, Fields{});
  const std::string entry = guide_bytes::LongEntry({"x"}, {}, Fields{});
  const std::string menu = guide_bytes::Menu("M", {"P"}, {378});
  std::string one_menu_too_many = tiny;
  // Raises the count in the header from 1 to 2 and leaves the records alone, so the entry at 429
  // stands where a second menu is announced.
  ++one_menu_too_many[guide::layout::kMenuCountAt];
  const std::string at_end_of_tiny = std::to_string(tiny.size());
  // The header takes 378 bytes, so a record that follows the list starts at 378 plus the size of
  // the list.
  const std::string after_list = std::to_string(378 + list.size());
  // A wrong menu count leaves damage empty, as the map walks on to the end. A cut-off fixed part
  // or an unknown type ends the map's walk too, so both messages are the same there. An entry
  // whose variable part lacks its last byte still counts as a record, but the reader in file order
  // stops at it.
  const Case cases[] = {
      {"a guide of the linker's", tiny, 1, 3, "", ""},
      {"a header that counts one menu too many", one_menu_too_many, 1, 3, "",
       "damaged guide at offset 429: an entry where menu 2 of 2 should be"},
      {"no menus, whatever the header says", Header(3, "T") + Body(list + entry), 0, 2, "",
       "damaged guide at offset 378: an entry where menu 1 of 3 should be"},
      {"only menus, fewer than the header says", Header(2, "T") + Body(menu), 1, 0, "",
       "damaged guide at offset " + std::to_string(378 + menu.size()) +
           ": the header announces 2 menus, the file holds 1"},
      {"a header that counts no menus", Header(0, "T") + Body(menu + list), 1, 1, "",
       "damaged guide at offset 378: a menu record beyond the 0 the header announces"},
      // An entry's link may lead there, but it is none of the menus a reader shows.
      {"a menu record after entries is no menu", Header(0, "T") + Body(list + menu + entry), 0, 3, "",
       "damaged guide at offset " + after_list + ": a menu record beyond the 0 the header announces"},
      {"cut off inside a fixed part", tiny + Body(std::string("\x01\x00\x05", 3)), 1, 3,
       "damaged guide at offset " + at_end_of_tiny +
           ": the file ends 3 bytes into a record's 26-byte fixed part",
       "damaged guide at offset " + at_end_of_tiny +
           ": the file ends 3 bytes into a record's 26-byte fixed part"},
      {"cut off inside a variable part", Header(0, "T") + Body(list + entry.substr(0, entry.size() - 1)), 0,
       2, "",
       "damaged guide at offset " + after_list + ": the record's " + std::to_string(entry.size() - 26) +
           "-byte variable part runs past the end of the file"},
      {"an unknown record type", Header(0, "T") + Body(list + "\x07" + std::string(25, '\0')), 0, 1,
       "damaged guide at offset " + after_list + ": unknown record type 7",
       "damaged guide at offset " + after_list + ": unknown record type 7"},
      {"no records at all", Header(0, "T"), 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const GuideFile file(c.bytes);
    guide::GuideReader reader(file.path());
    const guide::GuideMap map(reader);
    EXPECT_EQ(map.menus().size(), c.menus);
    EXPECT_EQ(map.records().size(), c.records);
    EXPECT_EQ(map.damage(), c.damage);
    EXPECT_EQ(map.first_damage(), c.first_damage);
    // dump stops at the same words.
    guide::GuideReader in_order(file.path(), guide::GuideReader::Access::kForwardOnly);
    // Stays empty when Next reaches the end without throwing, which matches an empty first_damage.
    std::string stopped;
    try {
      guide::Record record;
      while (in_order.Next(record)) {
      }
    } catch (const guide::GuideError& error) {
      stopped = error.message();
    }
    EXPECT_EQ(stopped, c.first_damage);
  }
}

TEST(GuideMap, FindsARecordByOffsetAndWhereReadingStarts) {
  const GuideFile file(guide_bytes::TinyGuide({}));
  guide::GuideReader reader(file.path());
  const guide::GuideMap map(reader);
  ASSERT_EQ(map.records().size(), 3u);
  // The menu is not among records(), so index 0 is the list that follows it.
  const std::uint32_t list = map.records()[0].offset;
  // The menu's single target and the first record are both the list, so reading starts there.
  EXPECT_EQ(map.Start(), list);
  EXPECT_EQ(map.menus()[0].targets, std::vector<std::uint32_t>{list});
  EXPECT_EQ(map.records()[0].type, guide::RecordType::kShortEntry);
  EXPECT_EQ(map.records()[2].type, guide::RecordType::kLongEntry);
  // Find gives an index into records(), not an offset.
  EXPECT_EQ(map.Find(map.records()[2].offset), 2u);
  // Only the exact start of a record is found: one byte further on lies inside the list, and
  // offset 0 lies inside the header.
  EXPECT_EQ(map.Find(list + 1), guide::GuideMap::kNotFound);
  EXPECT_EQ(map.Find(0), guide::GuideMap::kNotFound);

  const GuideFile no_menus(Header(0, "T") + Body(guide_bytes::LongEntry({"x"}, {}, Fields{})));
  guide::GuideReader bare(no_menus.path());
  // Without menus, reading starts at the first record, directly behind the 378-byte header.
  EXPECT_EQ(guide::GuideMap(bare).Start(), 378u);
}

TEST(GuideMap, AMenuThatCannotBeReadIsLeftOut) {
  // A menu whose prompt count says more prompts than its bytes hold.
  std::string menu = guide_bytes::Menu("M", {"P"}, {0});
  // The stored count is one more than the number of prompts, so 9 is read as the 8 prompts named
  // in the message below.
  menu[4] = 9;
  const std::string entry = guide_bytes::LongEntry({"x"}, {}, Fields{});
  const GuideFile file(Header(1, "T") + Body(menu + entry));
  guide::GuideReader reader(file.path());
  const guide::GuideMap map(reader);
  EXPECT_TRUE(map.menus().empty());
  // The unreadable menu is not moved among the records either; the one record is the entry behind
  // it, which the map still reaches.
  EXPECT_EQ(map.records().size(), 1u);
  EXPECT_EQ(map.damage(), "");
  EXPECT_EQ(map.first_damage(), "damaged guide at offset 378: a menu of 8 prompts needs more than its " +
                                    std::to_string(menu.size() - 26) + " bytes");
}

}  // namespace
