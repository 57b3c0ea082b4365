// guide/linker.cc - places the objects, lays out every record, resolves every link,
// then writes the guide in one streaming pass.
//
// Only an index of records is held: per object its place, its records' offsets and
// its items' targets. Object bodies are streamed from their files into the guide.
#include "guide/linker.h"

#include <cstdint>
#include <map>
#include <vector>

#include "guide/byte_file.h"
#include "guide/error.h"
#include "guide/guide_writer.h"
#include "guide/layout.h"
#include "guide/object.h"
#include "guide/reference_match.h"
#include "guide/source.h"

namespace guide {

namespace {

constexpr std::uint32_t kNoObject = 0xFFFFFFFF;
constexpr std::uint64_t kLargestGuide = layout::kNoOffset;  // the last offset means "none"
// `!file:NAME:TEXT` may lead to an item that is itself such a link; chains end here.
constexpr int kLongestLinkChain = 64;

struct ItemLink {
  ItemTarget kind = ItemTarget::kNone;
  std::uint32_t value = 0;  // long index (kLong) or object number
  std::uint32_t text = 0;   // kObjectItem: index into the linker's texts
  std::uint32_t line = 0;
};

enum class Resolution : std::uint8_t { kOpen, kInProgress, kDone };

struct PlacedObject {
  std::string path;
  std::string source;  // from its index, for the error lines
  bool is_list = false;
  std::uint32_t first = 0;  // offset of its first record
  std::vector<std::uint32_t> long_offsets;
  std::uint32_t parent = layout::kNoOffset;
  std::uint16_t parent_line = layout::kNoIndex;
  std::uint16_t menu = 0, prompt = 0;
  std::vector<ItemLink> links;
  std::vector<std::uint32_t> targets;
  std::vector<Resolution> resolution;
};

class Linker {
 public:
  Linker(DirectoryIndex& directory, std::string link_path)
      : directory_(directory), link_path_(std::move(link_path)) {}

  std::string Run(const std::string& guide_path) {
    link_ = ReadLinkFile(link_path_);
    PlaceMenus();
    LayOut();
    for (std::uint32_t object = 0; object < objects_.size(); ++object)
      for (std::uint32_t item = 0; item < objects_[object].links.size(); ++item) TargetOf(object, item, 0);
    Write(guide_path);
    return guide_path;
  }

 private:
  // The object `name` means, placed at the end of the order when new.
  std::uint32_t Place(const std::string& name, const std::string& file, long line, std::uint16_t menu,
                      std::uint16_t prompt, std::uint32_t parent_object, std::uint16_t parent_line) {
    const std::string path = directory_.Resolve(name, file, line, "the object");
    const auto known = numbers_.find(path);
    if (known != numbers_.end()) return known->second;
    const auto number = static_cast<std::uint32_t>(objects_.size());
    PlacedObject placed;
    placed.path = path;
    placed.menu = menu;
    placed.prompt = prompt;
    placed.parent_line = parent_line;
    placed.parent = parent_object;  // an object number until the layout knows offsets
    objects_.push_back(std::move(placed));
    numbers_.emplace(path, number);
    return number;
  }

  void PlaceMenus() {
    menu_objects_.resize(link_.menus.size());
    for (std::size_t m = 0; m < link_.menus.size(); ++m) {
      const Menu& menu = link_.menus[m];
      if (MenuVariableSize(menu) > layout::kLongestVariablePart)
        Fail(link_path_, menu.line, "the menu is too big for one record (over 65,535 bytes)");
      for (std::size_t i = 0; i < menu.items.size(); ++i)
        menu_objects_[m].push_back(Place(menu.items[i].object, link_path_, menu.items[i].line,
                                         static_cast<std::uint16_t>(m), static_cast<std::uint16_t>(i),
                                         kNoObject, layout::kNoIndex));
    }
  }

  std::uint32_t Advance(std::uint64_t& offset, std::size_t variable_size, const std::string& object) {
    if (variable_size > layout::kLongestVariablePart)
      Fail(object, 0, "the object file is damaged (a record too big)");
    const std::uint64_t at = offset;
    offset += layout::kRecordFixedSize + variable_size;
    if (offset >= kLargestGuide) Fail(link_path_, 0, "the guide would be larger than 4 GB");
    return static_cast<std::uint32_t>(at);
  }

  // Breadth first: objects are laid out in the order they were placed, and each one
  // read places the objects its items lead to.
  void LayOut() {
    std::uint64_t offset = layout::kHeaderSize;
    for (const Menu& menu : link_.menus) Advance(offset, MenuVariableSize(menu), link_path_);
    for (std::uint32_t number = 0; number < objects_.size(); ++number) {
      ObjectReader reader(objects_[number].path);
      ObjectIndex index = reader.ReadIndex();
      PlacedObject& object = objects_[number];
      object.source = index.source;
      object.is_list = index.is_list;
      if (object.parent != kNoObject) object.parent = objects_[object.parent].first;
      const std::uint16_t menu = object.menu, prompt = object.prompt;
      if (index.is_list) {
        std::size_t list_size = 0;
        for (const ObjectItem& item : index.items) list_size += ListItemSize(item.text);
        object.first = Advance(offset, list_size, object.path);
      }
      for (std::size_t j = 0; j < index.longs.size(); ++j) {
        const ObjectLong& entry = index.longs[j];
        const std::uint32_t at =
            Advance(offset, entry.text_size + SeeAlsoBlockSize(entry.see_alsos), object.path);
        objects_[number].long_offsets.push_back(at);
        if (!index.is_list) objects_[number].first = at;
      }
      std::vector<ItemLink> links(index.items.size());
      for (std::size_t i = 0; i < index.items.size(); ++i) {
        const ObjectItem& item = index.items[i];
        links[i].kind = item.target;
        links[i].line = item.line;
        if (item.target == ItemTarget::kLong) links[i].value = item.long_index;
        if (item.target == ItemTarget::kObject || item.target == ItemTarget::kObjectItem)
          links[i].value = Place(item.object, index.source, item.line, menu, prompt, number,
                                 static_cast<std::uint16_t>(i));
        if (item.target == ItemTarget::kObjectItem) {
          links[i].text = static_cast<std::uint32_t>(texts_.size());
          texts_.push_back(item.object_text);
        }
      }
      PlacedObject& placed = objects_[number];  // Place() may have moved it
      placed.links = std::move(links);
      placed.targets.assign(placed.links.size(), layout::kNoOffset);
      placed.resolution.assign(placed.links.size(), Resolution::kOpen);
    }
  }

  const std::vector<std::string>& ItemTextsOf(std::uint32_t object) {
    if (cached_texts_object_ != object) {
      cached_texts_ = ObjectReader(objects_[object].path).ReadItemTexts();
      cached_texts_object_ = object;
    }
    return cached_texts_;
  }

  // Where `reference` leads in `object`: the target of its first matching item, or the
  // object's first record when no item matches or it holds one long entry.
  std::uint32_t InObject(std::uint32_t object, const std::string& reference, int depth) {
    if (!objects_[object].is_list) return objects_[object].first;
    const std::size_t item = FirstMatchingItem(ItemTextsOf(object), reference);
    if (item == kNoMatch) return objects_[object].first;
    return TargetOf(object, static_cast<std::uint32_t>(item), depth + 1);
  }

  std::uint32_t TargetOf(std::uint32_t object, std::uint32_t item, int depth) {
    PlacedObject& placed = objects_[object];
    if (placed.resolution[item] == Resolution::kDone) return placed.targets[item];
    const ItemLink link = placed.links[item];
    if (placed.resolution[item] == Resolution::kInProgress || depth > kLongestLinkChain)
      Fail(placed.source, link.line, "!file: references that lead round in a circle");
    placed.resolution[item] = Resolution::kInProgress;
    std::uint32_t target = layout::kNoOffset;
    switch (link.kind) {
      case ItemTarget::kNone: break;
      case ItemTarget::kLong: target = placed.long_offsets[link.value]; break;
      case ItemTarget::kObject: target = objects_[link.value].first; break;
      case ItemTarget::kObjectItem: target = InObject(link.value, texts_[link.text], depth); break;
    }
    objects_[object].targets[item] = target;
    objects_[object].resolution[item] = Resolution::kDone;
    return target;
  }

  std::uint32_t SeeAlsoTarget(std::uint32_t object, const std::vector<std::string>& own_texts,
                              const ObjectSeeAlso& see_also) {
    if (see_also.object.empty()) {
      if (!objects_[object].is_list) return layout::kNoOffset;
      const std::size_t item = FirstMatchingItem(own_texts, see_also.name);
      return item == kNoMatch ? layout::kNoOffset : objects_[object].targets[item];
    }
    std::string entry;
    if (directory_.Find(see_also.object, entry) != DirectoryIndex::Lookup::kFound) return layout::kNoOffset;
    const auto known = numbers_.find(JoinPath(directory_.directory(), entry));
    if (known == numbers_.end()) return layout::kNoOffset;
    return InObject(known->second, see_also.name, 0);
  }

  void CheckPosition(const GuideWriter& writer, std::uint64_t expected, const std::string& object) const {
    if (writer.position() != expected) Fail(object, 0, "the object file is damaged (sizes do not match)");
  }

  void Write(const std::string& guide_path) {
    OutputFile out(guide_path);
    GuideWriter writer(out);
    writer.WriteHeader(link_);
    for (std::size_t m = 0; m < link_.menus.size(); ++m) {
      std::vector<std::uint32_t> targets;
      for (const std::uint32_t object : menu_objects_[m]) targets.push_back(objects_[object].first);
      writer.WriteMenu(link_.menus[m], targets);
    }
    for (std::uint32_t number = 0; number < objects_.size(); ++number) WriteObject(writer, number);
    out.Commit();
  }

  void WriteObject(GuideWriter& writer, std::uint32_t number) {
    const PlacedObject& object = objects_[number];
    ObjectReader reader(object.path);
    ObjectIndex index = reader.ReadIndex();
    std::vector<std::string> texts;
    texts.reserve(index.items.size());
    for (ObjectItem& item : index.items)
      texts.push_back(std::move(item.text));  // the items are not read again
    if (index.is_list) {
      CheckPosition(writer, object.first, object.path);
      EntryFields fields;
      fields.type = RecordType::kShortEntry;
      fields.length = static_cast<std::uint16_t>(ListVariableSize(texts));
      fields.count = static_cast<std::uint16_t>(texts.size());
      fields.links.parent_line = object.parent_line;
      fields.links.parent = object.parent;
      fields.links.menu = object.menu;
      fields.links.prompt = object.prompt;
      fields.links.previous = fields.links.next = 0;
      writer.WriteFixedPart(fields);
      writer.WriteListItems(texts, object.targets);
    }
    for (std::size_t j = 0; j < index.longs.size(); ++j) {
      const ObjectLong& entry = index.longs[j];
      CheckPosition(writer, object.long_offsets[j], object.path);
      std::vector<std::uint32_t> see_also_targets;
      for (const ObjectSeeAlso& see_also : entry.see_alsos)
        see_also_targets.push_back(SeeAlsoTarget(number, texts, see_also));
      const std::size_t block = SeeAlsoBlockSize(entry.see_alsos);
      EntryFields fields;
      fields.type = RecordType::kLongEntry;
      fields.length = static_cast<std::uint16_t>(entry.text_size + block);
      fields.count = static_cast<std::uint16_t>(entry.line_count);
      fields.see_also_at = block == 0 ? 0 : static_cast<std::uint16_t>(entry.text_size);
      if (index.is_list) {
        fields.links.parent = object.first;
        fields.links.parent_line = static_cast<std::uint16_t>(entry.item);
        fields.links.previous = j > 0 ? object.long_offsets[j - 1] : layout::kNoOffset;
        fields.links.next = j + 1 < index.longs.size() ? object.long_offsets[j + 1] : layout::kNoOffset;
      } else {
        fields.links.parent = object.parent;
        fields.links.parent_line = object.parent_line;
        fields.links.previous = fields.links.next = layout::kNoOffset;
      }
      fields.links.menu = object.menu;
      fields.links.prompt = object.prompt;
      writer.WriteFixedPart(fields);
      reader.ReadBody(entry, [&writer](std::string_view bytes) { writer.WriteRecordBytes(bytes); });
      writer.WriteSeeAlsoBlock(see_also_targets, entry.see_alsos);
    }
  }

  DirectoryIndex& directory_;
  std::string link_path_;
  LinkFile link_;
  std::vector<std::vector<std::uint32_t>> menu_objects_;
  std::vector<PlacedObject> objects_;
  std::map<std::string, std::uint32_t> numbers_;  // object path -> number
  std::vector<std::string> texts_;                // the TEXT of every !file:NAME:TEXT
  std::uint32_t cached_texts_object_ = kNoObject;
  std::vector<std::string> cached_texts_;
};

}  // namespace

std::string LinkGuide(DirectoryIndex& directory, const std::string& name, const std::string& file,
                      long line) {
  const BuildPaths paths = PathsToBuild(directory, name, file, line, "link file", kGuideExtension);
  Linker(directory, paths.input).Run(paths.output);
  directory.Add(LastNameOf(paths.output));
  return paths.output;
}

}  // namespace guide
