// tests/html_text_test.cc - the web edition's text: escaping, attributes and links in a
// line, page names and the links between pages.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "html/escape.h"
#include "html/page_names.h"
#include "html/text_render.h"

namespace {

// The inputs are code page 437 bytes and the results UTF-8, so one byte in can be three out: 0xC9
// gives e2 95 94. Markup is escaped in one pass over the source text, which is why an ampersand
// that already begins an entity is escaped again.
TEST(HtmlEscape, MapsCodePage437AndEscapesMarkup) {
  struct Case {
    const char* name;
    // A std::string and not a plain pointer, because one case begins with a NUL byte and has to
    // carry its length of 2.
    std::string cp437;
    std::string markup;
  };
  const Case cases[] = {
      {"plain ASCII", "INT 21/AH=3Dh", "INT 21/AH=3Dh"},
      {"markup's four", "<b> & \"x\"", "&lt;b&gt; &amp; &quot;x&quot;"},
      {"a single quote is text", "don't", "don't"},
      {"box and letters", "\xc9\xcd\xbb caf\x82", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 caf\xc3\xa9"},
      {"the corner that others get wrong", "\xd9", "\xe2\x94\x98"},
      {"control codes as the PC's glyphs", std::string("\x01\x1a\x7f", 3),
       "\xe2\x98\xba\xe2\x86\x92\xe2\x8c\x82"},
      {"NUL as a blank, 0xFF as a hard blank", std::string("\x00\xff", 2), " \xc2\xa0"},
      {"an entity's own text", "&amp;", "&amp;amp;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(html::Escaped(c.cp437), c.markup);
  }
}

// A repeated code switches its attribute off, and a new one replaces the old: in "^b^ux^n." the
// underline takes over from bold before any text appears, so x gets the one class u. Byte 0xFF
// begins a blank run whose length is the next byte, so 0xFF 0x05 becomes five blanks.
TEST(HtmlText, AttributesBecomeClasses) {
  struct Case {
    const char* name;
    std::string stored;
    std::string markup;
  };
  const Case cases[] = {
      {"bold, toggled off", "^bSeeAlso:^b INT 21", "<span class=\"b\">SeeAlso:</span> INT 21"},
      {"underline and reverse", "^ua^u ^rb", "<span class=\"u\">a</span> <span class=\"r\">b</span>"},
      {"one attribute at a time", "^b^ux^n.", "<span class=\"u\">x</span>."},
      {"colour: low digit the text, high the background", "^a1eY^a1e.",
       "<span class=\"fg-e bg-1\">Y</span>."},
      {"characters by code", "^c41^^", "A^"},
      {"blank runs spelled out", "a\xff\x05z", "a     z"},
      {"blank run inside a span", "^ba\xff\x03z", "<span class=\"b\">a   z</span>"},
      {"escaped inside a span", "^b<&>", "<span class=\"b\">&lt;&amp;&gt;</span>"},
      {"a code alone writes no empty span", "^b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts empty for each case, since the renderer appends to what the string holds.
    std::string out;
    html::AppendStoredLine(out, c.stored);
    EXPECT_EQ(out, c.markup);
  }
}

// A link over [begin, end); with `more`, the others after it.
html::LineLink Link(std::size_t begin, std::size_t end, std::string href, std::string id,
                    std::string more = "") {
  html::LineLink link;
  link.begin = begin;
  link.end = end;
  link.href = std::move(href);
  link.id = std::move(id);
  // The three fields of the second anchor are set together or not at all. The count in them is
  // fixed text for the test and is not derived from the links.
  if (!more.empty()) {
    link.more_href = std::move(more);
    link.more_text = "+2";
    link.more_label = "2 others";
  }
  return link;
}

// Link offsets count displayed columns, not stored bytes: "^bab^bc" is seven bytes but shows
// "abc", so [1, 3) covers "bc". HTML elements must nest, so a span that crosses a link's edge is
// closed there and opened again on the other side. A link that starts before the previous one ends
// is dropped: [2, 5) after [0, 3) leaves "def" as text.
TEST(HtmlText, LinksCutSpansAtTheirEdges) {
  struct Case {
    const char* name;
    std::string stored;
    std::vector<html::LineLink> links;
    std::string markup;
  };
  const Case cases[] = {
      {"a link in plain text",
       "see #01402 now",
       {Link(4, 10, "a.html", "")},
       "see <a href=\"a.html\">#01402</a> now"},
      {"a link over the whole line, with an id",
       "INT 21",
       {Link(0, 6, "b.html", "i3")},
       "<a id=\"i3\" href=\"b.html\">INT 21</a>"},
      {"a bold span crossing the link's start",
       "^bab^bc",
       {Link(1, 3, "x.html", "")},
       "<span class=\"b\">a</span><a href=\"x.html\"><span class=\"b\">b</span>c</a>"},
      {"a link that ends inside a span",
       "a^bbcd",
       {Link(0, 2, "x.html", "")},
       "<a href=\"x.html\">a<span class=\"b\">b</span></a><span class=\"b\">cd</span>"},
      {"a link over a blank run", "a\xff\x04z", {Link(1, 3, "x.html", "")}, "a<a href=\"x.html\">  </a>  z"},
      {"two links, the second overlapping the first, is cut out",
       "abcdef",
       {Link(0, 3, "x.html", ""), Link(2, 5, "y.html", "")},
       "<a href=\"x.html\">abc</a>def"},
      {"a link past the end closes with the line",
       "abc",
       {Link(1, 9, "x.html", "")},
       "a<a href=\"x.html\">bc</a>"},
      {"an empty link is left out", "abc", {Link(1, 1, "x.html", "")}, "abc"},
      {"an href is escaped", "ab", {Link(0, 2, "a&b.html", "")}, "<a href=\"a&amp;b.html\">ab</a>"},
      {"the others after a link",
       "AH=3Dh,AH=3Ch",
       {Link(0, 6, "3D.html", "", "matches/3D.html"), Link(7, 13, "3C.html", "")},
       "<a href=\"3D.html\">AH=3Dh</a><a class=\"more\" href=\"matches/3D.html\" title=\"2 others\" "
       "aria-label=\"2 others\">+2</a>,<a href=\"3C.html\">AH=3Ch</a>"},
      {"the others after a link that the line's end closes",
       "^bINT 20",
       {Link(0, 9, "20.html", "", "index.html")},
       "<a href=\"20.html\"><span class=\"b\">INT 20</span></a><a class=\"more\" href=\"index.html\" "
       "title=\"2 others\" aria-label=\"2 others\">+2</a>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    html::AppendStoredLine(out, c.stored, c.links);
    EXPECT_EQ(out, c.markup);
  }
}

// Marked letters lose their marks, other unsuitable bytes become single hyphens, and hyphens at
// the ends go; if nothing remains the stem is "page". The long text is cut after "well" at 39
// bytes, while fifty x's have no word end to cut at and are cut to 40.
TEST(HtmlPageNames, StemsAreSafeOnEveryFileSystem) {
  struct Case {
    const char* name;
    std::string text;
    std::string stem;
  };
  const Case cases[] = {
      {"words joined", "Welcome To EG", "Welcome-To-EG"},
      {"file system's specials", "a:b*c?d\"e<f>g|h/i\\j", "a-b-c-d-e-f-g-h-i-j"},
      {"letters with marks", "Caf\x82 \x8e", "Cafe-A"},
      {"nothing at either end", "  (Array)  ", "Array"},
      {"no letter at all", "\xcd\xcd\xcd", "page"},
      {"empty", "", "page"},
      {"cut at a word", "A very long item text that runs on well past the forty bytes",
       "A-very-long-item-text-that-runs-on-well"},
      {"cut inside a word when no word ends late enough", std::string(50, 'x'), std::string(40, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(html::SafeStem(c.text), c.stem);
    EXPECT_LE(html::SafeStem(c.text).size(), html::kLongestStem);
  }
}

// The claims share one name space, so their order matters. "ARRAY" becomes "ARRAY-2", which then
// pushes "array-2" to "array-2-2", and the second "Array" finds 2 taken and gets 3. A suffixed
// name keeps the case of its own stem. Device names are refused as whole names, so "Console"
// passes although it begins with "con".
TEST(HtmlPageNames, ClaimsAreUniqueIgnoringCaseAndAvoidReservedNames) {
  html::NameSpace names;
  // Has to come before the claims: the last one collides with this name in another case.
  names.Reserve("index.html");
  EXPECT_EQ(names.Claim("Array"), "Array");
  EXPECT_EQ(names.Claim("ARRAY"), "ARRAY-2");
  EXPECT_EQ(names.Claim("array-2"), "array-2-2");
  EXPECT_EQ(names.Claim("Array"), "Array-3");
  EXPECT_EQ(names.Claim("con"), "con-2");
  EXPECT_EQ(names.Claim("LPT1"), "LPT1-2");
  EXPECT_EQ(names.Claim("Console"), "Console");
  EXPECT_EQ(names.Claim("INDEX.HTML"), "INDEX.HTML-2");
}

// The names a search from stem-2 upwards gives, made once per claim: the definition that
// the claims of NameSpace must keep, whatever they remember.
class SearchedNames {
 public:
  std::string Claim(const std::string& stem) {
    std::string name = stem;
    // The bare stem is tried first, then stem-2, stem-3 and so on up to the first free name. The
    // n-th claim of one stem repeats n lookups, which is fine for a reference of this size.
    for (int suffix = 2; !IsFree(name); ++suffix) name = stem + "-" + std::to_string(suffix);
    taken_.insert(Folded(name));
    return name;
  }

 private:
  static std::string Folded(std::string name) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a signed char gives for bytes from 0x80.
    for (char& byte : name) byte = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
    return name;
  }
  bool IsFree(const std::string& name) const {
    const std::string folded = Folded(name);
    // These two device names are enough for the stems used below; a test that claims others, such
    // as LPT1, needs them added here.
    return !taken_.contains(folded) && folded != "con" && folded != "nul";
  }
  // Holds folded names, so a lookup has to fold its argument first, as IsFree does.
  std::set<std::string> taken_;
};

TEST(HtmlPageNames, ClaimsGiveTheNamesOfASearchFromTwo) {
  // Stems that are each other's suffixed names, in both cases, in a fixed shuffle.
  const std::vector<std::string> stems = {"x", "X", "x-2", "x-3", "X-4", "x-2-2", "x-10", "y", "con", "Nul"};
  html::NameSpace names;
  SearchedNames searched;
  // A fixed start makes the sequence the same on each run, and the unsigned arithmetic wraps by
  // definition. The choices below use shifted values because the low bits of such a generator
  // repeat after short periods.
  std::uint32_t state = 1;
  for (int claim = 0; claim < 1500; ++claim) {
    state = state * 1103515245 + 12345;
    // Mostly "x" and "X", so their suffixes run into the stems that look like them.
    const std::string& stem = stems[(state >> 16) % 4 == 0 ? (state >> 8) % stems.size() : (state >> 20) % 2];
    // Stops at the first difference, because from there on the two sets of taken names differ and
    // later mismatches say nothing new.
    ASSERT_EQ(names.Claim(stem), searched.Claim(stem)) << "claim " << claim << " of " << stem;
  }
}

// 16,000 pages of one title once took 33 s to name; 65,535 menus of one name, minutes.
TEST(HtmlPageNames, ClaimsOfOneStemTakeLinearTime) {
  html::NameSpace names;
  const auto start = std::chrono::steady_clock::now();
  // The first claim takes "x" and the second "x-2", so the n-th takes "x-n" and the claim after
  // the loop must get 200001.
  for (int claim = 0; claim < 200000; ++claim) names.Claim("x");
  EXPECT_EQ(names.Claim("x"), "x-200001");
  // Searching from 2 at each claim would need about 20 billion lookups here, 200,000 squared over
  // two.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

// Directories that both paths share are dropped, and each one left in `from` costs one "../". They
// are compared as whole names: "int/2" and "int/21" share "int" and not the further character 2. A
// fragment after # stays on the result.
TEST(HtmlPageNames, HrefsAreRelativeToThePage) {
  struct Case {
    const char* from;
    const char* to;
    const char* href;
  };
  const Case cases[] = {
      {"index.html", "style.css", "style.css"},
      {"int/21/3D.html", "style.css", "../../style.css"},
      {"int/21/3D.html", "int/21/3E.html", "3E.html"},
      {"int/21/3D.html", "int/2F/index.html#i2", "../2F/index.html#i2"},
      {"int/2/a.html", "int/21/b.html", "../21/b.html"},
      {"Menu/a.html", "index.html#menu-1", "../index.html#menu-1"},
      {"index.html", "Menu/a.html", "Menu/a.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_EQ(html::HrefBetween(c.from, c.to), c.href);
  }
}

}  // namespace
