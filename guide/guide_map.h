// guide/guide_map.h - where every record of a guide is, found in one pass over the fixed
// parts: what every reader needs before it can follow the offsets that links hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "guide/entry_fields.h"
#include "guide/guide_reader.h"

namespace guide {

struct MappedRecord {
  std::uint32_t offset = 0;
  RecordType type = RecordType::kShortEntry;
};

struct MappedMenu {
  std::uint32_t offset = 0;
  std::string title;
  std::vector<std::string> prompts;
  std::vector<std::uint32_t> targets;
};

/// A guide's records, read leniently: any menu count and layout is taken. The map ends at
/// the first fixed part that cannot be read (a cut-off file, an unknown type), and says why;
/// the damage it goes past (a menu count the header gets wrong, a menu that cannot be read, a
/// last record cut off) it notes in the words of a reader in file order.
class GuideMap {
 public:
  inline static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

  /// Maps the guide `reader` reads; only its menus are read whole. A guide past 4 GB ends
  /// the map at the last offset a link can hold.
  explicit GuideMap(GuideReader& reader);

  /// The menu records at the start of the file, in order (none in some guides).
  const std::vector<MappedMenu>& menus() const { return menus_; }
  /// Every record after the menus, in file order; a menu record after an entry is one of
  /// them, not a menu.
  const std::vector<MappedRecord>& records() const { return records_; }
  /// The index in records() of the record that starts at `offset`, or kNotFound.
  std::size_t Find(std::uint32_t offset) const;
  /// Empty when the whole file was mapped; else what stopped the map.
  const std::string& damage() const { return damage_; }
  /// The first damage met, also one the map went past: what dump reports, unless an entry
  /// before the last one cannot be read (only a reader of that entry finds that).
  const std::string& first_damage() const { return first_damage_; }
  /// Where reading begins: the first prompt's target, or the first record; kNoOffset for a
  /// guide that holds no record at all.
  std::uint32_t Start() const;

 private:
  void Note(const std::string& damage);

  std::vector<MappedMenu> menus_;
  std::vector<MappedRecord> records_;
  std::string damage_;
  std::string first_damage_;
};

}  // namespace guide
