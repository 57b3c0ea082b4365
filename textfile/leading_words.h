// textfile/leading_words.h - words that a line may begin with, found by its first byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace textfile {

/// A word that is written in another form where a line begins with it.
struct LeadingWord {
  std::string_view word;
  std::string_view written;
};

/// A table of leading words, tried in order. The words must outlive it.
class LeadingWords {
 public:
  static constexpr std::size_t kMostWords = 16;

  /// At most kMostWords words, none of them empty.
  constexpr explicit LeadingWords(std::span<const LeadingWord> words)
      : words_(words.first(std::min(words.size(), kMostWords))) {
    // Chained from the last word back, so that each chain keeps the words' order.
    for (std::size_t i = words_.size(); i-- > 0;) {
      std::uint8_t& first = first_word_[static_cast<unsigned char>(words_[i].word[0])];
      next_word_[i] = first;
      first = static_cast<std::uint8_t>(i + 1);
    }
  }

  /// False settles most lines with one look-up.
  bool MayBegin(unsigned char initial) const { return first_word_[initial] != 0; }

  /// The first word in order that `line` begins with, or nullptr. Words are short
  /// and most fail on their second byte: no call to compare.
  const LeadingWord* Find(std::string_view line) const {
    if (line.empty()) return nullptr;
    for (std::size_t k = first_word_[static_cast<unsigned char>(line[0])]; k != 0; k = next_word_[k - 1]) {
      const std::string_view word = words_[k - 1].word;
      if (line.size() < word.size()) continue;
      std::size_t i = 1;
      while (i < word.size() && line[i] == word[i]) ++i;
      if (i == word.size()) return &words_[k - 1];
    }
    return nullptr;
  }

 private:
  std::span<const LeadingWord> words_;
  // The words by their first byte: numbers from 1, 0 for none.
  std::array<std::uint8_t, 256> first_word_{};
  std::array<std::uint8_t, kMostWords> next_word_{};
};

}  // namespace textfile
