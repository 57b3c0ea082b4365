// list/list_resolution.cc - where a reference leads: the candidates of its key, worked out
// once from the entries filed under its first register's leading byte and remembered, and
// among them the product the reference quotes, the referring entry's own, and the rest.
#include <algorithm>

#include "guide/names.h"
#include "list/list_index.h"

namespace list {

using guide::StartsIgnoringCase;

namespace {

// Candidate sets remembered at once, in entries: about 4 MB.
constexpr std::size_t kMostRemembered = std::size_t{1} << 20;
// Candidate sets this small are read through for a product rather than looked up in.
constexpr std::size_t kReadThrough = 16;

// Finds `vendor` anywhere in the title, letter case ignored, by trying each start where it still
// fits. An empty vendor matches nothing, so callers may pass an unquoted reference's vendor and
// get no preference at all.
bool NamesVendor(std::string_view title, std::string_view vendor) {
  if (vendor.empty() || vendor.size() > title.size()) return false;
  for (std::size_t at = 0; at + vendor.size() <= title.size(); ++at)
    if (StartsIgnoringCase(title.substr(at), vendor)) return true;
  return false;
}

// How a product stands to the referring entry's: its name, its first word, neither.
int Affinity(const ListEntry& entry, const ListEntry& from) {
  // A product name of 0 stands for no product; without this test two entries that both lack one
  // would count as the same product.
  if (from.product_name == 0) return 0;
  if (entry.product_name == from.product_name) return 2;
  return entry.product_word == from.product_word ? 1 : 0;
}

}  // namespace

// Columns pushed to `links` count from the start of `displayed`. A see-also line is split at its
// commas and each item resolved by itself; in any other line only `#` table numbers become links.
// References that resolve to nothing add no link.
void ListIndex::LinksIn(std::uint32_t record, std::string_view displayed,
                        std::vector<ListLink>& links) const {
  const ListPart* part = PartAt(record);
  if (part == nullptr) return;
  // The entry holding this record gives references without an interrupt theirs, and is passed over
  // as a target where another candidate exists.
  const std::size_t from = part->entry;
  auto mentions = [&](std::string_view text, std::size_t column) {
    ForEachTableMention(text, [&](const TableMention& mention) {
      if (const std::optional<ListTarget> target = ResolveTable(mention.table))
        links.push_back({column + mention.begin, column + mention.end, *target});
    });
  };
  if (displayed.substr(0, kSeeAlsoLabel.size()) != kSeeAlsoLabel) {
    mentions(displayed, 0);
    return;
  }
  // The loop has no condition of its own: an item without a comma after it is the last, and leaves
  // by the break once handled.
  for (std::size_t at = kSeeAlsoLabel.size();;) {
    const std::size_t comma = displayed.find(',', at);
    const std::string_view item = displayed.substr(at, comma == std::string_view::npos ? comma : comma - at);
    const ListReference reference = ReadSeeAlsoItem(item);
    if (reference.kind == ListReference::Kind::kEntry || reference.kind == ListReference::Kind::kTable) {
      // The reference's columns count from the item's start, so `at` is added. In `SeeAlso:
      // AH=3Ch` the item starts at 8 with a blank, the reference covers 1 to 7 in it, and the link
      // covers 9 to 15.
      if (const std::optional<ListTarget> target = Resolve(reference, from))
        links.push_back({at + reference.begin, at + reference.end, *target});
    } else if (reference.kind == ListReference::Kind::kText) {
      // An item that is no key as a whole may still mention a table, as `table #01402` does. Items
      // for the list's other files get no link.
      mentions(item, at);
    }
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
}

// An interrupt written in the reference wins; otherwise the entry at `from` lends its own. An
// index out of range, such as that of no entry, gives nothing.
std::optional<std::uint8_t> ListIndex::InterruptOf(const ListReference& reference, std::size_t from) const {
  if (reference.has_interrupt) return reference.interrupt;
  if (from < entries_.size()) return entries_[from].interrupt;
  return std::nullopt;
}

// Returns the ranked entries that agree best with the reference, building them on the first
// request. The result lives in `remembered_`, which a later call may clear, so a caller must be
// done with it before asking again. Though const, the method writes shared members, so calls on
// one index must not run at the same time.
const ListIndex::CandidateSet& ListIndex::CandidatesOf(std::uint8_t interrupt,
                                                       const ListReference& reference) const {
  // The key is made in a buffer kept from call to call: a lookup that finds its set allocates nothing.
  std::string& key = remembered_key_;
  key.assign(1, static_cast<char>(interrupt));
  for (const ListRegister& reg : reference.registers) {
    key += static_cast<char>(reg.name);
    key += static_cast<char>(reg.digits);
    key += static_cast<char>(reg.wildcard);
    key.append(reinterpret_cast<const char*>(&reg.value), sizeof reg.value);
  }
  // The quote ends the registers: each takes a fixed seven bytes starting with its name, and no
  // name's value (at most 29) equals the quote character, so different registers and vendors
  // cannot run together into one key.
  key += '"';
  key += reference.vendor;
  if (const auto found = remembered_.find(key); found != remembered_.end()) return found->second;

  struct Candidate {
    std::uint32_t entry;
    KeyAgreement agreement;
  };
  std::vector<Candidate> found;
  std::uint8_t most_leading = 0;
  auto consider = [&](std::uint32_t entry) {
    const KeyAgreement agreement = CompareKeys(reference.registers, Registers(entry));
    // Once registers are named, an entry must agree with at least the first. A bare `INT 10` names
    // none, so every entry of that interrupt stays in.
    if (agreement.conflicts || (!reference.registers.empty() && agreement.leading == 0)) return;
    most_leading = std::max(most_leading, agreement.leading);
    found.push_back({entry, agreement});
  };
  const std::optional<KeyByte> lead =
      reference.registers.empty() ? std::nullopt : LeadingByte(*reference.registers.begin());
  if (lead && lead->mask == kWholeKeyByte) {
    // Needs `by_key_byte_` sorted by filing key, then entry: pairing the key with 0 lands on its
    // first entry, and the loop walks the run of equal keys.
    const std::uint64_t wanted = FiledUnder(interrupt, *lead);
    for (auto at = std::lower_bound(by_key_byte_.begin(), by_key_byte_.end(), std::make_pair(wanted, 0u));
         at != by_key_byte_.end() && at->first == wanted; ++at)
      consider(at->second);
  } else {
    // Without registers, or with a wildcard in the leading byte (`AH=4Xh`), no single filing key
    // covers the matches, so all the interrupt's entries are compared. `interrupt_starts_` needs
    // one element past interrupt FFh, at index 256, to end the last range.
    for (std::size_t at = interrupt_starts_[interrupt]; at < interrupt_starts_[interrupt + 1u]; ++at)
      consider(by_interrupt_[at]);
  }
  // Only the entries agreeing with the most registers stay. For `AH=E2h/SF=0Ah`, one entry
  // matching both drops those that match AH alone; if none matches both, the latter remain.
  std::erase_if(found,
                [&](const Candidate& candidate) { return candidate.agreement.leading < most_leading; });
  // More shared bits rank first, then fewer extra ones: for `AH=3Dh`, an entry keyed AH=3Dh goes
  // before one keyed AX=3D01h, which shares the same 8 bits but fixes 8 more. Ties keep the order
  // found.
  std::stable_sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    if (a.agreement.shared_bits != b.agreement.shared_bits)
      return a.agreement.shared_bits > b.agreement.shared_bits;
    return a.agreement.extra_bits < b.agreement.extra_bits;
  });
  // The entries that name the product the reference quotes come first, however well the
  // others agree.
  std::size_t group = found.size();
  if (!reference.vendor.empty())
    group = static_cast<std::size_t>(std::stable_partition(found.begin(), found.end(),
                                                           [&](const Candidate& candidate) {
                                                             return NamesVendor(Title(candidate.entry),
                                                                                reference.vendor);
                                                           }) -
                                     found.begin());

  // Clearing must come before the new set is inserted, or the reference returned below would
  // dangle. A single set above the limit is still kept.
  if (remembered_entries_ + found.size() > kMostRemembered) {
    remembered_.clear();
    remembered_entries_ = 0;
  }
  remembered_entries_ += found.size();
  CandidateSet& set = remembered_[key];
  set.leading = most_leading;
  set.ranked.reserve(found.size());
  // When no title names the quoted vendor the partition gives 0, and the group widens to the whole
  // set.
  set.group = group > 0 ? group : found.size();
  for (std::size_t at = 0; at < found.size(); ++at) {
    const std::uint32_t entry = found[at].entry;
    set.ranked.push_back(entry);
    // Products are chosen among the quoted product's entries when there are any; a small
    // set is read through instead of looked up in.
    if (at >= set.group || set.group <= kReadThrough) continue;
    for (auto [map, hash] : {std::pair{&set.by_name, entries_[entry].product_name},
                             std::pair{&set.by_word, entries_[entry].product_word}}) {
      if (hash == 0) continue;
      // Entries arrive in rank order, so these are the product's best two. Two are enough, since a
      // lookup passes over one entry at most, the referring one.
      const auto [place, added] = map->try_emplace(hash, FirstTwo{entry});
      if (!added && place->second.second == kNoSecond) place->second.second = entry;
    }
  }
  return set;
}

// Needs a set that is not empty. Prefers the referring entry's product within the group, then
// falls back to the ranking, and returns `from` itself only when it is the sole candidate.
std::size_t ListIndex::Best(const CandidateSet& set, std::size_t from) const {
  auto other = [&](std::uint32_t first, std::uint32_t second) -> std::size_t {
    if (first != from) return first;
    return second == kNoSecond ? kNoListEntry : second;
  };
  if (from < entries_.size() && set.group <= kReadThrough) {
    // The first of the best affinity, the referring entry passed over.
    const ListEntry& own = entries_[from];
    std::size_t best = kNoListEntry;
    // Starting below 0 lets an entry of no affinity be taken, and the strict comparison leaves
    // equals to the better ranked.
    int best_affinity = -1;
    for (std::size_t at = 0; at < set.group; ++at) {
      const std::uint32_t entry = set.ranked[at];
      if (entry == from) continue;
      const int affinity = Affinity(entries_[entry], own);
      if (affinity > best_affinity) {
        best = entry;
        best_affinity = affinity;
      }
    }
    if (best != kNoListEntry) return best;
  } else if (from < entries_.size()) {
    const ListEntry& own = entries_[from];
    // The name is tried before the first word, matching the order of affinities 2 and 1 in the
    // small-set path.
    for (auto [map, hash] :
         {std::pair{&set.by_name, own.product_name}, std::pair{&set.by_word, own.product_word}}) {
      if (hash == 0) continue;
      if (const auto found = map->find(hash); found != map->end())
        if (const std::size_t best = other(found->second.first, found->second.second); best != kNoListEntry)
          return best;
    }
  }
  // Reached without a referring entry, or when the group offered no other choice; this looks at
  // the whole ranking, beyond the quoted group.
  const std::size_t best = other(set.ranked[0], set.ranked.size() > 1 ? set.ranked[1] : kNoSecond);
  return best == kNoListEntry ? set.ranked[0] : best;
}

std::optional<ListTarget> ListIndex::Resolve(const ListReference& reference, std::size_t from) const {
  if (reference.kind == ListReference::Kind::kTable) return ResolveTable(reference.table);
  if (reference.kind != ListReference::Kind::kEntry || empty()) return std::nullopt;
  const std::optional<std::uint8_t> interrupt = InterruptOf(reference, from);
  if (!interrupt) return std::nullopt;
  const CandidateSet& set = CandidatesOf(*interrupt, reference);
  if (set.ranked.empty()) return std::nullopt;
  const std::size_t best = Best(set, from);
  ListTarget target;
  target.record = entries_[best].record;
  target.entry = best;
  // The referring entry is no other place to go.
  bool holds_from = false;
  // Repeats the filter of CandidatesOf to learn whether `from` is in the set, without searching
  // the ranking.
  if (best != from && from < entries_.size() && entries_[from].interrupt == *interrupt) {
    const KeyAgreement agreement = CompareKeys(reference.registers, Registers(from));
    holds_from = !agreement.conflicts && agreement.leading == set.leading &&
                 (reference.registers.empty() || agreement.leading > 0);
  }
  // Of five candidates including the referring entry, three are others. This cannot go below 0:
  // `from` is subtracted only when it differs from the target, so the set then holds both.
  target.others = set.ranked.size() - 1 - (holds_from ? 1 : 0);
  return target;
}

std::vector<std::size_t> ListIndex::Candidates(const ListReference& reference, std::size_t from) const {
  if (reference.kind == ListReference::Kind::kTable) return TableEntries(reference.table);
  if (reference.kind != ListReference::Kind::kEntry || empty()) return {};
  const std::optional<std::uint8_t> interrupt = InterruptOf(reference, from);
  if (!interrupt) return {};
  const CandidateSet& set = CandidatesOf(*interrupt, reference);
  // Copied because the order below depends on `from`, while the remembered set serves every
  // referring entry.
  std::vector<std::size_t> candidates(set.ranked.begin(), set.ranked.end());
  if (candidates.size() > 1) std::erase(candidates, from);
  if (from < entries_.size()) {
    const ListEntry& own = entries_[from];
    const auto quoted = [&](std::size_t entry) { return NamesVendor(Title(entry), reference.vendor); };
    // Quoted products come first, then those closest to the referring entry's; being stable, the
    // sort keeps the ranking among equals.
    std::stable_sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
      if (quoted(a) != quoted(b)) return quoted(a);
      return Affinity(entries_[a], own) > Affinity(entries_[b], own);
    });
  }
  return candidates;
}

// The entry at `from_record` matters for its interrupt when the text has none: `AH=3D` takes it,
// while a bare `3D` is read as an interrupt itself.
std::optional<ListTarget> ListIndex::ResolveTyped(std::string_view typed, std::uint32_t from_record) const {
  return Resolve(ReadTypedReference(typed), EntryAt(from_record));
}

std::vector<std::size_t> ListIndex::CandidatesTyped(std::string_view typed, std::uint32_t from_record) const {
  return Candidates(ReadTypedReference(typed), EntryAt(from_record));
}

// `table_order_` holds indexes into `tables_`, sorted by table number. Several tables may share a
// number: the first in that order is the target, and three of them give two others.
std::optional<ListTarget> ListIndex::ResolveTable(std::uint32_t number) const {
  const auto first = std::lower_bound(
      table_order_.begin(), table_order_.end(), number,
      [&](std::uint32_t table, std::uint32_t wanted) { return tables_[table].number < wanted; });
  // The upper bound hands its comparator the wanted number first, hence the parameters swapped
  // from the search above.
  const auto last = std::upper_bound(
      first, table_order_.end(), number,
      [&](std::uint32_t wanted, std::uint32_t table) { return wanted < tables_[table].number; });
  if (first == last) return std::nullopt;
  const ListTable& table = tables_[*first];
  ListTarget target;
  target.record = table.record;
  target.line = table.line;
  target.entry = table.entry;
  // An index into `tables_`, not the number printed in the list.
  target.table = *first;
  target.others = static_cast<std::size_t>(last - first) - 1;
  return target;
}

// Each entry is listed once even if it holds several tables of this number, so the result can be
// shorter than the count ResolveTable implies.
std::vector<std::size_t> ListIndex::TableEntries(std::uint32_t number) const {
  std::vector<std::size_t> holders;
  for (auto at = std::lower_bound(
           table_order_.begin(), table_order_.end(), number,
           [&](std::uint32_t table, std::uint32_t wanted) { return tables_[table].number < wanted; });
       at != table_order_.end() && tables_[*at].number == number; ++at)
    if (std::find(holders.begin(), holders.end(), tables_[*at].entry) == holders.end())
      holders.push_back(tables_[*at].entry);
  return holders;
}

}  // namespace list
