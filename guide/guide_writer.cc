// guide/guide_writer.cc - header and record bytes.
#include "guide/guide_writer.h"

#include <algorithm>

#include "guide/layout.h"
#include "guide/little_endian.h"
#include "guide/text_rules.h"

namespace guide {

namespace {

// Appends exactly `size` bytes: longer text is cut, shorter text filled with NULs. Text of just
// `size` bytes gets no NUL. The min() keeps the subtraction from wrapping round for long text.
void PutPadded(std::string& out, const std::string& text, std::size_t size) {
  out += text.substr(0, size);
  out.append(size - std::min(size, text.size()), '\0');
}

}  // namespace

// Must agree with what WriteMenu() emits, as it becomes the record's length word. Title "Main"
// with prompts "A" and "Bc": targets 8, slots 24, title 5, prompts 2 + 3, closing NUL 1, so 43.
std::size_t MenuVariableSize(const Menu& menu) {
  const std::size_t prompts = menu.items.size();
  std::size_t size = layout::kMenuTargetSize * prompts + layout::kMenuSlotSize * (prompts + 1);
  size += menu.title.size() + 1;
  for (const MenuItem& item : menu.items) size += item.prompt.size() + 1;
  return size + 1;
}

std::size_t ListItemSize(std::string_view text) { return layout::kItemSize + CodedSize(text) + 1; }

std::size_t ListVariableSize(const std::vector<std::string>& item_texts) {
  std::size_t size = 0;
  for (const std::string& text : item_texts) size += ListItemSize(text);
  return size;
}

std::size_t SeeAlsoReferenceSize(std::string_view name) {
  return layout::kSeeAlsoTargetSize + name.size() + 1;
}

// No references means no block at all, not even a count, matching the early return in
// WriteSeeAlsoBlock(). One reference called "Foo" takes 4 + 3 + 1 = 8, and its block 2 + 8 + 1 =
// 11.
std::size_t SeeAlsoBlockSize(std::size_t count, std::size_t references) {
  return count == 0 ? 0 : layout::kSeeAlsoCountSize + references + 1;
}

std::size_t SeeAlsoBlockSize(const std::vector<ObjectSeeAlso>& see_alsos) {
  std::size_t references = 0;
  for (const ObjectSeeAlso& see_also : see_alsos) references += SeeAlsoReferenceSize(see_also.name);
  return SeeAlsoBlockSize(see_alsos.size(), references);
}

// Goes straight to out_, past the XOR. The parts add up to kHeaderSize: 8 + 40 + 5 * 66 = 378.
// Credit lines the link file lacks become NULs, so the first record's offset stays fixed.
void GuideWriter::WriteHeader(const LinkFile& link) {
  std::string header(layout::kMagic, 2);
  AppendLittleEndian(header, layout::kFormatWord, 2);
  AppendLittleEndian(header, 0, 2);
  AppendLittleEndian(header, link.menus.size(), 2);
  PutPadded(header, link.title, layout::kTitleSize);
  for (std::size_t i = 0; i < layout::kCreditLineCount; ++i)
    PutPadded(header, i < link.credits.size() ? link.credits[i] : std::string(), layout::kCreditLineSize);
  out_.Write(header);
}

// The XOR works on each byte alone, so a record may be written in several calls with the same
// result. It is done on a copy because the caller's bytes are read-only.
void GuideWriter::WriteRecordBytes(std::string_view bytes) {
  scratch_.assign(bytes);
  for (char& byte : scratch_) byte = static_cast<char>(byte ^ layout::kXorKey);
  out_.Write(scratch_);
}

// `targets` needs one offset per prompt, in prompt order: the slot table's place is worked out
// from the prompt count, not from targets.size().
void GuideWriter::WriteMenu(const Menu& menu, const std::vector<std::uint32_t>& targets) {
  const std::size_t prompts = menu.items.size();
  std::string record;
  AppendLittleEndian(record, static_cast<std::uint16_t>(RecordType::kMenu), 2);
  AppendLittleEndian(record, MenuVariableSize(menu), 2);
  AppendLittleEndian(record, prompts + 1, 2);
  AppendLittleEndian(record, layout::kMenuTargetSize * prompts, 2);
  record.append(layout::kRecordFixedSize - layout::kMenuReservedAt, '\0');
  for (const std::uint32_t target : targets) AppendLittleEndian(record, target, 4);
  // String offsets count from the start of the variable part. For "Main", "A", "Bc" the slots get
  // 8 + 24 + 5 = 37, then 39, then 42, the extra slot pointing at the closing NUL.
  std::size_t string_at =
      layout::kMenuTargetSize * prompts + layout::kMenuSlotSize * (prompts + 1) + menu.title.size() + 1;
  for (std::size_t slot = 0; slot <= prompts; ++slot) {
    AppendLittleEndian(record, string_at, 2);
    record.append(layout::kMenuSlotSize - 2, '\0');
    if (slot < prompts) string_at += menu.items[slot].prompt.size() + 1;
  }
  record += menu.title;
  record += '\0';
  for (const MenuItem& item : menu.items) {
    record += item.prompt;
    record += '\0';
  }
  record += '\0';
  WriteRecordBytes(record);
}

// The order and widths here are the layout: they put parent at 10, menu at 14, previous at 18 and
// next at 22, 26 bytes in all. `fields.length` must already be known, since the variable part
// follows.
void GuideWriter::WriteFixedPart(const EntryFields& fields) {
  std::string fixed;
  AppendLittleEndian(fixed, static_cast<std::uint16_t>(fields.type), 2);
  AppendLittleEndian(fixed, fields.length, 2);
  AppendLittleEndian(fixed, fields.count, 2);
  AppendLittleEndian(fixed, fields.see_also_at, 2);
  AppendLittleEndian(fixed, fields.links.parent_line, 2);
  AppendLittleEndian(fixed, fields.links.parent, 4);
  AppendLittleEndian(fixed, fields.links.menu, 2);
  AppendLittleEndian(fixed, fields.links.prompt, 2);
  AppendLittleEndian(fixed, fields.links.previous, 4);
  AppendLittleEndian(fixed, fields.links.next, 4);
  WriteRecordBytes(fixed);
}

void GuideWriter::WriteListItems(const std::vector<std::string>& item_texts,
                                 const std::vector<std::uint32_t>& targets) {
  std::string table;
  std::string texts;
  std::size_t text_at = layout::kItemSize * item_texts.size();
  for (std::size_t i = 0; i < item_texts.size(); ++i) {
    // The offset moves on by the coded length, which differs from the source text's when blank
    // runs are coded. Coded texts "ab" and "c" after a 12-byte table get offsets 12 and 15.
    const std::size_t before = texts.size();
    AppendCoded(texts, item_texts[i]);
    texts += '\0';
    AppendLittleEndian(table, text_at, 2);
    AppendLittleEndian(table, targets[i], 4);
    text_at += texts.size() - before;
  }
  WriteRecordBytes(table);
  WriteRecordBytes(texts);
}

void GuideWriter::WriteSeeAlsoBlock(const std::vector<std::uint32_t>& targets,
                                    const std::vector<ObjectSeeAlso>& see_alsos) {
  if (see_alsos.empty()) return;
  std::string block;
  AppendLittleEndian(block, see_alsos.size(), 2);
  // All targets come before all names, so the two lists must match in order and count.
  for (const std::uint32_t target : targets) AppendLittleEndian(block, target, 4);
  for (const ObjectSeeAlso& see_also : see_alsos) {
    block += see_also.name;
    block += '\0';
  }
  block += '\0';
  WriteRecordBytes(block);
}

}  // namespace guide
