// guide/linker.cc - places the objects, resolves every link, lays out every record,
// then writes the guide in one streaming pass.
//
// How it works. The objects are read breadth first from the menus, each index once,
// keeping only what lays out and links its records and naming the objects its items'
// `!file:` lines reach. The texts that `!file:NAME:TEXT` links and `NAME.ngo:`
// see-alsos look for are then matched object by object: each object's item texts are
// read once for all the references to it. Every item's destination follows from those
// matches, along chains of `!file:NAME:TEXT` walked without recursion. The guide's
// order is the breadth-first order of where the items lead, which is the order of
// their `!file:` lines unless a TEXT leads elsewhere; it gives each object its parent
// too, so every record stands where a reader walking the guide finds it. Then the
// offsets are laid out, and the guide is written, each object's body copied from its
// file.
#include "guide/linker.h"

#include <algorithm>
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
#include "guide/text_rules.h"
#include "textfile/strings.h"

namespace guide {

namespace {

constexpr std::uint32_t kNoObject = 0xFFFFFFFF;
constexpr std::uint32_t kNoItem = 0xFFFFFFFF;
constexpr std::uint32_t kFirstRecord = 0xFFFFFFFF;
constexpr std::uint64_t kLargestGuide = layout::kNoOffset;  // the last offset means "none"

// Where an item or a see-also leads before offsets are known: an object's first record,
// or one of its long entries by number; nowhere without an object.
struct Destination {
  std::uint32_t object = kNoObject;
  std::uint32_t entry = kFirstRecord;
};

struct ItemLink {
  ItemTarget kind = ItemTarget::kNone;
  std::uint32_t value = 0;        // long index (kLong) or object number
  std::uint32_t match = kNoItem;  // kObjectItem: the item of the object's list its TEXT finds
  std::uint32_t line = 0;
};

enum class Resolution : std::uint8_t { kOpen, kInProgress, kDone };

// A see-also before offsets are known: it leads where an item of an object leads, or to
// the object's first record (no item), or nowhere (no object).
struct SeeAlsoLink {
  std::uint32_t object = kNoObject;
  std::uint32_t item = kNoItem;
};

struct PlacedObject {
  std::string path;
  std::string source;  // from its index, for the messages
  bool is_list = false;
  std::uint32_t named_by = kNoObject;  // the object whose item first named it; none for a menu's
  std::uint16_t named_item = 0;
  std::uint32_t list_size = 0;
  std::vector<std::uint32_t> long_offsets;  // each long entry's variable size until laid out
  std::vector<ItemLink> links;
  std::vector<Destination> destinations;
  std::vector<Resolution> resolution;
  std::vector<SeeAlsoLink> see_alsos;  // of all its long entries, in order
  // Known once the guide's order is.
  std::uint32_t first = 0;  // offset of its first record
  std::uint32_t parent = layout::kNoOffset;
  std::uint16_t parent_line = layout::kNoIndex;
  std::uint16_t menu = 0, prompt = 0;
};

// A text to find among the items of `in`, for an item or a see-also of `referrer`.
struct Search {
  std::uint32_t in = 0;
  std::uint32_t referrer = 0;
  std::uint32_t slot = 0;  // the item, or the see-also
  bool for_item = false;
  std::string text;
};

// A see-also that names an object, until the placed objects are all known.
struct NamedSeeAlso {
  std::uint32_t referrer = 0;
  std::uint32_t slot = 0;
  std::string object_path;  // empty: no such file
  std::string name;
  std::uint32_t line = 0;
};

// A see-also that finds no item of its own object, and the object it may have meant.
struct Unfound {
  std::uint32_t referrer = 0;
  std::uint32_t slot = 0;
  std::uint32_t line = 0;
  std::string name;
  std::size_t form = 0;  // into the finder's forms
};

// Which of a set of match forms a text's form begins with: the forms are sorted, and
// a text narrows their range one byte at a time, so a text costs its length times a
// binary search, however many forms there are.
class PrefixFinder {
 public:
  void Add(const std::string& form) { forms_.push_back(form); }
  void Seal() {
    std::sort(forms_.begin(), forms_.end());
    forms_.erase(std::unique(forms_.begin(), forms_.end()), forms_.end());
  }
  std::size_t IndexOf(const std::string& form) const {
    return static_cast<std::size_t>(std::lower_bound(forms_.begin(), forms_.end(), form) - forms_.begin());
  }
  std::size_t size() const { return forms_.size(); }

  template <typename Found>
  void ForEachPrefixOf(std::string_view text, Found&& found) const {
    auto low = forms_.begin(), high = forms_.end();
    for (std::size_t at = 0; low != high; ++at) {
      // Every form in [low, high) begins with the text's first `at` bytes; those that end
      // there sort first. An empty form finds nothing.
      for (; low != high && low->size() == at; ++low)
        if (at > 0) found(static_cast<std::size_t>(low - forms_.begin()));
      if (at == text.size()) break;
      const auto byte = static_cast<unsigned char>(text[at]);
      const auto byte_of = [at](const std::string& form) { return static_cast<unsigned char>(form[at]); };
      low = std::lower_bound(low, high, byte,
                             [&](const std::string& form, unsigned char b) { return byte_of(form) < b; });
      high = std::upper_bound(low, high, byte,
                              [&](unsigned char b, const std::string& form) { return b < byte_of(form); });
    }
  }

 private:
  std::vector<std::string> forms_;
};

class Linker {
 public:
  Linker(DirectoryIndex& directory, std::string link_path)
      : directory_(directory), link_path_(std::move(link_path)) {}

  std::string Run(const std::string& guide_path) {
    link_ = ReadLinkFile(link_path_);
    PlaceMenus();
    ReadObjects();
    FindNamedObjects();
    MatchTexts();
    WarnOfUnresolvedSeeAlsos();
    for (std::uint32_t object = 0; object < objects_.size(); ++object)
      for (std::uint32_t item = 0; item < objects_[object].links.size(); ++item) Resolve(object, item);
    Order();
    LayOut();
    Write(guide_path);
    return guide_path;
  }

 private:
  // The object `name` means, placed at the end of the order when new.
  std::uint32_t Place(const std::string& name, const std::string& file, long line, std::uint16_t menu,
                      std::uint16_t prompt, std::uint32_t named_by, std::uint16_t named_item) {
    const std::string path = directory_.Resolve(name, file, line, "the object");
    const auto known = numbers_.find(path);
    if (known != numbers_.end()) return known->second;
    const auto number = static_cast<std::uint32_t>(objects_.size());
    PlacedObject placed;
    placed.path = path;
    placed.menu = menu;
    placed.prompt = prompt;
    placed.named_by = named_by;
    placed.named_item = named_item;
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
                                         kNoObject, 0));
    }
    menu_object_count_ = static_cast<std::uint32_t>(objects_.size());
  }

  // Every object's index once, breadth first from the menus: the sizes of its records,
  // its items' links and its see-alsos, and the objects its `!file:` lines name.
  void ReadObjects() {
    for (std::uint32_t number = 0; number < objects_.size(); ++number) {
      ObjectIndex index = ObjectReader(objects_[number].path).ReadIndex();
      std::vector<std::string> texts;
      texts.reserve(index.items.size());
      std::uint32_t list_size = 0;
      for (ObjectItem& item : index.items) {
        list_size += static_cast<std::uint32_t>(ListItemSize(item.text));
        texts.push_back(std::move(item.text));
      }
      const std::uint16_t menu = objects_[number].menu, prompt = objects_[number].prompt;
      std::vector<ItemLink> links(index.items.size());
      for (std::uint32_t i = 0; i < index.items.size(); ++i) {
        ObjectItem& item = index.items[i];
        links[i].kind = item.target;
        links[i].line = item.line;
        if (item.target == ItemTarget::kLong) links[i].value = item.long_index;
        if (item.target != ItemTarget::kObject && item.target != ItemTarget::kObjectItem) continue;
        links[i].value =
            Place(item.object, index.source, item.line, menu, prompt, number, static_cast<std::uint16_t>(i));
        if (links[i].value == number)
          Fail(index.source, item.line,
               "!file: names the item's own object (a list item leads into it as it is)");
        if (item.target == ItemTarget::kObjectItem)
          searches_.push_back({links[i].value, number, i, true, std::move(item.object_text)});
      }
      std::vector<std::uint32_t> long_sizes;
      std::vector<SeeAlsoLink> see_alsos;
      for (const ObjectLong& entry : index.longs) {
        long_sizes.push_back(entry.text_size + static_cast<std::uint32_t>(SeeAlsoBlockSize(entry.see_alsos)));
        for (const ObjectSeeAlso& see_also : entry.see_alsos) {
          const auto slot = static_cast<std::uint32_t>(see_alsos.size());
          see_alsos.emplace_back();
          if (!see_also.object.empty()) {
            std::string found;
            const bool exists = directory_.Find(see_also.object, found) == DirectoryIndex::Lookup::kFound;
            named_see_alsos_.push_back({number, slot, exists ? JoinPath(directory_.directory(), found) : "",
                                        see_also.name, see_also.line});
          } else if (index.is_list) {
            // Its own object's items: they are at hand.
            const std::size_t item = FirstMatchingItem(texts, see_also.name);
            if (item != kNoMatch)
              see_alsos.back() = {number, static_cast<std::uint32_t>(item)};
            else
              unfound_.push_back({number, slot, see_also.line, see_also.name, 0});
          }
          // In a single long entry an unprefixed see-also has no items to find: it
          // leads nowhere, without a word, as the original linker did.
        }
      }
      PlacedObject& placed = objects_[number];  // Place() may have moved it
      placed.source = std::move(index.source);
      placed.is_list = index.is_list;
      placed.list_size = list_size;
      placed.long_offsets = std::move(long_sizes);
      placed.destinations.assign(links.size(), Destination());
      placed.resolution.assign(links.size(), Resolution::kOpen);
      placed.links = std::move(links);
      placed.see_alsos = std::move(see_alsos);
    }
  }

  // A see-also's object is in the guide only when something placed it; the rest lead nowhere.
  void FindNamedObjects() {
    for (NamedSeeAlso& see_also : named_see_alsos_) {
      const auto known = see_also.object_path.empty() ? numbers_.end() : numbers_.find(see_also.object_path);
      if (known != numbers_.end()) {
        searches_.push_back(
            {known->second, see_also.referrer, see_also.slot, false, std::move(see_also.name)});
        continue;
      }
      warnings_.push_back({see_also.referrer, see_also.slot, see_also.line,
                           "the see-also \"" + textfile::Printable(see_also.name) +
                               "\" names an object that is not in the guide"});
    }
    named_see_alsos_.clear();
    named_see_alsos_.shrink_to_fit();
  }

  // Every search in one sweep over the objects: each list's item texts are read once,
  // for all the references to it, and for the see-alsos that found nothing in their own.
  void MatchTexts() {
    std::stable_sort(searches_.begin(), searches_.end(),
                     [](const Search& a, const Search& b) { return a.in < b.in; });
    for (Unfound& unfound : unfound_) finder_.Add(MatchForm(unfound.name));
    finder_.Seal();
    for (Unfound& unfound : unfound_) unfound.form = finder_.IndexOf(MatchForm(unfound.name));
    std::vector<std::uint32_t> meant(finder_.size(), kNoObject);  // per form: the first object it finds
    auto search = searches_.begin();
    for (std::uint32_t object = 0; object < objects_.size(); ++object) {
      const auto searches_end =
          std::find_if(search, searches_.end(), [object](const Search& s) { return s.in != object; });
      std::vector<std::string> texts;
      if (objects_[object].is_list && (search != searches_end || !unfound_.empty())) {
        texts = ObjectReader(objects_[object].path).ReadItemTexts();
        if (texts.size() != objects_[object].links.size()) Changed(objects_[object]);
      }
      // A text that finds no item, or looks in a single long entry, leads to the first record.
      for (; search != searches_end; ++search) {
        const std::size_t found = FirstMatchingItem(texts, search->text);
        const std::uint32_t item = found == kNoMatch ? kNoItem : static_cast<std::uint32_t>(found);
        if (search->for_item)
          objects_[search->referrer].links[search->slot].match = item;
        else
          objects_[search->referrer].see_alsos[search->slot] = {object, item};
      }
      if (unfound_.empty()) continue;
      for (const std::string& text : texts)
        finder_.ForEachPrefixOf(MatchForm(text), [&](std::size_t form) {
          if (meant[form] == kNoObject) meant[form] = object;
        });
    }
    searches_.clear();
    searches_.shrink_to_fit();
    for (const Unfound& unfound : unfound_) {
      std::string message =
          "the see-also \"" + textfile::Printable(unfound.name) + "\" finds no item in this file";
      if (const std::uint32_t other = meant[unfound.form]; other != kNoObject)
        message += "; \"" + textfile::Printable(LastNameOf(objects_[other].path) + ":" + unfound.name) +
                   "\" names another";
      warnings_.push_back({unfound.referrer, unfound.slot, unfound.line, std::move(message)});
    }
    unfound_.clear();
    unfound_.shrink_to_fit();
  }

  void WarnOfUnresolvedSeeAlsos() {
    // In the order of the objects, and of the see-alsos in each.
    std::sort(warnings_.begin(), warnings_.end(), [](const Warning& a, const Warning& b) {
      return a.object != b.object ? a.object < b.object : a.slot < b.slot;
    });
    for (const Warning& warning : warnings_)
      Warn(objects_[warning.object].source, warning.line, warning.message);
    warnings_.clear();
  }

  // Where an item leads. A `!file:NAME:TEXT` leads where the item its TEXT finds leads,
  // which may be such a link again: the chain is walked with a stack of its own, so
  // its length is bounded by the items alone, and a chain that comes back on itself is
  // a circle.
  Destination Resolve(std::uint32_t object, std::uint32_t item) {
    chain_.clear();
    Destination found;
    for (;;) {
      PlacedObject& placed = objects_[object];
      if (placed.resolution[item] == Resolution::kDone) {
        found = placed.destinations[item];
        break;
      }
      const ItemLink& link = placed.links[item];
      if (placed.resolution[item] == Resolution::kInProgress)
        Fail(placed.source, link.line, "!file: references that lead round in a circle");
      placed.resolution[item] = Resolution::kInProgress;
      chain_.push_back({object, item});
      if (link.kind == ItemTarget::kNone) break;
      if (link.kind == ItemTarget::kLong) {
        found = {object, link.value};
        break;
      }
      const PlacedObject& named = objects_[link.value];
      if (link.kind == ItemTarget::kObject || !named.is_list || link.match == kNoItem) {
        found = {link.value, kFirstRecord};
        break;
      }
      const std::uint32_t next_object = link.value;
      item = link.match;
      object = next_object;
    }
    for (const ChainStep& step : chain_) {
      objects_[step.object].destinations[step.item] = found;
      objects_[step.object].resolution[step.item] = Resolution::kDone;
    }
    return found;
  }

  // The guide's order: the menus' objects, then breadth first where the items lead.
  // Each object reached so takes its parent, menu and prompt from the list that first
  // leads into it; an object that only a TEXT passes through is led into by nothing,
  // and no reader could find it.
  void Order() {
    std::vector<bool> reached(objects_.size(), false);
    for (std::uint32_t object = 0; object < menu_object_count_; ++object) {
      reached[object] = true;
      order_.push_back(object);
    }
    for (std::size_t next = 0; next < order_.size(); ++next) {
      const std::uint32_t list = order_[next];
      for (std::uint32_t item = 0; item < objects_[list].destinations.size(); ++item) {
        const Destination to = objects_[list].destinations[item];
        if (to.object == kNoObject) continue;
        if (to.object == list) {
          if (objects_[list].links[item].kind == ItemTarget::kLong) continue;
          Fail(objects_[list].source, objects_[list].links[item].line,
               "!file: leads back into the item's own object");
        }
        if (reached[to.object]) continue;
        reached[to.object] = true;
        order_.push_back(to.object);
        PlacedObject& found = objects_[to.object];
        found.parent = list;  // an object number until the layout knows offsets
        found.parent_line = static_cast<std::uint16_t>(item);
        found.menu = objects_[list].menu;
        found.prompt = objects_[list].prompt;
      }
    }
    for (std::uint32_t object = 0; object < objects_.size(); ++object) {
      if (reached[object]) continue;
      const PlacedObject& named_by = objects_[objects_[object].named_by];
      Fail(named_by.source, named_by.links[objects_[object].named_item].line,
           "no menu item and no list item leads into the object '" +
               textfile::Printable(LastNameOf(objects_[object].path)) +
               "' (the item's text finds a way past it), so it has no place in the guide");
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

  void LayOut() {
    std::uint64_t offset = layout::kHeaderSize;
    for (const Menu& menu : link_.menus) Advance(offset, MenuVariableSize(menu), link_path_);
    for (const std::uint32_t number : order_) {
      PlacedObject& object = objects_[number];
      if (object.is_list) object.first = Advance(offset, object.list_size, object.path);
      for (std::size_t j = 0; j < object.long_offsets.size(); ++j) {
        object.long_offsets[j] = Advance(offset, object.long_offsets[j], object.path);
        if (!object.is_list) object.first = object.long_offsets[j];
      }
    }
    for (PlacedObject& object : objects_)
      if (object.parent != layout::kNoOffset) object.parent = objects_[object.parent].first;
  }

  std::uint32_t OffsetOf(Destination to) const {
    if (to.object == kNoObject) return layout::kNoOffset;
    const PlacedObject& object = objects_[to.object];
    return to.entry == kFirstRecord ? object.first : object.long_offsets[to.entry];
  }

  std::uint32_t OffsetOf(SeeAlsoLink see_also) const {
    if (see_also.object == kNoObject) return layout::kNoOffset;
    if (see_also.item == kNoItem) return objects_[see_also.object].first;
    return OffsetOf(objects_[see_also.object].destinations[see_also.item]);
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
    for (const std::uint32_t number : order_) WriteObject(writer, number);
    out.Commit();
  }

  // An object is read more than once: one compiled again meanwhile would not fit the
  // links made from it.
  [[noreturn]] static void Changed(const PlacedObject& object) {
    Fail(object.path, 0, "the object file changed while the guide was linked");
  }

  void WriteObject(GuideWriter& writer, std::uint32_t number) {
    const PlacedObject& object = objects_[number];
    ObjectReader reader(object.path);
    ObjectIndex index = reader.ReadIndex();
    std::size_t see_alsos = 0;
    for (const ObjectLong& entry : index.longs) see_alsos += entry.see_alsos.size();
    if (index.items.size() != object.links.size() || see_alsos != object.see_alsos.size()) Changed(object);
    if (index.is_list) {
      std::vector<std::string> texts;
      texts.reserve(index.items.size());
      for (ObjectItem& item : index.items) texts.push_back(std::move(item.text));
      std::vector<std::uint32_t> targets;
      targets.reserve(texts.size());
      for (const Destination to : object.destinations) targets.push_back(OffsetOf(to));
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
      writer.WriteListItems(texts, targets);
    }
    std::size_t see_also_slot = 0;
    for (std::size_t j = 0; j < index.longs.size(); ++j) {
      const ObjectLong& entry = index.longs[j];
      CheckPosition(writer, object.long_offsets[j], object.path);
      std::vector<std::uint32_t> see_also_targets;
      for (std::size_t k = 0; k < entry.see_alsos.size(); ++k)
        see_also_targets.push_back(OffsetOf(object.see_alsos[see_also_slot++]));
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

  struct ChainStep {
    std::uint32_t object;
    std::uint32_t item;
  };

  struct Warning {
    std::uint32_t object;
    std::uint32_t slot;  // its see-also
    std::uint32_t line;
    std::string message;
  };

  DirectoryIndex& directory_;
  std::string link_path_;
  LinkFile link_;
  std::uint32_t menu_object_count_ = 0;
  std::vector<std::vector<std::uint32_t>> menu_objects_;
  std::vector<PlacedObject> objects_;             // in the order they were first named
  std::map<std::string, std::uint32_t> numbers_;  // object path -> number
  std::vector<std::uint32_t> order_;              // object numbers in the guide's order
  std::vector<Search> searches_;
  std::vector<NamedSeeAlso> named_see_alsos_;
  std::vector<Unfound> unfound_;
  PrefixFinder finder_;
  std::vector<Warning> warnings_;
  std::vector<ChainStep> chain_;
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
