// guide/reference_match.cc - the linker's rule for finding an item by its leading words.
//
// Both sides are read by the display-text visitor. The item side is compared in place and
// the walk ends at the first byte that differs, which for most items is their first.
#include "guide/reference_match.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "guide/display_text.h"
#include "guide/names.h"

namespace guide {

namespace {

// The bytes the rule compares: codes other than attributes as written, leading blanks
// skipped, letter case folded.
class ComparedText {
 public:
  void Plain(std::string_view bytes) { Add(bytes); }
  void Code(DisplayCode, std::uint8_t, std::string_view) {}
  void Character(char, std::string_view raw) { Add(raw); }
  std::string& text() { return text_; }

 private:
  void Add(std::string_view bytes) {
    for (const char byte : bytes)
      if (!text_.empty() || byte != ' ') text_ += FoldedByte(byte);
  }
  std::string text_;
};

// An item text read against the wanted bytes; the walk ends at the first difference, or
// once every wanted byte is matched.
class PrefixComparison {
 public:
  explicit PrefixComparison(std::string_view wanted) : wanted_(wanted) {}

  bool Plain(std::string_view bytes) { return Compare(bytes); }
  bool Code(DisplayCode, std::uint8_t, std::string_view) { return true; }
  bool Character(char, std::string_view raw) { return Compare(raw); }
  bool Blanks(std::size_t count) {
    if (matched_ == 0) return true;  // still leading blanks
    const std::size_t compared = std::min(count, wanted_.size() - matched_);
    for (std::size_t at = matched_; at < matched_ + compared; ++at)
      if (wanted_[at] != ' ') return false;
    matched_ += compared;
    return matched_ < wanted_.size();
  }
  bool Matched() const { return matched_ == wanted_.size(); }

 private:
  bool Compare(std::string_view bytes) {
    for (const char byte : bytes) {
      if (matched_ == 0 && byte == ' ') continue;
      if (FoldedByte(byte) != wanted_[matched_]) return false;
      if (++matched_ == wanted_.size()) return false;  // found: the rest is not read
    }
    return true;
  }

  std::string_view wanted_;
  std::size_t matched_ = 0;
};

}  // namespace

ItemReference::ItemReference(std::string_view reference) {
  ComparedText compared;
  VisitDisplayText(reference, compared);
  wanted_ = std::move(compared.text());
}

bool ItemReference::Finds(std::string_view item_text) const {
  if (wanted_.empty()) return false;
  PrefixComparison comparison(wanted_);
  VisitDisplayText(item_text, comparison);
  return comparison.Matched();
}

bool ItemReference::FindsStored(std::string_view stored_text) const {
  if (wanted_.empty()) return false;
  PrefixComparison comparison(wanted_);
  VisitStoredText(stored_text, comparison);
  return comparison.Matched();
}

std::string MatchForm(std::string_view text) { return ItemReference(text).form(); }

std::size_t FirstMatchingItem(const std::vector<std::string>& item_texts, std::string_view reference) {
  const ItemReference wanted(reference);
  for (std::size_t item = 0; item < item_texts.size(); ++item)
    if (wanted.Finds(item_texts[item])) return item;
  return kNoMatch;
}

}  // namespace guide
