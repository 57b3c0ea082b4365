// guide/reference_match.h - which list item a see-also name or a `!file:obj:text` text finds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace guide {

inline constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);

/// `text` as references and item texts are compared: attribute codes (^aXX ^b ^u ^r ^n)
/// left out, leading blanks skipped, letter case folded. An item is found by a reference
/// when its form begins with the reference's, and that is not empty.
std::string MatchForm(std::string_view text);

/// Whether an item's text (blank runs spelled out) is found by `reference`: the
/// item's displayed text, with attribute codes (^aXX ^b ^u ^r ^n) left out and
/// leading blanks skipped, begins with the reference, letter case ignored.
bool ItemMatches(std::string_view item_text, std::string_view reference);

/// The first item `reference` finds, or kNoMatch.
std::size_t FirstMatchingItem(const std::vector<std::string>& item_texts, std::string_view reference);

}  // namespace guide
