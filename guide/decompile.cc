// guide/decompile.cc - a guide back into its sources.
//
// Three reads of the guide, each one record at a time: the index (record
// boundaries, objects, derived fields), then the item texts of the lists that
// other objects point into, then the sources themselves. Every reference is
// written in a form that resolves, under the linker's rules, to exactly the
// stored target; anything the source language cannot say is refused before a
// file is written, and a failure while writing removes what was written.
#include "guide/decompile.h"

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "guide/error.h"
#include "guide/guide_index.h"
#include "guide/guide_reader.h"
#include "guide/make.h"
#include "guide/names.h"
#include "guide/reference_match.h"
#include "guide/source.h"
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
// Inside a line an LF alone stays text, since a file whose first line ends in CR LF
// ends its lines at CR LF only; a CR LF inside would end the line.
constexpr char kLineFeed = '\n';

bool HoldsLineEnd(std::string_view text) { return text.find(kLineEnd) != std::string_view::npos; }

bool HasSurroundingBlanks(std::string_view text) {
  return !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

class Decompiler {
 public:
  Decompiler(std::string guide_path, std::string directory)
      : path_(std::move(guide_path)), directory_(std::move(directory)) {}

  void Run() {
    index_ = IndexGuide(path_);
    CheckHeader();
    link_name_ = LinkFileName();
    CollectReferencedLists();
    platform::Failure failure = platform::Failure::kNone;
    if (!platform::MakeDirectory(directory_, failure))
      Fail(directory_, 0, FailureText("cannot make the directory", failure));
    try {
      WriteObjects();
      WriteLinkFile();
      WriteMakeFile();
    } catch (...) {
      current_file_.reset();
      for (const std::string& written : written_) platform::RemoveEntry(written, failure);
      throw;
    }
  }

 private:
  [[noreturn]] void RefuseHeader(const std::string& what) const {
    Fail(path_, 0, "header: " + what + "; no sources build that");
  }

  std::string ObjectName(std::size_t object) const {
    std::string digits = std::to_string(object + 1);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return kObjectPrefix + digits;
  }

  std::string ObjectFileName(std::size_t object) const { return ObjectName(object).append(kObjectExtension); }

  std::string PathOf(const std::string& name) const { return directory_ + "/" + name; }

  NewFile& Create(const std::string& name) {
    current_file_.reset();
    const std::string path = PathOf(name);
    current_file_ = std::make_unique<NewFile>(path);
    written_.push_back(path);
    return *current_file_;
  }

  // Titles and prompts lose surrounding blanks and have their TABs expanded.
  void CheckLinkText(const std::string& text, const std::string& what) const {
    if (text.find_first_of("\t\r\n") != std::string::npos) RefuseHeader(what + " holds a TAB, CR or LF");
    if (HasSurroundingBlanks(text)) RefuseHeader(what + " begins or ends with a blank");
  }

  void CheckHeader() const {
    const GuideHeader& header = index_.header;
    if (header.magic != layout::kMagic) RefuseHeader("an Expert Help file");
    if (header.format_word != layout::kFormatWord || header.reserved_word != 0)
      RefuseHeader("format words other than a linker writes");
    if (!header.clean_padding) RefuseHeader("stale bytes after the title or a credit line");
    CheckLinkText(header.title, "the title");
    for (std::size_t line = 0; line < header.credits.size(); ++line) {
      const std::string& credit = header.credits[line];
      const std::string what = "credit line " + std::to_string(line + 1);
      if (HoldsLineEnd(credit)) RefuseHeader(what + " holds a CR LF");
      if (credit.size() > layout::kCreditLineLimit) RefuseHeader(what + " is longer than 65 characters");
      if (!credit.empty() && (credit[0] == '!' || credit[0] == '\''))
        RefuseHeader(what + " would read as a directive or a comment");
    }
    if (index_.menus.size() > layout::kMenuLimit) RefuseHeader("more than 10 menus");
    for (std::size_t menu = 0; menu < index_.menus.size(); ++menu) {
      const IndexedMenu& entry = index_.menus[menu];
      const std::string what = "menu " + std::to_string(menu + 1);
      if (entry.prompts.size() > layout::kMenuItemLimit) RefuseHeader(what + " has more than 8 prompts");
      CheckLinkText(entry.title, what + "'s title");
      if (entry.prompts.empty()) RefuseHeader(what + " has no prompts");
      for (const std::string& prompt : entry.prompts) {
        CheckLinkText(prompt, what + "'s prompt \"" + prompt + "\"");
        if (prompt.empty()) RefuseHeader(what + " has an empty prompt");
      }
    }
  }

  // The guide's base name; the linker names its guide after the link file minus its
  // last extension, so a base name that holds a dot gets one of its own (and so can
  // never be taken for a source file or the batch file).
  std::string LinkFileName() const {
    std::string base = LastNameOf(path_);
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
    if (base.empty() || base == "." || base == ".." || base.find_first_of(" \t") != std::string::npos)
      Fail(path_, 0, "the guide's base name cannot name a link file");
    if (base.find('.') != std::string::npos) base += kLinkExtension;
    return base;
  }

  // Lists that other objects point into: their item texts are needed to write a
  // reference that finds the right item.
  void CollectReferencedLists() {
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
      }
    }
    if (wanted.empty()) return;
    GuideReader reader(path_);
    Record record;
    std::size_t at = 0;
    while (reader.Next(record)) {
      if (record.type == RecordType::kMenu) continue;
      const std::size_t object = index_.records[at].object;
      if (index_.objects[object].first_record == at && wanted.count(object) != 0) {
        std::vector<std::string>& texts = list_texts_[object];
        for (const ListItem& item : record.items) texts.push_back(ExpandBlankRuns(item.text));
      }
      ++at;
    }
  }

  // `stored` with its blank runs spelled out, into `text`.
  void CheckText(const std::string& stored, std::string& text, std::uint64_t offset,
                 const std::string& what) {
    ExpandBlankRunsInto(text, stored);
    // The compiler's own coder: what it would store is what the rebuild stores.
    recoded_.clear();
    AppendCoded(recoded_, text);
    if (recoded_ != stored)
      RefuseRecord(path_, offset, what + " has blank runs coded otherwise than a compiler codes them");
    if (HoldsLineEnd(text)) RefuseRecord(path_, offset, what + " holds a CR LF, which would end its line");
    if (text.find('\t') != std::string::npos)
      RefuseRecord(path_, offset, what + " holds a TAB, which a compiler expands");
  }

  const std::vector<std::string>& TextsOf(std::size_t object) const {
    if (object == current_object_) return current_texts_;
    return list_texts_.at(object);
  }

  std::string QuotedReference(const std::string& reference, std::uint64_t offset) const {
    if (reference.find_first_of(" \"'") == std::string::npos) return reference;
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

  // Where the linker takes a reference with no object named: where the first item of
  // the entry's own list that it matches leads; nowhere in a single long entry.
  std::uint32_t ResolvePlain(const std::string& name) const {
    if (!index_.objects[current_object_].is_list) return layout::kNoOffset;
    const std::size_t item = FirstMatchingItem(current_texts_, name);
    return item == kNoMatch ? layout::kNoOffset : ItemTarget(current_object_, item);
  }

  // Where `object.ngo:name` leads: where the first item it matches leads; the object's
  // first record when none matches or the object is a single long entry.
  std::uint32_t ResolveIn(std::size_t object, const std::string& name) const {
    if (!index_.objects[object].is_list) return StartOf(object);
    const std::size_t item = FirstMatchingItem(TextsOf(object), name);
    return item == kNoMatch ? StartOf(object) : ItemTarget(object, item);
  }

  std::string SeeAlsoReference(const SeeAlso& see_also, std::uint64_t offset) const {
    const std::string& name = see_also.name;
    if (name.empty() || name.find_first_of("\t\r\n") != std::string::npos)
      RefuseRecord(path_, offset, "a see-also name that is empty or holds a TAB, CR or LF");
    if (ObjectPrefixEnd(name) == std::string::npos && ResolvePlain(name) == see_also.target)
      return QuotedReference(name, offset);
    if (see_also.target == layout::kNoOffset)
      RefuseRecord(path_, offset,
                   "the see-also \"" + name + "\" leads nowhere, yet the reference would find an item");
    const std::size_t object = index_.records[index_.RecordAt(see_also.target)].object;
    if (ResolveIn(object, name) != see_also.target)
      RefuseRecord(path_, offset, "no reference finds the see-also \"" + name + "\"'s target first");
    return QuotedReference(ObjectFileName(object) + ":" + name, offset);
  }

  // `record` is the entry at `target`; the caller has looked it up already.
  std::string ItemLink(std::size_t record, std::uint32_t target, std::uint64_t offset) const {
    const std::size_t object = index_.records[record].object;
    const std::string file = "!file:" + ObjectFileName(object);
    if (index_.objects[object].first_record == record) return file;
    const std::string& text = TextsOf(object)[index_.ItemOf(record)];
    if (IsBlankLine(text) || ResolveIn(object, text) != target)
      RefuseRecord(path_, offset, "an item leads into another list at an item no text reference finds first");
    return file + ":" + text;
  }

  // The first line end of a file sets its rule, so its first line may hold no LF.
  void WriteText(const std::string& text, std::uint64_t offset) {
    if (current_file_->IsEmpty() && text.find(kLineFeed) != std::string::npos)
      RefuseRecord(
          path_, offset,
          "the first line of its source file would hold a line feed, which would set the file's line ends");
    current_file_->Line(text);
  }

  // Writes the items of the current list up to (not including) `end`.
  void WriteItemsUpTo(std::size_t end) {
    const IndexedRecord& list = index_.records[index_.objects[current_object_].first_record];
    for (; next_item_ < end; ++next_item_) {
      WriteText("!short:" + current_texts_[next_item_], list.offset);
      const std::uint32_t target = index_.targets[list.first_target + next_item_];
      if (target == layout::kNoOffset) continue;
      const std::size_t record = index_.RecordAt(target);
      if (index_.records[record].object == current_object_) continue;  // its text follows
      current_file_->Line(ItemLink(record, target, list.offset));
    }
  }

  void WriteLongEntry(const Record& record) {
    if (record.lines.empty()) RefuseRecord(path_, record.offset, "a long entry without lines");
    bool all_blank = true;
    for (std::size_t line = 0; line < record.lines.size(); ++line) {
      CheckText(record.lines[line], line_text_, record.offset, "line " + std::to_string(line + 1));
      const std::string& text = line_text_;
      // A stored line the compiler would take for a directive cannot be written as text.
      if (ClassifyDataLine(text).kind != DataLineKind::kText)
        RefuseRecord(path_, record.offset, "line " + std::to_string(line + 1) + " reads as a directive");
      all_blank = all_blank && IsBlankLine(text);
      WriteText(text, record.offset);
    }
    if (all_blank) RefuseRecord(path_, record.offset, "a long entry of blank lines only");
    if (record.see_alsos.empty()) return;
    if (record.see_alsos.size() > layout::kSeeAlsoLimit)
      RefuseRecord(path_, record.offset, "more than 20 see-alsos");
    std::string line = "!seealso:";
    for (const SeeAlso& see_also : record.see_alsos) {
      line += ' ';
      line += SeeAlsoReference(see_also, record.offset);
    }
    current_file_->Line(line);
  }

  void FinishObject() {
    if (!current_file_) return;
    if (index_.objects[current_object_].is_list) WriteItemsUpTo(current_texts_.size());
    current_file_->Close();
    current_file_.reset();
  }

  void WriteObjects() {
    GuideReader reader(path_);
    Record record;
    std::size_t at = 0;
    while (reader.Next(record)) {
      if (record.type == RecordType::kMenu) continue;
      const IndexedRecord& entry = index_.records[at];
      const GuideObject& object = index_.objects[entry.object];
      if (object.first_record == at) {
        FinishObject();
        current_object_ = entry.object;
        Create(ObjectName(entry.object) + kSourceExtension);
        current_texts_.clear();
        next_item_ = 0;
        if (object.is_list) {
          if (record.items.empty()) RefuseRecord(path_, record.offset, "a list without items");
          current_texts_.resize(record.items.size());
          for (std::size_t item = 0; item < record.items.size(); ++item)
            CheckText(record.items[item].text, current_texts_[item], record.offset,
                      "item " + std::to_string(item + 1));
        } else {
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

  void WriteLinkFile() {
    NewFile& link = Create(link_name_);
    const GuideHeader& header = index_.header;
    link.Line("!name: " + header.title);
    std::size_t credits = header.credits.size();
    while (credits > 0 && header.credits[credits - 1].empty()) --credits;
    if (credits > 0) link.Line("!credits:");
    for (std::size_t line = 0; line < credits; ++line) link.Line(header.credits[line]);
    for (const IndexedMenu& menu : index_.menus) {
      link.Line("!menu: " + menu.title);
      for (std::size_t prompt = 0; prompt < menu.prompts.size(); ++prompt) {
        const std::size_t object = index_.records[index_.RecordAt(menu.targets[prompt])].object;
        link.Line("       " + menu.prompts[prompt] + "  " + ObjectFileName(object));
      }
    }
    link.Close();
    current_file_.reset();
  }

  void WriteMakeFile() {
    NewFile& make = Create(kMakeFileName);
    for (std::size_t object = 0; object < index_.objects.size(); ++object)
      make.Line(std::string(kCompileCommand) + ' ' + ObjectName(object) + kSourceExtension);
    make.Line(std::string(kLinkCommand) + ' ' + link_name_);
    make.Close();
    current_file_.reset();
  }

  std::string path_;
  std::string directory_;
  GuideIndex index_;
  std::string link_name_;
  std::map<std::size_t, std::vector<std::string>> list_texts_;  // object -> decoded item texts
  std::vector<std::string> written_;
  std::unique_ptr<NewFile> current_file_;
  std::size_t current_object_ = 0;
  std::vector<std::string> current_texts_;
  std::size_t next_item_ = 0;
  // Scratch for one line at a time, kept so their room is reused.
  std::string line_text_;
  std::string recoded_;
};

}  // namespace

void DecompileGuide(const std::string& guide_path, const std::string& directory) {
  Decompiler(guide_path, directory).Run();
}

}  // namespace guide
