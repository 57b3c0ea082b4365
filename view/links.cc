// view/links.cc - the links every guide has.
#include "view/links.h"

#include <string>

#include "guide/reference_match.h"
#include "guide/text_rules.h"

namespace view {

// Searches the items of the guide's short entries for the typed reference, in map order; the first
// match that leads somewhere sets the target.
bool ItemLinks::Resolve(std::string_view typed, std::uint32_t, LinkTarget& target) {
  typed = guide::TrimBlanks(typed);
  if (typed.empty()) return false;
  target = {};
  const guide::ItemReference reference(typed);
  std::string damage;
  for (const guide::MappedRecord& record : map_.records()) {
    // A record that cannot be read is passed over and the search goes on.
    if (record.type != guide::RecordType::kShortEntry || !reader_.ReadAt(record.offset, list_, damage))
      continue;
    for (const guide::ListItem& item : list_.items) {
      // An item that leads nowhere is no place to go.
      if (item.target == guide::layout::kNoOffset || !reference.FindsStored(item.text)) continue;
      if (target.offset == guide::layout::kNoOffset) {
        target.offset = item.target;
      } else if (item.target != target.offset) {
        // Matches leading to 10, 20, 10, 20 give offset 10 and others 2: a repeated other target
        // counts again.
        ++target.others;
      }
    }
  }
  return target.offset != guide::layout::kNoOffset;
}

}  // namespace view
