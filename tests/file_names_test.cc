// tests/file_names_test.cc - the name rules and how shaped names find their directory entries.
#include "textfile/file_names.h"

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "textfile/fatal.h"
#include "textfile/text_file.h"

namespace {

using FileNameInDirectory = test_support::InTempDirectory;

using namespace std::string_literals;
using test_support::FatalCodeOf;
using textfile::ErrorCode;

// A shaped name has at most eight characters, a period and three more. Without a period of its
// own, a name longer than eight is split after the eighth: "ovcred1000" becomes "OVCRED10" and
// "00". What exceeds three after the period is dropped, so "interrup.1stx" loses its x and
// "abcdefghijkl" its l. Only ASCII letters change case; bytes such as \x81 and \xE1 pass through
// as they are.
TEST(FileName, UpperCasesAndShapesEightDotThree) {
  struct Case {
    std::string name;
    std::string shaped;
  };
  const Case cases[] = {
      {"in00", "IN00"},
      {"inASCII", "INASCII"},
      {"in2f3", "IN2F3"},
      {"interrup.1st", "INTERRUP.1ST"},
      {"interrup.bat", "INTERRUP.BAT"},
      {"ovcred12", "OVCRED12"},
      {"ovcred100", "OVCRED10.0"},
      {"ovcred1000", "OVCRED10.00"},
      {"abcdefghijkl", "ABCDEFGH.IJK"},
      {"interrup.1stx", "INTERRUP.1ST"},
      {"`{}~\x7F", "`{}~\x7F"},
      {"\x81\xE1z\xFF", "\x81\xE1Z\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.shaped, textfile::ShapeName(c.name, textfile::operation::kCreateForWriting));
  }
}

TEST(FileName, RefusedBytesAreBadFileNameForPresenceOpenAndCreate) {
  // clang-format off
  const std::string refused[] = {
      "\"", "+", ",", ":", ";", "<", "=", ">", "[", "]", "|", "/", "\\", "\0"s, "\x01", "\t", "\x1F",
      // What a batch file or a DOS directory would read as something else.
      "&", "%", "^", "*", "?", " ",
  };
  // clang-format on
  test_support::TempDir dir;
  // The names below are relative, so the calls must run inside the directory whose tree is checked
  // at the end.
  test_support::CurrentDirectory here(dir.path());
  for (const std::string& byte : refused) {
    // The byte stands between characters that are valid, so it alone can cause the refusal. The
    // NUL is written "\0"s because a plain literal would convert to an empty string and leave the
    // valid name "in00".
    const std::string name = "in" + byte + "00";
    SCOPED_TRACE(test_support::Visible(name));
    EXPECT_EQ(ErrorCode::kBadFileName, FatalCodeOf([&] { textfile::IsPresent(name); }));
    EXPECT_EQ(ErrorCode::kBadFileName, FatalCodeOf([&] { textfile::OpenForReading(1, name); }));
    EXPECT_EQ(ErrorCode::kBadFileName, FatalCodeOf([&] { textfile::CreateForWriting(1, name); }));
  }
  // DOS drops a trailing period: "in1." would be the file of "in1".
  for (const std::string name : {"in1.", "in..", "interrup.", "in12345678."}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorCode::kBadFileName, FatalCodeOf([&] { textfile::IsPresent(name); }));
    EXPECT_EQ(ErrorCode::kBadFileName, FatalCodeOf([&] { textfile::CreateForWriting(1, name); }));
  }
  // A name that leaves the current directory is refused before anything is made.
  EXPECT_EQ(ErrorCode::kBadFileName, FatalCodeOf([] { textfile::CreateForWriting(1, "../escape"); }));
  // This covers both loops as well: no refused create may leave even an empty file.
  EXPECT_TRUE(test_support::ReadTree(dir.path()).empty());
  // Shaping puts names in capitals, so a file that got out would be called ESCAPE, not escape.
  EXPECT_FALSE(std::filesystem::exists(dir.path().parent_path() / "ESCAPE"));
}

TEST_F(FileNameInDirectory, AnEntryInAnotherCaseIsFoundAndOpened) {
  test_support::WriteFile(dir() / "interrup.a", "from the lower-case file\r\n");
  EXPECT_TRUE(textfile::IsPresent("INTERRUP.A"));
  textfile::OpenForReading(1, "INTERRUP.A");
  std::string line;
  textfile::ReadLine(1, line);
  textfile::CloseAll();
  // ReadLine hands back the text without its CR LF.
  EXPECT_EQ("from the lower-case file", line);
}

TEST_F(FileNameInDirectory, CreatingOverAnEntryInAnotherCaseReplacesItInPlace) {
  test_support::WriteFile(dir() / "In00", "old and longer contents\r\n");
  textfile::CreateForWriting(1, "in00");
  textfile::WriteLine(1, "new");
  textfile::CloseAll();

  // The map has one entry under the old spelling, so no second file IN00 was made, and none of the
  // longer old contents remain after the new line.
  const std::map<std::string, std::string> expected = {{"In00", "new\r\n"}};
  EXPECT_EQ(expected, test_support::ReadTree(dir()));
}

#ifndef _WIN32  // a case-insensitive file system cannot hold both names
// "In00" as typed equals neither entry; its shaped form IN00 equals one. That file is rewritten
// and in00 keeps its bytes.
TEST_F(FileNameInDirectory, TheEntryOfExactlyTheShapedNameComesFirst) {
  test_support::WriteFile(dir() / "in00", "lower\r\n");
  test_support::WriteFile(dir() / "IN00", "upper\r\n");
  textfile::CreateForWriting(1, "In00");
  textfile::WriteLine(1, "new");
  textfile::CloseAll();

  const std::map<std::string, std::string> expected = {{"IN00", "new\r\n"}, {"in00", "lower\r\n"}};
  EXPECT_EQ(expected, test_support::ReadTree(dir()));
}
#endif

TEST_F(FileNameInDirectory, APageNameOfNineCharactersIsCreatedEightDotOne) {
  textfile::CreateForWriting(1, "ovcred100");
  textfile::WriteLine(1, "page 100");
  textfile::CloseAll();
  // The lookup gets the nine-character name, so it must shape it just as the create did to find
  // OVCRED10.0.
  EXPECT_TRUE(textfile::IsPresent("ovcred100"));

  const std::map<std::string, std::string> expected = {{"OVCRED10.0", "page 100\r\n"}};
  EXPECT_EQ(expected, test_support::ReadTree(dir()));
}

}  // namespace
