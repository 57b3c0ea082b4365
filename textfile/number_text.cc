// textfile/number_text.cc - numeric text, short numeric text, trimmed digits and counts.
#include "textfile/number_text.h"

namespace textfile {

std::string ShortNumericText(std::int64_t number) {
  // The sign position holds "-" for a negative number and a blank otherwise.
  std::string text = std::to_string(number);
  if (number >= 0) text.insert(text.begin(), ' ');
  return text;
}

std::string NumericText(std::int64_t number) {
  std::string text = ShortNumericText(number);
  text.push_back(' ');
  return text;
}

std::string TrimmedDigits(std::int64_t number) { return std::to_string(number); }

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

}  // namespace textfile
