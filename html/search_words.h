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

namespace search_words_detail {

/// A byte's folded form in UTF-8 when it is a word byte, else empty.
std::string_view FoldedWordByte(unsigned char byte);

}  // namespace search_words_detail

template <typename Word>
void ForEachSearchWord(std::string_view shown, Word&& word) {
  std::string folded;
  for (std::size_t at = 0; at <= shown.size(); ++at) {
    const std::string_view part =
        at < shown.size() ? search_words_detail::FoldedWordByte(static_cast<unsigned char>(shown[at]))
                          : std::string_view();
    if (!part.empty()) {
      folded += part;
      continue;
    }
    if (folded.empty()) continue;
    NormaliseSearchWord(folded);
    word(std::string_view(folded));
    folded.clear();
  }
}

}  // namespace html
