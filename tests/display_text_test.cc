// Tests of the display-text tokenizer: codes, attributes and blank runs as readers see them.
#include "guide/display_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using guide::DisplayAttribute;
using Kind = DisplayAttribute::Kind;

struct Span {
  std::string text;
  DisplayAttribute attribute;
  bool operator==(const Span&) const = default;
};

// Spans with neighbours of one attribute joined, since the tokenizer may split them.
std::vector<Span> SpansOf(const std::string& stored) {
  std::vector<Span> spans;
  guide::ForEachDisplaySpan(stored, [&spans](std::string_view bytes, DisplayAttribute attribute) {
    if (!spans.empty() && spans.back().attribute == attribute) {
      spans.back().text += bytes;
    } else {
      spans.push_back({std::string(bytes), attribute});
    }
  });
  return spans;
}

std::string Shown(const std::vector<Span>& spans) {
  std::string shown;
  for (const Span& span : spans) {
    shown += '[';
    switch (span.attribute.kind) {
      case Kind::kNormal: break;
      case Kind::kBold: shown += "b:"; break;
      case Kind::kUnderline: shown += "u:"; break;
      case Kind::kReverse: shown += "r:"; break;
      case Kind::kColour: shown += "a" + std::to_string(span.attribute.colour) + ":"; break;
    }
    shown += span.text + ']';
  }
  return shown;
}

TEST(DisplayText, CodesSetOneAttributeAtATime) {
  struct Case {
    const char* name;
    std::string stored;
    std::string spans;
  };
  const Case cases[] = {
      {"plain", "AH = 3Dh", "[AH = 3Dh]"},
      {"bold toggles", "^BSeeAlso:^B AH=3Ch", "[b:SeeAlso:][ AH=3Ch]"},
      {"either case", "^bx^Bx^uy^Uy^rz^Rz", "[b:x][x][u:y][y][r:z][z]"},
      {"one attribute at a time", "^bx^uy^nz", "[b:x][u:y][z]"},
      {"a colour, then the same colour again", "^a1fX^a1FY", "[a31:X][Y]"},
      {"one colour, then another", "^a1fX^a2eY", "[a31:X][a46:Y]"},
      {"a character by its code, and a caret", "^c41^^^C7f", "[A^\x7f]"},
      {"a ^ that starts no code", "^z ^a1 ^c4g ^", "[^z ^a1 ^c4g ^]"},
      {"a blank run", "x\xff\x05y", "[x     y]"},
      {"a run inside a code's digits ends the code", "^a1\xff\x03z", "[^a1   z]"},
      {"a caret before a run", "^\xff\x03", "[^   ]"},
      {"a marker that ends the string", "end\xff", "[end\xff]"},
      {"a run inside an attribute", "^b\xff\x04x", "[b:    x]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(SpansOf(c.stored)), c.spans);
  }
}

TEST(DisplayText, LongRunsAndWholeLines) {
  // A run of 300 blanks is stored in pieces of 254 and 46.
  EXPECT_EQ(guide::DisplayedText("a\xff\xfe\xff\x2e"
                                 "b"),
            "a" + std::string(300, ' ') + "b");
  EXPECT_EQ(guide::DisplayedText("^BReturn:^B\xff\x03"
                                 "CF clear"),
            "Return:   CF clear");
  EXPECT_EQ(guide::DisplayedText(""), "");
}

// The raw visitor sees every code with its bytes, as TAB expansion and the matcher need.
TEST(DisplayText, TheVisitorGivesEveryCodeItsBytes) {
  struct Recorder {
    std::string seen;
    void Plain(std::string_view bytes) { seen += "P(" + std::string(bytes) + ")"; }
    void Code(guide::DisplayCode, std::uint8_t, std::string_view raw) {
      seen += "C(" + std::string(raw) + ")";
    }
    void Character(char shown, std::string_view raw) {
      seen += "X(" + std::string(1, shown) + std::string(raw) + ")";
    }
  } recorder;
  guide::VisitDisplayText("a\t^b^c41^^^q", recorder);
  EXPECT_EQ(recorder.seen, "P(a\t)C(^b)X(A^c41)X(^^^)P(^)P(q)");
}

}  // namespace
