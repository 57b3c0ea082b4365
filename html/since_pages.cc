// html/since_pages.cc - since.html and the old texts.
#include "html/since_pages.h"

#include <algorithm>

#include "guide/guide_reader.h"
#include "html/escape.h"
#include "html/page_names.h"
#include "html/page_skeleton.h"
#include "html/text_render.h"
#include "textfile/number_text.h"

namespace html {

namespace {

constexpr char kOldDirectory[] = "since";
constexpr char kNewSince[] = "New since ";
constexpr char kAsIn[] = " as in ";
constexpr char kOldTextWords[] = "old text";
constexpr char kNoneWords[] = "<p class=\"note\">None.</p>\n";

using list::EntryStatus;

// The id and heading are written to the page without escaping, so both must be plain text that
// HTML takes as it stands.
struct Section {
  EntryStatus status;
  const char* id;
  const char* heading;
};
// The sections appear on since.html in this order, whatever order the entries have.
constexpr Section kSections[] = {
    {EntryStatus::kAdded, "added", "Added"},
    {EntryStatus::kChanged, "changed", "Changed"},
    {EntryStatus::kRemoved, "removed", "Removed"},
};

// Key "21" and title "KEYBOARD" give "21 - KEYBOARD"; with an empty key the title stands alone,
// without the dash. The result is unescaped.
std::string EntryText(const list::MarkedEntry& entry) {
  return entry.key.empty() ? entry.title : entry.key + " - " + entry.title;
}

}  // namespace

SincePages::SincePages(const list::ReleaseMarks& marks) : marks_(marks) {
  NameSpace names;
  for (std::size_t at = 0; at < marks_.entries().size(); ++at) {
    const list::MarkedEntry& entry = marks_.entries()[at];
    std::string path;
    // An entry needs both an old status and at least one old record to get a page. The path is
    // pushed even when empty, which keeps old_paths_ in step with marks_.entries(): Write and
    // OldTextOf use one index for both.
    if (entry.status != EntryStatus::kAdded && !entry.old_records.empty())
      path = std::string(kOldDirectory) + '/' + names.Claim(SafeStem(EntryText(entry))) + kPageExtension;
    old_paths_.push_back(std::move(path));
    if (entry.status == EntryStatus::kChanged) changed_.emplace_back(entry.record, at);
  }
  // OldTextOf searches by halves and needs this order.
  std::sort(changed_.begin(), changed_.end());
}

std::string SincePages::Title() const { return kNewSince + marks_.old_title(); }

std::string SincePages::OldTextOf(std::uint32_t record) const {
  // Zero is the lowest entry index, so the search lands on the first pair with this record, if
  // there is one. With changed_ holding (40, 2) and (75, 0), record 75 gives old_paths_[0]; record
  // 50 lands on the same pair, but the records differ and the result is empty.
  const auto found =
      std::lower_bound(changed_.begin(), changed_.end(), std::make_pair(record, std::size_t{0}));
  return found != changed_.end() && found->first == record ? old_paths_[found->second] : std::string();
}

void SincePages::Write(SiteFiles& files, const SitePlan& plan, const std::string& guide_title) const {
  const SiteLink home{kIndexPage, GuideTitle(guide_title)};
  PageFrame frame;
  frame.path = kSincePage;
  frame.title = Title();
  frame.crumbs.push_back(home);
  frame.up = home;
  files.Open(kSincePage);
  std::string& out = files.text();
  AppendPageStart(out, frame);
  for (const Section& section : kSections) {
    out += "<section id=\"";
    out += section.id;
    out += "\">\n<h2>";
    out += section.heading;
    out += " (" + std::to_string(marks_.count(section.status)) + ")</h2>\n";
    if (marks_.count(section.status) == 0) {
      out += kNoneWords;
      out += "</section>\n";
      continue;
    }
    out += kKeyTableStart;
    for (std::size_t at = 0; at < marks_.entries().size(); ++at) {
      const list::MarkedEntry& entry = marks_.entries()[at];
      if (entry.status != section.status) continue;
      out += "<tr><td>";
      AppendEscaped(out, entry.key);
      out += "</td><td>";
      // A removed entry is never looked up in the plan; like any entry without a page, it shows
      // its title unlinked.
      const std::uint32_t page =
          section.status == EntryStatus::kRemoved ? kNoPage : plan.PageAt(entry.record);
      if (page != kNoPage) {
        AppendLink(out, kSincePage, {plan.Location(page), entry.title});
      } else {
        AppendEscaped(out, entry.title);
      }
      if (entry.changed_lines > 0)
        out += " (" + textfile::Counted(entry.changed_lines, "line", "lines") + ")";
      if (!old_paths_[at].empty()) {
        out += " <a class=\"old\" href=\"";
        AppendEscaped(out, HrefBetween(kSincePage, old_paths_[at]));
        out += "\">";
        out += kOldTextWords;
        out += "</a>";
      }
      out += "</td></tr>\n";
      files.Spill();
    }
    out += kKeyTableEnd;
    out += "</section>\n";
  }
  AppendPageEnd(out, frame);
  files.Close();

  // The old texts, read from the old release one record at a time.
  if (std::all_of(old_paths_.begin(), old_paths_.end(), [](const std::string& path) { return path.empty(); }))
    return;
  files.MakeDirectory(kOldDirectory);
  guide::GuideReader old_reader(marks_.old_path());
  guide::Record record;
  std::string damage;
  for (std::size_t at = 0; at < marks_.entries().size(); ++at) {
    if (old_paths_[at].empty()) continue;
    const list::MarkedEntry& entry = marks_.entries()[at];
    PageFrame old;
    old.path = old_paths_[at];
    old.title = EntryText(entry) + kAsIn + marks_.old_title();
    old.crumbs = {home, {kSincePage, Title()}};
    old.up = old.crumbs.back();
    files.Open(old.path);
    std::string& text = files.text();
    AppendPageStart(text, old);
    if (entry.status == EntryStatus::kChanged) {
      if (const std::uint32_t page = plan.PageAt(entry.record); page != kNoPage) {
        text += "<p class=\"note\">The text as it is now: ";
        // The link starts from the old text's own path, one directory down, not from since.html.
        AppendLink(text, old.path, {plan.Location(page), EntryText(entry)});
        text += ".</p>\n";
      }
    }
    // HTML drops a newline right after the pre tag. This one takes that place, so an empty first
    // line of the entry still shows.
    text += "<pre class=\"entry\">\n";
    // Kept across records, so that lines A and B of one record and C of the next come out as A, B,
    // C with single newlines between and none at the end.
    bool first = true;
    for (const std::uint32_t offset : entry.old_records) {
      // A record that can't be read leaves its damage message between two pre blocks, and the
      // entry's remaining records are still tried.
      if (!old_reader.ReadAt(offset, record, damage)) {
        text += "</pre>\n<p class=\"note\">";
        AppendEscaped(text, damage);
        text += "</p>\n<pre class=\"entry\">\n";
        continue;
      }
      for (const std::string& line : record.lines) {
        if (!first) text += '\n';
        first = false;
        AppendStoredLine(text, line);
        files.Spill();
      }
    }
    text += "</pre>\n";
    AppendPageEnd(text, old);
    files.Close();
  }
}

}  // namespace html
