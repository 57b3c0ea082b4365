// textfile/number_text.h - the text of the numbers the program writes into lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace textfile {

/// Sign position (blank or "-"), decimal digits, one trailing blank: " 7 ".
std::string NumericText(std::int64_t number);

/// Numeric text without its trailing blank: " 7".
std::string ShortNumericText(std::int64_t number);

/// The decimal digits alone: "7". The number is not negative.
std::string TrimmedDigits(std::int64_t number);

/// A count and the words for one or many: `1 line`, `3 lines changed`.
std::string Counted(std::size_t count, std::string_view one, std::string_view many);

}  // namespace textfile
