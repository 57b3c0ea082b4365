// guide/guide_map.cc - one pass over a guide's fixed parts.
#include "guide/guide_map.h"

#include <algorithm>

#include "guide/layout.h"

namespace guide {

GuideMap::GuideMap(GuideReader& reader) {
  const std::uint16_t announced = reader.header().menu_count;
  std::uint64_t offset = layout::kHeaderSize;
  std::size_t in_file_order = 0;
  EntryFields fields;
  Record record;
  for (;;) {
    if (offset >= layout::kNoOffset) {
      damage_ = "the guide goes on past 4 GB, where no link can reach";
      Note(damage_);
      break;
    }
    if (!reader.ReadFieldsAt(offset, fields, damage_)) {
      Note(damage_);
      break;
    }
    const auto at = static_cast<std::uint32_t>(offset);
    // Menus are the records before the first entry, whatever the header counts.
    if (fields.type == RecordType::kMenu && records_.empty()) {
      // A menu that cannot be read is left out; the records after it are still found.
      std::string menu_damage;
      if (reader.ReadAt(offset, record, menu_damage)) {
        menus_.push_back(
            {at, std::move(record.menu_title), std::move(record.prompts), std::move(record.prompt_targets)});
      } else {
        Note(menu_damage);
      }
    } else {
      records_.push_back({at, fields.type});
    }
    // What a reader in file order finds wrong with the header's menu count, though the map
    // goes on past it.
    Note(MenuOrderDamage(offset, in_file_order++, fields.type, announced));
    offset += layout::kRecordFixedSize + fields.length;
  }
  if (!damage_.empty()) return;
  // Only fixed parts were read: a file cut off inside the last record's variable part ends
  // where the map ends too.
  if (!records_.empty()) {
    std::string last_damage;
    if (!reader.ReadAt(records_.back().offset, record, last_damage)) Note(last_damage);
  }
  Note(MenuCountDamage(offset, in_file_order, announced));
}

void GuideMap::Note(const std::string& damage) {
  if (first_damage_.empty()) first_damage_ = damage;
}

std::size_t GuideMap::Find(std::uint32_t offset) const {
  const auto found =
      std::lower_bound(records_.begin(), records_.end(), offset,
                       [](const MappedRecord& record, std::uint32_t at) { return record.offset < at; });
  return found != records_.end() && found->offset == offset
             ? static_cast<std::size_t>(found - records_.begin())
             : kNotFound;
}

std::uint32_t GuideMap::Start() const {
  for (const MappedMenu& menu : menus_)
    if (!menu.targets.empty()) return menu.targets.front();
  return records_.empty() ? layout::kNoOffset : records_.front().offset;
}

}  // namespace guide
