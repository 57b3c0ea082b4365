// list/release_marks.cc - the diff's stream, kept as marks by record.
#include "list/release_marks.h"

#include <algorithm>

#include "guide/entry_path.h"
#include "guide/guide_reader.h"
#include "list/compared_guide.h"

namespace list {

// Runs the whole comparison in the constructor and keeps its outcome in three tables: the marked
// entries in the order the diff gives them, and two lists of pairs, record with status and record
// with line. The pairs are gathered unsorted and sorted once at the end, which StatusOf() and
// LineChanged() rely on for their binary searches. The readers, maps and guides used on the way
// are locals, so names and old records are stored in the entries before they go.
ReleaseMarks::ReleaseMarks(const std::string& old_path, const std::string& new_path,
                           const guide::GuideMap& new_map, const ListIndex& new_index)
    : old_path_(old_path) {
  guide::GuideReader old_reader(old_path);
  const guide::GuideMap old_map(old_reader);
  const ListIndex old_index(old_reader, old_map);
  // The comparison reads the new guide forward with a reader of its own.
  guide::GuideReader new_reader(new_path);
  const bool as_list = ComparedAsList(old_index, new_index);
  ComparedGuide old_guide(old_reader, old_map, as_list ? &old_index : nullptr);
  ComparedGuide new_guide(new_reader, new_map, as_list ? &new_index : nullptr);
  old_title_ = guide::DisplayedWrittenText(old_reader.header().title);
  // Without a separator find_last_of() gives npos, and npos + 1 wraps to 0, so a bare INTER.NG is
  // taken whole.
  if (old_title_ == guide::DisplayedWrittenText(new_reader.header().title) || old_title_.empty())
    old_title_ = old_path.substr(old_path.find_last_of("/\\") + 1);

  ReleaseDiff diff(old_guide, new_guide);
  EntryChange change;
  while (diff.Next(change, true)) {
    if (change.status == EntryStatus::kSame) continue;
    // A removed entry's number counts in the old guide, any other in the new one.
    ComparedGuide& guide = change.status == EntryStatus::kRemoved ? old_guide : new_guide;
    const EntryName name = guide.NameOf(change.entry);
    MarkedEntry& marked = entries_.emplace_back();
    marked.record = guide.entry(change.entry).record;
    marked.status = change.status;
    marked.key = name.key;
    marked.title = name.title;
    marked.changed_lines = change.changed_lines;
    if (change.status == EntryStatus::kRemoved) {
      marked.old_records = old_guide.RecordsOf(change.entry);
      continue;
    }
    if (change.status == EntryStatus::kChanged) marked.old_records = old_guide.RecordsOf(change.old_entry);
    const std::vector<std::uint32_t> records = new_guide.RecordsOf(change.entry);
    for (const std::uint32_t record : records) statuses_.emplace_back(record, change.status);
    if (change.blocks.empty()) continue;
    // The lines of an entry of parts run on from part to part: each part's share, once.
    const std::vector<std::uint32_t> starts = new_guide.PartStarts(change.entry);
    // A block that only removes lines has a new_count of 0 and marks nothing here.
    for (const LineBlock& block : change.blocks)
      for (std::uint32_t line = block.new_begin; line < block.new_begin + block.new_count; ++line) {
        const std::size_t part =
            static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), line) - starts.begin()) -
            1;
        lines_.emplace_back(records[part], line - starts[part]);
      }
  }
  std::sort(statuses_.begin(), statuses_.end());
  std::sort(lines_.begin(), lines_.end());
}

std::size_t ReleaseMarks::count(EntryStatus status) const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [&](const MarkedEntry& entry) { return entry.status == status; }));
}

EntryStatus ReleaseMarks::StatusOf(std::uint32_t record) const {
  // kSame is the smallest status, so the search lands on the first pair of this record, whatever
  // its status.
  const auto found =
      std::lower_bound(statuses_.begin(), statuses_.end(), std::make_pair(record, EntryStatus::kSame));
  return found != statuses_.end() && found->first == record ? found->second : EntryStatus::kSame;
}

bool ReleaseMarks::LineChanged(std::uint32_t record, std::size_t line) const {
  return std::binary_search(lines_.begin(), lines_.end(),
                            std::make_pair(record, static_cast<std::uint32_t>(line)));
}

}  // namespace list
