// html/chooser_pages.cc - one page per ambiguous key: its entries, the best first.
//
// A key is its interrupt, its registers as written and its quoted product (letter case
// ignored, as the index compares it), or a table number. The page lists the entries in
// the order the index ranks them without a referring entry, so one page serves every
// entry that links to it; the link itself leads to the entry the referring one's product
// prefers.
#include "html/chooser_pages.h"

#include <set>

#include "guide/names.h"
#include "html/escape.h"
#include "html/page_skeleton.h"

namespace html {

namespace {

constexpr char kAllEntriesStem[] = "all";  // a reference that names no register
constexpr char kEntryKeyMark = 'e';
constexpr char kTableKeyMark = 't';
constexpr char kStemSeparator = '-';
constexpr char kTableWord[] = "Table ";
constexpr char kEntriesWord[] = " entries";
constexpr char kEntriesText[] =
    " may mean any of these entries, the best match first: those that name the product it "
    "quotes, then those that agree with more of its registers. A link in an entry leads to "
    "the one of that entry's own product, where there is one.";
constexpr char kTableText[] = " is held by each of these entries.";

std::string ReferenceTitle(std::uint8_t interrupt, const list::ListRegisters& registers,
                           const std::string& vendor) {
  std::string title = list::KeyReferenceText(interrupt, registers);
  if (!vendor.empty()) title += '"' + vendor + '"';
  return title;
}

}  // namespace

// The map's value is choosers_.size() before the push, which is the position the new chooser gets,
// so by_key_ keeps positions that stay right when the vector grows. The pointer returned holds
// only until the next Claim(), whose emplace_back() may move the choosers.
ChooserPages::Chooser* ChooserPages::Claim(const std::string& key, std::uint8_t interrupt) {
  const auto [found, added] = by_key_.try_emplace(key, static_cast<std::uint32_t>(choosers_.size()));
  if (!added) return nullptr;
  Chooser& chooser = choosers_.emplace_back();
  chooser.interrupt = interrupt;
  chooser.path = top_directory_ + '/' + list::InterruptDigits(interrupt) + '/' + kDirectory;
  return &chooser;
}

// Takes the path as the directory Claim() left there, so it must run once per chooser: a second
// call would treat the finished page path as a directory. Names are claimed per directory, so the
// same stem may stand under two interrupts without being numbered on.
void ChooserPages::NameIn(Chooser& chooser, const std::string& stem) {
  chooser.path = chooser.path + '/' + names_[chooser.path].Claim(SafeStem(stem)) + kPageExtension;
}

// Builds a key that tells references apart, and claims a page only when that key is new. The key
// is made in key_, the path returned is a copy, and nothing is written until Write().
std::string ChooserPages::ForEntries(const list::ListReference& reference, std::uint8_t interrupt) {
  // The first byte keeps entry keys and table keys apart, as both kinds share by_key_.
  key_.assign(1, kEntryKeyMark);
  key_ += static_cast<char>(interrupt);
  for (const list::ListRegister& reg : reference.registers) {
    key_ += static_cast<char>(reg.name);
    key_ += static_cast<char>(reg.digits);
    key_ += static_cast<char>(reg.wildcard);
    key_ += std::to_string(reg.value);
    // The blank ends the decimal value, which has no fixed length; without it the digits would run
    // on into the next register's bytes.
    key_ += ' ';
  }
  key_ += '"';
  key_ += guide::FoldCase(reference.vendor);
  if (const auto found = by_key_.find(key_); found != by_key_.end()) return choosers_[found->second].path;
  // Claim() gives null only for a key already held, and the lookup just above has ruled that out.
  Chooser& chooser = *Claim(key_, interrupt);
  chooser.registers = reference.registers;
  chooser.vendor = std::string(reference.vendor);
  std::string stem = list::KeyStem(reference.registers);
  if (stem.empty()) stem = kAllEntriesStem;
  if (!reference.vendor.empty()) stem += kStemSeparator + SafeStem(reference.vendor);
  NameIn(chooser, stem);
  return chooser.path;
}

// The key holds the number alone, so the first interrupt to ask decides the directory, and a later
// call for the same table under another interrupt gets that same path. The holders are counted
// once, at the first call, and handed back from the chooser afterwards.
std::string ChooserPages::ForTable(std::uint32_t number, std::uint8_t interrupt, std::size_t& holders) {
  key_ = kTableKeyMark + std::to_string(number);
  if (const auto found = by_key_.find(key_); found != by_key_.end()) {
    holders = choosers_[found->second].holders;
    return choosers_[found->second].path;
  }
  Chooser& chooser = *Claim(key_, interrupt);
  chooser.table = true;
  chooser.number = number;
  list::ListReference reference;
  reference.kind = list::ListReference::Kind::kTable;
  reference.table = number;
  chooser.holders = index_.Candidates(reference).size();
  NameIn(chooser, list::ListIndex::TableAnchor(number));
  holders = chooser.holders;
  return chooser.path;
}

void ChooserPages::Write(SiteFiles& files, const SitePlan& plan, const EntryPages& pages,
                         const std::vector<std::uint32_t>& up) const {
  std::set<std::string> made;
  for (const Chooser& chooser : choosers_) {
    // A table held by fewer than two entries has a path but no file, so a caller must look at
    // `holders` before it links there.
    if (chooser.table && chooser.holders < 2) continue;
    const std::string directory = chooser.path.substr(0, chooser.path.rfind('/'));
    if (made.insert(directory).second) files.MakeDirectory(directory);
    WritePage(files, plan, pages, chooser, up[chooser.interrupt]);
  }
}

// Rebuilds a reference from what the chooser kept and asks the index again for its entries, in the
// index's order. `up` gives the frame its ancestors; with kNoPage the page has neither crumbs nor
// an upward link.
void ChooserPages::WritePage(SiteFiles& files, const SitePlan& plan, const EntryPages& pages,
                             const Chooser& chooser, std::uint32_t up) const {
  list::ListReference reference;
  reference.kind = chooser.table ? list::ListReference::Kind::kTable : list::ListReference::Kind::kEntry;
  reference.has_interrupt = true;
  reference.interrupt = chooser.interrupt;
  reference.registers = chooser.registers;
  reference.vendor = chooser.vendor;
  reference.table = chooser.number;
  const std::vector<std::size_t> entries = index_.Candidates(reference);
  // The anchor's leading letter is dropped: t01402 becomes "Table 01402", and with three holders
  // the page's title is "Table 01402: 3 entries".
  const std::string named = chooser.table
                                ? kTableWord + list::ListIndex::TableAnchor(chooser.number).substr(1)
                                : ReferenceTitle(chooser.interrupt, chooser.registers, chooser.vendor);

  PageFrame frame;
  if (up != kNoPage) {
    frame = pages.FrameOf(up);
    frame.crumbs.push_back({plan.Location(up), plan.pages()[up].title});
    frame.up = frame.crumbs.back();
    // The frame is copied from the page above, whose neighbours are not this page's.
    frame.previous = frame.next = {};
  }
  frame.path = chooser.path;
  frame.title = named + ": " + std::to_string(entries.size()) + kEntriesWord;
  files.Open(chooser.path);
  std::string& out = files.text();
  AppendPageStart(out, frame);
  out += "<p>";
  AppendEscaped(out, named);
  out += chooser.table ? kTableText : kEntriesText;
  out += "</p>\n";
  out += kKeyTableStart;
  const std::string fragment = chooser.table ? '#' + list::ListIndex::TableAnchor(chooser.number) : "";
  for (const std::size_t entry : entries) {
    out += "<tr><td>";
    AppendEscaped(out, index_.KeyText(entry));
    out += "</td><td>";
    const std::uint32_t page = plan.PageAt(index_.entry(entry).record);
    // An entry that has no page of its own in the plan is still listed, as plain text.
    if (page == kNoPage) {
      AppendEscaped(out, index_.Title(entry));
    } else {
      AppendHrefLink(out, HrefBetween(chooser.path, plan.Location(page)) + fragment, index_.Title(entry));
    }
    out += "</td></tr>\n";
    files.Spill();
  }
  out += kKeyTableEnd;
  AppendPageEnd(out, frame);
  files.Close();
}

}  // namespace html
