// tests/credits_test.cc - the credits pass: heading line, marker search, page split, screen lines.
#include "convert/credits.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/run.h"
#include "tests/support/test_support.h"
#include "textfile/fatal.h"
#include "textfile/text_file.h"

namespace {

using CreditsPassInDirectory = test_support::InTempDirectory;

namespace fs = std::filesystem;
using test_support::Visible;

const std::string kMarker = "--------!---COPYRIGHT";

struct CreditsResult {
  convert::RunValues values;
  std::map<std::string, std::string> pages;  // every file the pass left, by name on disk
};

// Runs the pass in process over an INTERRUP.1ST of these bytes.
CreditsResult RunCreditsPass(const std::string& introduction) {
  // Declared outside the inner block, so the directory outlives the change of working directory
  // and still exists when its files are read back.
  test_support::TempDir dir;
  test_support::WriteFile(dir.path() / "INTERRUP.1ST", introduction);
  CreditsResult result;
  {
    test_support::CurrentDirectory here(dir.path());
    test_support::ExpectNoFatal([&] { convert::CreditsPass(result.values); });
    // A fatal error does not end this helper, so files are closed here whatever happened. That
    // gets buffered bytes to disk before ReadTree and leaves no file number open for the next
    // case.
    textfile::CloseAll();
  }
  result.pages = test_support::ReadTree(dir.path());
  // With the input removed, the map holds just what the pass wrote, and a stray file makes the
  // size check in ExpectPages fail.
  result.pages.erase("INTERRUP.1ST");
  return result;
}

// Numbering starts at 1 and has no leading zeros: {"a", "b"} becomes OVCRED1 = "a" and OVCRED2 =
// "b".
std::map<std::string, std::string> NumberedPages(const std::vector<std::string>& contents) {
  std::map<std::string, std::string> pages;
  for (std::size_t i = 0; i < contents.size(); ++i) pages["OVCRED" + std::to_string(i + 1)] = contents[i];
  return pages;
}

// Equal sizes plus every wanted name being present mean that the two sets of names are the same. A
// failed ASSERT returns from this helper alone, so the calling test goes on to its next case.
void ExpectPages(const std::vector<std::string>& expected, const CreditsResult& result) {
  EXPECT_EQ(static_cast<std::int64_t>(expected.size()), result.values.credits_page_count);
  const std::map<std::string, std::string> wanted = NumberedPages(expected);
  ASSERT_EQ(wanted.size(), result.pages.size());
  for (const auto& [name, bytes] : wanted) {
    // Must stop here on a missing page, because at() below would throw.
    ASSERT_EQ(1u, result.pages.count(name)) << name;
    EXPECT_EQ(bytes, result.pages.at(name)) << name << ": " << Visible(result.pages.at(name));
  }
}

// The first line is consumed as the heading before the search begins, so a marker there is not
// seen as one. A page list of {""} means that OVCRED1 exists with no bytes: page 1 is created even
// when nothing is copied.
TEST(CreditsPass, FindsTheMarkerFromTheSecondLineOn) {
  struct Case {
    const char* name;
    std::string introduction;
    std::string heading;
    std::vector<std::string> pages;
  };
  const Case cases[] = {
      {"marker as the first line is only the heading", kMarker + "\r\nnot copied\r\n", kMarker, {""}},
      {"marker as the first line, a later marker still found",
       kMarker + "\r\nnot copied\r\n" + kMarker + "\r\ncopied\r\n",
       kMarker,
       {"copied\r\n"}},
      {"marker as the last line", "Heading\r\nintro\r\n" + kMarker + "\r\n", "Heading", {""}},
      {"marker with more text after it",
       "Heading\r\nintro\r\n--------!---COPYRIGHT (C) 2000 Orens\r\nline 1\r\n\r\nline 3\r\n",
       "Heading",
       {"line 1\r\n\r\nline 3\r\n"}},
      {"case-differing near miss",
       "Heading\r\n--------!---Copyright\r\nnot copied\r\n" + kMarker + "\r\ncopied\r\n",
       "Heading",
       {"copied\r\n"}},
      {"a line shorter than the marker",
       "Heading\r\n--------!---COPYRIGH\r\nnot copied\r\n",
       "Heading",
       {""}},
      {"no marker at all", "Heading\r\nintro\r\nmore\r\n", "Heading", {""}},
      {"heading line alone, without a line end", "Heading", "Heading", {""}},
      {"empty heading line", "\r\n" + kMarker + "\r\ncopied\r\n", "", {"copied\r\n"}},
      {"bytes copied unchanged, the last line gains its line end",
       "H\r\n" + kMarker + "\r\n\ttab \xB3\xDB  \r\nlast",
       "H",
       {"\ttab \xB3\xDB  \r\nlast\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CreditsResult result = RunCreditsPass(c.introduction);
    // The heading is kept without its line end, so "Heading\r\n" and a bare "Heading" give the
    // same value.
    EXPECT_EQ(c.heading, result.values.list_heading_line);
    ExpectPages(c.pages, result);
  }
}

// The count adds line lengths without their line ends, and a new page starts when count plus the
// next line would be 12288 or more. So 12286 + 1 = 12287 stays, and 12286 + 2 = 12288 moves on.
// After a line of 12288 even an empty line moves on, since 12288 + 0 is at the limit; the count
// then restarts, and the second empty line stays. The long-line case sums to 52000, which a signed
// 16-bit count would hold as -13536 and take for room left.
TEST(CreditsPass, StartsAPageBeforeALineThatWouldReachTheLimit) {
  // The heading and the marker line are not part of the count; otherwise a page could not hold the
  // 12287 bytes expected below.
  const std::string head = "Heading\r\n" + kMarker + "\r\n";
  const auto x = [](std::size_t count) { return std::string(count, 'x'); };
  struct Case {
    const char* name;
    std::string credits;
    std::vector<std::string> pages;
  };
  const Case cases[] = {
      {"count 12287 takes no byte more", x(12287) + "\r\ny\r\n", {x(12287) + "\r\n", "y\r\n"}},
      {"count 12286 takes one byte more", x(12286) + "\r\ny\r\n", {x(12286) + "\r\ny\r\n"}},
      {"count 12286 takes no two bytes more", x(12286) + "\r\nyy\r\n", {x(12286) + "\r\n", "yy\r\n"}},
      {"several lines summed",
       x(6000) + "\r\n" + x(6287) + "\r\ny\r\n",
       {x(6000) + "\r\n" + x(6287) + "\r\n", "y\r\n"}},
      {"empty lines add nothing", x(12287) + "\r\n\r\n\r\ny\r\n", {x(12287) + "\r\n\r\n\r\n", "y\r\n"}},
      {"first line of 12288 leaves page 1 empty", x(12288) + "\r\ny\r\n", {"", x(12288) + "\r\n", "y\r\n"}},
      {"even an empty line follows an over-long line onto a new page",
       x(12288) + "\r\n\r\n\r\n",
       {"", x(12288) + "\r\n", "\r\n\r\n"}},
      {"no 16-bit overflow with a long line",
       x(12000) + "\r\n" + x(40000) + "\r\ny\r\n",
       {x(12000) + "\r\n", x(40000) + "\r\n", "y\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPages(c.pages, RunCreditsPass(head + c.credits));
  }
}

// A Ctrl-Z byte ends the text where it stands, so "Heading" behind it is not read and both inputs
// fail on the heading line.
TEST(CreditsPass, EmptyIntroductionFileStopsBeforeAnyPage) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"no byte", ""},
               {"Ctrl-Z first",
                "\x1A"
                "Heading\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    test_support::WriteFile(dir.path() / "INTERRUP.1ST", c.bytes);
    // Declared after dir and so destroyed first: the working directory is left before the
    // directory itself goes.
    test_support::CurrentDirectory here(dir.path());
    convert::RunValues values;
    EXPECT_EQ(textfile::ErrorCode::kInputPastEndOfFile,
              test_support::FatalCodeOf([&] { convert::CreditsPass(values); }));
    // The heading is read before page 1 is created, so a failed read leaves no page behind.
    EXPECT_FALSE(fs::exists(dir.path() / "OVCRED1"));
  }
}

TEST_F(CreditsPassInDirectory, ClosesWhatTheEarlierPhaseLeftOpenAndItsOwnFiles) {
  test_support::WriteFile(dir() / "INTERRUP.1ST", "Heading\r\n" + kMarker + "\r\ncopied\r\n");
  // File numbers 1 and 2 are left open on purpose, as the state in which the pass has to be able
  // to start.
  textfile::CreateForWriting(1, "in00");
  textfile::CreateForWriting(2, "in01");
  convert::RunValues values;
  ASSERT_TRUE(test_support::ExpectNoFatal([&] { convert::CreditsPass(values); }));
  EXPECT_FALSE(textfile::IsOpen(1));
  EXPECT_FALSE(textfile::IsOpen(2));
  // CloseAll is not called here, so finding the complete text shows that the pass closed its own
  // page too.
  EXPECT_EQ("copied\r\n", test_support::ReadFile(dir() / "OVCRED1"));
}

TEST(CreditsPass, ShowsOnePageLetterPerPageStarted) {
  test_support::TempDir dir;
  // 12287 is the longest line that fits an empty page, and two of them exceed the limit, so three
  // lines give three pages.
  const std::string x(12287, 'x');
  test_support::WriteFile(dir.path() / "INTERRUP.1ST",
                          "Heading\r\n" + kMarker + "\r\n" + x + "\r\n" + x + "\r\n" + x + "\r\n");
  // A child process lets the screen output be captured; the page count travels back as its exit
  // status.
  const test_support::ProgramResult result = test_support::RunInChild(dir.path(), [] {
    convert::RunValues values;
    convert::CreditsPass(values);
    return static_cast<int>(values.credits_page_count);
  });
  EXPECT_EQ(3, result.status);
  EXPECT_EQ("ovcredA\r\novcredB\r\novcredC\r\n", result.standard_output) << Visible(result.standard_output);
}

TEST(CreditsPass, PageLettersRunPastZAndTurnToDigitsAfterCode255) {
  // Lines of half the limit each fill a page of their own: 193 pages.
  constexpr int kPages = 193;
  test_support::TempDir dir;
  std::string introduction = "Heading\r\n" + kMarker + "\r\n";
  // 6144 + 6144 = 12288 reaches the limit exactly, so a second line does not fit on the same page.
  for (int page = 1; page <= kPages; ++page) introduction += std::string(6144, 'x') + "\r\n";
  test_support::WriteFile(dir.path() / "INTERRUP.1ST", introduction);
  const test_support::ProgramResult result = test_support::RunInChild(dir.path(), [] {
    convert::RunValues values;
    convert::CreditsPass(values);
    return static_cast<int>(values.credits_page_count);
  });
  EXPECT_EQ(kPages, result.status);

  std::vector<std::string> lines;
  const std::string& screen = result.standard_output;
  // Pieces are taken up to a complete CR LF; text after the last one would be dropped.
  for (std::size_t at = 0, end; (end = screen.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(screen.substr(at, end - at));
  }
  // Guards the indexing below, which has no bounds check of its own.
  ASSERT_EQ(static_cast<std::size_t>(kPages), lines.size());
  // Page n shows the character with code 64 + n: page 26 is 90, "Z", and page 191 is 255, the last
  // code a byte can hold. From page 192 on the number itself is shown.
  const std::map<int, std::string> expected = {
      {1, "ovcredA"},      {2, "ovcredB"},     {26, "ovcredZ"},    {27, "ovcred["},
      {32, "ovcred`"},     {33, "ovcreda"},    {63, "ovcred\x7F"}, {64, "ovcred\x80"},
      {191, "ovcred\xFF"}, {192, "ovcred192"}, {193, "ovcred193"},
  };
  for (const auto& [page, line] : expected) {
    EXPECT_EQ(line, lines[static_cast<std::size_t>(page - 1)]) << "page " << page;
  }
  // The letter is for the screen alone: page 27 shows "[" but its file is numbered.
  EXPECT_EQ(std::string(6144, 'x') + "\r\n", test_support::ReadFile(dir.path() / "OVCRED27"));
}

// Page 100000 would shape to OVCRED10.000, the name page 10000 was created under.
TEST(CreditsPass, APageWhoseShapedNameWasCreatedAlreadyIsTooManyFiles) {
  // Five digits are the most that fit, since "ovcred99999" fills the eleven characters of a name
  // and extension.
  const std::pair<std::int64_t, const char*> names[] = {
      {1, "ovcred1"}, {99, "ovcred99"}, {10000, "ovcred10000"}, {99999, "ovcred99999"}};
  for (const auto& [page, name] : names) EXPECT_EQ(name, convert::PageFileName(page)) << page;
  // Cut to eleven characters, these repeat earlier names: 123456 gives ovcred12345, the name of
  // page 12345, and 1000000 gives ovcred10000. Calling PageFileName directly avoids writing that
  // many pages.
  for (std::int64_t page : {100000, 100001, 123456, 1000000}) {
    SCOPED_TRACE(page);
    const auto stop = test_support::FatalStopOf([page] { convert::PageFileName(page); });
    // The stop is dereferenced below, so a call that returned normally has to end the test here.
    ASSERT_TRUE(stop);
    EXPECT_EQ(textfile::ErrorCode::kTooManyFiles, stop->code());
    EXPECT_EQ(textfile::operation::kCreateForWriting, stop->where().operation);
  }
}

}  // namespace
