// guide/reference_match.cc - the linker's rule for finding an item by its leading words.
#include "guide/reference_match.h"

namespace guide {

namespace {

constexpr char kCodeMark = '^';
constexpr std::size_t kAttributeCodeSize = 4;  // ^aXX

char Folded(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; }

bool IsHexDigit(char byte) {
  const char folded = Folded(byte);
  return (folded >= '0' && folded <= '9') || (folded >= 'a' && folded <= 'f');
}

// The length of the attribute code at `at`, or 0 when none starts there.
std::size_t AttributeCodeAt(std::string_view text, std::size_t at) {
  if (text[at] != kCodeMark || at + 1 >= text.size()) return 0;
  const char code = Folded(text[at + 1]);
  if (code == 'b' || code == 'u' || code == 'r' || code == 'n') return 2;
  if (code == 'a' && at + kAttributeCodeSize <= text.size() && IsHexDigit(text[at + 2]) &&
      IsHexDigit(text[at + 3]))
    return kAttributeCodeSize;
  return 0;
}

std::string Displayed(std::string_view text) {
  std::string shown;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t code = AttributeCodeAt(text, at);
    if (code > 0) {
      at += code;
      continue;
    }
    if (!shown.empty() || text[at] != ' ') shown += Folded(text[at]);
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
