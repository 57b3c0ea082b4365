// list/diff_report.cc - the diff verb's lines, hunks and summary.
//
// A hunk is written from two forward cursors over the old and the new entry's lines, so
// an entry's text is never held: the lines between hunks are read and passed over.
#include "list/diff_report.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "guide/byte_file.h"
#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "list/compared_guide.h"
#include "list/list_index.h"
#include "list/release_diff.h"
#include "textfile/code_page_437.h"
#include "textfile/number_text.h"

namespace list {

using textfile::cp437::Shown;

namespace {

constexpr char kAddedMark = '+';
constexpr char kChangedMark = '~';
constexpr char kRemovedMark = '-';
constexpr char kSameMark = ' ';
constexpr std::string_view kKeyGap = "  ";
constexpr std::string_view kOldHeader = "--- ";
constexpr std::string_view kNewHeader = "+++ ";
constexpr std::string_view kSeeAlsoHunk = "@@ see also @@";
constexpr std::string_view kSeeAlsoGap = "  ";

std::string NameText(const EntryName& name, bool utf8) {
  if (name.key.empty()) return Shown(name.title, utf8);
  return Shown(name.key, utf8) + std::string(kKeyGap) + Shown(name.title, utf8);
}

// What changed in a changed entry, in words: `retitled, 4 lines changed`.
std::string ChangeNote(const EntryChange& change) {
  std::vector<std::string> notes;
  if (change.retitled) notes.emplace_back("retitled");
  if (change.changed_lines > 0)
    notes.push_back(textfile::Counted(change.changed_lines, "line changed", "lines changed"));
  if (change.see_alsos_changed) notes.emplace_back("see-alsos changed");
  std::string note;
  for (const std::string& part : notes) note += (note.empty() ? "" : ", ") + part;
  return note;
}

// `-3,4`, as diff -u writes a hunk's lines: from 1, the count left out when it is 1, and an
// empty range named by the line before it.
std::string HunkRange(char side, std::size_t begin, std::size_t count) {
  std::string range(1, side);
  if (count == 0) return range + std::to_string(begin) + ",0";
  range += std::to_string(begin + 1);
  if (count != 1) range += ',' + std::to_string(count);
  return range;
}

// An entry's lines read forward, with the number of the next one.
class LineCursor {
 public:
  LineCursor(ComparedGuide& guide, std::size_t entry) : lines_(guide, entry) {}
  std::size_t at() const { return at_; }
  const std::string& Take() {
    if (!lines_.Next(line_)) line_.clear();  // cannot happen: the blocks lie inside the text
    ++at_;
    return line_;
  }
  void SkipTo(std::size_t line) {
    while (at_ < line) Take();
  }

 private:
  EntryLines lines_;
  std::string line_;
  std::size_t at_ = 0;
};

class Report {
 public:
  Report(ComparedGuide& old_guide, ComparedGuide& new_guide, const DiffOptions& options)
      : old_guide_(old_guide), new_guide_(new_guide), options_(options) {}

  void Entry(const EntryChange& change) {
    switch (change.status) {
      case EntryStatus::kSame: return;
      case EntryStatus::kAdded:
        Line(kAddedMark, NameText(new_guide_.NameOf(change.entry), options_.utf8));
        return;
      case EntryStatus::kRemoved:
        Line(kRemovedMark, NameText(old_guide_.NameOf(change.entry), options_.utf8));
        return;
      case EntryStatus::kChanged: break;
    }
    const std::string name = NameText(new_guide_.NameOf(change.entry), options_.utf8);
    Line(kChangedMark, name + std::string(kKeyGap) + '(' + ChangeNote(change) + ')');
    if (!options_.hunks) return;
    out_.Line(std::string(kOldHeader) + NameText(old_guide_.NameOf(change.old_entry), options_.utf8));
    out_.Line(std::string(kNewHeader) + name);
    if (change.see_alsos_changed) {
      // The see-alsos as one line each side, as the reader shows them above the text;
      // a side without any has no line.
      out_.Line(kSeeAlsoHunk);
      const std::string was = SeeAlsoLine(old_guide_, change.old_entry),
                        is = SeeAlsoLine(new_guide_, change.entry);
      if (!was.empty()) out_.Line(kRemovedMark + was);
      if (!is.empty()) out_.Line(kAddedMark + is);
    }
    Hunks(change);
  }

  void Summary(const ReleaseDiff& diff) {
    out_.Line(std::to_string(diff.added()) + " added, " + std::to_string(diff.changed()) + " changed, " +
              std::to_string(diff.removed()) + " removed");
    out_.Flush();
  }

 private:
  // An entry's line: its mark, a blank, and its name.
  void Line(char mark, std::string_view text) {
    line_.assign(1, mark);
    line_ += ' ';
    line_ += text;
    out_.Line(line_);
  }

  // A hunk line: the mark and the line as displayed, as diff -u writes it.
  void HunkLine(char mark, std::string_view displayed) { out_.Line(mark + Shown(displayed, options_.utf8)); }

  std::string SeeAlsoLine(ComparedGuide& guide, std::size_t entry) {
    std::string line;
    for (const std::string& name : guide.SeeAlsoNames(entry))
      line += (line.empty() ? "" : std::string(kSeeAlsoGap)) + Shown(name, options_.utf8);
    return line;
  }

  // Blocks whose context would touch or overlap share a hunk.
  void Hunks(const EntryChange& change) {
    const std::vector<LineBlock>& blocks = change.blocks;
    const std::size_t old_total = old_guide_.entry(change.old_entry).line_count;
    LineCursor old_lines(old_guide_, change.old_entry), new_lines(new_guide_, change.entry);
    for (std::size_t first = 0; first < blocks.size();) {
      std::size_t last = first;
      while (last + 1 < blocks.size() &&
             blocks[last + 1].old_begin - (blocks[last].old_begin + blocks[last].old_count) <=
                 2 * kHunkContext)
        ++last;
      const LineBlock &opening = blocks[first], &closing = blocks[last];
      const std::size_t before = std::min<std::size_t>(
          kHunkContext,
          opening.old_begin - (first == 0 ? 0 : blocks[first - 1].old_begin + blocks[first - 1].old_count));
      const std::size_t closing_end = closing.old_begin + closing.old_count;
      const std::size_t after = std::min<std::size_t>(
          kHunkContext, (last + 1 < blocks.size() ? blocks[last + 1].old_begin : old_total) - closing_end);
      const std::size_t old_begin = opening.old_begin - before, new_begin = opening.new_begin - before;
      const std::size_t old_end = closing_end + after,
                        new_end = closing.new_begin + closing.new_count + after;
      out_.Line("@@ " + HunkRange('-', old_begin, old_end - old_begin) + ' ' +
                HunkRange('+', new_begin, new_end - new_begin) + " @@");
      old_lines.SkipTo(old_begin);
      new_lines.SkipTo(new_begin);
      for (std::size_t at = first; at <= last; ++at) {
        while (new_lines.at() < blocks[at].new_begin) {
          old_lines.Take();
          HunkLine(kSameMark, new_lines.Take());
        }
        for (std::uint32_t line = 0; line < blocks[at].old_count; ++line)
          HunkLine(kRemovedMark, old_lines.Take());
        for (std::uint32_t line = 0; line < blocks[at].new_count; ++line)
          HunkLine(kAddedMark, new_lines.Take());
      }
      for (std::size_t line = 0; line < after; ++line) {
        old_lines.Take();
        HunkLine(kSameMark, new_lines.Take());
      }
      first = last + 1;
    }
  }

  ComparedGuide& old_guide_;
  ComparedGuide& new_guide_;
  const DiffOptions& options_;
  guide::StandardOutput out_;
  std::string line_;
};

}  // namespace

bool DiffGuides(const std::string& old_path, const std::string& new_path, const DiffOptions& options) {
  guide::GuideReader old_reader(old_path);
  const guide::GuideMap old_map(old_reader);
  const ListIndex old_index(old_reader, old_map);
  guide::GuideReader new_reader(new_path);
  const guide::GuideMap new_map(new_reader);
  const ListIndex new_index(new_reader, new_map);
  const bool as_list = ComparedAsList(old_index, new_index);
  ComparedGuide old_guide(old_reader, old_map, as_list ? &old_index : nullptr);
  ComparedGuide new_guide(new_reader, new_map, as_list ? &new_index : nullptr);
  ReleaseDiff diff(old_guide, new_guide);
  Report report(old_guide, new_guide, options);
  if (!options.summary_only) {
    EntryChange change;
    while (diff.Next(change, true)) report.Entry(change);
  }
  report.Summary(diff);
  return !diff.same();
}

}  // namespace list
