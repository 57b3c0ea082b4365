// tests/guide_decompile_force_test.cc - decompile --force: the closest sources for guides no
// sources rebuild exactly, and every difference the rebuild has, named.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "guide/decompile.h"
#include "guide/error.h"
#include "guide/guide_reader.h"
#include "guide/make.h"
#include "tests/support/guide_bytes.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A guide as the test compares it: its header, and its records split in two lists in the order the
// reader gave them. That order is what Differences pairs records by, so nothing may sort or drop
// records in between.
struct Guide {
  guide::GuideHeader header;
  std::vector<guide::Record> menus, entries;
};

// Reads the guide at path from start to end. Whatever is not a kMenu record goes to entries, short
// and long entries alike, so their types still have to be compared afterwards.
Guide ReadGuide(const fs::path& path) {
  Guide guide;
  guide::GuideReader reader(path.string());
  guide.header = reader.header();
  guide::Record record;
  // The same record object is filled anew on each turn, so push_back has to store a copy of it.
  while (reader.Next(record))
    (record.type == guide::RecordType::kMenu ? guide.menus : guide.entries).push_back(record);
  return guide;
}

// What differs between a guide and its rebuild, as "offset N: what" by the guide's own
// offsets. Records are paired in order, and a target is the same when it leads to the
// same record, wherever the rebuild put it.
std::set<std::string> Differences(const Guide& original, const Guide& rebuilt) {
  // A set, so a difference found twice is held once and the order of the checks below does not
  // matter to the expected values.
  std::set<std::string> found;
  const auto differ = [&found](std::uint64_t offset, const std::string& what) {
    found.insert("offset " + std::to_string(offset) + ": " + what);
  };
  const guide::GuideHeader &was = original.header, &is = rebuilt.header;
  // The header's differences go by the place of the field in the file: the magic at 0, the format
  // words at 2, the title at 8. Stale padding is reported at 8 even when it follows a credit line,
  // because clean_padding is one flag for the whole header.
  if (was.magic != is.magic) differ(0, "magic");
  if (was.format_word != is.format_word || was.reserved_word != is.reserved_word) differ(2, "format words");
  if (was.title != is.title || was.clean_padding != is.clean_padding) differ(8, "title or padding");
  // Credit lines start at 48 and take 66 bytes each, and they are named from 1: the third has
  // index 2 and offset 48 + 66 * 2 = 180.
  for (std::size_t line = 0; line < was.credits.size(); ++line)
    if (was.credits[line] != is.credits[line])
      differ(48 + 66 * line, "credit line " + std::to_string(line + 1));
  // Entries are paired by index, so with unequal counts the pairs below would mean nothing. This
  // one finding ends the comparison.
  if (original.entries.size() != rebuilt.entries.size()) {
    differ(0, "the number of entries");
    return found;
  }
  // Maps the offset of each original entry to that of its partner in the rebuild. kNone maps to
  // itself, so a link that leads nowhere matches only another that leads nowhere. This must be
  // filled before any target is compared, since a target may lie further on in the file.
  std::map<std::uint64_t, std::uint64_t> moved = {{guide_bytes::kNone, guide_bytes::kNone}};
  for (std::size_t at = 0; at < original.entries.size(); ++at)
    moved[original.entries[at].offset] = rebuilt.entries[at].offset;
  // Two targets are the same when the original one, carried through the map, gives the rebuilt
  // one. If entries move on by 61 bytes, 378 in the original matches 439 in the rebuild. An
  // original target that is not the start of an entry is never the same, even if both numbers are
  // equal.
  const auto same_target = [&moved](std::uint64_t was_target, std::uint64_t is_target) {
    const auto found_target = moved.find(was_target);
    return found_target != moved.end() && found_target->second == is_target;
  };
  // Unequal menu counts are one difference, placed at 378, where the header ends (48 + 5 * 66) and
  // the first record begins. Unlike a wrong number of entries, this does not stop the comparison:
  // the entries are still paired below.
  if (original.menus.size() != rebuilt.menus.size()) {
    differ(378, "the menus");
  } else {
    for (std::size_t menu = 0; menu < original.menus.size(); ++menu) {
      const guide::Record &o = original.menus[menu], &r = rebuilt.menus[menu];
      // A menu's length and its oddity share one name, so a menu whose text grew or shrank gives
      // both "layout" and "texts".
      if (o.length != r.length || o.layout_oddity != r.layout_oddity) differ(o.offset, "layout");
      if (o.menu_title != r.menu_title || o.prompts != r.prompts) differ(o.offset, "texts");
      for (std::size_t prompt = 0; prompt < o.prompt_targets.size(); ++prompt)
        if (!same_target(o.prompt_targets[prompt], r.prompt_targets[prompt]))
          differ(o.offset, "prompt " + std::to_string(prompt + 1) + "'s target");
    }
  }
  for (std::size_t at = 0; at < original.entries.size(); ++at) {
    const guide::Record &o = original.entries[at], &r = rebuilt.entries[at];
    if (o.type != r.type) differ(o.offset, "type");
    if (o.length != r.length) differ(o.offset, "length");
    if (o.layout_oddity != r.layout_oddity) differ(o.offset, "layout");
    // Compares only as far as both entries have items. A missing or extra item shows up in the
    // size check after the loop, and the lines and see-alsos below are handled the same way.
    for (std::size_t item = 0; item < o.items.size() && item < r.items.size(); ++item) {
      if (o.items[item].text != r.items[item].text) differ(o.offset, "item " + std::to_string(item + 1));
      if (!same_target(o.items[item].target, r.items[item].target))
        differ(o.offset, "item " + std::to_string(item + 1) + "'s target");
    }
    if (o.items.size() != r.items.size()) differ(o.offset, "items");
    if (o.lines.size() != r.lines.size()) differ(o.offset, "lines");
    for (std::size_t line = 0; line < o.lines.size() && line < r.lines.size(); ++line)
      if (o.lines[line] != r.lines[line]) differ(o.offset, "line " + std::to_string(line + 1));
    if (o.see_alsos.size() != r.see_alsos.size()) differ(o.offset, "see-alsos");
    for (std::size_t see = 0; see < o.see_alsos.size() && see < r.see_alsos.size(); ++see) {
      if (o.see_alsos[see].name != r.see_alsos[see].name)
        differ(o.offset, "see-also " + std::to_string(see + 1));
      if (!same_target(o.see_alsos[see].target, r.see_alsos[see].target))
        differ(o.offset, "see-also " + std::to_string(see + 1) + "'s target");
    }
    // The parent is an offset and goes through the map. The parent line, menu and prompt are plain
    // numbers and must be equal as they stand.
    const guide::EntryLinks &held = o.links, &written = r.links;
    if (!same_target(held.parent, written.parent)) differ(o.offset, "the parent");
    if (held.parent_line != written.parent_line) differ(o.offset, "the parent line");
    if (held.menu != written.menu) differ(o.offset, "the menu index");
    if (held.prompt != written.prompt) differ(o.offset, "the prompt index");
    // In a short entry previous and next are compared as raw values; in other entries they are
    // offsets that may have moved with their records. Sending a short entry's values through the
    // map would report those that are no entry's offset.
    const bool list = o.type == guide::RecordType::kShortEntry;
    if (list ? held.previous != written.previous : !same_target(held.previous, written.previous))
      differ(o.offset, "previous");
    if (list ? held.next != written.next : !same_target(held.next, written.next)) differ(o.offset, "next");
  }
  return found;
}

// The offset a named difference begins with.
std::string OffsetPart(const std::string& named) { return named.substr(0, named.find(':')); }

struct ForcedCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> named;     // what decompile --force says, in order
  std::set<std::string> differences;  // what the rebuild has
};

// Builds the bytes of the small default guide after change has altered its parts. Each case
// therefore departs from a guide that is otherwise the same, which keeps the offsets in the
// messages predictable.
std::string TinyWith(const std::function<void(guide_bytes::Tiny&)>& change) {
  guide_bytes::Tiny tiny;
  change(tiny);
  return guide_bytes::TinyGuide(tiny);
}

TEST(DecompileForce, NamesEveryDifferenceTheRebuildHas) {
  // The common end of the messages about link fields whose value is not the one the linker
  // derives.
  const std::string rebuild_writes = "; the rebuild writes the linker's";
  const std::vector<ForcedCase> cases = {
      {"a see-also resolved to the item whose first word is the reference",
       TinyWith([](auto& t) { t.first_item = "Two words"; }),
       {"offset 493: no reference finds the see-also \"Two\"'s target first; the rebuild's leads to offset "
        "493"},
       {"offset 493: see-also 1's target"}},
      {"stale bytes in a see-also block",
       TinyWith([](auto& t) { t.first_stale = "old"; }),
       {"offset 487: stale bytes at the end of the see-also block; the rebuild lays the record out as a "
        "linker "
        "does, 3 bytes shorter"},
       {"offset 487: length", "offset 487: layout"}},
      {"blank runs coded otherwise",
       TinyWith([](auto& t) {
         // A compiler codes a run of blanks as 0xFF and a count. Three plain blanks become two
         // bytes, 1 shorter. The second line splits four blanks into a coded run of one and three
         // plain ones, 5 bytes, which become 0xFF 0x04, 3 shorter.
         t.second_lines = {"a   z", "b\xff\x01   "};
       }),
       {"offset 534: line 1 has blank runs coded otherwise than a compiler codes them; the rebuild codes "
        "them as a compiler does, 1 byte shorter",
        "offset 534: line 2 has blank runs coded otherwise than a compiler codes them; the rebuild codes "
        "them as a compiler does, 3 bytes shorter"},
       {"offset 534: length", "offset 534: line 1", "offset 534: line 2"}},
      {"stale bytes in a menu's slot",
       [] {
         std::string bytes = guide_bytes::TinyGuide({});
         // The exclusive or with a nonzero value changes the byte whatever it held. No length or
         // text changes, so the layout alone differs.
         bytes[378 + 26 + 4 + 3] ^= 'x';  // the menu's first slot, past its word
         return bytes;
       }(),
       {"offset 378: slot 0 holds stale bytes; the rebuild lays the record out as a linker does"},
       {"offset 378: layout"}},
      {"stale bytes in the title's padding",
       [] {
         std::string bytes = guide_bytes::TinyGuide({});
         // Byte 38 is inside the title's field, which runs from 8 to 47, but beyond the title's
         // text. The title still reads the same and only the padding differs.
         bytes[8 + 30] = 'x';
         return bytes;
       }(),
       {"offset 8: stale bytes after the title or a credit line; the rebuild pads them with NULs"},
       {"offset 8: title or padding"}},
      {"an Expert Help file",
       TinyWith([](auto& t) { t.magic = "EH"; }),
       {"offset 0: an Expert Help file; the rebuild is a Norton Guides file (\"NG\")"},
       {"offset 0: magic"}},
      {"a field the linker derives otherwise",
       TinyWith([](auto& t) { t.fields = [](auto&, auto&, auto& second) { second.prompt = 7; }; }),
       {"offset 534: the prompt index holds 7 where the linker writes 0" + rebuild_writes},
       {"offset 534: the prompt index"}},
      {"an item that leads into another list where no text finds it",
       guide_bytes::TwoLists(" ^a1fBeta first", " ^a1fBeta"),
       {"offset 446: an item leads into another list at an item no text reference finds first; the "
        "rebuild's item leads to offset 549"},
       {"offset 446: item 1's target"}},
      // What no link file line gives back: the closest line, and how it differs.
      {"a title with blanks around it",
       TinyWith([](auto& t) { t.title = " Tiny "; }),
       {"offset 8: the title begins or ends with a blank; the rebuild drops those blanks"},
       {"offset 8: title or padding"}},
      {"a menu title with blanks around it",
       TinyWith([](auto& t) { t.menu_title = "M  "; }),
       {"offset 378: menu 1's title begins or ends with a blank; the rebuild drops those blanks, 2 bytes "
        "shorter"},
       {"offset 378: layout", "offset 378: texts"}},
      {"a prompt with blanks after it",
       TinyWith([](auto& t) { t.prompt = "p  "; }),
       {"offset 378: menu 1's prompt \"p  \" begins or ends with a blank; the rebuild drops those blanks, 2 "
        "bytes shorter"},
       {"offset 378: layout", "offset 378: texts"}},
      {"an empty prompt",
       TinyWith([](auto& t) { t.prompt = ""; }),
       {"offset 378: menu 1 has an empty prompt; the rebuild's is character 255, which shows as a blank, 1 "
        "byte longer"},
       {"offset 378: layout", "offset 378: texts"}},
      {"a prompt of blanks only",
       TinyWith([](auto& t) { t.prompt = "   "; }),
       {"offset 378: menu 1's prompt \"   \" begins or ends with a blank; the rebuild writes for it "
        "character "
        "255, which shows as a blank, 2 bytes shorter"},
       {"offset 378: layout", "offset 378: texts"}},
      {"a line that no TAB keeps from reading as a directive",
       TinyWith([](auto& t) { t.second_lines = {"!short: x"}; }),
       {"offset 534: line 1 reads as a directive; the rebuild's begins with ^c21, which shows as its !, 3 "
        "bytes "
        "longer"},
       {"offset 534: length", "offset 534: line 1"}},
      {"a long entry of blank lines only",
       TinyWith([](auto& t) {
         t.second_lines = {"", "\xff\x03"};
       }),
       {"offset 534: a long entry of blank lines only; the rebuild's first line ends in ^n, which shows as "
        "nothing, 2 bytes longer"},
       {"offset 534: length", "offset 534: line 1"}},
      {"credit lines that hold a CR LF or begin with ! or a quote",
       TinyWith([](auto& t) {
         // The second line has room for a blank in front. The third is 65 characters in a field of
         // 66 bytes, so the blank takes the place of the quote instead.
         t.credits = {"a\r\r\nb\r\n", "!bang", "'" + std::string(64, 'q')};
       }),
       {"offset 48: credit line 1 holds a CR LF; the rebuild drops the CR before each LF",
        "offset 114: credit line 2 would read as a directive or a comment; the rebuild puts a blank before "
        "it",
        "offset 180: credit line 3 would read as a directive or a comment; the rebuild writes a blank for "
        "its "
        "first character"},
       {"offset 48: credit line 1", "offset 114: credit line 2", "offset 180: credit line 3"}},
      {"no menu",
       TinyWith([](auto& t) {
         // Without a menu the entries begin right after the header, at 378, 436 and 483. The
         // rebuild's made-up menu of 61 bytes moves them to 439, 497 and 544, which the map in
         // Differences absorbs, so no target is reported.
         t.has_menu = false;
         t.fields = [](auto& list, auto& first, auto& second) {
           // 0xFFFF is the value the messages call "none". It is set in both fields of the three
           // entries, which gives the six messages after the one about the menu.
           for (guide_bytes::Fields* fields : {&list, &first, &second})
             fields->menu = fields->prompt = 0xFFFF;
         };
       }),
       {
           "offset 378: no menu to link from; the rebuild makes one up, \"Tiny\" with the prompt "
           "\"Contents\" "
           "leading to offset 378: 61 bytes, by which every record moves on",
           "offset 378: the menu index holds none where the linker writes 0" + rebuild_writes,
           "offset 378: the prompt index holds none where the linker writes 0" + rebuild_writes,
           "offset 436: the menu index holds none where the linker writes 0" + rebuild_writes,
           "offset 436: the prompt index holds none where the linker writes 0" + rebuild_writes,
           "offset 483: the menu index holds none where the linker writes 0" + rebuild_writes,
           "offset 483: the prompt index holds none where the linker writes 0" + rebuild_writes,
       },
       {"offset 378: the menus", "offset 378: the menu index", "offset 378: the prompt index",
        "offset 436: the menu index", "offset 436: the prompt index", "offset 483: the menu index",
        "offset 483: the prompt index"}},
  };
  for (const ForcedCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each case, so no output of an earlier one can satisfy the checks.
    test_support::TempDir dir;
    const fs::path original = dir.path() / "tiny.ng";
    test_support::WriteFile(original, c.bytes);
    // Without --force each is refused, for the first reason --force names.
    std::string refusal;
    // If nothing is thrown, refusal stays empty and the check after the block fails.
    try {
      guide::DecompileGuide(original.string(), (dir.path() / "exact").string());
    } catch (const guide::GuideError& error) {
      refusal = error.message();
    }
    EXPECT_NE(refusal, "");
    // A refusal must leave no output directory behind.
    EXPECT_FALSE(fs::exists(dir.path() / "exact"));

    guide::DecompileOptions force;
    force.force = true;
    std::vector<std::string> named;
    force.difference = [&named](const std::string& difference) { named.push_back(difference); };
    guide::DecompileGuide(original.string(), (dir.path() / "out").string(), force);
    EXPECT_EQ(named, c.named);
    guide::RunBatchFile((dir.path() / "out" / "MAKE.BAT").string());
    const std::set<std::string> differences =
        Differences(ReadGuide(original), ReadGuide(dir.path() / "out" / "tiny.ng"));
    EXPECT_EQ(differences, c.differences);
    // Each difference is at a place named, and each place named differs.
    std::set<std::string> named_at, differing_at;
    // Several lines at one offset count as one place. For the blank runs, two messages and three
    // differences all reduce to "offset 534".
    for (const std::string& line : named) named_at.insert(OffsetPart(line));
    for (const std::string& line : differences) differing_at.insert(OffsetPart(line));
    EXPECT_EQ(named_at, differing_at);
  }
}

// Force does not cover content that would be lost: an entry that nothing leads to is still an
// error. It is raised before any difference is reported and before the output directory exists.
TEST(DecompileForce, StillRefusesWhatNoSourcesComeCloseTo) {
  guide_bytes::Tiny tiny;
  // The extra entry lands after the last regular one, at 565, and no menu prompt or list item
  // points there.
  tiny.trailing = guide_bytes::LongEntry({"lost"}, {}, {});
  test_support::TempDir dir;
  const fs::path original = dir.path() / "tiny.ng";
  test_support::WriteFile(original, guide_bytes::TinyGuide(tiny));
  guide::DecompileOptions force;
  force.force = true;
  std::vector<std::string> named;
  force.difference = [&named](const std::string& difference) { named.push_back(difference); };
  try {
    guide::DecompileGuide(original.string(), (dir.path() / "out").string(), force);
    // Reached only when the call returns without throwing. The failure is not fatal, so the checks
    // after the block still run.
    ADD_FAILURE() << "decompiled an entry nothing reaches";
  } catch (const guide::GuideError& error) {
    EXPECT_EQ(error.message(),
              "offset 565: no menu and no list item reaches this entry; no sources build that");
  }
  EXPECT_EQ(named, std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(dir.path() / "out"));
}

}  // namespace
