// textfile/number_text.cc - numeric text, short numeric text and trimmed digits.
#include "textfile/number_text.h"

namespace textfile {

std::string ShortNumericText(std::int64_t number) {
  // The sign position holds "-" for a negative number and a blank otherwise.
  if (number < 0) return std::to_string(number);
  return " " + std::to_string(number);
}

std::string NumericText(std::int64_t number) { return ShortNumericText(number) + " "; }

std::string TrimmedDigits(std::int64_t number) { return std::to_string(number); }

}  // namespace textfile
