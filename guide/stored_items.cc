// guide/stored_items.cc - the source text behind a stored string, and the item matcher's
// rule read off stored texts.
//
// A stored string is parsed back as the coder wrote it: text bytes (a typed 0xFF among
// them) and runs of blanks, each run as the coder writes it (1 or 2 blanks as they are,
// more in pieces of 254 and a coded rest, or 1 or 2 blanks after the pieces) and never
// next to another blank. Where taking every 0xFF for a run does not parse, a pass from the
// end finds where a parse can go on, and one from the start takes a run wherever it can.
//
// A reference finds an item when the item's displayed text (attribute codes left out,
// leading blanks skipped, letters folded) begins with the reference's. Sorted by their
// displayed texts, the items a reference finds stand together, so two binary searches
// find them and a tree of least item numbers gives the first. Texts are compared piece
// by piece, a coded run of blanks as one piece, so a run costs one step however long.
#include "guide/stored_items.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "guide/display_text.h"
#include "guide/layout.h"
#include "guide/names.h"
#include "guide/reference_match.h"
#include "guide/text_rules.h"

namespace guide {

namespace {

constexpr std::uint16_t kNotAsked = 0xFFFF;
constexpr std::uint16_t kFindsNothing = 0xFFFE;

bool IsRunMarker(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]) == layout::kBlankRunMarker && at + 1 < text.size();
}

}  // namespace

// The displayed text as pieces: a byte and how many of it (a blank run as one piece).
// Codes are found in place: a code's bytes are never blanks, so a stored run cannot
// make or break one.
class StoredItems::Shown {
 public:
  Shown(std::string_view text, bool coded, std::span<const std::uint32_t> typed = {})
      : text_(text), coded_(coded), typed_(typed) {
    Advance();
    while (!AtEnd() && byte_ == ' ') Take(count_);
  }

  bool AtEnd() const { return count_ == 0; }
  unsigned char byte() const { return byte_; }
  std::size_t count() const { return count_; }
  void Take(std::size_t count) {
    count_ -= count;
    if (count_ == 0) Advance();
  }

 private:
  bool IsRun(std::size_t at) {
    if (!coded_ || !IsRunMarker(text_, at)) return false;
    while (!typed_.empty() && typed_.front() < at) typed_ = typed_.subspan(1);
    return typed_.empty() || typed_.front() != at;
  }

  void Advance() {
    while (at_ < text_.size()) {
      if (IsRun(at_)) {
        count_ = static_cast<unsigned char>(text_[at_ + 1]);
        at_ += 2;
        if (count_ == 0) continue;
        byte_ = ' ';
        return;
      }
      // The bytes of a ^cXX or ^^ compare as they are written; attribute codes not at all.
      if (at_ >= literal_until_ && text_[at_] == kCodeMark) {
        const CodeAt code = ReadCodeAt(text_, at_);
        if (code.attribute) {
          at_ += code.size;
          continue;
        }
        literal_until_ = at_ + code.size;
      }
      byte_ = static_cast<unsigned char>(FoldedByte(text_[at_++]));
      count_ = 1;
      return;
    }
    count_ = 0;
  }

  std::string_view text_;
  bool coded_;
  std::span<const std::uint32_t> typed_;
  std::size_t at_ = 0;
  std::size_t literal_until_ = 0;  // the end of a code's bytes, compared as written
  unsigned char byte_ = 0;
  std::size_t count_ = 0;
};

namespace {

// As `text` sorts before `wanted` (-1), begins with it (0) or sorts after it (1).
template <typename Text>
int ComparePrefix(Text text, Text wanted) {
  while (!wanted.AtEnd()) {
    if (text.AtEnd()) return -1;
    if (text.byte() != wanted.byte()) return text.byte() < wanted.byte() ? -1 : 1;
    const std::size_t step = std::min(text.count(), wanted.count());
    text.Take(step);
    wanted.Take(step);
  }
  return 0;
}

// The order of two displayed texts: -1, 0 or 1.
template <typename Text>
int Compare(Text left, Text right) {
  while (!left.AtEnd() && !right.AtEnd()) {
    if (left.byte() != right.byte()) return left.byte() < right.byte() ? -1 : 1;
    const std::size_t step = std::min(left.count(), right.count());
    left.Take(step);
    right.Take(step);
  }
  if (left.AtEnd() == right.AtEnd()) return 0;
  return left.AtEnd() ? -1 : 1;
}

}  // namespace

namespace {

// Every 0xFF with a byte after it taken for a run: the usual reading. The coder writes a
// run of blanks as 1 or 2 literal blanks, or as pieces of 254 and then a coded rest of 3
// to 253 or 1 or 2 literal blanks; so every count is 3 to 254, only a 254 has a piece or
// blanks after it, no literal blank comes before a piece, and no three literal blanks
// stand together. Then no 0xFF but a last one is a count, and a count follows a 0xFF.
bool EveryMarkerIsARun(std::string_view stored) {
  const auto byte = [stored](std::size_t at) { return static_cast<unsigned char>(stored[at]); };
  const auto is_count = [&](std::size_t at) { return at > 0 && byte(at - 1) == layout::kBlankRunMarker; };
  for (std::size_t marker = stored.find('\xff');
       marker != std::string_view::npos && marker + 1 < stored.size();
       marker = stored.find('\xff', marker + 2)) {
    const unsigned count = byte(marker + 1);
    if (count < layout::kShortestCodedRun || count > layout::kLongestCodedRun) return false;
    if (marker > 0 &&
        (is_count(marker - 1) ? byte(marker - 1) != layout::kLongestCodedRun : stored[marker - 1] == ' '))
      return false;
    if (count != layout::kLongestCodedRun && marker + 2 < stored.size() && stored[marker + 2] == ' ')
      return false;
  }
  // Three blanks cover one of every three bytes, so only those are looked at; of blanks
  // together, only the first can be a count.
  for (std::size_t probe = layout::kShortestCodedRun - 1; probe < stored.size();
       probe += layout::kShortestCodedRun) {
    if (stored[probe] != ' ') continue;
    std::size_t first = probe, last = probe + 1;
    while (first > 0 && stored[first - 1] == ' ') --first;
    while (last < stored.size() && stored[last] == ' ') ++last;
    if (last - first - (is_count(first) ? 1 : 0) >= layout::kShortestCodedRun) return false;
    probe = last - 1;
  }
  return true;
}

// Where the parse stands: after a text byte (or at the start), inside a run after pieces
// of 254, or after a whole run, where only a text byte may follow.
enum ParseState : std::uint8_t { kAfterText = 1, kInRun = 2, kAfterRun = 4 };

struct ParseStep {
  std::size_t size;
  ParseState next;
  bool typed;  // a 0xFF taken as a text byte
};

// The steps from `state` at `at`, the preferred first: runs before text bytes.
template <typename Visit>
void ForEachStep(std::string_view stored, std::size_t at, ParseState state, Visit&& visit) {
  const auto byte = static_cast<unsigned char>(stored[at]);
  if (state != kAfterRun && byte == layout::kBlankRunMarker && at + 1 < stored.size()) {
    const auto count = static_cast<unsigned char>(stored[at + 1]);
    if (count == layout::kLongestCodedRun && visit(ParseStep{2, kInRun, false})) return;
    if (count >= layout::kShortestCodedRun && count < layout::kLongestCodedRun &&
        visit(ParseStep{2, kAfterRun, false}))
      return;
  }
  if (state != kAfterRun && byte == ' ') {
    if (at + 1 < stored.size() && stored[at + 1] == ' ' && visit(ParseStep{2, kAfterRun, false})) return;
    if (visit(ParseStep{1, kAfterRun, false})) return;
  }
  // A run of pieces may end where it stands; then, as after any run, a text byte.
  if (byte != ' ' && state != kInRun) visit(ParseStep{1, kAfterText, byte == layout::kBlankRunMarker});
}

// As ForEachStep(), a run of pieces also ending before the byte at `at`.
template <typename Visit>
void ForEachStepOrEnd(std::string_view stored, std::size_t at, ParseState state, Visit&& visit) {
  bool taken = false;
  ForEachStep(stored, at, state, [&](const ParseStep& step) { return taken = visit(step); });
  if (!taken && state == kInRun) ForEachStep(stored, at, kAfterRun, visit);
}

}  // namespace

StoredReading ReadStored(std::string_view stored) {
  StoredReading reading;
  if (EveryMarkerIsARun(stored)) return reading;
  // reach[at]: the states from which the rest from `at` parses.
  std::vector<std::uint8_t> reach(stored.size() + 1, 0);
  reach[stored.size()] = static_cast<std::uint8_t>(kAfterText | kInRun | kAfterRun);
  for (std::size_t at = stored.size(); at-- > 0;) {
    for (const ParseState state : {kAfterText, kInRun, kAfterRun}) {
      ForEachStepOrEnd(stored, at, state, [&](const ParseStep& step) {
        if ((reach[at + step.size] & step.next) == 0) return false;
        reach[at] = static_cast<std::uint8_t>(reach[at] | state);
        return true;
      });
    }
  }
  if ((reach[0] & kAfterText) == 0) {
    reading.exact = false;
    return reading;
  }
  ParseState state = kAfterText;
  for (std::size_t at = 0; at < stored.size();) {
    ForEachStepOrEnd(stored, at, state, [&](const ParseStep& step) {
      if ((reach[at + step.size] & step.next) == 0) return false;
      if (step.typed) reading.typed.push_back(static_cast<std::uint32_t>(at));
      at += step.size;
      state = step.next;
      return true;
    });
  }
  return reading;
}

namespace {

// Calls text(bytes) and blanks(count) for the source text of `stored` read as `reading` says.
template <typename Text, typename Blanks>
void WalkSourceText(std::string_view stored, const StoredReading& reading, Text&& text, Blanks&& blanks) {
  std::size_t next_typed = 0;
  for (std::size_t at = 0; at < stored.size();) {
    const std::size_t marker = stored.find(static_cast<char>(layout::kBlankRunMarker), at);
    if (marker == std::string_view::npos || !IsRunMarker(stored, marker)) {
      text(stored.substr(at));
      return;
    }
    while (next_typed < reading.typed.size() && reading.typed[next_typed] < marker) ++next_typed;
    const bool typed = next_typed < reading.typed.size() && reading.typed[next_typed] == marker;
    text(stored.substr(at, marker - at + (typed ? 1 : 0)));
    at = marker + 1;
    if (typed) continue;
    blanks(static_cast<unsigned char>(stored[at]));
    ++at;
  }
}

}  // namespace

void SourceTextInto(std::string& text, std::string_view stored, const StoredReading& reading) {
  text.clear();
  WalkSourceText(
      stored, reading, [&text](std::string_view bytes) { text += bytes; },
      [&text](std::size_t count) { text.append(count, ' '); });
}

std::size_t SourceTextSize(std::string_view stored, const StoredReading& reading) {
  std::size_t size = 0;
  WalkSourceText(
      stored, reading, [&size](std::string_view bytes) { size += bytes.size(); },
      [&size](std::size_t count) { size += count; });
  return size;
}

StoredItems::StoredItems(const std::vector<ListItem>& items) {
  std::size_t total = 0;
  for (const ListItem& item : items) total += item.text.size();
  bytes_.reserve(total);
  starts_.reserve(items.size() + 1);
  for (std::size_t at = 0; at < items.size(); ++at) {
    starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
    bytes_ += items[at].text;
    const StoredReading reading = ReadStored(items[at].text);
    if (!reading.typed.empty() && typed_starts_.empty()) typed_starts_.assign(at + 1, 0);
    if (!typed_starts_.empty()) {
      typed_.insert(typed_.end(), reading.typed.begin(), reading.typed.end());
      typed_starts_.push_back(static_cast<std::uint32_t>(typed_.size()));
    }
  }
  starts_.push_back(static_cast<std::uint32_t>(bytes_.size()));
}

// Only a list a reference is looked up in is sorted, once.
void StoredItems::Sort() const {
  // A record holds at most 10,922 items, so their numbers fit 16 bits.
  const std::size_t count = size();
  order_.resize(count);
  std::iota(order_.begin(), order_.end(), std::uint16_t{0});
  std::sort(order_.begin(), order_.end(), [this](std::uint16_t left, std::uint16_t right) {
    const int order = Compare(ShownItem(left), ShownItem(right));
    return order != 0 ? order < 0 : left < right;
  });
  earliest_.resize(2 * count);
  std::copy(order_.begin(), order_.end(), earliest_.begin() + static_cast<std::ptrdiff_t>(count));
  for (std::size_t node = count; node-- > 1;)
    earliest_[node] = std::min(earliest_[2 * node], earliest_[2 * node + 1]);
}

StoredItems::Shown StoredItems::ShownItem(std::size_t item) const {
  if (typed_starts_.empty()) return Shown(Stored(item), true);
  const std::span<const std::uint32_t> typed(typed_);
  return Shown(Stored(item), true,
               typed.subspan(typed_starts_[item], typed_starts_[item + 1] - typed_starts_[item]));
}

std::size_t StoredItems::EarliestIn(std::size_t begin, std::size_t end) const {
  const std::size_t count = order_.size();
  std::size_t earliest = kNoMatch;
  for (begin += count, end += count; begin < end; begin /= 2, end /= 2) {
    if (begin % 2 == 1) earliest = std::min<std::size_t>(earliest, earliest_[begin++]);
    if (end % 2 == 1) earliest = std::min<std::size_t>(earliest, earliest_[--end]);
  }
  return earliest;
}

std::size_t StoredItems::FirstFound(const Shown& wanted) const {
  if (wanted.AtEnd()) return kNoMatch;  // a reference that shows nothing finds nothing
  if (order_.size() != size()) Sort();
  const auto against = [&](std::uint16_t item) { return ComparePrefix(ShownItem(item), wanted); };
  const auto first = std::partition_point(order_.begin(), order_.end(),
                                          [&](std::uint16_t item) { return against(item) < 0; });
  const auto last =
      std::partition_point(first, order_.end(), [&](std::uint16_t item) { return against(item) == 0; });
  if (first == last) return kNoMatch;
  return EarliestIn(static_cast<std::size_t>(first - order_.begin()),
                    static_cast<std::size_t>(last - order_.begin()));
}

std::size_t StoredItems::FirstFoundBy(std::string_view reference) const {
  return FirstFound(Shown(reference, false));
}

std::size_t StoredItems::FirstFoundByItem(std::size_t item) const {
  if (found_by_item_.empty()) found_by_item_.assign(size(), kNotAsked);
  std::uint16_t& found = found_by_item_[item];
  if (found == kNotAsked) {
    const std::size_t first = FirstFound(ShownItem(item));
    found = first == kNoMatch ? kFindsNothing : static_cast<std::uint16_t>(first);
  }
  return found == kFindsNothing ? kNoMatch : found;
}

}  // namespace guide
