// html/list_site.cc - the list index's names, links and keys, as the site takes them.
#include "html/list_site.h"

#include <array>

namespace html {

namespace {

// Answers the site writer's questions about a record, given its offset in the guide: which page
// name, host and anchor it gets, where its displayed lines lead, and which key the search stores
// for it. The constructor works out each interrupt's first section and the chains between
// neighbouring entries once; Name, Find and WriteChoosers then look them up. Find asks the
// choosers for paths while pages are being made, so WriteChoosers belongs after them. An offset
// that is neither an entry's part nor a section makes the lookups return false.
constexpr char kInterruptDirectory[] = "int";
constexpr char kSectionStem[] = "index";
constexpr char kPartTitleStart[] = " (Part ";
// A long entry's later part, or an interrupt's later section list, begins at `part2`, ...
// on the page they are shown on, as the guide's "(Part 2)" names them.
constexpr char kPartAnchor[] = "part";
// The row of an entry listed under another interrupt's index (its title names another).
constexpr char kOtherInterruptRow[] = "int";
constexpr std::size_t kInterruptCount = 256;
// Entry 0 is a real entry, so a missing neighbour needs a value outside the index.
constexpr std::uint32_t kNoEntry = 0xFFFFFFFF;

std::string DirectoryOf(std::uint8_t interrupt) {
  return std::string(kInterruptDirectory) + '/' + list::InterruptDigits(interrupt);
}

}  // namespace

ListSite::ListSite(const list::ListIndex& index)
    : index_(index),
      first_sections_(kInterruptCount, guide::layout::kNoOffset),
      previous_(index.entry_count(), kNoEntry),
      next_(index.entry_count(), kNoEntry),
      choosers_(index, kInterruptDirectory) {
  // The first section met for an interrupt wins. Name() makes it the host of those with a higher
  // ordinal, so sections() has to list the one with ordinal 1 first.
  for (const list::ListSection& section : index.sections())
    if (first_sections_[section.interrupt] == guide::layout::kNoOffset)
      first_sections_[section.interrupt] = section.record;
  // One pass links entries of the same interrupt even when others lie between them. With entries
  // 4, 5 and 6 under interrupts 21h, 10h and 21h, entry 6 finds 4 in `last`, so previous_[6]
  // becomes 4 and next_[4] becomes 6.
  std::array<std::uint32_t, kInterruptCount> last;
  last.fill(kNoEntry);
  for (std::uint32_t entry = 0; entry < index.entry_count(); ++entry) {
    // A reference, so that the assignment at the end of the loop updates `last` itself.
    std::uint32_t& before = last[index.entry(entry).interrupt];
    if (before != kNoEntry) {
      previous_[entry] = before;
      next_[before] = entry;
    }
    before = entry;
  }
}

std::string ListSite::TopDirectory() const { return kInterruptDirectory; }

// An entry 3D of interrupt 21h listed in another interrupt's section gets the row `int21-3D`; in
// its own interrupt's section it stays `3D`.
std::string ListSite::RowOf(std::size_t entry) const {
  const list::ListEntry& listed = index_.entry(entry);
  const list::ListSection* section = index_.SectionAt(listed.list);
  std::string row = index_.PageKey(entry);
  // Keys are unique within an interrupt only; no key begins with a small letter but `entry`.
  if (section != nullptr && section->interrupt != listed.interrupt)
    row = kOtherInterruptRow + list::InterruptDigits(listed.interrupt) + '-' + row;
  return row;
}

// Fields that a branch does not set keep what the caller passed in, so `named` should arrive fresh
// for each record.
bool ListSite::Name(std::uint32_t offset, NamedRecord& named) const {
  // Turns the end of a chain into kNoOffset before entry() could be called with kNoEntry.
  auto record_of = [&](std::uint32_t entry) {
    return entry == kNoEntry ? guide::layout::kNoOffset : index_.entry(entry).record;
  };
  if (const list::ListPart* part = index_.PartAt(offset)) {
    const std::size_t entry = part->entry;
    named.title = index_.KeyedTitle(entry);
    named.directory = DirectoryOf(index_.entry(entry).interrupt);
    named.stem = index_.PageKey(entry);
    // Part 2 of an entry with the key 3D gets the anchor `part2`, the stem `3D-part2` and a title
    // ending in ` (Part 2)`. It returns before the chain is set, so previous and next lead from
    // entry to entry, not through the parts.
    if (part->number > 1) {
      // The names are there for a part whose page cannot show it.
      named.host = index_.Parts(entry).front().record;
      named.anchor = kPartAnchor + std::to_string(part->number);
      named.order = part->number;
      named.stem += '-' + named.anchor;
      named.title += kPartTitleStart + std::to_string(part->number) + ')';
      return true;
    }
    named.row = RowOf(entry);
    named.chained = true;
    named.previous = record_of(previous_[entry]);
    named.next = record_of(next_[entry]);
    return true;
  }
  if (const list::ListSection* section = index_.SectionAt(offset)) {
    // A section keeps the title its menu item gives it; its continuations are shown on
    // its page.
    named.directory = DirectoryOf(section->interrupt);
    named.stem = kSectionStem;
    named.keyed = true;
    // The second section gets the stem `index-2` but the anchor `part2`, the same anchor form that
    // entries use.
    if (section->ordinal > 1) {
      named.host = first_sections_[section->interrupt];
      named.anchor = kPartAnchor + std::to_string(section->ordinal);
      named.order = section->ordinal;
      named.stem += '-' + std::to_string(section->ordinal);
    }
    return true;
  }
  return false;
}

// References are appended to what the caller's vector holds, while `anchor` is overwritten. The
// shared links_ buffer means that two calls on one object must not overlap.
void ListSite::Find(std::uint32_t offset, std::size_t line, std::string_view shown,
                    std::vector<TextReference>& references, std::string& anchor) {
  links_.clear();
  index_.LinksIn(offset, shown, links_);
  const list::ListPart* part = index_.PartAt(offset);
  for (const list::ListLink& link : links_) {
    TextReference& reference = references.emplace_back();
    reference.begin = link.begin;
    reference.end = link.end;
    reference.target = link.target.record;
    if (link.target.table != list::kNoListEntry) {
      const std::uint32_t number = index_.table(link.target.table).number;
      reference.fragment = list::ListIndex::TableAnchor(number);
      if (link.target.others == 0) continue;
      const std::uint8_t interrupt = index_.entry(link.target.entry).interrupt;
      std::size_t holders = 0;
      std::string path = choosers_.ForTable(number, interrupt, holders);
      // `holders` counts the linked table's entry too, so three holders give two others. Leaving
      // below two also keeps the subtraction from wrapping round at zero.
      if (holders < 2) continue;
      reference.others = holders - 1;
      reference.others_path = std::move(path);
      continue;
    }
    // Without a part there is no entry to supply the interrupt that a reference may leave out, so
    // a link in a section list keeps just its target.
    if (link.target.others == 0 || part == nullptr) continue;
    // The link covers the reference's own text, which reads as it did for the index.
    const list::ListReference read = list::ReadSeeAlsoItem(shown.substr(link.begin, link.end - link.begin));
    if (read.kind != list::ListReference::Kind::kEntry) continue;
    // A reference that names registers alone is read under the interrupt of the entry it stands
    // in.
    const std::uint8_t interrupt = read.has_interrupt ? read.interrupt : index_.entry(part->entry).interrupt;
    reference.others = link.target.others;
    // What `INT 10` alone may mean is its interrupt's index.
    if (read.registers.empty() && read.vendor.empty()) {
      reference.others_target = first_sections_[interrupt];
    } else {
      reference.others_path = choosers_.ForEntries(read, interrupt);
    }
  }
  // Cleared before the early return, so a string reused from line to line does not carry the last
  // anchor on.
  anchor.clear();
  if (part == nullptr) return;
  if (const list::ListTable* table = index_.TableAt(part->entry, offset, line))
    anchor = list::ListIndex::TableAnchor(table->number);
}

// Later parts and sections return false with `key` and `title` untouched.
bool ListSite::ItemOf(std::uint32_t offset, std::string& key, std::string& title) const {
  const list::ListPart* part = index_.PartAt(offset);
  if (part == nullptr || part->number != 1) return false;
  key = index_.KeyText(part->entry);
  title = index_.Title(part->entry);
  return true;
}

bool ListSite::KeyOf(std::uint32_t offset, SearchKey& key) const {
  const list::ListPart* part = index_.PartAt(offset);
  if (part == nullptr || part->number > 1) return false;
  key.reference = index_.ReferenceText(part->entry);
  key.interrupt = list::InterruptDigits(index_.entry(part->entry).interrupt);
  // WriteSearchIndex passes the same SearchKey for page after page; without this the registers of
  // earlier entries would pile up.
  key.registers.clear();
  for (const list::ListRegister& reg : list::NamedRegisters(index_.Registers(part->entry)))
    key.registers.emplace_back(list::NameOf(reg.name), list::ValueDigits(reg));
  return true;
}

void ListSite::ForEachTable(
    const std::function<void(const std::string&, std::uint32_t, const std::string&)>& table) const {
  for (std::size_t at = 0; at < index_.table_count(); ++at) {
    const list::ListTable& listed = index_.table(at);
    const std::string anchor = list::ListIndex::TableAnchor(listed.number);
    // Dropping the anchor's first character leaves the number as text. The search script compares
    // it with the query as a string, so leading zeros count.
    table(anchor.substr(1), listed.record, anchor);
  }
}

void ListSite::WriteChoosers(SiteFiles& files, const SitePlan& plan, const EntryPages& pages) const {
  // Indexed by interrupt; one without a section keeps kNoPage, and its chooser pages get no page
  // above them from here.
  std::vector<std::uint32_t> up(kInterruptCount, kNoPage);
  for (std::size_t interrupt = 0; interrupt < kInterruptCount; ++interrupt)
    if (first_sections_[interrupt] != guide::layout::kNoOffset)
      up[interrupt] = plan.PageAt(first_sections_[interrupt]);
  choosers_.Write(files, plan, pages, up);
}

}  // namespace html
