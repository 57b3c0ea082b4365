// guide/guide_index.h - a guide's records as objects: which source file each came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guide/guide_reader.h"

namespace guide {

struct IndexedRecord {
  std::uint32_t offset = 0;
  RecordType type = RecordType::kShortEntry;
  EntryLinks links;
  // Kept small: a guide of 100 MB has some 160,000 records.
  std::uint32_t first_target = 0;  // into GuideIndex::targets: list items, or see-alsos of a long
  std::uint16_t target_count = 0;
  std::uint32_t object = 0;
};

struct IndexedMenu {
  std::string title;
  std::vector<std::string> prompts;
  std::vector<std::uint32_t> targets;
  std::uint32_t offset = layout::kHeaderSize;  // of its record; a made-up one's would be the first
};

// One source file: a list and the long entries under its items, or one long entry.
struct GuideObject {
  std::size_t first_record = 0;  // into GuideIndex::records
  std::size_t record_count = 0;
  bool is_list = false;
  std::uint32_t parent = layout::kNoOffset;  // the first item that leads into it
  std::uint16_t parent_line = layout::kNoIndex;
  std::uint16_t menu = layout::kNoIndex;  // its home prompt
  std::uint16_t prompt = layout::kNoIndex;
};

struct GuideIndex {
  GuideHeader header;
  std::vector<IndexedMenu> menus;
  bool made_up_menu = false;           // the guide has none; menus holds the one the index made up
  std::vector<IndexedRecord> records;  // entries only, in file order
  std::vector<std::uint32_t> targets;
  std::vector<GuideObject> objects;

  /// The entry record at `offset`, or records.size() when none starts there.
  std::size_t RecordAt(std::uint32_t offset) const;
  /// For a long entry written under a list item: that item's index; else kNoIndex.
  std::uint16_t ItemOf(std::size_t record) const;
  /// The fields of `record` (parent, parent line, menu and prompt index, previous, next)
  /// that differ from what the linker derives, in words: "the parent holds 534 where the
  /// linker writes 487".
  std::vector<std::string> LinkDifferences(std::size_t record) const;
};

/// What the index takes. kExact: only what a linker lays out. kClosest also takes records
/// laid out otherwise, fields that differ from the linker's (LinkDifferences() names them)
/// and a guide without menus, for which it makes up one whose prompt opens the first record.
enum class IndexRules { kExact, kClosest };

/// The prompt of the menu made up for a guide without menus; its title is the guide's.
inline constexpr char kMadeUpPrompt[] = "Contents";
/// The made-up menu's title when the guide has no title either.
inline constexpr char kMadeUpTitle[] = "Contents";

/// Reads the guide once and finds its objects. A guide the linker could not have laid out
/// this way (more than 10 menus or 8 prompts, records no menu or list reaches or in an
/// order the linker does not write; and under kExact stale bytes and derived fields that
/// differ) ends with Fail() naming the offset.
GuideIndex IndexGuide(const std::string& guide_path, IndexRules rules = IndexRules::kExact);

/// Ends the run for a guide whose header no sources could build, saying why.
[[noreturn]] void RefuseHeader(const std::string& guide_path, const std::string& what);

/// Ends the run for a guide whose record at `offset` no sources could build, saying why.
[[noreturn]] void RefuseRecord(const std::string& guide_path, std::uint64_t offset, const std::string& what);

}  // namespace guide
