// view/viewer_search.cc - the prompts of / and g, the search through the guide, where a
// match stands among the others, and the list of the entries that hold it.
#include <algorithm>

#include "guide/display_text.h"
#include "guide/text_rules.h"
#include "textfile/ascii.h"
#include "view/viewer.h"
#include "view/viewer_words.h"

namespace view {

namespace {

// Holds for the texts of / and of g separately; the oldest is dropped first.
constexpr std::size_t kRecalledLimit = 50;
constexpr std::string_view kMatchesTitle = "Entries that hold ";
constexpr std::string_view kPlusSearch = "+/";
// A result's line is cut so that the list stays one line an entry.
constexpr std::size_t kResultLimit = 200;

// Smart case, as less -i: a text with no capital letter matches either case.
bool HasCapital(std::string_view text) {
  // Only ASCII capitals count: "tab" finds Tab as well, while "Tab" finds just that spelling.
  return std::any_of(text.begin(), text.end(), textfile::IsAsciiUpper);
}

}  // namespace

void Viewer::StartPrompt(Mode mode) {
  mode_ = mode;
  prompt_.clear();
  // 0 stands for the new text being typed, not for one recalled.
  recalled_ = 0;
}

void Viewer::PromptKey(const Key& key) {
  if (key.code == KeyCode::kCharacter) {
    // Characters beyond the limit are dropped without a message, and the prompt stays open.
    if (prompt_.size() < kPromptLimit) prompt_ += static_cast<char>(key.character);
    return;
  }
  const std::optional<Action> action = ActionOf(Where::kPrompt, key);
  if (!action) return;
  switch (*action) {
    case Action::kErase:
      // Erasing in an empty prompt closes it.
      if (prompt_.empty()) {
        mode_ = Mode::kBrowse;
      } else {
        prompt_.pop_back();
      }
      return;
    case Action::kClear: prompt_.clear(); return;
    case Action::kClose: mode_ = Mode::kBrowse; return;
    case Action::kEarlier:
    case Action::kLater: RecallPrompt(*action == Action::kEarlier); return;
    case Action::kRun: RunPrompt(); return;
    default: return;
  }
}

// recalled_ counts back from the newest text: with a, b and c typed, 1 recalls c and 3 recalls a.
// Stepping later than the newest gives an empty prompt, so a text half typed before recalling is
// not kept.
void Viewer::RecallPrompt(bool earlier) {
  const std::deque<std::string>& typed = mode_ == Mode::kSearchPrompt ? searched_ : gone_to_;
  if (earlier ? recalled_ >= typed.size() : recalled_ == 0) return;
  // Adding the largest size_t wraps round and so takes one off. The test above has ruled out
  // recalled_ being 0 here.
  recalled_ += earlier ? 1 : static_cast<std::size_t>(-1);
  prompt_ = recalled_ == 0 ? std::string() : typed[typed.size() - recalled_];
}

void Viewer::RunPrompt() {
  // Read before the mode is reset, as the mode alone tells which prompt was open.
  const bool search = mode_ == Mode::kSearchPrompt;
  mode_ = Mode::kBrowse;
  std::deque<std::string>& typed = search ? searched_ : gone_to_;
  // The same text run twice in a row is kept once, so recalling doesn't stop at it twice.
  if (!prompt_.empty() && (typed.empty() || typed.back() != prompt_)) {
    typed.push_back(prompt_);
    if (typed.size() > kRecalledLimit) typed.pop_front();
  }
  if (!search) {
    RunGoto(prompt_);
  } else if (!prompt_.empty()) {
    // A new Search starts with no hit and no count of entries; those of the old text must not
    // carry over to this one.
    search_.emplace(
        Search{prompt_, guide::TextMatcher(prompt_, !HasCapital(prompt_)), std::nullopt, std::nullopt});
    RunSearch(true, true);
  } else if (search_) {
    RunSearch(true, false);  // as less: an empty text searches again
  }
}

// Opens the first page, either at a match of +/text or at a reference. On false, message_ holds
// the reason. No page comes before this one, so Open is told not to remember.
bool Viewer::StartAt(std::string_view where) {
  message_.clear();
  if (where.substr(0, kPlusSearch.size()) == kPlusSearch) {
    const std::string text(where.substr(kPlusSearch.size()));
    if (text.empty()) {
      message_ = "+/ needs a text to search for";
      return false;
    }
    search_.emplace(Search{text, guide::TextMatcher(text, !HasCapital(text)), std::nullopt, std::nullopt});
    searched_.push_back(text);
    guide::TextPlace found;
    bool wrapped = false;
    // The empty place is the start of the guide, and true lets a match right at that place count.
    if (!search_core_.Next(search_->matcher, {}, true, found, wrapped)) {
      message_ = "Not found: " + Quoted(text);
      return false;
    }
    search_->hit = found;
    if (!Open({map_.records()[found.record].offset, found.line}, "", false)) return false;
    if (!page_.list) page_.top = LineOf(found).value_or(page_.top);
    Scroll(0);
    SayMatch();
    return true;
  }
  LinkTarget target;
  const std::string_view typed = guide::TrimBlanks(where);
  if (typed.empty() || !references_.Resolve(typed, guide::layout::kNoOffset, target)) {
    message_ = "Nothing found for " + Quoted(typed);
    return false;
  }
  gone_to_.emplace_back(typed);
  followed_ = Followed{std::string(typed), guide::layout::kNoOffset};
  return Open(target, typed, false);
}

guide::TextPlace Viewer::PlaceOf(std::size_t line) const {
  if (page_.offset == guide::layout::kNoOffset) return {};
  std::uint32_t record = page_.offset;
  // Goes from the last part to the first, so the first start not beyond the line is that of the
  // part holding it. An entry that isn't split matches none and keeps its own offset and line.
  for (std::size_t part = page_.part_starts.size(); part-- > 0;) {
    if (page_.part_starts[part] > line || part >= page_.parts.size()) continue;
    record = page_.parts[part];
    line -= page_.part_starts[part];
    break;
  }
  return {map_.Find(record), line, 0};
}

// nullopt says that the place isn't on this page, which is how RunSearch decides whether to open
// another.
std::optional<std::size_t> Viewer::LineOf(const guide::TextPlace& place) const {
  if (page_.made || place.record >= map_.records().size()) return std::nullopt;
  return page_.LineOfPart(map_.records()[place.record].offset, place.line);
}

// Searches on from the last hit while that is still on the page, else from where the reader is
// now: the cursor of a list or the top line of an entry. A search that finds nothing leaves the
// page and the last hit alone.
void Viewer::RunSearch(bool forward, bool from_here) {
  if (!search_) {
    message_ = "No search yet: / searches";
    return;
  }
  guide::TextPlace from;
  bool at_from = true;
  const bool on_page = page_.offset != guide::layout::kNoOffset && !page_.made;
  if (!from_here && search_->hit && LineOf(*search_->hit)) {
    from = *search_->hit;
    // The search must go past the hit it starts from, or Next would find the same one again.
    at_from = false;
  } else if (on_page) {
    from = page_.list ? guide::TextPlace{map_.Find(page_.offset), page_.cursor, 0} : PlaceOf(page_.top);
    if (from.record == guide::GuideMap::kNotFound) from = {};
  }
  guide::TextPlace found;
  bool wrapped = false;
  const bool matched = forward ? search_core_.Next(search_->matcher, from, at_from, found, wrapped)
                               : search_core_.Previous(search_->matcher, from, found, wrapped);
  if (!matched) {
    message_ = "Not found: " + Quoted(search_->text);
    return;
  }
  search_->hit = found;
  // A hit on the page already shown opens nothing, so stepping through the matches of one entry
  // doesn't fill the history.
  if (!LineOf(found)) {
    if (!Open({map_.records()[found.record].offset, found.line}, "", true)) return;
    trail_.clear();
  }
  const std::size_t line = LineOf(found).value_or(0);
  if (page_.list) {
    page_.cursor = line;
    MoveCursor(0);
  } else {
    const std::size_t rows = static_cast<std::size_t>(std::max(BodyRows(), 1));
    // The page stays still while the match is in the window; otherwise its line becomes the top
    // one.
    if (line < page_.top || line >= page_.top + rows) page_.top = line;
    // A match past the window's edge is brought into sight.
    const std::size_t room = static_cast<std::size_t>(std::max(TextColumns(), 1));
    const std::size_t end = found.column + search_->matcher.size();
    if (found.column < page_.left || end > page_.left + room)
      page_.left = end > room ? found.column - std::min(found.column, room / 2) : 0;
    Scroll(0);
  }
  SayMatch();
  // Appended after SayMatch, which sets the whole message anew.
  if (wrapped) message_ += forward ? " (went on from the first entry)" : " (went on from the last entry)";
}

void Viewer::SayMatch() {
  if (!search_ || !search_->hit) return;
  // Where the match stands among those of this entry or list.
  std::size_t before = 0, all = 0;
  std::string displayed;
  const std::optional<std::size_t> hit_line = LineOf(*search_->hit);
  for (std::size_t line = 0; line < LineCount(); ++line) {
    guide::DisplayedTextInto(displayed, StoredLine(line));
    // Each search goes on behind the last match, so matches don't overlap: "aa" is in "aaaa"
    // twice. Moving on by at least 1 keeps an empty text from looping forever.
    for (std::size_t match = search_->matcher.Find(displayed); match != std::string::npos;
         match =
             search_->matcher.Find(displayed, match + std::max<std::size_t>(search_->matcher.size(), 1))) {
      if (hit_line && (line < *hit_line || (line == *hit_line && match < search_->hit->column))) ++before;
      ++all;
    }
  }
  // Counting goes through the matching records of the guide, so it is done once for each search
  // and kept.
  if (!search_->entries) {
    std::size_t entries = 0;
    std::uint32_t last_first = guide::layout::kNoOffset;
    search_core_.ForEachMatchingRecord(
        search_->matcher, [&](const guide::Record& record, std::size_t, std::string_view) {
          // The parts of one entry are one entry.
          const std::uint32_t first = FirstPartOf(static_cast<std::uint32_t>(record.offset));
          // Comparing with just the last entry is enough as long as the parts of an entry come one
          // after another in the walk.
          if (first != last_first) ++entries;
          last_first = first;
        });
    search_->entries = entries;
  }
  message_ = "Match " + std::to_string(before + 1) + " of " + std::to_string(all) + " here; " +
             textfile::Counted(*search_->entries, "entry holds", "entries hold") + " it: & lists them";
}

void Viewer::ListMatches() {
  if (!search_) {
    message_ = "No search yet: / searches";
    return;
  }
  auto made = std::make_shared<MadeList>();
  made->title = std::string(kMatchesTitle) + Quoted(search_->text);
  std::uint32_t last_first = guide::layout::kNoOffset;
  search_core_.ForEachMatchingRecord(
      search_->matcher, [&](const guide::Record& record, std::size_t line, std::string_view displayed) {
        const auto offset = static_cast<std::uint32_t>(record.offset);
        const std::uint32_t first = FirstPartOf(offset);
        // An entry is listed once, by its first part that matches. The target keeps that part's
        // own offset and line, which Open turns into a line of the whole entry.
        if (first == last_first) return;
        last_first = first;
        std::string title = record.type == guide::RecordType::kLongEntry ? references_.Heading(offset) : "";
        if (title.empty()) title = paths_.PathOf(record.links);
        std::string item = title + ": " + std::string(guide::TrimBlanks(displayed));
        // The limit is in bytes and includes the title, so a long title leaves less of the
        // matching line.
        if (item.size() > kResultLimit) item.resize(kResultLimit);
        made->items.push_back(std::move(item));
        made->targets.push_back({offset, line});
      });
  // Saves SayMatch from counting the same entries again.
  search_->entries = made->items.size();
  if (made->items.empty()) {
    message_ = "Not found: " + Quoted(search_->text);
    return;
  }
  // As with the other made lists, an empty trail lets GoUp return to the page the list was asked
  // from.
  trail_.clear();
  OpenMade(std::move(made), true);
}

void Viewer::RunGoto(std::string_view typed) {
  typed = guide::TrimBlanks(typed);
  if (typed.empty()) return;
  LinkTarget target;
  if (!references_.Resolve(typed, page_.offset, target)) {
    message_ = "Nothing found for " + Quoted(typed);
    return;
  }
  // Built before Open, while page_.offset is still the page the text was typed on. It replaces
  // followed_ only if the entry opens.
  Followed followed{std::string(typed), page_.offset};
  if (Open(target, typed, true)) {
    trail_.clear();
    followed_ = std::move(followed);
  }
}

}  // namespace view
