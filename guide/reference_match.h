// guide/reference_match.h - which list item a see-also name or a `!file:obj:text` text finds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace guide {

inline constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);

/// A reference as typed (a see-also name, or the TEXT of `!file:NAME:TEXT`), ready to be
/// looked for among item texts. It finds an item when the item's text, with the attribute
/// codes (^aXX ^b ^u ^r ^n) left out and leading blanks skipped, begins with the reference
/// treated the same way, letter case ignored; ^cXX and ^^ are compared as they are written.
/// An empty reference, or one of blanks and attribute codes alone, finds nothing.
class ItemReference {
 public:
  explicit ItemReference(std::string_view reference);
  /// The reference as the rule compares it; an item text's own form (MatchForm) begins
  /// with it when the item is found.
  const std::string& form() const { return wanted_; }

  /// `item_text` as objects hold it: blank runs spelled out, a 0xFF a byte like any other.
  bool Finds(std::string_view item_text) const;
  /// `stored_text` as a guide stores it: blank runs coded as 0xFF and a count. Read in
  /// place; the same answer as Finds() gives the text with its runs spelled out.
  bool FindsStored(std::string_view stored_text) const;

 private:
  std::string wanted_;  // the reference as the rule shows it, letter case folded
};

/// `text` (blank runs spelled out) as the rule compares it: attribute codes left out,
/// leading blanks skipped, letter case folded.
std::string MatchForm(std::string_view text);

/// The first of `item_texts` (blank runs spelled out) that `reference` finds, or kNoMatch.
std::size_t FirstMatchingItem(const std::vector<std::string>& item_texts, std::string_view reference);

}  // namespace guide
