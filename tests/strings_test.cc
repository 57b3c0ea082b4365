// tests/strings_test.cc - the string operations and their edge rules, error 5 included.
#include "textfile/strings.h"

#include <cstdint>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "textfile/fatal.h"

namespace {

using namespace std::string_literals;
using test_support::FatalCodeOf;
using textfile::ErrorCode;

// The longest text is this long: as a count, it reaches past the end of any text.
constexpr std::int64_t kPastAnyEnd = 32767;

// The tests here are mostly tables whose rows hold a call or its arguments beside the expected
// result, and a loop runs each row under a trace that names it. Together they fix the conventions
// callers rely on: positions count from 1, a count past the end is cut to what is there, and 0
// from Find means not found. Arguments outside the allowed range must end in error 5, not in an
// empty text.
TEST(Strings, LeftAndMiddlePartEdges) {
  struct Case {
    const char* name;
    // Held as a function so that the call runs inside the loop, after SCOPED_TRACE has named the
    // row.
    std::function<std::string()> cut;
    std::string part;
  };
  // From position 2 of "abc" with count 32767, two bytes are left, hence "bc". The s suffix keeps
  // the bytes after a NUL, where a plain literal would end.
  const Case cases[] = {
      {"left 0", [] { return textfile::LeftPart("abc", 0); }, ""},
      {"left 2", [] { return textfile::LeftPart("abc", 2); }, "ab"},
      {"left exactly the length", [] { return textfile::LeftPart("abc", 3); }, "abc"},
      {"left beyond the length", [] { return textfile::LeftPart("abc", 12); }, "abc"},
      {"left of empty", [] { return textfile::LeftPart("", 5); }, ""},
      {"middle to the end", [] { return textfile::MiddlePart("abc", 2, kPastAnyEnd); }, "bc"},
      {"middle from 1", [] { return textfile::MiddlePart("abc", 1, kPastAnyEnd); }, "abc"},
      {"middle one byte", [] { return textfile::MiddlePart("abc", 2, 1); }, "b"},
      {"middle count 0", [] { return textfile::MiddlePart("abc", 2, 0); }, ""},
      {"middle from the last", [] { return textfile::MiddlePart("abc", 3, 5); }, "c"},
      {"middle beyond the length", [] { return textfile::MiddlePart("abc", 4, kPastAnyEnd); }, ""},
      {"middle far beyond", [] { return textfile::MiddlePart("abc", 40000, 1); }, ""},
      {"middle keeps NUL and high bytes", [] { return textfile::MiddlePart("a\0\xFFz"s, 2, 2); }, "\0\xFF"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.part, c.cut());
  }
}

TEST(Strings, InvalidArgumentsAreIllegalFunctionCall) {
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // A negative count is an error even from position 9 of a three-byte text, where a valid count
  // would just give an empty part. Codes -1 and 256 lie right outside the accepted 0 to 255.
  const Case cases[] = {
      {"left with a negative count", [] { textfile::LeftPart("abc", -1); }},
      {"middle from 0", [] { textfile::MiddlePart("abc", 0, kPastAnyEnd); }},
      {"middle from -1", [] { textfile::MiddlePart("abc", -1, 1); }},
      {"middle with a negative count", [] { textfile::MiddlePart("abc", 2, -1); }},
      {"middle beyond the end with a negative count", [] { textfile::MiddlePart("abc", 9, -1); }},
      {"character of -1", [] { textfile::CharacterOfCode(-1); }},
      {"character of 256", [] { textfile::CharacterOfCode(256); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorCode::kIllegalFunctionCall, FatalCodeOf(c.call));
  }
}

TEST(Strings, FindGivesTheFirstPositionOrZero) {
  struct Case {
    std::string text;
    std::string pattern;
    std::int64_t position;
  };
  // "ca" starts at the third byte of "abcabc", hence 3. Case counts, so "B" is not found in "abc",
  // and an empty pattern in an empty text gives 0.
  const Case cases[] = {
      {"Interrupt list", "R", 0}, {"Release 61", "R", 1}, {"abcabc", "ca", 3},
      {"abcabc", "bc", 2},        {"abc", "B", 0},        {"abc", "abcd", 0},
      {"tail", "il", 3},          {"", "x", 0},           {"", "", 0},
      {"a\0b"s, "\0"s, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " / " + c.pattern);
    EXPECT_EQ(c.position, textfile::Find(c.text, c.pattern));
  }
}

TEST(Strings, CharacterCaseAndPrefix) {
  EXPECT_EQ("\0"s, textfile::CharacterOfCode(0));
  EXPECT_EQ("A", textfile::CharacterOfCode(65));
  EXPECT_EQ("\xFF", textfile::CharacterOfCode(255));

  // @ and [ stand right beside A to Z in ASCII, ` and { beside a to z; they and the bytes above
  // 0x7F must come through unchanged.
  EXPECT_EQ("AZZ@[`{\x81\xE1", textfile::UpperCase("aZz@[`{\x81\xE1"));
  EXPECT_EQ("", textfile::UpperCase(""));

  EXPECT_TRUE(textfile::BeginsWith("--------C-00", "--------C-"));
  EXPECT_TRUE(textfile::BeginsWith("abc", ""));
  EXPECT_FALSE(textfile::BeginsWith("--------c-00", "--------C-"));
  EXPECT_FALSE(textfile::BeginsWith("--", "---"));
}

}  // namespace
