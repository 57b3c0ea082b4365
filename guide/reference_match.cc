// guide/reference_match.cc - the linker's rule for finding an item by its leading words.
#include "guide/reference_match.h"

#include "guide/names.h"
#include "guide/text_rules.h"

namespace guide {

namespace {

std::string Displayed(std::string_view text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t code = AttributeCodeSize(text, at);
    if (code > 0) {
      at += code;
      continue;
    }
    if (!shown.empty() || text[at] != ' ') shown += FoldedByte(text[at]);
    ++at;
  }
  return shown;
}

}  // namespace

bool ItemMatches(std::string_view item_text, std::string_view reference) {
  const std::string item = Displayed(item_text);
  const std::string wanted = Displayed(reference);
  return !wanted.empty() && item.compare(0, wanted.size(), wanted) == 0;
}

std::size_t FirstMatchingItem(const std::vector<std::string>& item_texts, std::string_view reference) {
  for (std::size_t item = 0; item < item_texts.size(); ++item)
    if (ItemMatches(item_texts[item], reference)) return item;
  return kNoMatch;
}

}  // namespace guide
