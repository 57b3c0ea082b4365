// view/viewer_pages.cc - the pages the viewer shows and the ways between them: opening a
// record (an entry of parts as one), going up, back and forward, moving and scrolling, links.
#include <algorithm>
#include <iterator>

#include "guide/display_text.h"
#include "guide/text_rules.h"
#include "view/viewer.h"
#include "view/viewer_words.h"

namespace view {

namespace {

constexpr std::size_t kHistoryLimit = 100;
constexpr std::size_t kTrailLimit = 64;
// StepLink's mark for "no link chosen yet"; it can't be the index of a link.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::string_view kGoneWords = " is gone since ";

// Holds value within 0 to high, both included: with high 10, -3 gives 0 and 12 gives 10. The sign
// is tested before the cast, which would turn a negative value into a huge one.
std::size_t Clamped(std::ptrdiff_t value, std::size_t high) {
  if (value < 0) return 0;
  return std::min(static_cast<std::size_t>(value), high);
}

}  // namespace

// Fills the caller's page and leaves page_ alone, so a record that can't be read costs nothing but
// a message. The cursor and top line are not set here: callers pass a new Page and place them
// afterwards.
bool Viewer::Load(std::uint32_t offset, Page& page) {
  std::string damage;
  // Only a long entry may be one of parts: a list never waits for the index.
  const std::size_t mapped = map_.Find(offset);
  const bool long_entry =
      mapped != guide::GuideMap::kNotFound && map_.records()[mapped].type == guide::RecordType::kLongEntry;
  const std::vector<std::uint32_t> parts =
      long_entry ? references_.PartsOf(offset) : std::vector<std::uint32_t>();
  // The offset of a later part opens the entry at its first part, so page.offset names the whole
  // entry whichever part was asked for.
  const std::uint32_t first = parts.empty() ? offset : parts.front();
  if (!reader_.ReadAt(first, page.record, damage)) {
    message_ = damage;
    return false;
  }
  page.offset = first;
  page.made.reset();
  page.list = page.record.type == guide::RecordType::kShortEntry;
  page.links.clear();
  page.link.reset();
  page.lines.clear();
  page.parts = parts;
  page.part_starts.clear();
  // Both links come from the first part. LoadParts then moves next on to that of the last part
  // read, while previous stays right as it is.
  page.next = page.record.links.next;
  page.previous = page.record.links.previous;
  page.left = 0;
  page.widest = 0;
  if (!page.list) {
    // See-alsos go in ahead of the links in the text, and StepLink walks them in this order.
    for (std::size_t index = 0; index < page.record.see_alsos.size(); ++index)
      page.links.push_back({true, index, {}});
    LoadParts(page);
    std::string displayed;
    for (const std::string& line : page.lines) {
      // Measured as displayed, not as stored, because sideways scrolling counts the columns on the
      // screen. This has to follow LoadParts, which fills the lines.
      guide::DisplayedTextInto(displayed, line);
      page.widest = std::max(page.widest, displayed.size());
    }
  }
  page.path = paths_.PartsOf(page.record.links);
  page.heading = page.list ? std::string() : references_.Heading(page.offset);
  // An entry without a heading of its own takes the last step of its path.
  if (page.heading.empty() && !page.list && !page.path.empty()) page.heading = page.path.back();
  return true;
}

void Viewer::LoadParts(Page& page) {
  // An entry of parts is read part by part into one text; a part that cannot be read ends it.
  guide::Record part;
  std::string damage;
  std::vector<TextLink> text_links;
  // An entry that isn't split has an empty parts list, yet the loop must run once for the record
  // that Load has already read.
  for (std::size_t index = 0; index < std::max<std::size_t>(page.parts.size(), 1); ++index) {
    const guide::Record* read = &page.record;
    if (index > 0) {
      if (!reader_.ReadAt(page.parts[index], part, damage)) {
        message_ = damage;
        // Cuts the list to the parts that were read, so that parts and part_starts keep the same
        // length. The page still opens with the text so far, and next remains that of the last
        // part read.
        page.parts.resize(index);
        break;
      }
      read = &part;
      page.next = part.links.next;
    }
    const std::size_t start = page.lines.size();
    page.part_starts.push_back(start);
    text_links.clear();
    references_.LinksIn(*read, text_links);
    for (TextLink& link : text_links) {
      // LinksIn counts lines from the start of its own record, the page from the start of the
      // whole entry.
      link.line += start;
      page.links.push_back({false, 0, link});
    }
    // The page holds the text from here on; the record keeps its links and see-alsos.
    page.lines.insert(page.lines.end(), std::make_move_iterator(read->lines.begin()),
                      std::make_move_iterator(read->lines.end()));
  }
}

std::optional<std::size_t> Viewer::Page::LineOfPart(std::uint32_t part, std::size_t line) const {
  for (std::size_t at = 0; at < parts.size() && at < part_starts.size(); ++at)
    if (parts[at] == part) return part_starts[at] + line;
  if (part == offset) return line;
  return std::nullopt;
}

// Gives the parts of an entry one common offset, by which the search can tell that two matching
// records belong to the same entry.
std::uint32_t Viewer::FirstPartOf(std::uint32_t offset) const {
  const std::vector<std::uint32_t> parts = references_.PartsOf(offset);
  return parts.empty() ? offset : parts.front();
}

void Viewer::OpenMade(std::shared_ptr<const MadeList> made, bool remember) {
  // Must come before page_ is replaced, since Remember stores the place that is being left.
  if (remember) Remember();
  Page page;
  page.list = true;
  // The title is read before made is moved into the page; after the move the pointer is empty.
  page.path = {made->title};
  page.made = std::move(made);
  page_ = std::move(page);
  MoveCursor(0);
}

// On false the page and the history are unchanged and message_ says why. The target's line counts
// within the record at its offset, even when that record is a later part. An empty what is worded
// as "The link".
bool Viewer::Open(LinkTarget target, std::string_view what, bool remember) {
  const std::string named = what.empty() ? std::string("The link") : Quoted(what);
  if (target.offset == guide::layout::kNoOffset) {
    message_ = named + " leads nowhere";
    return false;
  }
  if (map_.Find(target.offset) == guide::GuideMap::kNotFound) {
    // Comparing with the last record is enough to tell an offset beyond the guide from one that
    // falls between the starts of two entries.
    const bool past = map_.records().empty() || target.offset > map_.records().back().offset;
    message_ = named + " leads to offset " + std::to_string(target.offset) +
               (past ? ", past the end of the guide" : ", where no entry starts");
    return false;
  }
  Page page;
  if (!Load(target.offset, page)) return false;
  // A line of a later part is a line of the whole entry.
  const std::size_t line = page.LineOfPart(target.offset, target.line).value_or(target.line);
  // Only a successful load gets here. Done sooner, a failed open would add a step to the history
  // and wipe the way forward.
  if (remember) Remember();
  page_ = std::move(page);
  if (page_.list) {
    // The line may lie beyond the end of the list. MoveCursor(0) brings it into range and scrolls
    // until the cursor shows; Scroll(0) does the like for the top line of an entry.
    page_.cursor = line;
    page_.top = 0;
    MoveCursor(0);
  } else {
    page_.top = line;
    Scroll(0);
  }
  // Only one message can be shown, and the hint about other matches wins over the one about
  // changes. Lists get no change message.
  if (target.others > 0) {
    message_ = textfile::Counted(target.others, "other entry matches", "other entries match") +
               " as well: o lists them";
  } else if (changes_ != nullptr && !page_.list) {
    const list::EntryStatus status = changes_->StatusOf(page_.offset);
    if (status == list::EntryStatus::kAdded) message_ = "New since " + changes_->old_title();
    if (status == list::EntryStatus::kChanged)
      message_ = "Changed since " + changes_->old_title() + ": its changed lines are marked +";
  }
  return true;
}

Viewer::Location Viewer::Here() const { return {page_.offset, page_.made, page_.cursor, page_.top}; }

// Call it before page_ changes. It stores nothing while no page is open, drops the oldest place
// once there are more than kHistoryLimit, and empties forward_, because a new step makes the old
// way forward meaningless.
void Viewer::Remember() {
  if (page_.offset == guide::layout::kNoOffset && !page_.made) return;
  back_.push_back(Here());
  if (back_.size() > kHistoryLimit) back_.pop_front();
  forward_.clear();
}

void Viewer::Restore(const Location& location) {
  if (location.made) {
    // A list of the viewer's own has no record to read again, so its location carries the list
    // itself. Passing false keeps this move out of the history.
    OpenMade(location.made, false);
  } else {
    Page page;
    if (!Load(location.offset, page)) return;
    page_ = std::move(page);
  }
  page_.cursor = location.cursor;
  page_.top = location.top;
  if (page_.list) {
    const std::size_t top = page_.top;
    MoveCursor(0);
    page_.top = std::min(top, page_.top);
  } else {
    Scroll(0);
  }
}

void Viewer::GoBack() {
  if (back_.empty()) {
    message_ = "Nothing to go back to";
    return;
  }
  // Pushed directly and not through Remember, which would add to back_ and clear the way forward
  // that is being built here.
  forward_.push_back(Here());
  // A copy, because pop_back destroys the element it came from.
  const Location location = back_.back();
  back_.pop_back();
  trail_.clear();
  Restore(location);
}

void Viewer::GoForward() {
  if (forward_.empty()) {
    message_ = "Nothing to go forward to";
    return;
  }
  // Remember would empty forward_ before its last place could be read on the next line.
  back_.push_back(Here());
  const Location location = forward_.back();
  forward_.pop_back();
  trail_.clear();
  Restore(location);
}

// Tries three ways in order: the list the reader came down from, then for a made list the page
// before it, and last the parent named in the record. The trail comes first because it also knows
// the made lists, which no record has as its parent.
void Viewer::GoUp() {
  if (!trail_.empty()) {
    const Location up = trail_.back();
    trail_.pop_back();
    // Going up by the trail is a new step in the history, so GoBack returns to the entry just
    // left.
    Remember();
    Restore(up);
    return;
  }
  // A list of the viewer's own leads up to where it was asked for.
  if (page_.made) {
    GoBack();
    return;
  }
  const guide::EntryLinks& links = page_.record.links;
  if (page_.offset == guide::layout::kNoOffset || links.parent == guide::layout::kNoOffset) {
    message_ = "No list above this one: Left and Right open the menus";
    return;
  }
  // A record that doesn't know its place in the parent list leads to the top of that list.
  const std::size_t line = links.parent_line == guide::layout::kNoIndex ? 0 : links.parent_line;
  Open({links.parent, line}, "The list above", true);
}

void Viewer::OpenItem() {
  // Also guards the lookups below, which use the cursor as an index without a check.
  if (LineCount() == 0) {
    message_ = "The list is empty";
    return;
  }
  // Taken now because Open replaces page_, and the trail needs the list with its cursor on the
  // opened item.
  const Location here = Here();
  bool opened = false;
  if (page_.made) {
    // A pointer of its own keeps the list alive while Open replaces page_, as the name passed to
    // Open is a view into one of its items.
    const std::shared_ptr<const MadeList> made = page_.made;
    // With a release compared, a missing offset means an entry that was removed. Otherwise Open
    // itself answers that the item leads nowhere.
    if (made->targets[page_.cursor].offset == guide::layout::kNoOffset && changes_ != nullptr) {
      message_ = Quoted(made->items[page_.cursor]) + std::string(kGoneWords) + changes_->old_title();
      return;
    }
    opened = Open(made->targets[page_.cursor], made->items[page_.cursor], true);
  } else {
    const guide::ListItem& item = page_.record.items[page_.cursor];
    opened = Open({item.target}, guide::DisplayedText(item.text), true);
  }
  if (!opened) return;
  // Reached only after a successful open, so GoUp can't return to a list that was never left. Past
  // kTrailLimit the outermost list is forgotten.
  trail_.push_back(here);
  if (trail_.size() > kTrailLimit) trail_.erase(trail_.begin());
}

Viewer::Followed Viewer::FollowedOf(const TextLink& link) const {
  // The link's begin and end count in the displayed text, so the stored line has to be converted
  // before it is cut. For an entry of parts, PlaceOf supplies the part that holds the line, not
  // the entry's first part.
  const std::string shown = guide::DisplayedText(StoredLine(link.line));
  return {shown.substr(link.begin, link.end - link.begin), map_.records()[PlaceOf(link.line).record].offset};
}

void Viewer::FollowLink() {
  if (!page_.link) {
    message_ = page_.links.empty() ? "No links in this entry" : "Tab reaches the links of the entry";
    return;
  }
  // A copy, since page_ and its links are replaced by Open while the link is still in use.
  const Link link = page_.links[*page_.link];
  bool opened = false;
  if (link.see_also) {
    const guide::SeeAlso& see_also = page_.record.see_alsos[link.index];
    opened = Open({see_also.target}, guide::DisplayedWrittenText(see_also.name), true);
  } else {
    // The reference as the line shows it, for `o` to list what else it matches.
    Followed followed = FollowedOf(link.text);
    opened = Open(link.text.target, "", true);
    if (opened) followed_ = std::move(followed);
  }
  // The new page wasn't reached through the lists of the trail, so GoUp must use its own parent.
  if (opened) trail_.clear();
}

void Viewer::NextEntry(bool forward) {
  if (page_.offset == guide::layout::kNoOffset || page_.list) {
    message_ = forward ? "A list has no next entry" : "A list has no previous entry";
    return;
  }
  const std::uint32_t target = forward ? page_.next : page_.previous;
  if (target == guide::layout::kNoOffset) {
    message_ = forward ? "This is the last entry of its list" : "This is the first entry of its list";
    return;
  }
  if (!Open({target}, forward ? "The next entry" : "The previous entry", true)) return;
  // The same list leads here still, from another of its items.
  if (!trail_.empty() && trail_.back().offset == page_.record.links.parent) {
    trail_.back().cursor = page_.record.links.parent_line;
  } else {
    trail_.clear();
  }
}

void Viewer::Move(Action action) {
  const auto page = static_cast<std::ptrdiff_t>(std::max(BodyRows(), 1));
  const auto all = static_cast<std::ptrdiff_t>(LineCount());
  std::ptrdiff_t by = 0;
  switch (action) {
    case Action::kLineUp: by = -1; break;
    case Action::kLineDown: by = 1; break;
    case Action::kPageUp: by = -page; break;
    case Action::kPageDown: by = page; break;
    // A step as long as the whole text reaches either end from any line; MoveCursor and Scroll cut
    // off the excess.
    case Action::kFirstLine: by = -all; break;
    case Action::kLastLine: by = all; break;
    default: return;
  }
  if (page_.list) {
    MoveCursor(by);
  } else {
    Scroll(by);
  }
}

// Moves the cursor and scrolls no more than needed to show it: with 10 rows, top 0 and cursor 9,
// one step down gives cursor 10 and top 1. A step of 0 only puts cursor and top back in range. An
// empty list has both at 0.
void Viewer::MoveCursor(std::ptrdiff_t by) {
  const std::size_t count = LineCount();
  const std::size_t rows = static_cast<std::size_t>(std::max(BodyRows(), 1));
  page_.cursor = count == 0 ? 0 : Clamped(static_cast<std::ptrdiff_t>(page_.cursor) + by, count - 1);
  if (page_.cursor < page_.top) page_.top = page_.cursor;
  if (page_.cursor >= page_.top + rows) page_.top = page_.cursor - rows + 1;
  // Keeps the last window full: 25 lines in 10 rows allow a top of 15 at most, and a list shorter
  // than the window starts at 0.
  page_.top = std::min(page_.top, count > rows ? count - rows : 0);
}

// Moves the top line of an entry and brings the left edge back in range as well, so Scroll(0) is
// the way to settle a page after either was set directly.
void Viewer::Scroll(std::ptrdiff_t by) {
  const std::size_t count = LineCount();
  const std::size_t rows = static_cast<std::size_t>(std::max(BodyRows(), 1));
  page_.top = Clamped(static_cast<std::ptrdiff_t>(page_.top) + by, count > rows ? count - rows : 0);
  const std::size_t room = static_cast<std::size_t>(std::max(TextColumns(), 1));
  page_.left = std::min(page_.left, page_.widest > room ? page_.widest - room : 0);
  // A link that has left the screen loses its selection, so FollowLink can't open one the reader
  // no longer sees.
  if (page_.link && !LinkOnScreen(page_.links[*page_.link])) page_.link.reset();
}

void Viewer::ScrollSideways(bool right) {
  const std::size_t room = static_cast<std::size_t>(std::max(TextColumns(), 1));
  // Half a window a step keeps some of the text in view. With 80 columns and a widest line of 130
  // the left edge goes 0, 40, 50, and the next step only gives the message.
  const std::size_t step = std::max<std::size_t>(room / 2, 1);
  const std::size_t most = page_.widest > room ? page_.widest - room : 0;
  if (right ? page_.left >= most : page_.left == 0) {
    message_ = right ? "No line of the entry goes on to the right" : "The entry is at its left edge";
    return;
  }
  // Taking off no more than left itself keeps the unsigned value from wrapping below 0.
  page_.left = right ? std::min(page_.left + step, most) : page_.left - std::min(page_.left, step);
  if (page_.link && !LinkOnScreen(page_.links[*page_.link])) page_.link.reset();
}

void Viewer::ShowLine(std::size_t line) {
  const std::size_t rows = static_cast<std::size_t>(std::max(BodyRows(), 1));
  if (line < page_.top) {
    page_.top = line;
  } else if (line >= page_.top + rows) {
    page_.top = line - rows + 1;
  }
}

// In a list this moves the cursor instead. In an entry it steps round the links in a ring, or
// picks a starting link near what is on the screen when none is selected.
void Viewer::StepLink(bool forward) {
  if (page_.list) {
    MoveCursor(forward ? 1 : -1);
    return;
  }
  const std::size_t count = page_.links.size();
  if (count == 0) {
    message_ = "No links in this entry";
    return;
  }
  std::size_t next = kNone;
  if (page_.link) {
    // Adding count - 1 steps back by one without an unsigned value going below 0: of 3 links, back
    // from 0 is (0 + 2) % 3 = 2.
    next = (*page_.link + (forward ? 1 : count - 1)) % count;
  } else {
    // The first link on the screen; else the first after it (the last before it, going back).
    const std::size_t bottom = page_.top + static_cast<std::size_t>(std::max(BodyRows(), 1));
    for (std::size_t step = 0; step < count && next == kNone; ++step) {
      const std::size_t index = forward ? step : count - 1 - step;
      if (LinkOnScreen(page_.links[index])) next = index;
    }
    // Runs only when no link is on the screen. See-alsos count as being on it, so every link
    // tested here is one in the text and its line can be compared.
    for (std::size_t step = 0; step < count && next == kNone; ++step) {
      const std::size_t index = forward ? step : count - 1 - step;
      const std::size_t line = page_.links[index].text.line;
      if (forward ? line >= bottom : line < page_.top) next = index;
    }
    // Nothing lies further that way, so the walk goes round to the other end.
    if (next == kNone) next = forward ? 0 : count - 1;
  }
  page_.link = next;
  const Link& link = page_.links[next];
  // A see-also has no line or columns to scroll to.
  if (link.see_also) return;
  ShowLine(link.text.line);
  // A link past the window's edge brings its columns into sight.
  const std::size_t room = static_cast<std::size_t>(std::max(TextColumns(), 1));
  // Shows the whole link if it fits: with 80 columns, a link from 90 to 100 gives left 20. One
  // wider than the window is shown from its beginning, and one that ends within the first 80
  // columns puts left back to 0.
  if (link.text.begin < page_.left || link.text.end > page_.left + room)
    page_.left = link.text.end > room ? std::min(link.text.begin, link.text.end - room) : 0;
}

bool Viewer::LinkOnScreen(const Link& link) const {
  if (link.see_also) return true;
  // The floor is 0 here, not 1 as in the scrolling code: a window without room shows no text link.
  // A link only partly inside the columns counts as on the screen.
  const std::size_t room = static_cast<std::size_t>(std::max(TextColumns(), 0));
  return link.text.line >= page_.top &&
         link.text.line < page_.top + static_cast<std::size_t>(std::max(BodyRows(), 0)) &&
         link.text.end > page_.left && link.text.begin < page_.left + room;
}

}  // namespace view
