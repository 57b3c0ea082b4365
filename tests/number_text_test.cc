// tests/number_text_test.cc - numeric text, short numeric text and trimmed digits.
#include "textfile/number_text.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

namespace {

// The first column holds the minus sign, or a blank for zero and above. The numeric text ends in
// one more blank and the short text does not: 12 gives " 12 " and " 12".
TEST(NumberText, SignPositionDigitsAndTrailingBlank) {
  struct Case {
    std::int64_t number;
    std::string numeric;
    std::string short_numeric;
  };
  const Case cases[] = {
      {0, " 0 ", " 0"},
      {1, " 1 ", " 1"},
      {5, " 5 ", " 5"},
      {10, " 10 ", " 10"},
      {12, " 12 ", " 12"},
      {-3, "-3 ", "-3"},
      {-120, "-120 ", "-120"},
      {12287, " 12287 ", " 12287"},
      {32767, " 32767 ", " 32767"},
      {65536, " 65536 ", " 65536"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(c.numeric, textfile::NumericText(c.number));
    EXPECT_EQ(c.short_numeric, textfile::ShortNumericText(c.number));
  }
}

// Zero must give one digit, not an empty string, and 100 and 200 must keep their closing zeros.
TEST(NumberText, TrimmedDigitsHaveNoBlank) {
  const std::pair<std::int64_t, std::string> cases[] = {
      {0, "0"}, {1, "1"}, {12, "12"}, {100, "100"}, {200, "200"}, {32767, "32767"}, {40000, "40000"},
  };
  // The number is added to the message because this loop has no trace.
  for (const auto& [number, digits] : cases) EXPECT_EQ(digits, textfile::TrimmedDigits(number)) << number;
}

}  // namespace
