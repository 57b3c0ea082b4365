// guide/decompile.cc - a guide back into its sources.
//
// Four reads of the guide, each one record at a time: the index (record boundaries,
// objects, derived fields), then the item texts of the lists that other objects point
// into, kept as stored, then the sources twice: once writing nothing, so that every
// check has passed before a file exists, and once into the directory. Every reference
// is written in a form that resolves, under the linker's rules, to exactly the stored
// target. What the source language cannot say is refused; with `force`, what it can
// come close to is written as close as it gets, and each difference is named.
#include "guide/decompile.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "guide/error.h"
#include "guide/guide_index.h"
#include "guide/guide_reader.h"
#include "guide/guide_writer.h"
#include "guide/line_reader.h"
#include "guide/make.h"
#include "guide/names.h"
#include "guide/reference_match.h"
#include "guide/source.h"
#include "guide/stored_items.h"
#include "guide/text_rules.h"
#include "textfile/platform.h"

namespace guide {

namespace {

namespace platform = textfile::platform;

constexpr char kMakeFileName[] = "MAKE.BAT";
constexpr char kObjectPrefix[] = "obj";
constexpr char kSourceExtension[] = ".ngs";
constexpr char kLinkExtension[] = ".lnk";
constexpr char kLineEnd[] = "\r\n";
constexpr char kShortDirective[] = "!short:";
// An object name no file of the guide's sources has (they are objNNN, MAKE.BAT and the link
// file): a see-also prefixed with it leads nowhere.
constexpr char kObjectOfNoGuide[] = "nowhere.ngo";
// A see-also to an entry that items of other lists lead to may have named one of those
// lists; so many of them are tried, which any guide but a crafted one stays within.
constexpr std::size_t kLeadingListsTried = 8;
// Inside a line an LF alone stays text, since a file whose first line ends in CR LF
// ends its lines at CR LF only; a CR LF inside would end the line.
constexpr char kLineFeed = '\n';

// What --force writes for what no source line gives back, each displayed as it was: a
// prompt of character 255 (a blank to readers) for an empty one, the code of '!' for the
// one that would begin a directive, and a code that takes no column in a blank line.
constexpr char kBlankPrompt[] = "\xff";
constexpr std::string_view kExclamationCode = "^c21";
constexpr std::string_view kNormalCode = "^n";

bool HoldsLineEnd(std::string_view text) { return text.find(kLineEnd) != std::string_view::npos; }

bool HasSurroundingBlanks(std::string_view text) {
  return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

// A title, menu title or prompt as the linker reads it from its link file line.
std::string LinkText(std::string_view text) { return std::string(TrimBlanks(text)); }

std::string PromptText(std::string_view prompt) {
  const std::string text = LinkText(prompt);
  return text.empty() ? kBlankPrompt : text;
}

bool ReadsAsLinkDirective(std::string_view credit) {
  return !credit.empty() && (credit[0] == '!' || credit[0] == '\'');
}

// A credit line as a link file line can give it back: no CR before an LF (CR LF would end
// the line; an LF alone stays text), and a blank where it would begin with '!' or '\''.
std::string CreditText(std::string_view credit) {
  std::string text;
  for (const char byte : credit) {
    if (byte == kLineFeed)
      while (!text.empty() && text.back() == '\r') text.pop_back();
    text += byte;
  }
  if (ReadsAsLinkDirective(text)) {
    if (text.size() < layout::kCreditLineLimit) {
      text.insert(0, 1, ' ');
    } else {
      text[0] = ' ';
    }
  }
  return text;
}

std::string Where(std::uint32_t offset) {
  return offset == layout::kNoOffset ? "nowhere" : "to offset " + std::to_string(offset);
}

// ", 3 bytes shorter", or nothing when the size stays.
std::string SizeChange(std::size_t from, std::size_t to) {
  if (from == to) return "";
  const std::size_t by = from > to ? from - to : to - from;
  return ", " + std::to_string(by) + (by == 1 ? " byte " : " bytes ") + (from > to ? "shorter" : "longer");
}

// A stored line that reads as a directive ("!short  x") was typed with a TAB after its
// keyword, which the compiler expanded: into `typed` goes the line with the blanks that TAB
// made turned back into it; false when the blanks after the keyword do not reach so far.
bool RetypeWithTab(const std::string& text, std::string& typed) {
  std::size_t keyword_end = 1;
  while (keyword_end < text.size() && text[keyword_end] != ':' && text[keyword_end] != ' ') ++keyword_end;
  const std::size_t blanks = kTabWidth - keyword_end % kTabWidth;
  if (text.compare(keyword_end, blanks, std::string(blanks, ' ')) != 0) return false;
  typed = text.substr(0, keyword_end) + '\t' + text.substr(keyword_end + blanks);
  return ClassifyDataLine(typed).kind == DataLineKind::kText && ExpandTabs(typed) == text;
}

// A line or an item as a message names it ("line 3"), spelled only when one is written.
struct Named {
  const char* kind;
  std::size_t number;  // from 1
  const char* after = "";
  std::string Text() const { return kind + (" " + std::to_string(number)) + after; }
};

// The variable part a linker writes for what `record` holds.
std::size_t LinkerLength(const Record& record) {
  std::size_t size = 0;
  switch (record.type) {
    case RecordType::kMenu: {
      Menu menu;
      menu.title = record.menu_title;
      for (const std::string& prompt : record.prompts) menu.items.push_back({prompt, "", 0});
      return MenuVariableSize(menu);
    }
    case RecordType::kShortEntry:
      for (const ListItem& item : record.items) size += layout::kItemSize + item.text.size() + 1;
      return size;
    case RecordType::kLongEntry: {
      for (const std::string& line : record.lines) size += line.size() + 1;
      std::size_t references = 0;
      for (const SeeAlso& see_also : record.see_alsos) references += SeeAlsoReferenceSize(see_also.name);
      return size + SeeAlsoBlockSize(record.see_alsos.size(), references);
    }
  }
  return size;
}

class Decompiler {
 public:
  Decompiler(std::string guide_path, std::string directory, const DecompileOptions& options)
      : path_(std::move(guide_path)), directory_(std::move(directory)), options_(options) {}

  void Run() {
    index_ = IndexGuide(path_, options_.force ? IndexRules::kClosest : IndexRules::kExact);
    CheckHeader();
    link_name_ = LinkFileName();
    CollectReferencedLists();
    WriteSources();  // writes nothing: every refusal comes now
    writing_ = true;
    files_opened_ = 0;
    const bool made_directory = !platform::EntryExists(directory_);
    platform::Failure failure = platform::Failure::kNone;
    if (!platform::MakeDirectory(directory_, failure))
      Fail(directory_, 0, FailureText("cannot make the directory", failure));
    try {
      WriteSources();
    } catch (...) {
      current_file_.reset();
      for (std::size_t file = 0; file < files_opened_; ++file)
        platform::RemoveEntry(PathOf(FileName(file)), failure);
      if (made_directory) platform::RemoveEmptyDirectory(directory_, failure);
      throw;
    }
  }

 private:
  // What the guide holds that no sources build exactly: refused, or with `force` written
  // as close as sources get and named, `change` saying what the rebuild does instead
  // (" writes ...", "'s leads ...").
  void Differ(std::uint64_t offset, const std::string& finding, const std::string& change) const {
    if (!options_.force) RefuseRecord(path_, offset, finding);
    Name(offset, finding, change);
  }

  void DifferInHeader(std::uint64_t offset, const std::string& finding, const std::string& change) const {
    if (!options_.force) RefuseHeader(path_, finding);
    Name(offset, finding, change);
  }

  void Name(std::uint64_t offset, const std::string& finding, const std::string& change) const {
    if (writing_ && options_.difference)
      options_.difference("offset " + std::to_string(offset) + ": " + finding + "; the rebuild" + change);
  }

  std::string ObjectName(std::size_t object) const {
    std::string digits = std::to_string(object + 1);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return kObjectPrefix + digits;
  }

  std::string ObjectFileName(std::size_t object) const { return ObjectName(object).append(kObjectExtension); }

  std::string PathOf(const std::string& name) const { return directory_ + "/" + name; }

  // The files in the order they are written: a source per object, the link file, MAKE.BAT.
  std::string FileName(std::size_t file) const {
    const std::size_t objects = index_.objects.size();
    if (file < objects) return ObjectName(file) + kSourceExtension;
    return file == objects ? link_name_ : kMakeFileName;
  }

  // The next file, FileName(files_opened_), counted once it is made; it goes nowhere on the
  // first pass, which only checks.
  void OpenNext() {
    lines_in_file_ = 0;
    if (writing_) current_file_ = std::make_unique<NewFile>(PathOf(FileName(files_opened_)));
    ++files_opened_;
  }

  void Line(std::string_view text, std::uint64_t offset) {
    if (text.size() > kLongestSourceLine)
      RefuseRecord(path_, offset,
                   "a source line of " + std::to_string(text.size()) + " bytes, more than the " +
                       std::to_string(kLongestSourceLine) + " a compiler reads");
    ++lines_in_file_;
    if (writing_) current_file_->Line(text);
  }

  void Close() {
    if (writing_) current_file_->Close();
    current_file_.reset();
  }

  // Titles and prompts lose surrounding blanks and have their TABs expanded. An LF is
  // text in a link file whose first line ends in CR LF (see WriteLinkFile()). `offset` is
  // where a difference is named; a menu's strings change its record's size.
  void CheckLinkText(const std::string& text, const std::string& what, std::uint64_t offset,
                     bool in_record) const {
    if (text.find_first_of("\t\r") != std::string::npos) RefuseHeader(path_, what + " holds a TAB or a CR");
    if (HasSurroundingBlanks(text))
      DifferInHeader(
          offset, what + " begins or ends with a blank",
          " drops those blanks" + (in_record ? SizeChange(text.size(), LinkText(text).size()) : ""));
  }

  void CheckHeader() const {
    const GuideHeader& header = index_.header;
    if (header.magic != layout::kMagic)
      DifferInHeader(0, "an Expert Help file",
                     " is a Norton Guides file (\"" + std::string(layout::kMagic) + "\")");
    if (header.format_word != layout::kFormatWord || header.reserved_word != 0)
      DifferInHeader(layout::kFormatWordAt, "format words other than a linker writes", " writes a linker's");
    if (!header.clean_padding)
      DifferInHeader(layout::kTitleAt, "stale bytes after the title or a credit line",
                     " pads them with NULs");
    CheckLinkText(header.title, "the title", layout::kTitleAt, false);
    for (std::size_t line = 0; line < header.credits.size(); ++line) {
      const std::string& credit = header.credits[line];
      const std::string what = "credit line " + std::to_string(line + 1);
      const std::uint64_t at = layout::kCreditsAt + line * layout::kCreditLineSize;
      if (HoldsLineEnd(credit)) DifferInHeader(at, what + " holds a CR LF", " drops the CR before each LF");
      if (credit.size() > layout::kCreditLineLimit)
        RefuseHeader(path_, what + " is longer than 65 characters");
      if (ReadsAsLinkDirective(credit))
        DifferInHeader(at, what + " would read as a directive or a comment",
                       credit.size() < layout::kCreditLineLimit ? " puts a blank before it"
                                                                : " writes a blank for its first character");
    }
    // A made-up menu is the title's and a prompt of the decompiler's, named with it.
    if (index_.made_up_menu) return;
    for (std::size_t menu = 0; menu < index_.menus.size(); ++menu) {
      const IndexedMenu& entry = index_.menus[menu];
      const std::string what = "menu " + std::to_string(menu + 1);
      CheckLinkText(entry.title, what + "'s title", entry.offset, true);
      if (entry.prompts.empty()) RefuseHeader(path_, what + " has no prompts");
      for (const std::string& prompt : entry.prompts) {
        const std::string named = what + "'s prompt \"" + prompt + "\"";
        if (prompt.find_first_of("\t\r") != std::string::npos)
          RefuseHeader(path_, named + " holds a TAB or a CR");
        const std::string written = PromptText(prompt);
        const std::string shown_as = " character 255, which shows as a blank" + SizeChange(prompt.size(), 1);
        if (prompt.empty()) {
          DifferInHeader(entry.offset, what + " has an empty prompt", "'s is" + shown_as);
        } else if (written != prompt) {
          DifferInHeader(entry.offset, named + " begins or ends with a blank",
                         written == kBlankPrompt
                             ? " writes for it" + shown_as
                             : " drops those blanks" + SizeChange(prompt.size(), written.size()));
        }
      }
    }
  }

  // The guide's base name; the linker names its guide after the link file minus its
  // last extension, so a base name that holds a dot gets one of its own (and so can
  // never be taken for a source file or the batch file). MAKE.BAT names it on its ngml
  // line, which is DOS text: a blank or TAB parts the words, a '\' a path (so a guide
  // `a\b.ng` of the POSIX command line has no sources that rebuild it under its name), a
  // Ctrl-Z ends the file and a CR LF the line.
  std::string LinkFileName() const {
    std::string base = LastNameOf(path_);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
    const bool plain = IsPlainName(base);
    if (base.find('.') != std::string::npos) base += kLinkExtension;
    if (!plain || !IsPlainName(base) || !IsOneBatchWord(base) || HoldsLineEnd(base))
      Fail(path_, 0,
           "the guide's base name cannot name a link file on an ngml line (a plain file name without "
           "blanks, TABs, '\\', Ctrl-Z or CR LF)");
    return base;
  }

  // The lists, by object number, whose items lead to `target`: the first kLeadingListsTried.
  std::span<const std::uint32_t> ListsLeadingTo(std::uint32_t target) const {
    const auto [first, last] = std::equal_range(leading_targets_.begin(), leading_targets_.end(), target);
    const auto begin = static_cast<std::size_t>(first - leading_targets_.begin());
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(last - first), kLeadingListsTried);
    return std::span<const std::uint32_t>(leading_lists_).subspan(begin, count);
  }

  // For every see-also target, the lists whose items lead there, in object order.
  void FindListsLeadingToSeeAlsoTargets() {
    std::vector<std::uint32_t> see_also_targets;
    for (const IndexedRecord& entry : index_.records)
      if (entry.type == RecordType::kLongEntry)
        for (std::size_t target = 0; target < entry.target_count; ++target)
          see_also_targets.push_back(index_.targets[entry.first_target + target]);
    std::sort(see_also_targets.begin(), see_also_targets.end());
    see_also_targets.erase(std::unique(see_also_targets.begin(), see_also_targets.end()),
                           see_also_targets.end());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> leading;  // target, list
    for (std::size_t object = 0; object < index_.objects.size(); ++object) {
      if (!index_.objects[object].is_list) continue;
      const IndexedRecord& list = index_.records[index_.objects[object].first_record];
      for (std::size_t item = 0; item < list.target_count; ++item) {
        const std::uint32_t target = index_.targets[list.first_target + item];
        if (target != layout::kNoOffset &&
            std::binary_search(see_also_targets.begin(), see_also_targets.end(), target))
          leading.emplace_back(target, static_cast<std::uint32_t>(object));
      }
    }
    std::sort(leading.begin(), leading.end());
    leading.erase(std::unique(leading.begin(), leading.end()), leading.end());
    for (const auto& [target, list] : leading) {
      leading_targets_.push_back(target);
      leading_lists_.push_back(list);
    }
  }

  // Lists that other objects point into: their item texts are needed to write a
  // reference that finds the right item.
  void CollectReferencedLists() {
    FindListsLeadingToSeeAlsoTargets();
    std::set<std::size_t> wanted;
    for (std::size_t at = 0; at < index_.records.size(); ++at) {
      const IndexedRecord& entry = index_.records[at];
      for (std::size_t target = 0; target < entry.target_count; ++target) {
        const std::uint32_t offset = index_.targets[entry.first_target + target];
        if (offset == layout::kNoOffset) continue;
        const std::size_t record = index_.RecordAt(offset);
        if (record == index_.records.size())
          RefuseRecord(path_, entry.offset,
                       "a see-also leads to offset " + std::to_string(offset) + ", where no entry begins");
        // A plain `!file:` to a list needs no texts; a see-also to one or a link into it does.
        const std::size_t object = index_.records[record].object;
        const bool into =
            index_.objects[object].first_record != record || entry.type == RecordType::kLongEntry;
        if (object != entry.object && index_.objects[object].is_list && into) wanted.insert(object);
        if (entry.type == RecordType::kLongEntry)
          for (const std::uint32_t list : ListsLeadingTo(offset))
            if (list != entry.object) wanted.insert(list);
      }
    }
    if (wanted.empty()) return;
    GuideReader reader(path_);
    Record record;
    std::size_t at = 0;
    while (reader.Next(record)) {
      if (record.type == RecordType::kMenu) continue;
      const std::size_t object = index_.records[at].object;
      if (index_.objects[object].first_record == at && wanted.count(object) != 0)
        referenced_.emplace(object, StoredItems(record.items));
      ++at;
    }
  }

  // The source text of `stored` into text_, checked to come back as stored; `prefix`
  // bytes stand before it on its source line.
  void CheckText(std::string_view stored, std::size_t prefix, std::uint64_t offset, const Named& named) {
    const StoredReading reading = ReadStored(stored);
    CheckLineSize(prefix + SourceTextSize(stored, reading), offset, named);
    SourceTextInto(text_, stored, reading);
    if (!reading.exact)
      Differ(offset, named.Text() + " has blank runs coded otherwise than a compiler codes them",
             " codes them as a compiler does" + SizeChange(stored.size(), CodedSize(text_)));
    if (HoldsLineEnd(text_))
      RefuseRecord(path_, offset, named.Text() + " holds a CR LF, which would end its line");
    if (text_.find('\t') != std::string::npos)
      RefuseRecord(path_, offset, named.Text() + " holds a TAB, which a compiler expands");
  }

  // Before a line is spelled out: its runs may be 127 times its stored size.
  void CheckLineSize(std::size_t size, std::uint64_t offset, const Named& named) const {
    if (size > kLongestSourceLine)
      RefuseRecord(path_, offset,
                   named.Text() + " would be a source line of " + std::to_string(size) +
                       " bytes with its blank runs " + "spelled out, more than the " +
                       std::to_string(kLongestSourceLine) + " a compiler reads");
  }

  const StoredItems& TextsOf(std::size_t object) const {
    if (object == current_object_) return current_items_;
    return referenced_.at(object);
  }

  std::string QuotedReference(const std::string& reference, std::uint64_t offset) const {
    // Blanks and TABs part references, and one that begins with a quote runs to the next.
    if (reference.find_first_of(" \t") == std::string::npos && reference[0] != '"' && reference[0] != '\'')
      return reference;
    if (reference.find('"') == std::string::npos) return "\"" + reference + "\"";
    if (reference.find('\'') == std::string::npos) return "'" + reference + "'";
    RefuseRecord(path_, offset, "a see-also name holds both kinds of quote");
  }

  std::uint32_t StartOf(std::size_t object) const {
    return index_.records[index_.objects[object].first_record].offset;
  }

  std::uint32_t ItemTarget(std::size_t object, std::size_t item) const {
    return index_.targets[index_.records[index_.objects[object].first_record].first_target + item];
  }

  std::size_t ObjectOf(std::uint32_t target) const { return index_.records[index_.RecordAt(target)].object; }

  // Where the linker takes a reference with no object named: where the first item of
  // the entry's own list that it matches leads; nowhere in a single long entry.
  std::uint32_t ResolvePlain(const std::string& name) const {
    if (!index_.objects[current_object_].is_list) return layout::kNoOffset;
    const std::size_t item = current_items_.FirstFoundBy(name);
    return item == kNoMatch ? layout::kNoOffset : ItemTarget(current_object_, item);
  }

  // Where `object.ngo:name` leads: where the first item it matches leads; the object's
  // first record when none matches or the object is a single long entry.
  std::uint32_t ResolveIn(std::size_t object, const std::string& name) const {
    if (!index_.objects[object].is_list) return StartOf(object);
    const std::size_t item = TextsOf(object).FirstFoundBy(name);
    return item == kNoMatch ? StartOf(object) : ItemTarget(object, item);
  }

  // The same for the text of the object's own item `item`.
  std::uint32_t ResolveItemIn(std::size_t object, std::size_t item) const {
    const std::size_t found = TextsOf(object).FirstFoundByItem(item);
    return found == kNoMatch ? StartOf(object) : ItemTarget(object, found);
  }

  std::string SeeAlsoReference(const SeeAlso& see_also, std::uint64_t offset) const {
    const std::string& name = see_also.name;
    if (name.empty() || HoldsLineEnd(name))
      RefuseRecord(path_, offset, "a see-also name that is empty or holds a CR LF");
    const bool plain = ObjectPrefixEnd(name) == std::string::npos;
    if (plain && ResolvePlain(name) == see_also.target) return QuotedReference(name, offset);
    if (see_also.target == layout::kNoOffset) return QuotedReference(kObjectOfNoGuide + (":" + name), offset);
    const std::size_t object = ObjectOf(see_also.target);
    if (ResolveIn(object, name) == see_also.target)
      return QuotedReference(ObjectFileName(object) + ":" + name, offset);
    for (const std::uint32_t list : ListsLeadingTo(see_also.target))
      if (ResolveIn(list, name) == see_also.target)
        return QuotedReference(ObjectFileName(list) + ":" + name, offset);
    // As the entry's own sources most likely said it: plain when it could be.
    const bool write_plain = plain && object == current_object_;
    Differ(offset, "no reference finds the see-also \"" + name + "\"'s target first",
           "'s leads " + Where(write_plain ? ResolvePlain(name) : ResolveIn(object, name)));
    return QuotedReference(write_plain ? name : ObjectFileName(object) + ":" + name, offset);
  }

  // The !file: line of the current list's item `linking`, which leads to `target`, the
  // entry `record`.
  std::string ItemLink(std::size_t linking, std::size_t record, std::uint32_t target, std::uint64_t offset) {
    const std::size_t object = index_.records[record].object;
    std::string link = "!file:" + ObjectFileName(object);
    if (index_.objects[object].first_record == record) return link;
    const std::size_t item = index_.ItemOf(record);
    const std::string_view stored = TextsOf(object).Stored(item);
    const StoredReading reading = ReadStored(stored);
    CheckLineSize(link.size() + 1 + SourceTextSize(stored, reading), offset,
                  Named{"item", linking + 1, "'s !file: line"});
    const std::uint32_t rebuilt = ResolveItemIn(object, item);
    if (rebuilt != target)
      Differ(offset, "an item leads into another list at an item no text reference finds first",
             "'s item leads " + Where(rebuilt));
    SourceTextInto(text_, stored, reading);
    link += ':';
    link += text_;
    return link;
  }

  // The first line end of a file sets its rule, so its first line may hold no LF.
  void WriteText(const std::string& text, std::uint64_t offset) {
    if (lines_in_file_ == 0 && text.find(kLineFeed) != std::string::npos)
      RefuseRecord(
          path_, offset,
          "the first line of its source file would hold a line feed, which would set the file's line ends");
    Line(text, offset);
  }

  // Writes the items of the current list up to (not including) `end`.
  void WriteItemsUpTo(std::size_t end) {
    const IndexedRecord& list = index_.records[index_.objects[current_object_].first_record];
    for (; next_item_ < end; ++next_item_) {
      const std::string_view stored = current_items_.Stored(next_item_);
      SourceTextInto(text_, stored, ReadStored(stored));
      WriteText(kShortDirective + text_, list.offset);
      const std::uint32_t target = index_.targets[list.first_target + next_item_];
      if (target == layout::kNoOffset) continue;
      const std::size_t record = index_.RecordAt(target);
      if (index_.records[record].object == current_object_) continue;  // its text follows
      Line(ItemLink(next_item_, record, target, list.offset), list.offset);
    }
  }

  // A compiler takes a long text of blank lines only for none.
  bool AllBlank(const Record& record) {
    for (const std::string& stored : record.lines) {
      SourceTextInto(typed_, stored, ReadStored(stored));
      if (!IsBlankLine(typed_)) return false;
    }
    return true;
  }

  void WriteLongEntry(const Record& record) {
    if (record.lines.empty()) RefuseRecord(path_, record.offset, "a long entry without lines");
    const bool all_blank = AllBlank(record);
    if (all_blank)
      Differ(record.offset, "a long entry of blank lines only",
             "'s first line ends in " + std::string(kNormalCode) + ", which shows as nothing" +
                 SizeChange(0, kNormalCode.size()));
    for (std::size_t line = 0; line < record.lines.size(); ++line) {
      CheckText(record.lines[line], 0, record.offset, Named{"line", line + 1});
      if (ClassifyDataLine(text_).kind != DataLineKind::kText) {
        if (RetypeWithTab(text_, typed_)) {
          text_.swap(typed_);
        } else {
          Differ(record.offset, "line " + std::to_string(line + 1) + " reads as a directive",
                 "'s begins with " + std::string(kExclamationCode) + ", which shows as its !" +
                     SizeChange(1, kExclamationCode.size()));
          text_.replace(0, 1, kExclamationCode);
        }
      }
      if (all_blank && line == 0) text_ += kNormalCode;
      WriteText(text_, record.offset);
    }
    if (record.see_alsos.empty()) return;
    if (record.see_alsos.size() > layout::kSeeAlsoLimit)
      RefuseRecord(path_, record.offset, "more than 20 see-alsos");
    std::string line = "!seealso:";
    for (const SeeAlso& see_also : record.see_alsos) {
      line += ' ';
      line += SeeAlsoReference(see_also, record.offset);
    }
    Line(line, record.offset);
  }

  void OpenList(const Record& record) {
    if (record.items.empty()) RefuseRecord(path_, record.offset, "a list without items");
    current_items_ = StoredItems(record.items);
    for (std::size_t item = 0; item < record.items.size(); ++item)
      CheckText(record.items[item].text, std::string_view(kShortDirective).size(), record.offset,
                Named{"item", item + 1});
    // Blank lines before the first !short are nothing, and a CR LF one sets the file's
    // rule before an item text's LF could.
    if (record.items[0].text.find(kLineFeed) != std::string::npos) Line("", record.offset);
  }

  void FinishObject() {
    if (!has_object_) return;
    if (index_.objects[current_object_].is_list) WriteItemsUpTo(current_items_.size());
    Close();
    has_object_ = false;
  }

  void NameLayout(const Record& record) const {
    if (record.layout_oddity.empty()) return;
    Differ(record.offset, record.layout_oddity,
           " lays the record out as a linker does" + SizeChange(record.length, LinkerLength(record)));
  }

  void WriteObjects() {
    GuideReader reader(path_);
    Record record;
    std::size_t at = 0;
    while (reader.Next(record)) {
      NameLayout(record);
      if (record.type == RecordType::kMenu) continue;
      if (options_.force)
        for (const std::string& difference : index_.LinkDifferences(at))
          Differ(record.offset, difference, " writes the linker's");
      const IndexedRecord& entry = index_.records[at];
      const GuideObject& object = index_.objects[entry.object];
      if (object.first_record == at) {
        FinishObject();
        current_object_ = entry.object;
        has_object_ = true;
        OpenNext();  // the object's own: objects are numbered in record order
        next_item_ = 0;
        if (object.is_list) {
          OpenList(record);
        } else {
          current_items_ = StoredItems();
          WriteLongEntry(record);
        }
      } else {
        WriteItemsUpTo(std::size_t{entry.links.parent_line} + 1);
        WriteLongEntry(record);
      }
      ++at;
    }
    FinishObject();
  }

  void NameMadeUpMenu() const {
    if (!index_.made_up_menu) return;
    const IndexedMenu& made = index_.menus.front();
    Menu menu;
    menu.title = LinkText(made.title);
    menu.items.push_back({made.prompts.front(), "", 0});
    const std::size_t size = layout::kRecordFixedSize + MenuVariableSize(menu);
    Differ(layout::kHeaderSize, "no menu to link from",
           " makes one up, \"" + menu.title + "\" with the prompt \"" + made.prompts.front() + "\" leading " +
               Where(made.targets.front()) + ": " + std::to_string(size) +
               " bytes, by which every record moves on");
  }

  void WriteLinkFile() {
    OpenNext();
    const GuideHeader& header = index_.header;
    // Blank lines before !name: are nothing, and a CR LF one sets the rule the title's LF needs.
    if (header.title.find(kLineFeed) != std::string::npos) Line("", 0);
    Line("!name: " + LinkText(header.title), 0);
    std::size_t credits = header.credits.size();
    while (credits > 0 && header.credits[credits - 1].empty()) --credits;
    if (credits > 0) Line("!credits:", 0);
    for (std::size_t line = 0; line < credits; ++line) Line(CreditText(header.credits[line]), 0);
    for (const IndexedMenu& menu : index_.menus) {
      Line("!menu: " + LinkText(menu.title), 0);
      for (std::size_t prompt = 0; prompt < menu.prompts.size(); ++prompt)
        Line("       " + PromptText(menu.prompts[prompt]) + "  " +
                 ObjectFileName(ObjectOf(menu.targets[prompt])),
             0);
    }
    Close();
  }

  void WriteMakeFile() {
    OpenNext();
    for (std::size_t object = 0; object < index_.objects.size(); ++object)
      Line(std::string(kCompileCommand) + ' ' + ObjectName(object) + kSourceExtension, 0);
    Line(std::string(kLinkCommand) + ' ' + link_name_, 0);
    Close();
  }

  void WriteSources() {
    if (writing_) CheckHeader();  // again, to name what it takes
    NameMadeUpMenu();
    WriteObjects();
    WriteLinkFile();
    WriteMakeFile();
  }

  std::string path_;
  std::string directory_;
  const DecompileOptions& options_;
  bool writing_ = false;
  GuideIndex index_;
  std::string link_name_;
  std::map<std::size_t, StoredItems> referenced_;  // object -> its item texts
  // Lists whose items lead to a see-also target: the targets sorted, and beside each a list.
  std::vector<std::uint32_t> leading_targets_;
  std::vector<std::uint32_t> leading_lists_;
  std::size_t files_opened_ = 0;  // FileName(0), FileName(1), ... on this pass
  std::unique_ptr<NewFile> current_file_;
  std::size_t lines_in_file_ = 0;
  bool has_object_ = false;
  std::size_t current_object_ = 0;
  StoredItems current_items_;
  std::size_t next_item_ = 0;
  // Scratch for one line at a time, kept so its room is reused.
  std::string text_;
  std::string typed_;
};

}  // namespace

void DecompileGuide(const std::string& guide_path, const std::string& directory,
                    const DecompileOptions& options) {
  Decompiler(guide_path, directory, options).Run();
}

}  // namespace guide
