// guide/guide_writer.cc - header and record bytes.
#include "guide/guide_writer.h"

#include <algorithm>

#include "guide/layout.h"
#include "guide/text_rules.h"

namespace guide {

namespace {

constexpr std::size_t kMenuReservedSize = 18;  // zero bytes after the slot table offset
constexpr std::size_t kSeeAlsoCountSize = 2;
constexpr std::size_t kSeeAlsoTargetSize = 4;

void PutNumber(std::string& out, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutPadded(std::string& out, const std::string& text, std::size_t size) {
  out += text.substr(0, size);
  out.append(size - std::min(size, text.size()), '\0');
}

}  // namespace

std::size_t MenuVariableSize(const Menu& menu) {
  const std::size_t prompts = menu.items.size();
  std::size_t size = layout::kMenuTargetSize * prompts + layout::kMenuSlotSize * (prompts + 1);
  size += menu.title.size() + 1;
  for (const MenuItem& item : menu.items) size += item.prompt.size() + 1;
  return size + 1;
}

std::size_t ListVariableSize(const std::vector<std::string>& item_texts) {
  std::size_t size = layout::kItemSize * item_texts.size();
  for (const std::string& text : item_texts) size += CodedSize(text) + 1;
  return size;
}

std::size_t SeeAlsoBlockSize(const std::vector<std::string>& names) {
  if (names.empty()) return 0;
  std::size_t size = kSeeAlsoCountSize + kSeeAlsoTargetSize * names.size();
  for (const std::string& name : names) size += name.size() + 1;
  return size + 1;
}

void GuideWriter::WriteHeader(const LinkFile& link) {
  std::string header(layout::kMagic, 2);
  PutNumber(header, layout::kFormatWord, 2);
  PutNumber(header, 0, 2);
  PutNumber(header, link.menus.size(), 2);
  PutPadded(header, link.title, layout::kTitleSize);
  for (std::size_t i = 0; i < layout::kCreditLineCount; ++i)
    PutPadded(header, i < link.credits.size() ? link.credits[i] : std::string(), layout::kCreditLineSize);
  out_.Write(header);
}

void GuideWriter::WriteRecordBytes(std::string_view bytes) {
  scratch_.assign(bytes);
  for (char& byte : scratch_) byte = static_cast<char>(byte ^ layout::kXorKey);
  out_.Write(scratch_);
}

void GuideWriter::WriteMenu(const Menu& menu, const std::vector<std::uint32_t>& targets) {
  const std::size_t prompts = menu.items.size();
  std::string record;
  PutNumber(record, layout::kMenu, 2);
  PutNumber(record, MenuVariableSize(menu), 2);
  PutNumber(record, prompts + 1, 2);
  PutNumber(record, layout::kMenuTargetSize * prompts, 2);
  record.append(kMenuReservedSize, '\0');
  for (const std::uint32_t target : targets) PutNumber(record, target, 4);
  std::size_t string_at =
      layout::kMenuTargetSize * prompts + layout::kMenuSlotSize * (prompts + 1) + menu.title.size() + 1;
  for (std::size_t slot = 0; slot <= prompts; ++slot) {
    PutNumber(record, string_at, 2);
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

void GuideWriter::WriteFixedPart(const EntryFields& fields) {
  std::string fixed;
  PutNumber(fixed, fields.type, 2);
  PutNumber(fixed, fields.length, 2);
  PutNumber(fixed, fields.count, 2);
  PutNumber(fixed, fields.see_also_at, 2);
  PutNumber(fixed, fields.parent_line, 2);
  PutNumber(fixed, fields.parent, 4);
  PutNumber(fixed, fields.menu, 2);
  PutNumber(fixed, fields.prompt, 2);
  PutNumber(fixed, fields.previous, 4);
  PutNumber(fixed, fields.next, 4);
  WriteRecordBytes(fixed);
}

void GuideWriter::WriteListItems(const std::vector<std::string>& item_texts,
                                 const std::vector<std::uint32_t>& targets) {
  std::string table;
  std::string texts;
  std::size_t text_at = layout::kItemSize * item_texts.size();
  for (std::size_t i = 0; i < item_texts.size(); ++i) {
    const std::size_t before = texts.size();
    AppendCoded(texts, item_texts[i]);
    texts += '\0';
    PutNumber(table, text_at, 2);
    PutNumber(table, targets[i], 4);
    text_at += texts.size() - before;
  }
  WriteRecordBytes(table);
  WriteRecordBytes(texts);
}

void GuideWriter::WriteSeeAlsoBlock(const std::vector<std::uint32_t>& targets,
                                    const std::vector<std::string>& names) {
  if (names.empty()) return;
  std::string block;
  PutNumber(block, names.size(), 2);
  for (const std::uint32_t target : targets) PutNumber(block, target, 4);
  for (const std::string& name : names) {
    block += name;
    block += '\0';
  }
  block += '\0';
  WriteRecordBytes(block);
}

}  // namespace guide
