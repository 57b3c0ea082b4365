// html/search_words.h - what the web edition's search takes for a word: the same rules in
// the index it writes and in search.js, which reads queries and snippets by them.
//
// A word is a run of letters and digits: ASCII, and the letters code page 437 has (its
// accented Latin and Greek ones), folded to lower case. A hex value is one word however it
// is written: `4D5Ah`, `4D5A`, `0x4D5A`, `04D5Ah` are all `4d5a`, and `0E9h`, `E9h`, `E9`
// all `0e9`, since a value that begins with a letter keeps one leading zero, so that it
// never meets a word (`0Ah` is `0a`, not the word `a`). A value is taken for hex when it
// holds a decimal digit, or is written with `0x`, or ends in `h` after at least two digits
// (`FFh`); `AH`, `BH` and a bare `FF` stay words, and the script looks a bare one up both
// ways.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace html {

/// Calls `word(std::string_view folded)` for each word of `shown` (displayed bytes, code
/// page 437) in order, the word folded and normalised as above, in UTF-8.
template <typename Word>
void ForEachSearchWord(std::string_view shown, Word&& word);

/// Whether `shown` holds a word at all (a line without one gets no anchor).
bool HoldsSearchWord(std::string_view shown);

/// `word` (UTF-8, lower case, letters and digits only) in its normal form: hex values as
/// above, every other word as it is. Changes `word` in place.
void NormaliseSearchWord(std::string& word);

/// The anchor of line `number` (1, 2, ... down a page): `L12`. No other anchor of a page
/// begins with a capital L.
std::string LineAnchor(std::size_t number);

/// Each byte's folded form in UTF-8 when it is part of a word, else empty; and the same
/// for the bytes whose form is one ASCII byte alone, 0 for the rest.
struct FoldedWordBytes {
  std::array<std::string, 256> utf8;
  std::array<char, 256> ascii{};
};
const FoldedWordBytes& FoldedWordBytesTable();

template <typename Word>
void ForEachSearchWord(std::string_view shown, Word&& word) {
  const FoldedWordBytes& table = FoldedWordBytesTable();
  std::string folded;
  const std::size_t size = shown.size();
  for (std::size_t at = 0; at < size;) {
    while (at < size && table.utf8[static_cast<unsigned char>(shown[at])].empty()) ++at;
    if (at == size) break;
    folded.clear();
    bool digit = false;
    for (; at < size; ++at) {
      const auto byte = static_cast<unsigned char>(shown[at]);
      if (const char ascii = table.ascii[byte]; ascii != 0) {
        folded.push_back(ascii);
        digit = digit || (ascii >= '0' && ascii <= '9');
      } else if (!table.utf8[byte].empty()) {
        folded += table.utf8[byte];
      } else {
        break;
      }
    }
    // Only a word with a digit or a last `h` can be a hex value.
    if (digit || folded.back() == 'h') NormaliseSearchWord(folded);
    word(std::string_view(folded));
  }
}

}  // namespace html
