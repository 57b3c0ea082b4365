// view/links.cc - the links every guide has.
#include "view/links.h"

#include <algorithm>
#include <string>

#include "guide/display_text.h"
#include "guide/reference_match.h"
#include "guide/text_rules.h"

namespace view {

// Reads the map's short entry records one after another into the shared `list_` and gathers the
// items that `typed` matches, so choices stand in the map's order. Blank input gives no choices, a
// record that cannot be read is passed over, and the entry the reference was typed in plays no
// part.
std::vector<Choice> ItemLinks::Choices(std::string_view typed, std::uint32_t) {
  std::vector<Choice> choices;
  typed = guide::TrimBlanks(typed);
  if (typed.empty()) return choices;
  const guide::ItemReference reference(typed);
  std::string damage;
  for (const guide::MappedRecord& record : map_.records()) {
    if (record.type != guide::RecordType::kShortEntry || !reader_.ReadAt(record.offset, list_, damage))
      continue;
    for (const guide::ListItem& item : list_.items) {
      // An item that leads nowhere is no place to go, and a place is listed once.
      if (item.target == guide::layout::kNoOffset || !reference.FindsStored(item.text)) continue;
      // Two items with one target give a single choice, under the title of the item met first.
      if (std::any_of(choices.begin(), choices.end(),
                      [&](const Choice& choice) { return choice.target.offset == item.target; }))
        continue;
      Choice& choice = choices.emplace_back();
      choice.target.offset = item.target;
      choice.title = std::string(guide::TrimBlanks(guide::DisplayedText(item.text)));
    }
  }
  return choices;
}

bool ItemLinks::Resolve(std::string_view typed, std::uint32_t from, LinkTarget& target) {
  const std::vector<Choice> choices = Choices(typed, from);
  if (choices.empty()) return false;
  target = choices.front().target;
  // Counts the places besides the one taken: three choices give 2. The empty case has returned
  // above, so the subtraction cannot wrap.
  target.others = choices.size() - 1;
  return true;
}

}  // namespace view
