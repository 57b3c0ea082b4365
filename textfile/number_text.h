// textfile/number_text.h - the text of the numbers the program writes into lines.
#pragma once

#include <cstdint>
#include <string>

namespace textfile {

/// Sign position (blank or "-"), decimal digits, one trailing blank: " 7 ".
std::string NumericText(std::int64_t number);

/// Numeric text without its trailing blank: " 7".
std::string ShortNumericText(std::int64_t number);

/// The decimal digits alone: "7". The number is not negative.
std::string TrimmedDigits(std::int64_t number);

}  // namespace textfile
