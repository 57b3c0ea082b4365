// guide/guide_writer.h - the bytes of a guide: the header in clear, then records
// XOR-ed with 0x1A, written in one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "guide/byte_file.h"
#include "guide/entry_fields.h"
#include "guide/object.h"
#include "guide/source.h"

namespace guide {

/// Variable part sizes, for the layout before anything is written.
std::size_t MenuVariableSize(const Menu& menu);
/// What one item of `text` adds to a list's variable part.
std::size_t ListItemSize(std::string_view text);
std::size_t ListVariableSize(const std::vector<std::string>& item_texts);
/// What one see-also reference called `name` adds to its block.
std::size_t SeeAlsoReferenceSize(std::string_view name);
/// A block of `count` references whose SeeAlsoReferenceSize() add up to `references`;
/// 0 when there are none.
std::size_t SeeAlsoBlockSize(std::size_t count, std::size_t references);
std::size_t SeeAlsoBlockSize(const std::vector<ObjectSeeAlso>& see_alsos);

class GuideWriter {
 public:
  explicit GuideWriter(OutputFile& out) : out_(out) {}

  void WriteHeader(const LinkFile& link);
  void WriteMenu(const Menu& menu, const std::vector<std::uint32_t>& targets);
  void WriteFixedPart(const EntryFields& fields);
  /// Bytes of a record, XOR-ed on the way out.
  void WriteRecordBytes(std::string_view bytes);
  /// A list's variable part: the item table, then the coded texts.
  void WriteListItems(const std::vector<std::string>& item_texts, const std::vector<std::uint32_t>& targets);
  void WriteSeeAlsoBlock(const std::vector<std::uint32_t>& targets,
                         const std::vector<ObjectSeeAlso>& see_alsos);
  std::uint64_t position() const { return out_.size(); }

 private:
  OutputFile& out_;
  std::string scratch_;
};

}  // namespace guide
