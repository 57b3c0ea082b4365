// html/list_site.cc - the list index's names, links and keys, as the site takes them.
#include "html/list_site.h"

namespace html {

namespace {

constexpr char kInterruptDirectory[] = "int";
constexpr char kSectionStem[] = "index";
constexpr char kPartStem[] = "-part";
constexpr char kPartTitleStart[] = " (Part ";

std::string DirectoryOf(std::uint8_t interrupt) {
  return std::string(kInterruptDirectory) + '/' + list::InterruptDigits(interrupt);
}

}  // namespace

std::string ListSite::TopDirectory() const { return kInterruptDirectory; }

bool ListSite::Name(std::uint32_t offset, std::string& directory, std::string& stem,
                    std::string& title) const {
  if (const list::ListPart* part = index_.PartAt(offset)) {
    directory = DirectoryOf(index_.entry(part->entry).interrupt);
    stem = index_.PageKey(part->entry);
    title = index_.KeyedTitle(part->entry);
    if (part->number > 1) {
      stem += kPartStem + std::to_string(part->number);
      title += kPartTitleStart + std::to_string(part->number) + ')';
    }
    return true;
  }
  if (const list::ListSection* section = index_.SectionAt(offset)) {
    // A section keeps the title its menu item gives it; its continuations are numbered.
    directory = DirectoryOf(section->interrupt);
    stem = kSectionStem;
    if (section->ordinal > 1) stem += '-' + std::to_string(section->ordinal);
    title.clear();
    return true;
  }
  return false;
}

void ListSite::Find(std::uint32_t offset, std::size_t line, std::string_view shown,
                    std::vector<TextReference>& references, std::string& anchor) const {
  links_.clear();
  index_.LinksIn(offset, shown, links_);
  for (const list::ListLink& link : links_) {
    TextReference& reference = references.emplace_back();
    reference.begin = link.begin;
    reference.end = link.end;
    reference.target = link.target.record;
    if (link.target.table != list::kNoListEntry)
      reference.fragment = list::ListIndex::TableAnchor(index_.table(link.target.table).number);
  }
  anchor.clear();
  const list::ListPart* part = index_.PartAt(offset);
  if (part == nullptr) return;
  for (const list::ListTable& table : index_.Tables(part->entry))
    if (table.record == offset && table.line == line) {
      anchor = list::ListIndex::TableAnchor(table.number);
      return;
    }
}

bool ListSite::KeyOf(std::uint32_t offset, SearchKey& key) const {
  const list::ListPart* part = index_.PartAt(offset);
  if (part == nullptr || part->number > 1) return false;
  key.interrupt = list::InterruptDigits(index_.entry(part->entry).interrupt);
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
    table(anchor.substr(1), listed.record, anchor);
  }
}

}  // namespace html
