// tests/guide_reader_test.cc - reading .ng files: fields, blank runs, and damage.
#include "guide/guide_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "guide/error.h"
#include "guide/text_rules.h"
#include "tests/support/guide_bytes.h"
#include "tests/support/test_support.h"

namespace {

using guide_bytes::Body;
using guide_bytes::Fields;
using guide_bytes::Header;
using guide_bytes::kNone;
using guide_bytes::Word;

// Reads every record; returns the error message, or "" when the guide reads.
std::string ReadAll(const std::string& bytes, std::vector<guide::Record>* records = nullptr) {
  // Declared outside the try block so that the file is there for as long as the reader is.
  test_support::TempDir dir;
  const std::string path = (dir.path() / "t.ng").string();
  test_support::WriteFile(path, bytes);
  try {
    // Inside the try block because opening can fail as well as Next. Records read before a fault
    // stay in `records`, and new ones are appended, so a caller that uses the vector twice must
    // clear it.
    guide::GuideReader reader(path);
    guide::Record record;
    while (reader.Next(record))
      if (records != nullptr) records->push_back(record);
  } catch (const guide::GuideError& error) {
    // Checked here for each damaged guide: the error names the file, and its line is 0 because a
    // guide is binary and the offset in the message takes the line's place.
    EXPECT_EQ(error.file(), path);
    EXPECT_EQ(error.line(), 0);
    return error.message();
  }
  return "";
}

TEST(GuideReader, ReadsEveryFieldOfAWellFormedGuide) {
  std::vector<guide::Record> records;
  ASSERT_EQ(ReadAll(guide_bytes::TinyGuide({}), &records), "");
  ASSERT_EQ(records.size(), 4u);
  const guide::Record& menu = records[0];
  EXPECT_EQ(menu.type, guide::RecordType::kMenu);
  EXPECT_EQ(menu.menu_title, "M");
  EXPECT_EQ(menu.prompts, std::vector<std::string>{"P"});
  // Targets are 32-bit file offsets while a record's own offset is wider, hence the cast.
  EXPECT_EQ(menu.prompt_targets, std::vector<std::uint32_t>{static_cast<std::uint32_t>(records[1].offset)});
  const guide::Record& list = records[1];
  ASSERT_EQ(list.items.size(), 3u);
  EXPECT_EQ(list.items[0].target, records[2].offset);
  EXPECT_EQ(list.items[2].text, "Three");
  // kNone stands for no target: this item leads nowhere, and the list itself has no parent.
  EXPECT_EQ(list.items[2].target, kNone);
  EXPECT_EQ(list.links.menu, 0);
  EXPECT_EQ(list.links.parent, kNone);
  const guide::Record& first = records[2];
  // Lines come back as stored, with blank runs still coded: 0xFF and 3 stand for three blanks,
  // which ExpandBlankRuns would restore. The empty second line is kept as a line.
  EXPECT_EQ(first.lines, (std::vector<std::string>{"alpha\xff\x03x", ""}));
  ASSERT_EQ(first.see_alsos.size(), 1u);
  EXPECT_EQ(first.see_alsos[0].name, "Two");
  EXPECT_EQ(first.see_alsos[0].target, records[3].offset);
  // The links must agree in both directions: both entries are reached from the list, and each of
  // the two names the other as its neighbour.
  EXPECT_EQ(first.links.parent, list.offset);
  EXPECT_EQ(first.links.next, records[3].offset);
  EXPECT_EQ(records[3].links.previous, first.offset);
  EXPECT_EQ(records[3].links.parent_line, 1);
  for (const guide::Record& record : records) EXPECT_EQ(record.layout_oddity, "") << record.offset;
}

// The title fills its field to the last byte, so the reader must stop at the field's width and not
// look for a NUL, which would carry it into the bytes behind.
TEST(GuideReader, ATitleOfFortyBytesHasNoTerminator) {
  const std::string title(40, 'T');
  guide_bytes::Tiny tiny;
  tiny.title = title;
  const std::string bytes = guide_bytes::TinyGuide(tiny);
  test_support::TempDir dir;
  test_support::WriteFile(dir.path() / "t.ng", bytes);
  guide::GuideReader reader((dir.path() / "t.ng").string());
  EXPECT_EQ(reader.header().title, title);
  EXPECT_TRUE(reader.header().clean_padding);
}

TEST(GuideReader, StaleBytesAreReadButMarked) {
  std::string bytes = guide_bytes::TinyGuide({});
  // A see-also block ending in stale bytes before its NUL: lengthen the record by one.
  std::vector<guide::Record> records;
  ASSERT_EQ(ReadAll(bytes, &records), "");
  // Offsets count from the start of the file, but the edits below work on a string that begins
  // behind the header, hence the repeated - 378. Both are saved now because `records` is cleared
  // later.
  const auto second_at = static_cast<std::size_t>(records[3].offset);
  const auto first_at = static_cast<std::size_t>(records[2].offset);
  std::string clear = bytes.substr(378);
  // Records are stored XORed with 0x1A while the header is plain. XOR undoes itself, so this gives
  // the clear bytes, and Body codes them again after the edit.
  for (char& byte : clear) byte = static_cast<char>(byte ^ 0x1A);
  // Goes in just before the last byte of the first long entry, which still ends in the same byte
  // as before.
  clear.insert(second_at - 378 - 1, "x");
  // The length word is at byte 2 of a record. It lies before the inserted byte, so the insertion
  // has not moved it.
  const std::size_t length_at = first_at - 378 + 2;
  // The next record is found by this length. Left as it was, it would make the reader begin the
  // second entry one byte too early.
  clear.replace(length_at, 2, Word(static_cast<std::uint32_t>(records[2].length + 1)));
  records.clear();
  ASSERT_EQ(ReadAll(bytes.substr(0, 378) + Body(clear), &records), "");
  EXPECT_EQ(records[2].layout_oddity, "stale bytes at the end of the see-also block");
  // The oddity belongs to one record: the entry after it reads as usual and carries no mark.
  EXPECT_EQ(records[3].layout_oddity, "");
}

struct DamageCase {
  const char* name;
  // A function, so that each guide is built when its case runs. Some of the lambdas refer to the
  // test's local `none` and must be called before the test ends.
  std::function<std::string()> bytes;
  const char* message;
};

// `menus` is what the header announces and need not match the records, which lets a case make the
// two disagree. The records are passed in the clear and coded by Body.
std::string WithRecords(std::uint16_t menus, const std::string& clear_records) {
  return Header(menus, "T") + Body(clear_records);
}

TEST(GuideReader, DamageEndsWithAMessageNamingTheOffset) {
  const Fields none{};
  // Fixed takes the record's type, the length of its variable part and its count first; for a long
  // entry the next number is where the see-also block starts. Each case spoils one of these or the
  // bytes behind them. The first record is at 378. A long entry with the single line "a" takes 26
  // + 2 bytes, so a second record is at 406.
  const std::vector<DamageCase> cases = {
      {"empty file", [] { return std::string(); }, "not a Norton Guides file: too short for a header"},
      {"bad magic", [] { return "XY" + Header(0, "T").substr(2); },
       "not a Norton Guides file: it begins with neither \"NG\" nor \"EH\""},
      {"header cut short", [] { return Header(0, "T").substr(0, 200); },
       "damaged guide: the file ends at offset 200, inside the 378-byte header"},
      {"menus missing", [] { return Header(2, "T"); },
       "damaged guide at offset 378: the header announces 2 menus, the file holds 0"},
      {"fixed part cut short", [] { return WithRecords(0, std::string(10, '\0')); },
       "damaged guide at offset 378: the file ends 10 bytes into a record's 26-byte fixed part"},
      {"unknown type", [&] { return WithRecords(0, guide_bytes::Fixed(7, 0, 0, 0, none)); },
       "damaged guide at offset 378: unknown record type 7"},
      {"variable part past the end",
       [&] { return WithRecords(0, guide_bytes::Fixed(1, 100, 1, 0, none) + "abc"); },
       "damaged guide at offset 378: the record's 100-byte variable part runs past the end of the file"},
      {"more items than bytes",
       [&] { return WithRecords(0, guide_bytes::Fixed(0, 12, 50, 0, none) + std::string(12, '\0')); },
       "damaged guide at offset 378: a list of 50 items needs more than its 12 bytes"},
      {"item text outside the record",
       [&] {
         // An item is 2 bytes of text offset and 4 of target, so with "a" and its NUL the record
         // has the 8 bytes it claims. Offset 900 is far outside them.
         return WithRecords(0, guide_bytes::Fixed(0, 8, 1, 0, none) + Word(900) + std::string(4, '\xff') +
                                   std::string("a\0", 2));
       },
       "damaged guide at offset 378: the text of item 1 lies outside the record"},
      {"item text without its NUL",
       [&] {
         // Here the offset is right: the text begins at 6, straight after the one table entry. But
         // "ab" fills bytes 6 and 7, and the record ends before a NUL.
         return WithRecords(0,
                            guide_bytes::Fixed(0, 8, 1, 0, none) + Word(6) + std::string(4, '\xff') + "ab");
       },
       "damaged guide at offset 378: the text of item 1 lies outside the record"},
      {"line without its NUL",
       [&] { return WithRecords(0, guide_bytes::Fixed(1, 3, 2, 0, none) + std::string("a\0b", 3)); },
       "damaged guide at offset 378: line 2 of 2 runs past the text"},
      {"more lines than bytes",
       [&] { return WithRecords(0, guide_bytes::Fixed(1, 2, 9, 0, none) + std::string("a\0", 2)); },
       "damaged guide at offset 378: 9 lines do not fit in 2 bytes"},
      {"see-also block past the end",
       [&] { return WithRecords(0, guide_bytes::Fixed(1, 2, 1, 40, none) + std::string("a\0", 2)); },
       "damaged guide at offset 378: the see-also block lies past the record's end"},
      {"see-alsos that cannot fit",
       [&] {
         // The line takes 2 bytes, so the see-also block starts at 2 with its count. At 4 bytes a
         // target, 9000 of them need 36000 bytes, and 2 are left.
         return WithRecords(0, guide_bytes::Fixed(1, 6, 1, 2, none) + std::string("a\0", 2) + Word(9000) +
                                   std::string(2, '\0'));
       },
       "damaged guide at offset 378: 9000 see-also targets do not fit in the record"},
      {"see-also name without its NUL",
       [&] {
         // The 10 bytes are 2 of text, 2 of count, 4 for one target and 2 of name. The target
         // fits, so the fault is found only at the name, which has no NUL.
         return WithRecords(0, guide_bytes::Fixed(1, 10, 1, 2, none) + std::string("a\0", 2) + Word(1) +
                                   guide_bytes::Long(0) + "xy");
       },
       "damaged guide at offset 378: see-also name 1 runs past the record"},
      {"menu with a count word of 0", [&] { return WithRecords(1, guide_bytes::Fixed(2, 0, 0, 0, none)); },
       "damaged guide at offset 378: a menu record with a prompt count word of 0"},
      {"menu too small for its prompts",
       [&] { return WithRecords(1, guide_bytes::Fixed(2, 4, 3, 8, none) + std::string(4, '\0')); },
       "damaged guide at offset 378: a menu of 2 prompts needs more than its 4 bytes"},
      {"menu prompt without its NUL",
       [&] {
         std::string menu = guide_bytes::Menu("M", {"P"}, {0});
         // Replaces three bytes by three, so the length word stays true and the missing NUL is the
         // only damage.
         menu.replace(menu.size() - 3, 3, "PPP");
         return WithRecords(1, menu);
       },
       "damaged guide at offset 378: menu prompt 1 runs past the record"},
      {"menu after the entries",
       [&] {
         return WithRecords(0, guide_bytes::LongEntry({"a"}, {}, none) + guide_bytes::Menu("M", {"P"}, {0}));
       },
       "damaged guide at offset 406: a menu record beyond the 0 the header announces"},
      {"entry where a menu should be",
       [&] { return WithRecords(1, guide_bytes::LongEntry({"a"}, {}, none)); },
       "damaged guide at offset 378: an entry where menu 1 of 1 should be"},
      {"second record cut short",
       [&] {
         // 27 bytes are the whole fixed part and one byte of the three that "bb" and its NUL need.
         // The first record is intact, so the message must give the second one's offset.
         return WithRecords(0, guide_bytes::LongEntry({"a"}, {}, none) +
                                   guide_bytes::LongEntry({"bb"}, {}, none).substr(0, 27));
       },
       "damaged guide at offset 406: the record's 3-byte variable part runs past the end of the file"},
  };
  // The whole message is compared, offset and numbers included.
  for (const DamageCase& damage : cases) EXPECT_EQ(ReadAll(damage.bytes()), damage.message) << damage.name;
}

// An offset that falls inside the item table would read the table's bytes as text.
TEST(GuideReader, AnItemTextInsideTheItemTableIsDamage) {
  const Fields none{};
  // Two items make a table of 2 * 6 = 12 bytes, so 12 is the first offset a text may have. These
  // try the table's first byte, one within it and its last. Item 1 points to 12 and is valid, so
  // the message must name item 2.
  for (const std::uint32_t text_at : {0u, 5u, 11u}) {
    const std::string list = guide_bytes::Fixed(0, 16, 2, 0, none) + Word(12) + guide_bytes::Long(kNone) +
                             Word(text_at) + guide_bytes::Long(kNone) + std::string("a\0b\0", 4);
    EXPECT_EQ(ReadAll(WithRecords(0, list)),
              "damaged guide at offset 378: the text of item 2 lies outside the record")
        << text_at;
  }
}

TEST(GuideReader, ReadsAnExpertHelpFileAsAGuide) {
  guide_bytes::Tiny tiny;
  // Only the two magic bytes differ from the usual Tiny guide, and the same records must come out.
  tiny.magic = "EH";
  std::vector<guide::Record> records;
  ASSERT_EQ(ReadAll(guide_bytes::TinyGuide(tiny), &records), "");
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].items[2].text, "Three");
  EXPECT_EQ(records[3].lines, std::vector<std::string>{"beta"});
  test_support::TempDir dir;
  test_support::WriteFile(dir.path() / "t.ng", guide_bytes::TinyGuide(tiny));
  EXPECT_EQ(guide::GuideReader((dir.path() / "t.ng").string()).header().magic, "EH");
}

TEST(GuideReader, AMissingFileIsNamed) {
  test_support::TempDir dir;
  try {
    guide::GuideReader reader((dir.path() / "none.ng").string());
    // Reached only if the constructor does not throw: a file that cannot be opened is reported
    // there, before any call to Next.
    FAIL() << "read a missing file";
  } catch (const guide::GuideError& error) {
    EXPECT_EQ(error.message(), "cannot open: No such file or directory");
  }
}

// Records of every kind in turn, over several of the reader's blocks and straddling
// their edges: each comes back whole, with nothing left over from the one before.
TEST(GuideReader, RecordsAcrossManyBlocksComeBackWhole) {
  // What was put into each record, kept apart from the bytes so that it can be compared with what
  // the reader returns.
  struct Expected {
    std::vector<std::string> items, lines, see_alsos;
  };
  std::vector<Expected> expected;
  std::string records;
  for (std::size_t at = 0; records.size() < 1024 * 1024; ++at) {
    Expected record;
    const std::string tag = std::to_string(at);
    // The kinds follow in turn: a list, an entry with a see-also, an entry without. ReadAll uses
    // one Record throughout, so items or see-alsos that were not cleared would show up in the
    // record after.
    if (at % 3 == 0) {
      std::vector<guide_bytes::Item> items;
      // Counts and lengths vary with the number. Record 9 has 9 % 5 + 1 = 5 items, "ii9.0" to
      // "ii9.4".
      for (std::size_t item = 0; item <= at % 5; ++item) {
        record.items.push_back(std::string(at % 7, 'i') + tag + "." + std::to_string(item));
        items.push_back({record.items.back(), static_cast<std::uint32_t>(at)});
      }
      records += guide_bytes::List(items, Fields{});
    } else {
      // Record 10, for example, has 10 % 4 + 1 = 3 lines, each 410 times 'k' followed by "10".
      for (std::size_t line = 0; line <= at % 4; ++line)
        record.lines.push_back(std::string(400 + at % 97, static_cast<char>('a' + at % 26)) + tag);
      std::vector<guide_bytes::SeeAlso> see_alsos;
      if (at % 3 == 1) {
        record.see_alsos.push_back("see " + tag);
        see_alsos.push_back({static_cast<std::uint32_t>(at), record.see_alsos.back()});
      }
      records += guide_bytes::LongEntry(record.lines, see_alsos, Fields{});
    }
    expected.push_back(record);
  }
  std::vector<guide::Record> read;
  ASSERT_EQ(ReadAll(Header(0, "Big") + Body(records), &read), "");
  // Must hold before the loop, which uses one index for both vectors.
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t at = 0; at < read.size(); ++at) {
    const guide::Record& record = read[at];
    std::vector<std::string> items, see_alsos;
    for (const guide::ListItem& item : record.items) items.push_back(item.text);
    for (const guide::SeeAlso& see_also : record.see_alsos) see_alsos.push_back(see_also.name);
    EXPECT_EQ(items, expected[at].items) << at;
    EXPECT_EQ(record.lines, expected[at].lines) << at;
    EXPECT_EQ(see_alsos, expected[at].see_alsos) << at;
    EXPECT_EQ(record.layout_oddity, "") << at;
  }
}

// AppendCoded adds to a string it is given; this starts from an empty one so that a result can be
// compared directly.
std::string Coded(std::string_view text) {
  std::string coded;
  guide::AppendCoded(coded, text);
  return coded;
}

TEST(BlankRuns, ExpandAndCodeAsTheCompilerDoes) {
  struct Case {
    std::string text, stored;
  };
  // Runs of one or two blanks stay plain; from three on they become 0xFF and a count. A count goes
  // no higher than 254, so 300 blanks are coded as 254 and 46 (0x2E), while the 2 left over from
  // 256 stay plain. The literal with "b" is split because b is a hex digit and would otherwise
  // become part of \x03.
  const std::vector<Case> cases = {
      {"a b", "a b"},
      {"a  b", "a  b"},
      {"a   b",
       "a\xff\x03"
       "b"},
      {"   ", "\xff\x03"},
      {std::string(254, ' '), std::string("\xff\xfe")},
      {std::string(256, ' '), std::string("\xff\xfe  ")},
      {std::string(300, ' ') + "x", std::string("\xff\xfe\xff\x2e") + "x"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // Both directions are checked on the same pair, so coding and expanding must undo each other.
    EXPECT_EQ(Coded(c.text), c.stored) << test_support::Visible(c.text);
    EXPECT_EQ(guide::ExpandBlankRuns(c.stored), c.text) << test_support::Visible(c.stored);
  }
  // A marker with no count after it is a plain byte.
  EXPECT_EQ(guide::ExpandBlankRuns("ab\xff"), "ab\xff");
}

}  // namespace
