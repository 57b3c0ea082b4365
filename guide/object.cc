// guide/object.cc - writing and reading object files.
#include "guide/object.h"

#include <cstring>

#include "guide/error.h"
#include "guide/guide_writer.h"
#include "guide/layout.h"
#include "guide/line_reader.h"
#include "guide/little_endian.h"
#include "guide/names.h"

namespace guide {

namespace {

constexpr char kMagic[8] = {'L', 'W', 'N', 'G', 'O', 'B', 'J', 0x1A};
constexpr char kEndMark[4] = {'E', 'N', 'D', 0x1A};
constexpr std::size_t kHeaderSize = 32;
constexpr std::size_t kIndexOffsetAt = 16;
constexpr std::uint8_t kKindSingleLong = 0;
constexpr std::uint8_t kKindList = 1;

// The longest string of each kind the compiler stores, so that a damaged object makes
// the reader allocate no more than a sound one could.
constexpr std::uint32_t kLongestPath = 1u << 15;  // the source's path: Windows takes no longer
// An item's text with its blank runs spelled out: every two bytes of a list may stand
// for a run of 254 blanks.
constexpr std::uint32_t kLongestItemText = layout::kLongestVariablePart / 2 * layout::kLongestCodedRun;
constexpr std::uint32_t kLongestLinkText = kLongestSourceLine;  // of !file:NAME:TEXT, from one line
constexpr std::uint32_t kLongestSeeAlsoName = layout::kLongestVariablePart;

// The fewest index bytes an item, a long entry and a see-also take: each count is held
// against what is left of the index before anything is made for it.
constexpr std::uint64_t kSmallestItem = 4 + 1 + 4 + 4 + 4 + 4;
constexpr std::uint64_t kSmallestLong = 8 + 4 + 4 + 4 + 4 + 4;
constexpr std::uint64_t kSmallestSeeAlso = 4 + 4 + 4;

void PutString(std::string& out, const std::string& text) {
  AppendLittleEndian(out, text.size(), 4);
  out += text;
}

std::string IndexBytes(const ObjectIndex& index) {
  std::string out;
  PutString(out, index.source);
  AppendLittleEndian(out, index.is_list ? kKindList : kKindSingleLong, 1);
  AppendLittleEndian(out, index.items.size(), 4);
  for (const ObjectItem& item : index.items) {
    PutString(out, item.text);
    AppendLittleEndian(out, static_cast<std::uint8_t>(item.target), 1);
    AppendLittleEndian(out, item.long_index, 4);
    PutString(out, item.object);
    PutString(out, item.object_text);
    AppendLittleEndian(out, item.line, 4);
  }
  AppendLittleEndian(out, index.longs.size(), 4);
  for (const ObjectLong& entry : index.longs) {
    AppendLittleEndian(out, entry.body_offset, 8);
    AppendLittleEndian(out, entry.line_count, 4);
    AppendLittleEndian(out, entry.text_size, 4);
    AppendLittleEndian(out, entry.item, 4);
    AppendLittleEndian(out, entry.line, 4);
    AppendLittleEndian(out, entry.see_alsos.size(), 4);
    for (const ObjectSeeAlso& see_also : entry.see_alsos) {
      PutString(out, see_also.object);
      PutString(out, see_also.name);
      AppendLittleEndian(out, see_also.line, 4);
    }
  }
  out.append(kEndMark, sizeof kEndMark);
  return out;
}

[[noreturn]] void FailBadIndex(const std::string& path) {
  Fail(path, 0, "the object file is damaged (a bad index)");
}

// Reads numbers and strings of the index, bounded by the index size the header gave.
class IndexInput {
 public:
  IndexInput(InputFile& file, std::uint64_t size) : file_(file), left_(size) {}

  std::uint64_t Number(std::size_t bytes) {
    char raw[8];
    Take(raw, bytes);
    return ReadLittleEndian(raw, bytes);
  }
  std::uint32_t Word32() { return static_cast<std::uint32_t>(Number(4)); }
  // No stored string holds a NUL (no source line can), so a hole in a sparse file is no
  // string either.
  std::string String(std::uint32_t longest) {
    const std::uint32_t size = Word32();
    if (size > longest || size > left_) Damaged();
    std::string text(size, '\0');
    Take(text.data(), size);
    if (text.find('\0') != std::string::npos) Damaged();
    return text;
  }
  // An object's name: empty, or a plain file name.
  std::string ObjectName() {
    std::string name = String(kLongestFileName);
    if (!name.empty() && !IsPlainName(name)) Damaged();
    return name;
  }
  void RequireRoom(std::uint64_t count, std::uint64_t each) const {
    if (count > left_ / each) Damaged();
  }
  void Take(char* bytes, std::size_t size) {
    if (size > left_) Damaged();
    file_.ReadExactly(bytes, size, "the object file is damaged (its index ends early)");
    left_ -= size;
  }
  std::uint64_t left() const { return left_; }
  [[noreturn]] void Damaged() const { FailBadIndex(file_.name()); }

 private:
  InputFile& file_;
  std::uint64_t left_;
};

}  // namespace

// An object is a build product the next build makes again, so it pays no forced
// write-out for an atomic replacement.
ObjectWriter::ObjectWriter(std::string path)
    : out_(std::move(path), OutputFile::Replacement::kRemovingFirst) {
  out_.Write(std::string(kHeaderSize, '\0'));
}

void ObjectWriter::Finish(const ObjectIndex& index) {
  const std::uint64_t index_offset = out_.size();
  const std::string bytes = IndexBytes(index);
  out_.Write(bytes);
  std::string header(kMagic, sizeof kMagic);
  AppendLittleEndian(header, kObjectVersion, 2);
  AppendLittleEndian(header, 0, 6);
  AppendLittleEndian(header, index_offset, 8);
  AppendLittleEndian(header, bytes.size(), 8);
  out_.RewriteAt(0, header);
  out_.Commit();
}

ObjectReader::ObjectReader(std::string path) : file_(std::move(path)) {
  char header[kHeaderSize];
  if (file_.ReadSome(header, kHeaderSize) != kHeaderSize || std::memcmp(header, kMagic, sizeof kMagic) != 0)
    Fail(file_.name(), 0, "not an object file (compile its source first)");
  if (ReadLittleEndian(header + sizeof kMagic, 2) != kObjectVersion)
    Fail(file_.name(), 0, "an object file of another version (compile its source again)");
  index_offset_ = ReadLittleEndian(header + kIndexOffsetAt, 8);
  index_size_ = ReadLittleEndian(header + kIndexOffsetAt + 8, 8);
  // The index ends the file.
  const std::uint64_t size = file_.Size();
  if (index_offset_ < kHeaderSize || index_offset_ > size || index_size_ != size - index_offset_) Damaged();
}

void ObjectReader::Damaged() const { FailBadIndex(file_.name()); }

ObjectIndex ObjectReader::ReadIndex() {
  file_.SeekTo(index_offset_);
  IndexInput in(file_, index_size_);
  ObjectIndex index;
  index.source = in.String(kLongestPath);
  const std::uint64_t kind = in.Number(1);
  if (kind != kKindList && kind != kKindSingleLong) Damaged();
  index.is_list = kind == kKindList;
  const std::uint32_t item_count = in.Word32();
  if (item_count > layout::kLongestVariablePart / layout::kItemSize) Damaged();
  if (!index.is_list && item_count != 0) Damaged();
  in.RequireRoom(item_count, kSmallestItem);
  index.items.resize(item_count);
  std::size_t list_size = 0;
  for (ObjectItem& item : index.items) {
    item.text = in.String(kLongestItemText);
    list_size += ListItemSize(item.text);
    if (list_size > layout::kLongestVariablePart) Damaged();
    const std::uint64_t target = in.Number(1);
    if (target > static_cast<std::uint8_t>(ItemTarget::kObjectItem)) Damaged();
    item.target = static_cast<ItemTarget>(target);
    item.long_index = in.Word32();
    item.object = in.ObjectName();
    item.object_text = in.String(kLongestLinkText);
    item.line = in.Word32();
    const bool links = item.target == ItemTarget::kObject || item.target == ItemTarget::kObjectItem;
    if (item.object.empty() == links || (item.target != ItemTarget::kObjectItem && !item.object_text.empty()))
      Damaged();
  }
  const std::uint32_t long_count = in.Word32();
  if (long_count > (index.is_list ? item_count : 1u) || (!index.is_list && long_count != 1)) Damaged();
  in.RequireRoom(long_count, kSmallestLong);
  index.longs.resize(long_count);
  std::uint64_t body_end = kHeaderSize;
  for (ObjectLong& entry : index.longs) {
    entry.body_offset = in.Number(8);
    entry.line_count = in.Word32();
    entry.text_size = in.Word32();
    entry.item = in.Word32();
    entry.line = in.Word32();
    const std::uint32_t see_also_count = in.Word32();
    if (entry.body_offset != body_end || entry.text_size > layout::kLongestVariablePart ||
        entry.line_count > entry.text_size || see_also_count > layout::kSeeAlsoLimit)
      Damaged();
    if (index.is_list ? entry.item >= item_count : entry.item != 0) Damaged();
    body_end += entry.text_size;
    in.RequireRoom(see_also_count, kSmallestSeeAlso);
    entry.see_alsos.resize(see_also_count);
    for (ObjectSeeAlso& see_also : entry.see_alsos) {
      see_also.object = in.ObjectName();
      see_also.name = in.String(kLongestSeeAlsoName);
      see_also.line = in.Word32();
      if (see_also.name.empty()) Damaged();
    }
    if (entry.text_size + SeeAlsoBlockSize(entry.see_alsos) > layout::kLongestVariablePart) Damaged();
  }
  if (body_end != index_offset_) Damaged();
  // Items and their long entries must agree both ways, in order.
  std::uint32_t next_long = 0;
  for (std::uint32_t i = 0; i < item_count; ++i) {
    const ObjectItem& item = index.items[i];
    if (item.target != ItemTarget::kLong) continue;
    if (item.long_index != next_long || next_long >= long_count || index.longs[next_long].item != i)
      Damaged();
    ++next_long;
  }
  if (index.is_list && next_long != long_count) Damaged();
  char end[sizeof kEndMark];
  in.Take(end, sizeof end);
  if (std::memcmp(end, kEndMark, sizeof end) != 0 || in.left() != 0) Damaged();
  return index;
}

std::vector<std::string> ObjectReader::ReadItemTexts() {
  ObjectIndex index = ReadIndex();
  std::vector<std::string> texts;
  texts.reserve(index.items.size());
  for (ObjectItem& item : index.items) texts.push_back(std::move(item.text));
  return texts;
}

}  // namespace guide
