// guide/guide_map.cc - one pass over a guide's fixed parts.
#include "guide/guide_map.h"

#include <algorithm>

#include "guide/layout.h"

namespace guide {

GuideMap::GuideMap(GuideReader& reader) {
  std::uint64_t offset = layout::kHeaderSize;
  EntryFields fields;
  Record menu;
  for (;;) {
    if (offset >= layout::kNoOffset) {
      damage_ = "the guide goes on past 4 GB, where no link can reach";
      if (first_damage_.empty()) first_damage_ = damage_;
      break;
    }
    if (!reader.ReadFieldsAt(offset, fields, damage_)) {
      if (!damage_.empty() && first_damage_.empty()) first_damage_ = damage_;
      break;
    }
    const auto at = static_cast<std::uint32_t>(offset);
    // Menus are the records before the first entry, whatever the header counts.
    if (fields.type == RecordType::kMenu && records_.empty()) {
      // A menu that cannot be read is left out; the records after it are still found.
      std::string menu_damage;
      if (reader.ReadAt(offset, menu, menu_damage)) {
        menus_.push_back(
            {at, std::move(menu.menu_title), std::move(menu.prompts), std::move(menu.prompt_targets)});
      } else if (first_damage_.empty()) {
        first_damage_ = menu_damage;
      }
    } else {
      records_.push_back({at, fields.type});
    }
    offset += layout::kRecordFixedSize + fields.length;
  }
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
