// guide/reference_match.cc - the linker's rule for finding an item by its leading words.
#include "guide/reference_match.h"

#include "guide/names.h"
#include "guide/text_rules.h"

namespace guide {

std::string MatchForm(std::string_view text) {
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

namespace {

// Whether `text` as MatchForm() shows it begins with `wanted`, which is shown already;
// read in place, as far as `wanted` goes.
bool ShowsFirst(std::string_view text, std::string_view wanted) {
  if (wanted.empty()) return false;
  std::size_t matched = 0;
  for (std::size_t at = 0; at < text.size() && matched < wanted.size();) {
    const std::size_t code = AttributeCodeSize(text, at);
    if (code > 0) {
      at += code;
      continue;
    }
    if (matched > 0 || text[at] != ' ') {
      if (FoldedByte(text[at]) != wanted[matched]) return false;
      ++matched;
    }
    ++at;
  }
  return matched == wanted.size();
}

}  // namespace

bool ItemMatches(std::string_view item_text, std::string_view reference) {
  return ShowsFirst(item_text, MatchForm(reference));
}

std::size_t FirstMatchingItem(const std::vector<std::string>& item_texts, std::string_view reference) {
  const std::string wanted = MatchForm(reference);
  for (std::size_t item = 0; item < item_texts.size(); ++item)
    if (ShowsFirst(item_texts[item], wanted)) return item;
  return kNoMatch;
}

}  // namespace guide
