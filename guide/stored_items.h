// guide/stored_items.h - the source text behind a stored string, and a list's item texts
// as the guide stores them (blank runs still coded), with the item a reference finds
// first, found without spelling the runs out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "guide/guide_reader.h"

namespace guide {

/// How a compiler came to store a string. It keeps a typed 0xFF as it is, so `typed` holds
/// the offsets of the 0xFF bytes taken so, ascending; every other 0xFF with a byte after it
/// begins a coded run of blanks. They are chosen so that the compiler's coder makes the
/// string again from its source text, every 0xFF a run where that works; `exact` is false
/// when no source text is stored so (another compiler's coding), and then none is typed.
struct StoredReading {
  bool exact = true;
  std::vector<std::uint32_t> typed;
};
StoredReading ReadStored(std::string_view stored);

/// The source text of `stored` read so, into `text`; and its size, found without spelling
/// anything out.
void SourceTextInto(std::string& text, std::string_view stored, const StoredReading& reading);
std::size_t SourceTextSize(std::string_view stored, const StoredReading& reading);

/// The item texts of one list, held as stored, with the answers of FirstMatchingItem() over
/// their source texts: the same item for every reference, in O(log n) compares.
class StoredItems {
 public:
  StoredItems() = default;
  explicit StoredItems(const std::vector<ListItem>& items);

  std::size_t size() const { return starts_.empty() ? 0 : starts_.size() - 1; }
  std::string_view Stored(std::size_t item) const {
    return std::string_view(bytes_).substr(starts_[item], starts_[item + 1] - starts_[item]);
  }

  /// The first item that `reference` (plain text, no blank runs coded) finds, or kNoMatch.
  std::size_t FirstFoundBy(std::string_view reference) const;
  /// The first item that item `item`'s own text finds, or kNoMatch when it shows nothing.
  std::size_t FirstFoundByItem(std::size_t item) const;

 private:
  class Shown;
  Shown ShownItem(std::size_t item) const;
  std::size_t FirstFound(const Shown& wanted) const;
  std::size_t EarliestIn(std::size_t begin, std::size_t end) const;
  void Sort() const;

  std::string bytes_;                  // the texts one after another
  std::vector<std::uint32_t> starts_;  // where each begins in bytes_, and the end
  // The typed 0xFF bytes of every item, item after item, and where each item's begin; empty
  // when no item has any.
  std::vector<std::uint32_t> typed_;
  std::vector<std::uint32_t> typed_starts_;
  // The items in the order of their displayed texts (ties by number), and a tree of the
  // least item number over ranges of that order: the items a reference finds stand
  // together in it.
  mutable std::vector<std::uint16_t> order_;
  mutable std::vector<std::uint16_t> earliest_;
  mutable std::vector<std::uint16_t> found_by_item_;  // filled as asked
};

}  // namespace guide
