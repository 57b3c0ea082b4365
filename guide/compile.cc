// guide/compile.cc - the data source file grammar, read in one pass into an object.
#include "guide/compile.h"

#include "guide/error.h"
#include "guide/guide_writer.h"
#include "guide/layout.h"
#include "guide/line_reader.h"
#include "guide/object.h"
#include "guide/source.h"
#include "guide/text_rules.h"

namespace guide {

namespace {

constexpr char kTooBigEntry[] = "the long entry is too big for one record (over 65,535 bytes)";
constexpr char kTooBigList[] = "the list is too big for one record (over 65,535 bytes)";

// Reads the source line by line and builds one object. Text goes to the writer's body as it is
// read, while items, long entries and references gather in index_, which is handed over at the
// end. At most one long entry is open at a time; current_, see_alsos_ and the pending blanks
// belong to it or to the entry about to open.
class Compiler {
 public:
  // reader_ is declared before writer_ and so is constructed first: if it throws, no writer has
  // been made.
  Compiler(const std::string& source, const std::string& object) : reader_(source), writer_(object) {
    index_.source = source;
  }

  void Run() {
    std::string line;
    while (reader_.NextLine(line)) Take(line);
    Finish();
  }

 private:
  // The first line that is not blank settles the mode for the whole file: !short makes it a list,
  // text or !seealso: a single long entry. It does not change after that.
  enum class Mode { kUndecided, kList, kSingle };

  [[noreturn]] void Error(const std::string& message) const {
    Fail(reader_.name(), reader_.line_number(), message);
  }

  std::uint32_t LineNumber() const { return static_cast<std::uint32_t>(reader_.line_number()); }

  void Take(const std::string& line) {
    const DataLine data = ClassifyDataLine(line);
    switch (data.kind) {
      case DataLineKind::kShort: TakeShort(data.value); return;
      case DataLineKind::kFile: TakeFile(data.value); return;
      case DataLineKind::kSeeAlso: TakeSeeAlso(data.value); return;
      case DataLineKind::kText: TakeText(line); return;
    }
  }

  void TakeShort(std::string_view value) {
    if (mode_ == Mode::kSingle)
      Error("!short in a file that holds one long entry (text before the first !short)");
    // The previous item's long text ends only here, so its entry must be closed before the new
    // item becomes index_.items.back().
    if (mode_ == Mode::kList) EndItem();
    mode_ = Mode::kList;
    // Blank lines still pending had no text after them and belong to no entry.
    pending_blanks_.clear();
    pending_overflow_ = false;
    ObjectItem item;
    item.text = ExpandTabs(value);
    item.line = LineNumber();
    list_size_ += ListItemSize(item.text);
    if (list_size_ > layout::kLongestVariablePart) Error(kTooBigList);
    index_.items.push_back(std::move(item));
  }

  void TakeFile(std::string_view value) {
    if (mode_ != Mode::kList) Error("!file: without a !short before it");
    // In list mode there is at least one item, since TakeShort() sets the mode and adds the item
    // together.
    ObjectItem& item = index_.items.back();
    if (item.target != ItemTarget::kNone) Error("a second !file: for one item");
    // An item's target stays kNone while its long text is open and becomes kLong only in
    // EndItem(), so the check above does not catch this case.
    if (long_open_ || !see_alsos_.empty()) Error("!file: after the long text of an item");
    const FileLink link = ParseFileLink(value);
    if (link.object.empty()) Error("!file: without an object name");
    RequirePlainName(link.object, reader_.name(), reader_.line_number(), "the object");
    item.target = link.has_text ? ItemTarget::kObjectItem : ItemTarget::kObject;
    item.object = link.object;
    item.object_text = link.text;
    item.line = LineNumber();
    pending_blanks_.clear();
  }

  void TakeSeeAlso(std::string_view value) {
    if (mode_ == Mode::kList && index_.items.back().target != ItemTarget::kNone)
      Error("!seealso: in an item that has a !file:");
    std::vector<SeeAlsoReference> references;
    std::string error;
    if (!ParseSeeAlsos(value, references, error)) Error(error);
    for (SeeAlsoReference& reference : references) {
      if (!reference.object.empty())
        RequirePlainName(reference.object, reader_.name(), reader_.line_number(), "the object");
      // Tested before adding, so the twentieth reference is accepted and the next one is the
      // error.
      if (see_alsos_.size() == layout::kSeeAlsoLimit) Error("more than 20 see-also references in one entry");
      see_alsos_.push_back({std::move(reference.object), std::move(reference.name), LineNumber()});
      // Measured on the stored copy, because the name has been moved out of `reference`.
      see_also_references_size_ += SeeAlsoReferenceSize(see_alsos_.back().name);
    }
    if (see_also_line_ == 0) see_also_line_ = LineNumber();
    // Without a list this opens the entry at once. In a list the references wait for the item's
    // text, and EndItem() refuses them if none comes.
    if (mode_ == Mode::kUndecided) {
      mode_ = Mode::kSingle;
      OpenLong();
    }
    CheckLongSize();
  }

  void TakeText(const std::string& line) {
    const bool blank = IsBlankLine(line);
    if (mode_ == Mode::kUndecided) {
      if (blank) {
        KeepPendingBlank(line);
        return;
      }
      mode_ = Mode::kSingle;
      OpenLong();
    } else if (mode_ == Mode::kList && !long_open_) {
      if (index_.items.back().target != ItemTarget::kNone) {
        if (blank) return;
        Error("text after !file: (a long text needs an item of its own)");
      }
      if (blank) {
        KeepPendingBlank(line);
        return;
      }
      OpenLong();
    }
    // Must follow OpenLong(), which clears the flag. Once an entry is open, blank lines are
    // written like others, including those at its end.
    if (!blank) has_text_ = true;
    WriteLine(line);
  }

  // Blank lines before an entry's first text decide nothing yet: they are its lines
  // only when text follows. They are kept as their widths, and no more of them than
  // any record could hold.
  void KeepPendingBlank(const std::string& line) {
    // Every stored line takes at least its closing NUL, so more blank lines than a record has
    // bytes cannot fit. The overflow is only noted here, as it is an error only if text follows.
    if (pending_blanks_.size() > layout::kLongestVariablePart) {
      pending_overflow_ = true;
      return;
    }
    pending_blanks_.push_back(static_cast<std::uint32_t>(ExpandTabs(line).size()));
  }

  void OpenLong() {
    if (pending_overflow_) Error(kTooBigEntry);
    long_open_ = true;
    has_text_ = false;
    current_ = ObjectLong();
    // Taken before the pending blanks are written, so that they lie inside the entry's body.
    current_.body_offset = writer_.body_position();
    current_.line = static_cast<std::uint32_t>(LineNumber() - pending_blanks_.size());
    current_.item = mode_ == Mode::kList ? static_cast<std::uint32_t>(index_.items.size() - 1) : 0;
    for (const std::uint32_t width : pending_blanks_) WriteLine(std::string(width, ' '));
    pending_blanks_.clear();
  }

  // `line` as typed: its TABs are expanded as it is coded, in one pass.
  void WriteLine(std::string_view line) {
    // The room only grows, so a line costs no filling of it.
    const std::size_t room = StoredLineRoom(line) + 1;
    if (coded_.size() < room) coded_.resize(room);
    std::size_t size = CodeStoredLine(coded_.data(), line);
    coded_[size++] = '\0';
    // The cap at 65,536 keeps the 32-bit sum from wrapping on a huge line and is still enough to
    // fail the check below, which runs before the line is written.
    current_.text_size +=
        static_cast<std::uint32_t>(std::min<std::size_t>(size, layout::kLongestVariablePart + 1));
    ++current_.line_count;
    CheckLongSize();
    writer_.WriteBody(std::string_view(coded_.data(), size));
  }

  void CheckLongSize() {
    // References read before a list item's text are not measured yet; the first WriteLine() counts
    // them along with the text.
    if (!long_open_) return;
    if (current_.text_size + SeeAlsoBlockSize(see_alsos_.size(), see_also_references_size_) >
        layout::kLongestVariablePart)
      Error(kTooBigEntry);
  }

  // Closes the current item's long entry, if it has one.
  void EndItem() {
    if (long_open_) {
      if (!has_text_) Fail(reader_.name(), current_.line, "a long entry of blank lines only");
      current_.see_alsos = std::move(see_alsos_);
      if (mode_ == Mode::kList) {
        ObjectItem& item = index_.items.back();
        item.target = ItemTarget::kLong;
        // The index this entry gets from the push_back below.
        item.long_index = static_cast<std::uint32_t>(index_.longs.size());
      }
      index_.longs.push_back(std::move(current_));
    } else if (!see_alsos_.empty()) {
      Fail(reader_.name(), see_also_line_, "!seealso: in an entry with no long text");
    }
    long_open_ = false;
    // The vector may have been moved from; clearing it gives a known empty state for the next
    // entry.
    see_alsos_.clear();
    see_also_references_size_ = 0;
    see_also_line_ = 0;
  }

  void Finish() {
    // Reached by a file that is empty or holds only blank lines. The next check covers one that
    // has see-also references but no text.
    if (mode_ == Mode::kUndecided) Fail(reader_.name(), 0, "the file holds no text");
    if (mode_ == Mode::kSingle && !has_text_) Fail(reader_.name(), 0, "the file holds no text");
    // No further !short comes to close the last entry, so it is closed here, before the index is
    // written.
    EndItem();
    index_.is_list = mode_ == Mode::kList;
    writer_.Finish(index_);
  }

  LineReader reader_;
  ObjectWriter writer_;
  ObjectIndex index_;
  Mode mode_ = Mode::kUndecided;
  std::size_t list_size_ = 0;
  bool long_open_ = false;
  bool has_text_ = false;
  ObjectLong current_;
  std::vector<ObjectSeeAlso> see_alsos_;
  std::size_t see_also_references_size_ = 0;
  std::uint32_t see_also_line_ = 0;
  std::vector<std::uint32_t> pending_blanks_;
  bool pending_overflow_ = false;
  std::string coded_;
};

}  // namespace

std::string CompileSource(DirectoryIndex& directory, const std::string& name, const std::string& file,
                          long line) {
  const BuildPaths paths = PathsToBuild(directory, name, file, line, "source file", kObjectExtension);
  Compiler(paths.input, paths.output).Run();
  // Added only after Run() has returned, so a source that fails to compile does not enter its
  // object in the directory index.
  directory.Add(LastNameOf(paths.output));
  return paths.output;
}

}  // namespace guide
