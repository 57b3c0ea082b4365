// The list index on a list of the real one's size: the benchmark's generated list (scale 1)
// is converted and built, and every reference of every entry is resolved. At least 99.5%
// of the see-also references to entries must resolve (the generator makes one in a
// thousand name no entry), and every table mention and heading. Prints the rates and the
// time to open the guide (median of several), which bench/list_rates.sh shows for a
// release build. LIST_RATES_GUIDE names a built guide to measure instead; without it the
// test needs python3, and skips when there is none.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "guide/display_text.h"
#include "list/list_index.h"
#include "tests/support/built_list.h"
#include "tests/support/test_support.h"
#include "textfile/ascii.h"

namespace {

namespace fs = std::filesystem;

constexpr double kLeastEntryRate = 0.995;
// Odd, so that the middle element after sorting, index 3 of 7, is a true median.
constexpr int kTimedOpenings = 7;
// Every so many references are checked against a reading of every entry of the interrupt.
constexpr std::size_t kCheckedByReading = 16;

// Count is the one place that changes the two numbers, which keeps resolved at or below found.
struct Rate {
  std::size_t found = 0;
  std::size_t resolved = 0;
  void Count(bool resolves) {
    ++found;
    if (resolves) ++resolved;
  }
  double Share() const {
    // Nothing found counts as a full share, which avoids dividing by zero but would also satisfy a
    // lower bound, so a check on Share needs a check on found beside it.
    return found == 0 ? 1.0 : static_cast<double>(resolved) / static_cast<double>(found);
  }
  void Print(const char* what) const {
    std::printf("  %-34s %7zu found %7zu resolved  %7.3f%%\n", what, found, resolved, 100 * Share());
  }
};

// Where a reference should lead, by reading every entry of its interrupt: the rule in its
// plainest form, against which the index's filed lookup is checked.
std::size_t BestByReading(const list::ListIndex& index, const list::ListReference& reference,
                          std::size_t from) {
  // A reference that names no interrupt, such as AH=3Ch, means the interrupt of the entry it
  // stands in.
  const std::uint8_t interrupt = reference.has_interrupt ? reference.interrupt : index.entry(from).interrupt;
  // Lower-cased words of a product name up to its version, which is a word that starts with a
  // digit or with v and a digit. "DOS 2+" gives "dos" alone, so entries for different versions of
  // one product compare as equal.
  auto name_words = [](std::string_view product) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at < product.size();) {
      std::size_t end = product.find(' ', at);
      if (end == std::string_view::npos) end = product.size();
      std::string word(product.substr(at, end - at));
      // Steps over the blank; after the last word this passes the end and stops the loop. Two
      // blanks in a row give an empty word, which is skipped.
      at = end + 1;
      if (word.empty()) continue;
      if (textfile::IsAsciiDigit(word[0]) ||
          (word.size() > 1 && (word[0] == 'v' || word[0] == 'V') && textfile::IsAsciiDigit(word[1])))
        break;
      for (char& byte : word) byte = textfile::AsciiLower(byte);
      words.push_back(word);
    }
    return words;
  };
  const std::vector<std::string> own = name_words(index.Product(from));
  // Grades how close two products are: 2 for the same words, 1 for the same first word, 0
  // otherwise or when either has no words.
  auto affinity = [&](std::size_t entry) {
    const std::vector<std::string> words = name_words(index.Product(entry));
    if (own.empty() || words.empty()) return 0;
    return words == own ? 2 : words[0] == own[0] ? 1 : 0;
  };
  // An empty vendor must be excluded by hand, because find reports an empty string as present in
  // any title.
  auto quoted = [&](std::size_t entry) {
    std::string title(index.Title(entry)), vendor(reference.vendor);
    for (std::string* text : {&title, &vendor})
      for (char& byte : *text) byte = textfile::AsciiLower(byte);
    return !vendor.empty() && title.find(vendor) != std::string::npos;
  };
  std::size_t best = list::kNoListEntry;
  std::tuple<int, bool, int, int, int> best_rank;
  for (std::size_t entry = 0; entry < index.entry_count(); ++entry) {
    // The entry that holds the reference is not a candidate, so its own key leads to another entry
    // of that key.
    if (index.entry(entry).interrupt != interrupt || entry == from) continue;
    const list::KeyAgreement agreement = list::CompareKeys(reference.registers, index.Registers(entry));
    // A reference without registers, such as INT 10, accepts the interrupt's entries; one with
    // registers needs agreement on at least the leading part.
    if (agreement.conflicts || (!reference.registers.empty() && agreement.leading == 0)) continue;
    // Tuples compare from left to right, so a quoted vendor outweighs any number of shared bits.
    // The extra bits are negated so that fewer of them rank higher.
    const std::tuple<int, bool, int, int, int> rank{agreement.leading, quoted(entry), affinity(entry),
                                                    agreement.shared_bits, -agreement.extra_bits};
    // The first candidate is taken whatever its rank, since a rank of zeros with extra bits is
    // below the default tuple and would be lost. The strict comparison keeps the earliest entry on
    // a tie.
    if (best == list::kNoListEntry || rank > best_rank) {
      best = entry;
      best_rank = rank;
    }
  }
  return best;
}

// The guide to measure: LIST_RATES_GUIDE, or the generated list built in `dir`.
std::string GuideToMeasure(const fs::path& dir) {
  if (const char* given = std::getenv("LIST_RATES_GUIDE")) return given;
  // A missing interpreter or a failed generator gives an empty path, which the test turns into a
  // skip.
  if (std::system("python3 --version >/dev/null 2>&1") != 0) return "";
  const fs::path generator = fs::path(LOOMWRIGHT_SOURCE_DIR) / "bench" / "generate_list.py";
  const std::string command =
      "python3 \"" + generator.string() + "\" --scale 1 \"" + dir.string() + "\" 2>/dev/null";
  if (std::system(command.c_str()) != 0) return "";
  return test_support::ConvertAndMake(dir).string();
}

TEST(ListIndexRates, ReferencesOfAListOfTheRealSizeResolve) {
  // Has to outlive the readers below, since the guide may be built inside it.
  test_support::TempDir dir;
  const std::string path = GuideToMeasure(dir.path());
  if (path.empty()) GTEST_SKIP() << "python3 cannot generate the list here";

  std::vector<double> opening_ms, index_ms;
  // Reader, map and index are made anew in each round. The end time is taken while they still
  // exist, so destroying them is not measured.
  for (int run = 0; run < kTimedOpenings; ++run) {
    const auto start = std::chrono::steady_clock::now();
    guide::GuideReader reader(path);
    const guide::GuideMap map(reader);
    const auto mapped = std::chrono::steady_clock::now();
    const list::ListIndex index(reader, map);
    const auto done = std::chrono::steady_clock::now();
    opening_ms.push_back(std::chrono::duration<double, std::milli>(done - start).count());
    index_ms.push_back(std::chrono::duration<double, std::milli>(done - mapped).count());
  }
  // The two lists are sorted separately, so the medians printed may come from different rounds.
  std::sort(opening_ms.begin(), opening_ms.end());
  std::sort(index_ms.begin(), index_ms.end());

  guide::GuideReader reader(path);
  const guide::GuideMap map(reader);
  const list::ListIndex index(reader, map);
  ASSERT_FALSE(index.empty());
  Rate entries, seealso_tables, mentions, headings;
  std::size_t other_files = 0, text_items = 0, see_also_lines = 0, checked = 0;
  guide::Record record;
  std::string damage, line;
  for (const guide::MappedRecord& mapped : map.records()) {
    const list::ListPart* part = index.PartAt(mapped.offset);
    // Records that belong to no entry, such as menus, are left out of the counts.
    if (part == nullptr) continue;
    ASSERT_TRUE(reader.ReadAt(mapped.offset, record, damage)) << damage;
    const std::size_t own = part->entry;
    std::size_t headings_here = 0;
    for (const std::string& stored : record.lines) {
      guide::DisplayedTextInto(line, stored);
      // Counts headings in the displayed text, several on one line included; the search resumes
      // one character after the last find.
      for (std::size_t at = line.find("(Table "); at != std::string::npos; at = line.find("(Table ", at + 1))
        ++headings_here;
      // rfind with position 0 tests whether the line begins with the label. Other lines are
      // searched for table mentions, and the rest of the loop body is for labelled lines.
      if (line.rfind(list::kSeeAlsoLabel, 0) != 0) {
        list::ForEachTableMention(line, [&](const list::TableMention& mention) {
          list::ListReference table;
          table.kind = list::ListReference::Kind::kTable;
          table.table = mention.table;
          mentions.Count(index.Resolve(table, own).has_value());
        });
        continue;
      }
      ++see_also_lines;
      // The view points into `line`, which stays unchanged until the next stored line is read.
      std::string_view items = std::string_view(line).substr(list::kSeeAlsoLabel.size());
      for (;;) {
        const std::size_t comma = items.find(',');
        // Without a comma the position is npos and substr gives the whole rest, so the last item
        // is handled before the loop ends.
        const list::ListReference reference = list::ReadSeeAlsoItem(items.substr(0, comma));
        const std::optional<list::ListTarget> target = index.Resolve(reference, own);
        const bool resolves = target.has_value();
        // Reads the count before the switch raises it, so the references numbered 0, 16, 32 and so
        // on are checked. Moving this below the switch would shift the choice.
        if (reference.kind == list::ListReference::Kind::kEntry && (entries.found % kCheckedByReading) == 0) {
          ++checked;
          const std::size_t best = BestByReading(index, reference, own);
          // The entry itself, where nothing else agrees.
          if (best != list::kNoListEntry || !target || target->entry != own) {
            // An unresolved reference is mapped to the same value that BestByReading gives when it
            // finds nothing, so agreement on no entry passes too.
            EXPECT_EQ(target ? target->entry : list::kNoListEntry, best) << line;
          }
        }
        switch (reference.kind) {
          case list::ListReference::Kind::kEntry: entries.Count(resolves); break;
          case list::ListReference::Kind::kTable: seealso_tables.Count(resolves); break;
          case list::ListReference::Kind::kOtherFile: ++other_files; break;
          case list::ListReference::Kind::kText: ++text_items; break;
        }
        if (comma == std::string_view::npos) break;
        items = items.substr(comma + 1);
      }
    }
    std::size_t indexed_here = 0;
    // The entry's tables may lie in several parts, so those of this record are picked out by its
    // offset.
    for (const list::ListTable& table : index.Tables(part->entry))
      indexed_here += table.record == mapped.offset;
    // Three headings with two tables indexed count as two resolved and one not. The numbers are
    // compared, not which heading is which.
    for (std::size_t at = 0; at < headings_here; ++at) headings.Count(at < indexed_here);
  }

  std::printf("%s: %zu entries, %zu tables, %zu SeeAlso: lines\n", path.c_str(), index.entry_count(),
              index.table_count(), see_also_lines);
  entries.Print("SeeAlso: references to entries");
  seealso_tables.Print("SeeAlso: #NNNNN");
  mentions.Print("(see #NNNNN) in text");
  headings.Print("(Table NNNNN) headings indexed");
  std::printf("  SeeAlso: other files (PORT, MEM...) %zu, other text %zu: left as text\n", other_files,
              text_items);
  std::printf("  opening (reader, map, index): median %.1f ms, index alone %.1f ms, of %d\n",
              opening_ms[opening_ms.size() / 2], index_ms[index_ms.size() / 2], kTimedOpenings);

  std::printf("  %zu references checked against a reading of their interrupt's entries\n", checked);
  // Needed beside the next check, which a share of nothing would pass.
  EXPECT_GT(entries.found, 0u);
  EXPECT_GE(entries.Share(), kLeastEntryRate);
  // Comparing the counts and not the shares asks for full resolution and shows both numbers on
  // failure.
  EXPECT_EQ(seealso_tables.resolved, seealso_tables.found);
  EXPECT_EQ(mentions.resolved, mentions.found);
  EXPECT_EQ(headings.resolved, headings.found);
}

}  // namespace
