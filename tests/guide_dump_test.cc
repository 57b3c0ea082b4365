// tests/guide_dump_test.cc - the guide as text: every field, escapes, and the sample guides.
#include "guide/dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "guide/error.h"
#include "tests/support/guide_bytes.h"
#include "tests/support/ng_program.h"
#include "tests/support/test_support.h"
#include "textfile/code_page_437.h"

namespace {

// Runs the dump in a child so its standard output can be read back.
test_support::ProgramResult Dump(const std::filesystem::path& guide,
                                 guide::DumpCharacters characters = guide::DumpCharacters::kEscapes) {
  // The dump runs inside the lambda, whose return value becomes the child's status: 0 on success,
  // or what ReportError returns for a GuideError. That lets a test check the text and the failure
  // status from one result.
  return test_support::RunInChild(guide.parent_path(), [&] {
    try {
      guide::DumpGuide(guide.string(), characters);
      return 0;
    } catch (const guide::GuideError& error) {
      return guide::ReportError(error, "loomwright-ng");
    }
  });
}

// The expected offsets check each other: in this guide a record takes its printed length plus 26
// bytes. The menu at 378 has length 25, so the list starts at 378 + 25 + 26 = 429; then 429 + 32 +
// 26 = 487 and 487 + 21 + 26 = 534. Changing a text in the tiny guide shifts the records after it
// and the links to them.
TEST(DumpGuide, ShowsTheHeaderEveryRecordAndItsLinks) {
  test_support::TempDir dir;
  const auto guide = dir.path() / "tiny.ng";
  guide_bytes::Tiny tiny;
  // Three credits are given but five credit lines are expected, since unused ones print as empty
  // strings. The quotes and the TAB cover both escape forms, a backslash before the character and
  // \x with two hex digits.
  tiny.credits = {"by \"us\"", "", "tab\there"};
  test_support::WriteFile(guide, guide_bytes::TinyGuide(tiny));
  const auto result = Dump(guide);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(
      result.standard_output,
      "header magic \"NG\" format 256 reserved 0 menus 1\n"
      "title \"Tiny\"\n"
      "credit 1 \"by \\\"us\\\"\"\n"
      "credit 2 \"\"\n"
      "credit 3 \"tab\\x09here\"\n"
      "credit 4 \"\"\n"
      "credit 5 \"\"\n"
      "@378 menu length 25 prompts 1 title \"M\"\n"
      "  prompt 0 -> @429 \"P\"\n"
      "@429 short length 32 items 3 parent none line none menu 0 prompt 0 previous 0 next 0\n"
      "  item 0 -> @487 \"One\"\n"
      "  item 1 -> @534 \"Two\"\n"
      "  item 2 -> none \"Three\"\n"
      "@487 long length 21 lines 2 see-also-at 10 parent @429 line 0 menu 0 prompt 0 previous none next "
      "@534\n"
      "  line 0 \"alpha   x\"\n"
      "  line 1 \"\"\n"
      "  see-also -> @534 \"Two\"\n"
      "@534 long length 5 lines 1 see-also-at 0 parent @429 line 1 menu 0 prompt 0 previous @487 next none\n"
      "  line 0 \"beta\"\n");
}

TEST(DumpGuide, MakesControlBytesAndOddLayoutsVisible) {
  test_support::TempDir dir;
  const auto guide = dir.path() / "odd.ng";
  guide_bytes::Tiny tiny;
  // The closing 0xFF has no count byte after it, so it is no blank run and must show as \xff.
  tiny.second_lines = {std::string("\x1a\x01\\\x7f\xff", 5)};
  test_support::WriteFile(guide, guide_bytes::TinyGuide(tiny));
  const auto result = Dump(guide);
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.standard_output.find("  line 0 \"\\x1a\\x01\\\\\\x7f\\xff\"\n"), std::string::npos)
      << result.standard_output;
}

// Every byte a stored string can hold but the run marker: 01h-FEh.
std::string EveryByte() {
  std::string bytes;
  for (int byte = 0x01; byte <= 0xFE; ++byte) bytes += static_cast<char>(byte);
  return bytes;
}

// The quoted string of the first output line that begins with `prefix`, quotes dropped.
std::string QuotedAfter(const std::string& output, const std::string& prefix) {
  // The newline in front ties the prefix to the start of a line, so the same words inside a quoted
  // text further along do not match. The very first output line can therefore never be found.
  const std::size_t start = output.find("\n" + prefix);
  if (start == std::string::npos) return "(no line " + prefix + ")";
  const std::size_t end = output.find('\n', start + 1);
  // The opening quote is the first one after the line start, the closing quote the last one before
  // the line end. Escaped quotes in between stay part of the result.
  const std::size_t open = output.find('"', start), close = output.rfind('"', end);
  return output.substr(open + 1, close - open - 1);
}

// The bytes an escaped string stands for.
std::string Unescaped(const std::string& shown) {
  std::string bytes;
  for (std::size_t at = 0; at < shown.size(); ++at) {
    if (shown[at] != '\\') {
      bytes += shown[at];
    } else if (shown[at + 1] == 'x') {
      bytes += static_cast<char>(std::stoi(shown.substr(at + 2, 2), nullptr, 16));
      // Together with the loop's own step this passes the four characters of an escape such as
      // \x09.
      at += 3;
    } else {
      bytes += shown[++at];
    }
  }
  return bytes;
}

// The characters of a UTF-8 string, \" and \\ read as one; U+FFFD for a malformed one.
std::u16string Characters(const std::string& shown) {
  std::u16string characters;
  for (std::size_t at = 0; at < shown.size();) {
    const auto lead = static_cast<unsigned char>(shown[at]);
    if (lead == '\\') {
      characters += static_cast<char16_t>(shown[at + 1]);
      at += 2;
      continue;
    }
    // Continuation bytes and four-byte leads get size 0, which the check below the loop turns into
    // U+FFFD. Returning there also matters because a size of 0 would never advance the position.
    const std::size_t size = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : 0;
    // The lead byte gives its low bits and each continuation byte adds six. For E2 98 BA: 2, then
    // 2 << 6 | 18h = 98h, then 98h << 6 | 3Ah = 263Ah, the first smiling face.
    char32_t character = size == 1 ? lead : size == 2 ? (lead & 0x1Fu) : (lead & 0x0Fu);
    for (std::size_t more = 1; more < size; ++more) {
      // Past the end the byte counts as 0, which fails the continuation test, so a cut sequence is
      // malformed and not read out of bounds.
      const char32_t next = at + more < shown.size() ? static_cast<unsigned char>(shown[at + more]) : 0u;
      if ((next >> 6) != 0x2) return characters + u'\xFFFD';
      character = character << 6 | (next & 0x3Fu);
    }
    // The two minimums reject overlong forms, characters spelled in more bytes than they need.
    if (size == 0 || (size == 2 && character < 0x80) || (size == 3 && character < 0x800))
      return characters + u'\xFFFD';
    characters += static_cast<char16_t>(character);
    at += size;
  }
  return characters;
}

// No byte of a guide goes out as it is: by default the output is ASCII, escapes for the
// rest; with --utf8 every byte is its code page 437 character. Blank runs are spelled out
// either way.
TEST(DumpGuide, ShowsEveryByteAsAnEscapeOrAsItsCharacter) {
  test_support::TempDir dir;
  const auto guide = dir.path() / "bytes.ng";
  guide_bytes::Tiny tiny;
  // The second line holds a coded run of five blanks and a final 0xFF without a count. Its literal
  // is split because "\x05b" would be read as a single hex escape.
  tiny.first_lines = {EveryByte(),
                      "a\xff\x05"
                      "b\xff"};
  tiny.see_also = EveryByte();
  test_support::WriteFile(guide, guide_bytes::TinyGuide(tiny));

  const auto escaped = Dump(guide);
  ASSERT_EQ(escaped.status, 0) << escaped.standard_error;
  // A byte of 80h or above fails this test whether char is signed or not: it is either negative or
  // greater than '~'.
  for (const char byte : escaped.standard_output)
    ASSERT_TRUE(byte == '\n' || (byte >= ' ' && byte <= '~')) << static_cast<int>(byte);
  // Reading the escapes back proves that no byte is lost, but not how each was written; the
  // searches below pin the spelling.
  EXPECT_EQ(Unescaped(QuotedAfter(escaped.standard_output, "  line 0 ")), EveryByte());
  EXPECT_EQ(Unescaped(QuotedAfter(escaped.standard_output, "  see-also -> ")), EveryByte());
  EXPECT_NE(escaped.standard_output.find("\\x01\\x02"), std::string::npos);
  EXPECT_NE(escaped.standard_output.find("!\\\"#"), std::string::npos);
  EXPECT_NE(escaped.standard_output.find("[\\\\]"), std::string::npos);
  EXPECT_NE(escaped.standard_output.find("~\\x7f\\x80"), std::string::npos);
  EXPECT_NE(escaped.standard_output.find("  line 1 \"a     b\\xff\"\n"), std::string::npos);

  const auto glyphs = Dump(guide, guide::DumpCharacters::kUtf8);
  ASSERT_EQ(glyphs.status, 0) << glyphs.standard_error;
  EXPECT_EQ(Characters(glyphs.standard_output).find(u'\xFFFD'), std::u16string::npos);
  // Equal line counts show that a stored 0Ah did not break a line in the UTF-8 output.
  EXPECT_EQ(std::count(glyphs.standard_output.begin(), glyphs.standard_output.end(), '\n'),
            std::count(escaped.standard_output.begin(), escaped.standard_output.end(), '\n'));
  std::u16string expected;
  for (const char byte : EveryByte()) expected += textfile::cp437::Utf16Of(static_cast<unsigned char>(byte));
  EXPECT_EQ(Characters(QuotedAfter(glyphs.standard_output, "  line 0 ")), expected);
  EXPECT_EQ(Characters(QuotedAfter(glyphs.standard_output, "  see-also -> ")), expected);
  EXPECT_NE(glyphs.standard_output.find("\"☺☻♥♦"), std::string::npos);
  EXPECT_NE(glyphs.standard_output.find("◘○◙♂"), std::string::npos);  // 08h-0Bh: LF is a glyph
  EXPECT_NE(glyphs.standard_output.find("!\\\"#"), std::string::npos);
  EXPECT_NE(glyphs.standard_output.find("[\\\\]"), std::string::npos);
  EXPECT_NE(glyphs.standard_output.find("~⌂ÇüéâäàåçêëèïîìÄÅ"), std::string::npos);
  EXPECT_NE(glyphs.standard_output.find("²■\""), std::string::npos);
  // The character of 0xFF is a no-break space, invisible in a literal, so it is taken from the
  // table.
  EXPECT_NE(
      glyphs.standard_output.find("  line 1 \"a     b" + std::string(textfile::cp437::Utf8Of(0xFF)) + "\"\n"),
      std::string::npos);

  // The program takes the flag after the verb, and only there.
  const auto program = test_support::RunNg(dir.path(), {"dump", "--utf8", guide.string()});
  EXPECT_EQ(program.status, 0) << program.standard_error;
  EXPECT_EQ(program.standard_output, glyphs.standard_output);
  EXPECT_EQ(test_support::RunNg(dir.path(), {"--utf8", "dump", guide.string()}).status, 2);
  EXPECT_EQ(test_support::RunNg(dir.path(), {"link", "--utf8", "x"}).status, 2);
}

TEST(DumpGuide, DamageIsReportedAfterWhatCouldBeRead) {
  test_support::TempDir dir;
  const auto guide = dir.path() / "cut.ng";
  const std::string bytes = guide_bytes::TinyGuide({});
  test_support::WriteFile(guide, bytes.substr(0, bytes.size() - 2));
  const auto result = Dump(guide);
  EXPECT_EQ(result.status, guide::kGuideErrorStatus);
  // This line belongs to the entry just before the damaged one, so output up to the cut must
  // survive.
  EXPECT_NE(result.standard_output.find("  see-also -> @534 \"Two\"\n"), std::string::npos);
  EXPECT_EQ(result.standard_output.find("beta"), std::string::npos);
}

// The record count of each sample guide, from its header and a walk of its records.
struct SampleGuide {
  const char* path;
  int records;
};

TEST(DumpGuide, ReadsEverySampleGuide) {
  const std::filesystem::path samples =
      std::filesystem::path(LOOMWRIGHT_SOURCE_DIR) / ".." / "shared" / "ng-samples";
  if (!std::filesystem::exists(samples)) GTEST_SKIP() << "no sample guides at " << samples;
  const std::vector<SampleGuide> guides = {
      {"guides/cl52an00.ng", 89}, {"guides/cl5ie101.ng", 26}, {"guides/clipug.ng", 181},
      {"guides/fgl_v15.ng", 42},  {"guides/oslib.ng", 29},    {"guides/sbguide.ng", 39},
      {"guides/vgaregs.ng", 61},  {"guides/xms30.ng", 39},    {"eg/eg.ng", 2},
  };
  for (const SampleGuide& sample : guides) {
    const auto result = Dump(samples / sample.path);
    EXPECT_EQ(result.status, 0) << sample.path;
    int records = 0;
    // Records are counted by lines starting with @. Stored text cannot add to the count, because a
    // line feed inside it is printed as an escape.
    std::size_t at = 0;
    while ((at = result.standard_output.find("\n@", at)) != std::string::npos) ++records, ++at;
    EXPECT_EQ(records, sample.records) << sample.path;
    EXPECT_EQ(result.standard_output.find(" odd \""), std::string::npos) << sample.path;
  }
}

#ifndef _WIN32
// "-" is standard input, and a pipe serves as well as a file: dump reads forward only.
TEST(DumpGuide, ReadsAGuideFromAPipe) {
  test_support::TempDir dir;
  const auto guide = dir.path() / "tiny.ng";
  const std::string bytes = guide_bytes::TinyGuide({});
  test_support::WriteFile(guide, bytes);
  const std::string from_file = Dump(guide).standard_output;
  const auto piped = test_support::RunInChild(dir.path(), [&] {
    int ends[2];
    if (pipe(ends) != 0) return 126;
    // A separate process writes, so the dump can read while the guide is still arriving and
    // neither side depends on how much the pipe holds.
    const pid_t writer = fork();
    if (writer == 0) {
      close(ends[0]);
      // A guide in small pieces, as a pipe may hand it over.
      for (std::size_t at = 0; at < bytes.size(); at += 7)
        if (write(ends[1], bytes.data() + at, std::min<std::size_t>(7, bytes.size() - at)) < 0) _exit(1);
      // _exit skips the destructors and stream flushing that the forked copy inherited, which
      // belong to the parent.
      _exit(0);
    }
    // The reader has to close its copy of the write end, or end of file would never arrive after
    // the writer is done.
    close(ends[1]);
    dup2(ends[0], 0);
    close(ends[0]);
    int status = 0;
    try {
      guide::DumpGuide("-");
    } catch (const guide::GuideError& error) {
      status = guide::ReportError(error, "loomwright-ng");
    }
    waitpid(writer, nullptr, 0);
    return status;
  });
  EXPECT_EQ(piped.status, 0) << piped.standard_error;
  EXPECT_EQ(piped.standard_output, from_file);
}
#endif

}  // namespace
