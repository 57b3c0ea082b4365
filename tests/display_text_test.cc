// Tests of the display-text tokenizer: codes, attributes and blank runs as readers see them.
#include "guide/display_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using guide::DisplayAttribute;
using Kind = DisplayAttribute::Kind;

// Owns a copy of its bytes, so a span can be kept after the visitor call that delivered them.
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

// Writes spans as one readable line, so that a failed comparison shows where they differ. Normal
// text has no prefix and a colour is given in decimal: "^a1fX" becomes "[a31:X]", as hex 1f is 31.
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
  // Setting the attribute already in force switches back to normal, which is why the second "^a1F"
  // ends colour 31, while "^a2e" replaces it with 46. A code lacking a valid digit stays as text:
  // "^c4g" is shown as written. A blank run is the byte FF and a count, and its blanks act like
  // typed ones, so in "^a1" plus a run of 3 the second digit is a blank and no colour is set. FF
  // as the last byte has no count and is shown itself.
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

// Some literals are split because a hex escape takes in all hex digits that follow: "\x2e" joined
// to "b", or "\x03" joined to "CF", would be read as one longer escape.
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
  // Its methods return void, so the walk cannot be ended from here and runs through the whole
  // string.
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
  // "^c41" arrives as the character A with its four raw bytes, and "^^" as one caret with its two.
  // The last caret starts no code with "q" and comes as a plain piece of its own.
  guide::VisitDisplayText("a\t^b^c41^^^q", recorder);
  EXPECT_EQ(recorder.seen, "P(a\t)C(^b)X(A^c41)X(^^^)P(^)P(q)");
}

// Records the calls of a walk, plain bytes and blank runs joined into one call, so that
// a stored string and its spelled-out form can be compared.
struct Calls {
  std::string seen;
  // Holds text not yet written to seen, so it does not matter into how many pieces a walk cuts
  // plain bytes and blanks.
  std::string plain;
  void Plain(std::string_view bytes) { plain += bytes; }
  void Blanks(std::size_t count) { plain.append(count, ' '); }
  void Code(guide::DisplayCode, std::uint8_t colour, std::string_view raw) {
    Put("C(" + std::string(raw) + "," + std::to_string(colour) + ")");
  }
  void Character(char shown, std::string_view raw) {
    Put("X(" + std::string(1, shown) + std::string(raw) + ")");
  }
  // Pending text is written out before the call, which keeps the order of text and codes.
  void Put(const std::string& call) {
    if (!plain.empty()) seen += "P(" + plain + ")";
    plain.clear();
    seen += call;
  }
  std::string Done() {
    // An empty call adds nothing itself but writes out text that ends the string.
    Put("");
    return seen;
  }
};

TEST(DisplayText, AStoredStringReadsAsItsSpelledOutForm) {
  const std::string stored[] = {
      "^a1\xff\x03z",
      "^\xff\x03^b",
      "^c4\xff\x04",
      "^a\xff\x05"
      "1f",
      "x\xff\xfe\xff\x03^C7Fy",
      "^^\xff\x03^n",
      "end\xff",
      "^B\xff\x03^bx^",
      "\xff\x03^a2e",
      "^c\xff\x03",
  };
  for (const std::string& text : stored) {
    SCOPED_TRACE(text);
    // Expands each marker and count into that many blanks: "^a1\xff\x03z" becomes "^a1", three
    // blanks and "z". A marker on the last byte is kept.
    std::string spelled_out;
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (text[at] == '\xff' && at + 1 < text.size()) {
        // The count byte is consumed here as well. Without the cast a count of 254 would be
        // negative where char is signed and turn into a huge length.
        spelled_out.append(static_cast<unsigned char>(text[++at]), ' ');
      } else {
        spelled_out += text[at];
      }
    }
    Calls from_stored, from_spelled_out;
    EXPECT_TRUE(guide::VisitStoredText(text, from_stored));
    EXPECT_TRUE(guide::VisitDisplayText(spelled_out, from_spelled_out));
    EXPECT_EQ(from_stored.Done(), from_spelled_out.Done());
  }
}

// A visitor whose calls return false ends the walk there, wherever the call comes from.
TEST(DisplayText, ACallThatReturnsFalseEndsTheWalk) {
  struct Stopper {
    // Must start at 1 or more, since decrementing an unsigned 0 wraps round to a large number.
    std::size_t calls_left;
    std::string seen;
    bool Take(std::string_view what) {
      seen += what;
      seen += '|';
      // The call that uses up the allowance is still recorded, then returns false.
      return --calls_left > 0;
    }
    bool Plain(std::string_view bytes) { return Take(bytes); }
    bool Blanks(std::size_t count) { return Take(std::string(count, '_')); }
    bool Code(guide::DisplayCode, std::uint8_t, std::string_view raw) { return Take(raw); }
    bool Character(char, std::string_view raw) { return Take(raw); }
  };
  const std::string stored = "ab^b^c41\xff\x02^^c";
  const char* const seen[] = {"ab|", "ab|^b|", "ab|^b|^c41|", "ab|^b|^c41|__|", "ab|^b|^c41|__|^^|"};
  // The stored string makes six calls; stopping after one to five of them covers plain text, a
  // code, both kinds of character and a blank run.
  for (std::size_t calls = 1; calls <= std::size(seen); ++calls) {
    Stopper stopper{calls, ""};
    EXPECT_FALSE(guide::VisitStoredText(stored, stopper)) << calls;
    EXPECT_EQ(stopper.seen, seen[calls - 1]);
  }
  // Seven leaves one call over after the sixth, so none returns false and the walk reports
  // completion.
  Stopper enough{7, ""};
  EXPECT_TRUE(guide::VisitStoredText(stored, enough));
  // The walk over text without blank runs obeys the same rule: it ends at "^b", and "cd" is not
  // delivered.
  Stopper at_code{2, ""};
  EXPECT_FALSE(guide::VisitDisplayText("ab^bcd", at_code));
  EXPECT_EQ(at_code.seen, "ab|^b|");
}

}  // namespace
