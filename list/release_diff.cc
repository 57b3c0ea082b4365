// list/release_diff.cc - matching two releases' entries in passes, then walking the new one.
//
// Each pass sorts the entries still unmatched on both sides by a key and pairs the k-th of
// a key in the old guide with the k-th in the new: O(n log n) however many entries share a
// key, and guide order decides among those that do.
#include "list/release_diff.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace list {

namespace {

// Pairs the entries of two guides in the constructor, then hands out the outcome one entry at a
// time. Each pass gathers the unpaired entries of both sides as sorted keys and merges the two
// lists; matches_ and old_matched_ carry the pairs into the next pass, into the counts and into
// Next(). The cursor next_ runs once over the new entries and then over the old ones, and nothing
// sets it back, so an object is walked a single time. Lines are compared only in Next(), when the
// caller asks for them.
constexpr std::uint32_t kUnmatched = std::numeric_limits<std::uint32_t>::max();

struct Keyed {
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  std::uint32_t entry = 0;
};

// The entry number breaks ties and makes the order total: std::sort is not stable, yet entries
// that share a key still come out in guide order, which pairing the k-th with the k-th needs.
bool KeyBefore(const Keyed& a, const Keyed& b) {
  if (a.first != b.first) return a.first < b.first;
  if (a.second != b.second) return a.second < b.second;
  return a.entry < b.entry;
}

using KeyOf = std::pair<std::uint64_t, std::uint64_t> (*)(const ComparedEntry&);

std::pair<std::uint64_t, std::uint64_t> IdentityAndTitle(const ComparedEntry& entry) {
  return {entry.identity.identity, entry.identity.title};
}
std::pair<std::uint64_t, std::uint64_t> KinAndText(const ComparedEntry& entry) {
  return {entry.identity.kin, Combined(entry.lines, entry.see_alsos)};
}
// The second half is constant, so entries of one identity tie and are paired by their order alone.
std::pair<std::uint64_t, std::uint64_t> IdentityAlone(const ComparedEntry& entry) {
  return {entry.identity.identity, 0};
}

// The passes, strictest first: a pass only sees what the ones before it left.
constexpr KeyOf kPasses[] = {IdentityAndTitle, KinAndText, IdentityAlone};

template <typename Unmatched>
std::vector<Keyed> KeyedUnmatched(const ComparedGuide& guide, KeyOf key_of, Unmatched unmatched) {
  std::vector<Keyed> keyed;
  for (std::size_t at = 0; at < guide.entry_count(); ++at) {
    if (!unmatched(at)) continue;
    const auto [first, second] = key_of(guide.entry(at));
    // Entry numbers are kept in 32 bits and must stay below kUnmatched, which matches_ uses for no
    // partner.
    keyed.push_back({first, second, static_cast<std::uint32_t>(at)});
  }
  std::sort(keyed.begin(), keyed.end(), KeyBefore);
  return keyed;
}

bool SameKey(const Keyed& a, const Keyed& b) { return a.first == b.first && a.second == b.second; }

}  // namespace

bool ComparedAsList(const ListIndex& old_index, const ListIndex& new_index) {
  return !old_index.empty() && !new_index.empty();
}

ReleaseDiff::ReleaseDiff(ComparedGuide& old_guide, ComparedGuide& new_guide)
    : old_guide_(old_guide),
      new_guide_(new_guide),
      matches_(new_guide.entry_count(), kUnmatched),
      old_matched_(old_guide.entry_count(), false) {
  for (const KeyOf key_of : kPasses) {
    const std::vector<Keyed> old_keyed =
        KeyedUnmatched(old_guide_, key_of, [&](std::size_t at) { return !old_matched_[at]; });
    const std::vector<Keyed> new_keyed =
        KeyedUnmatched(new_guide_, key_of, [&](std::size_t at) { return matches_[at] == kUnmatched; });
    // A merge of two sorted lists. With old keys A A B and new keys A B B, the first A's pair, the
    // second old A is stepped over, the first B's pair, and the last new B is left for the next
    // pass.
    for (std::size_t old_at = 0, new_at = 0; old_at < old_keyed.size() && new_at < new_keyed.size();) {
      if (SameKey(old_keyed[old_at], new_keyed[new_at])) {
        matches_[new_keyed[new_at++].entry] = old_keyed[old_at].entry;
        old_matched_[old_keyed[old_at++].entry] = true;
      } else if (KeyBefore(old_keyed[old_at], new_keyed[new_at])) {
        // The keys differ here, so the entry number in KeyBefore() has no say: the smaller key has
        // no partner on the other side.
        ++old_at;
      } else {
        ++new_at;
      }
    }
  }
  for (std::size_t at = 0; at < matches_.size(); ++at) {
    if (matches_[at] == kUnmatched) {
      ++added_;
      continue;
    }
    // These three comparisons must stay the same as those in Next(), or changed() would disagree
    // with the number of kChanged entries it hands out.
    const ComparedEntry &was = old_guide_.entry(matches_[at]), &is = new_guide_.entry(at);
    if (was.lines != is.lines || was.see_alsos != is.see_alsos || was.identity.title != is.identity.title)
      ++changed_;
  }
  removed_ = static_cast<std::size_t>(std::count(old_matched_.begin(), old_matched_.end(), false));
}

bool ReleaseDiff::Next(EntryChange& change, bool lines) {
  // Clears what an earlier call left in the caller's object, above all blocks and changed_lines,
  // which Compare() adds to.
  change = EntryChange();
  if (next_ < matches_.size()) {
    change.entry = next_++;
    const std::uint32_t match = matches_[change.entry];
    if (match == kUnmatched) {
      change.status = EntryStatus::kAdded;
      return true;
    }
    change.old_entry = match;
    const ComparedEntry &was = old_guide_.entry(match), &is = new_guide_.entry(change.entry);
    change.retitled = was.identity.title != is.identity.title;
    change.see_alsos_changed = was.see_alsos != is.see_alsos;
    const bool lines_changed = was.lines != is.lines;
    change.status = change.retitled || change.see_alsos_changed || lines_changed ? EntryStatus::kChanged
                                                                                 : EntryStatus::kSame;
    if (lines && lines_changed) Compare(change);
    return true;
  }
  // Past the new entries, next_ counts on into the old guide: with 10 new entries, a next_ of 13
  // means that old entry 3 is looked at next.
  for (std::size_t old_at = next_ - matches_.size(); old_at < old_matched_.size(); ++old_at) {
    if (old_matched_[old_at]) continue;
    next_ = matches_.size() + old_at + 1;
    change.status = EntryStatus::kRemoved;
    change.entry = old_at;
    return true;
  }
  // Leaves the cursor at the very end, so that a further call returns false again.
  next_ = matches_.size() + old_matched_.size();
  return false;
}

void ReleaseDiff::Compare(EntryChange& change) {
  const std::size_t old_count = old_guide_.entry(change.old_entry).line_count;
  const std::size_t new_count = new_guide_.entry(change.entry).line_count;
  // One side over the limit is enough: 65,536 old lines against 65,537 new ones give the single
  // block {0, 65536, 0, 65537}, and no hashes are gathered.
  if (old_count > kMostComparedLines || new_count > kMostComparedLines) {
    change.blocks.push_back(
        {0, static_cast<std::uint32_t>(old_count), 0, static_cast<std::uint32_t>(new_count)});
  } else {
    const std::vector<std::uint64_t> old_lines = LineHashes(old_guide_, change.old_entry);
    const std::vector<std::uint64_t> new_lines = LineHashes(new_guide_, change.entry);
    change.blocks = DifferingBlocks(old_lines, new_lines);
  }
  for (const LineBlock& block : change.blocks) change.changed_lines += ChangedLines(block);
}

// Each line's text is dropped once hashed, so a text at the limit of 65,536 lines leaves half a
// megabyte of hashes.
std::vector<std::uint64_t> ReleaseDiff::LineHashes(ComparedGuide& guide, std::size_t entry) {
  std::vector<std::uint64_t> hashes;
  hashes.reserve(guide.entry(entry).line_count);
  EntryLines lines(guide, entry);
  for (std::string line; lines.Next(line);) hashes.push_back(TextHash(line));
  return hashes;
}

}  // namespace list
