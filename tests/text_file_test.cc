// tests/text_file_test.cc - file slots: the line reader, the writer, opening rules, presence, disk full.
#include "textfile/text_file.h"

#ifndef _WIN32  // rlimits, fifos and removable current directories are POSIX's
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "textfile/fatal.h"
#include "textfile/file_names.h"
#include "textfile/platform.h"

namespace {

using TextFileInDirectory = test_support::InTempDirectory;

namespace fs = std::filesystem;
using namespace std::string_literals;
using test_support::FatalCodeOf;
using test_support::Visible;
using textfile::ErrorCode;

// Tests the numbered file slots: reading lines, copying them from slot to slot, writing, the
// opening rules, presence and a full disk. Most tests walk a table of cases, give each a fresh
// directory made current, run the slot calls under a helper that catches fatal stops, and compare
// lines, error codes or the bytes on disk. The slots belong to the whole process, so they are
// freed by a close, by the fatal helpers or by the fixture's tear-down before a number is used
// again. Cases that change a process limit, might hang or remove their own directory run in a
// forked child.
constexpr std::size_t kTooManyLines = 1000;

// The two ways to read a line: ReadLine fills the caller's string, ReadBufferedLine returns a
// view. The table tests of LineReader run their cases through both, which holds the two to the
// same rules.
enum class Reader { kCopying, kBuffered };

// Reads the next line with `reader`. A buffered line must still read the same after
// the end-of-file test, and must not claim data follows where the test says otherwise.
std::string NextLine(Reader reader, std::string& storage) {
  if (reader == Reader::kCopying) {
    textfile::ReadLine(1, storage);
    return storage;
  }
  const textfile::BufferedLine line = textfile::ReadBufferedLine(1, storage);
  // Copied before the end-of-file test, so that a view whose bytes that test overwrites no longer
  // matches the copy.
  const std::string copy(line.text);
  const bool at_end = textfile::AtEndOfFile(1);
  EXPECT_EQ(copy, std::string(line.text)) << "the view changed under the end-of-file test";
  // This checks one direction: data_follows may be false although more data comes, but when it is
  // true the end must not have been reached.
  EXPECT_FALSE(line.data_follows && at_end);
  return copy;
}

// Reads every line through slot 1, asking the end-of-file test twice before each
// read (it must not use up a byte); a read once it says true must be error 62.
std::vector<std::string> ReadAllLines(const std::string& bytes, Reader reader) {
  test_support::TempDir dir;
  test_support::WriteFile(dir.path() / "INPUT", bytes);
  // Declared after `dir` and so destroyed before it: the test leaves the directory before the
  // directory is removed.
  test_support::CurrentDirectory here(dir.path());
  std::vector<std::string> lines;
  const bool read_to_the_end = test_support::ExpectNoFatal([&] {
    textfile::OpenForReading(1, "input");
    std::string line;
    while (!textfile::AtEndOfFile(1)) {
      EXPECT_FALSE(textfile::AtEndOfFile(1));
      lines.push_back(NextLine(reader, line));
      // The cases hold a handful of lines, so reaching 1000 means that the reader gives lines
      // without using up input. Breaking off turns an endless loop into a failure.
      if (lines.size() == kTooManyLines) {
        ADD_FAILURE() << "the end of the data is never found";
        break;
      }
    }
    EXPECT_TRUE(textfile::AtEndOfFile(1));
  });
  // The fatal stop has already freed slot 1, so the read past the end below would test a closed
  // slot.
  if (!read_to_the_end) return lines;
  EXPECT_EQ(ErrorCode::kInputPastEndOfFile, FatalCodeOf([] {
              std::string line;
              textfile::ReadLine(1, line);
            }));
  textfile::CloseAll();
  return lines;
}

std::string VisibleLines(const std::vector<std::string>& lines) {
  std::string shown;
  // Brackets show where lines begin and end: "a" and an empty line print as [a][], while no lines
  // at all print nothing.
  for (const std::string& line : lines) shown += "[" + Visible(line) + "]";
  return shown;
}

TEST(LineReader, FollowsTheLineEndNulAndCtrlZRules) {
  // The lengths sit around the 512-byte buffer. After 511 bytes a CR is the buffer's last byte and
  // its LF the first of the next one; 510 bytes and CR LF fill the buffer exactly.
  const std::string x511(511, 'x');
  const std::string x510(510, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;  // the end-of-file test is false before each, true after the last
  };
  // A CR ends a line and takes a following LF with it. An LF not taken that way stays in the line,
  // and so does a CR right after it: in "a\n\r\rb" the first CR is kept and the second ends the
  // line. Literals holding NUL need the s suffix, or they would stop there; those with \x1A are
  // split because a hex escape would swallow a following b, c or d.
  const Case cases[] = {
      {"CR LF lines", "a\r\nb\r\n", {"a", "b"}},
      {"last line without a line end", "a\r\nlast", {"a", "last"}},
      {"file ends in CR alone", "a\r\nb\r", {"a", "b"}},
      {"CR CR gives an empty line", "a\r\rb\r\n", {"a", "", "b"}},
      {"CR LF alone is one empty line", "\r\n", {""}},
      {"two empty lines", "\r\n\r\n", {"", ""}},
      {"LF without CR stays in the line", "a\nb\r\n", {"a\nb"}},
      {"LF CR pair stays in the line", "a\n\rb\r\n", {"a\n\rb"}},
      {"LF CR LF stays in the line", "a\n\r\nb\r\n", {"a\n\r\nb"}},
      {"CR after a kept LF CR ends the line", "a\n\r\rb\r\n", {"a\n\r", "b"}},
      {"LF CR at line start", "\n\rb\r\n", {"\n\rb"}},
      {"file ends in LF", "a\n", {"a\n"}},
      {"NUL vanishes", "a\0b\r\n"s, {"ab"}},
      {"a line of NUL only is empty", "\0\0\r\nb"s, {"", "b"}},
      {"NUL after the last line end is one more empty line", "a\r\n\0"s, {"a", ""}},
      {"Ctrl-Z at line start ends the data",
       "a\r\n\x1A"
       "b\r\n",
       {"a"}},
      {"Ctrl-Z mid-line ends the line and the data",
       "ab\x1A"
       "cd\r\nef\r\n",
       {"ab"}},
      {"Ctrl-Z right after CR", "a\r\x1A\nb", {"a"}},
      {"Ctrl-Z alone", "\x1A", {}},
      {"empty file", "", {}},
      {"tab, DEL and bytes 80h to FFh pass", "\t\x7F\x80\xB3\xFF\r\n", {"\t\x7F\x80\xB3\xFF"}},
      {"CR LF split across the buffer boundary", x511 + "\r\nb\r\n", {x511, "b"}},
      {"CR at buffer end, then a byte other than LF", x511 + "\rb\r\n", {x511, "b"}},
      {"CR at buffer end, then CR", x511 + "\r\rb", {x511, "", "b"}},
      {"CR at buffer end is the last byte", x511 + "\r", {x511}},
      {"LF at buffer end, then CR", x511 + "\n\rb\r\n", {x511 + "\n\rb"}},
      {"LF at buffer end, then a byte other than CR", x511 + "\nb\r\n", {x511 + "\nb"}},
      {"Ctrl-Z opens the second buffer",
       x510 + "\r\n\x1A"
              "b\r\n",
       {x510}},
      {"line over three buffers", std::string(1300, 'y') + "\r\nz", {std::string(1300, 'y'), "z"}},
      {"line of 40000 bytes", std::string(40000, 'w') + "\r\n", {std::string(40000, 'w')}},
      {"the last sixteen bytes hold an earlier line end",
       "a\r\nbbbbbbbbbbbb\r\nc",
       {"a", "bbbbbbbbbbbb", "c"}},
      {"line ends at the buffer's last byte", x510 + "\r\nb\r\n", {x510, "b"}},
      {"one byte after the line in the buffer",
       std::string(509, 'x') + "\r\nb\r\n",
       {std::string(509, 'x'), "b"}},
      {"rule bytes past the first sixteen",
       std::string(16, 't') + "\0" + std::string(15, '\t') + "\n" + std::string(17, 'u') + "\x1A",
       {std::string(16, 't') + std::string(15, '\t') + "\n" + std::string(17, 'u')}},
      {"tabs and other control bytes are ordinary",
       "\t\x01\x1B\x1F\x19\x1C\t\t\x0B\x0C\t\x7F\t\t\t\t\tz\r\n",
       {"\t\x01\x1B\x1F\x19\x1C\t\t\x0B\x0C\t\x7F\t\t\t\t\tz"}},
  };
  // Both readers must give identical lines, so one table of expectations serves the two.
  for (const Reader reader : {Reader::kCopying, Reader::kBuffered}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (reader == Reader::kBuffered ? ", buffered" : ""));
      const std::vector<std::string> lines = ReadAllLines(c.bytes, reader);
      EXPECT_EQ(c.lines, lines) << VisibleLines(lines);
    }
  }
}

// The line scan tests sixteen bytes at a time (eight without SSE2), and the last
// few of a buffer in one step that overlaps bytes already scanned: a byte with a
// rule is found at every place in the first two steps and in that last one, also
// behind a tab, which the eight-byte scan stops at and passes.
TEST(LineReader, FindsCrNulAndCtrlZAtEveryOffsetOfTheScannedWords) {
  // With the rule byte and the closing CR LF this makes a file 15 bytes longer than its head, so
  // the file's length moves along with the place of the rule byte.
  const std::string tail(12, 'y');
  for (const Reader reader : {Reader::kCopying, Reader::kBuffered}) {
    for (const std::string& before_rule : {""s, "\t"s}) {
      // Offsets 0 to 32 reach through two steps of sixteen bytes and one byte beyond; the leading
      // tab shifts them to 1 to 33.
      for (std::size_t offset = 0; offset < 33; ++offset) {
        const std::string head = before_rule + std::string(offset, 'x');
        SCOPED_TRACE("offset " + std::to_string(head.size()) +
                     (reader == Reader::kBuffered ? ", buffered" : ""));
        // The same place is tried with three rules: CR splits the text in two, NUL vanishes and
        // joins head and tail, Ctrl-Z drops the tail. With an empty head Ctrl-Z stands at the
        // start of a line, so there is no line at all, not an empty one.
        const std::pair<std::string, std::vector<std::string>> cases[] = {
            {head + "\r" + tail + "\r\n", {head, tail}},
            {head + "\0"s + tail + "\r\n", {head + tail}},
            {head + "\x1A" + tail + "\r\n", head.empty() ? std::vector<std::string>{} : std::vector{head}},
        };
        for (const auto& [bytes, expected] : cases) {
          const std::vector<std::string> lines = ReadAllLines(bytes, reader);
          EXPECT_EQ(expected, lines) << Visible(bytes) << " read as " << VisibleLines(lines);
        }
      }
    }
  }
}

TEST(LineReader, ReadingAnEmptyFileIsInputPastEndOfFile) {
  // Straight after opening, without an end-of-file test first: the first refill finds nothing.
  const std::pair<const char*, std::string> files[] = {{"empty", ""}, {"Ctrl-Z only", "\x1A\r\n"}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    test_support::TempDir dir;
    test_support::WriteFile(dir.path() / "INTERRUP.1ST", bytes);
    test_support::CurrentDirectory here(dir.path());
    // The open is inside the body too, but it has to succeed: a stop there would carry another
    // code and fail the comparison.
    EXPECT_EQ(ErrorCode::kInputPastEndOfFile, FatalCodeOf([] {
                textfile::OpenForReading(1, "INTERRUP.1ST");
                std::string line;
                textfile::ReadLine(1, line);
              }));
  }
}

// Creates OUT through slot 1, runs `writes`, closes it and returns its bytes.
std::string WrittenBytes(const std::function<void()>& writes) {
  test_support::TempDir dir;
  test_support::CurrentDirectory here(dir.path());
  test_support::ExpectNoFatal([&] {
    textfile::CreateForWriting(1, "out");
    writes();
    // Closing flushes what is still in the buffer, so it has to come before the directory is read.
    textfile::Close(1);
  });
  const auto files = test_support::ReadTree(dir.path());
  // Exactly one entry may remain, so a helper file left beside the output would fail here.
  EXPECT_EQ(1u, files.size());
  // An output missing under its upper-case name gives an empty string, where at() alone would
  // throw, and the caller's comparison reports it.
  return files.count("OUT") == 1 ? files.at("OUT") : std::string();
}

// Copying lines in one step gives the bytes line-by-line copying would, leading
// words rewritten, and stops at the first line that needs the line-by-line path.
TEST(LineCopy, CopiesLinesAndStopsWhereALineNeedsMore) {
  // The order decides: "Sxc" begins with both "Sx" and "S", and the earlier entry wins, giving
  // "[Sx]c". A line is rewritten once, so "KKK" loses its first two letters and keeps the third.
  constexpr textfile::LeadingWord kWords[] = {{"Sx", "[Sx]"}, {"S", "<S>"}, {"KK", ""}};
  const textfile::LeadingWords words(kWords);
  // The first argument lists the first bytes that stop the copying: a line that begins with "-" is
  // left for the next read.
  const textfile::LineCopyRules rules("-", words);
  const std::string x300(300, 'x');
  const std::string x510(510, 'x');
  struct Case {
    const char* name;
    std::string bytes;
    // A line is copied while the length so far plus the line as read stays below this. With limit
    // 5, "aaa" brings the length to 3, and "bb" would make it 5, so the copying stops before it.
    std::int64_t length_limit;
    std::string copied;  // what reaches the output
    std::int64_t lines;
    std::string next_line;  // what the next read gives
  };
  // A line goes through in one step when ordinary data is seen to follow it in the buffer. The
  // last line of the file, a line before Ctrl-Z and one whose CR LF fills the buffer (510 + 2 =
  // 512) are therefore left to the next read.
  const Case cases[] = {
      {"stops at a marked first byte", "a\r\nbc\r\n-d\r\ne\r\n", 100, "a\r\nbc\r\n", 2, "-d"},
      {"stops before the line that reaches the limit", "aaa\r\nbb\r\nc\r\n", 5, "aaa\r\n", 1, "bb"},
      {"empty lines count nothing", "\r\n\r\nz\r\nq", 1, "\r\n\r\n", 2, "z"},
      {"nothing at a limit already reached", "\r\nz\r\n", 0, "", 0, ""},
      {"stops before a line followed by Ctrl-Z", "a\r\nb\r\n\x1A", 100, "a\r\n", 1, "b"},
      {"stops before the last line of the file", "a\r\nb\r\n", 100, "a\r\n", 1, "b"},
      {"stops at a line holding NUL", "a\r\nb\0c\r\nd\r\n"s, 100, "a\r\n", 1, "bc"},
      {"stops at a line holding LF", "a\r\nb\nc\r\nd\r\n", 100, "a\r\n", 1, "b\nc"},
      {"stops at a line ended by CR alone", "a\r\nb\rc\r\n", 100, "a\r\n", 1, "b"},
      {"stops at a line that runs past the buffer", x300 + "\r\n" + x300 + "\r\n", 1000, x300 + "\r\n", 1,
       x300},
      {"stops at a line that ends the buffer", x510 + "\r\nb\r\n", 1000, "", 0, x510},
      {"rewrites the first word in order that begins a line", "Sxc\r\nSy\r\nbS\r\n-\r\n", 100,
       "[Sx]c\r\n<S>y\r\nbS\r\n", 3, "-"},
      {"rewrites a word into nothing", "KKK\r\nKK\r\n-\r\n", 100, "K\r\n\r\n", 2, "-"},
      {"limit on the line as read, length as written", "Sx\r\ncc\r\nz\r\n", 5, "[Sx]\r\n", 1, "cc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    test_support::WriteFile(dir.path() / "INPUT", c.bytes);
    std::string next_line;
    {
      test_support::CurrentDirectory here(dir.path());
      ASSERT_TRUE(test_support::ExpectNoFatal([&] {
        textfile::OpenForReading(1, "input");
        textfile::CreateForWriting(2, "out");
        EXPECT_FALSE(textfile::AtEndOfFile(1));  // the first buffer is in
        const textfile::CopiedLines copied = textfile::CopyLines(1, 2, rules, c.length_limit);
        EXPECT_EQ(c.lines, copied.lines);
        // The returned length leaves out line ends, two bytes a line: "a\r\nbc\r\n" is 7 bytes in
        // 2 lines, so 7 - 4 = 3.
        EXPECT_EQ(static_cast<std::int64_t>(c.copied.size()) - 2 * c.lines, copied.length);
        // The next read shows that the copy stopped at the start of a line and used up nothing of
        // it. At the end of the data a read would be a fatal stop, hence the test.
        if (!textfile::AtEndOfFile(1)) textfile::ReadLine(1, next_line);
        textfile::CloseAll();
      }));
    }
    EXPECT_EQ(Visible(c.copied), Visible(test_support::ReadFile(dir.path() / "OUT")));
    EXPECT_EQ(Visible(c.next_line), Visible(next_line));
  }
}

TEST(Writer, WritesTheBytesUnchangedWithCrLfLineEnds) {
  std::string long_line(1300, 'L');
  // Ctrl-Z and NUL mean something to the reader but must be plain data to the writer. They are put
  // inside a buffer, on both sides of the first boundary (511 and 512) and at the very end of the
  // line.
  long_line[100] = '\x1A';
  long_line[511] = '\x1A';
  long_line[512] = '\0';
  long_line[1299] = '\x1A';
  struct Case {
    const char* name;
    std::function<void()> writes;
    std::string bytes;
  };
  const Case cases[] = {
      {"text then line",
       [] {
         textfile::WriteText(1, "x");
         textfile::WriteLine(1, "y");
       },
       "xy\r\n"},
      {"empty line alone", [] { textfile::WriteLine(1, ""); }, "\r\n"},
      {"pieces then an empty line end",
       [] {
         textfile::WriteText(1, "a");
         textfile::WriteText(1, "");
         textfile::WriteText(1, "b");
         textfile::WriteLine(1, "");
       },
       "ab\r\n"},
      {"text without a line end", [] { textfile::WriteText(1, "no end"); }, "no end"},
      {"control and high bytes", [] { textfile::WriteLine(1, "\0\r\n\x1A\x80\xFF"s); },
       "\0\r\n\x1A\x80\xFF\r\n"s},
      {"1300-byte line with 1Ah inside, unfolded", [&] { textfile::WriteLine(1, long_line); },
       long_line + "\r\n"},
      {"exactly one buffer", [] { textfile::WriteText(1, std::string(512, 'b')); }, std::string(512, 'b')},
      {"line that fills the buffer with its line end",
       [] {
         // 510 bytes and CR LF make 512, so the second line starts in an empty buffer.
         textfile::WriteLine(1, std::string(510, 'e'));
         textfile::WriteLine(1, "f");
       },
       std::string(510, 'e') + "\r\nf\r\n"},
      {"line end split over two buffers",
       [] {
         // 511 bytes and the CR fill the buffer, which leaves the LF to open the next one.
         textfile::WriteLine(1, std::string(511, 'c'));
         textfile::WriteLine(1, "d");
       },
       std::string(511, 'c') + "\r\nd\r\n"},
      {"numeric text",
       [] {
         // A number is written with a space after it and, unless it is negative, one before it: 7
         // gives " 7 " and -3 gives "-3 ". The last argument says whether a line end follows.
         textfile::WriteNumericText(1, 7, false);
         textfile::WriteNumericText(1, -3, true);
         textfile::WriteNumericText(1, 0, true);
         textfile::WriteText(1, "x");
         textfile::WriteNumericText(1, 12287, false);
       },
       " 7 -3 \r\n 0 \r\nx 12287 "},
      {"joined pieces, in the buffer and over its end",
       [] {
         textfile::WriteJoinedLine(1, {"^B", "Note:", "^B", "", " x"});
         // The line before took 11 bytes and CR LF, 13 in all. This one adds 300 + 200 + 1 + 2 =
         // 503 and ends at 516, over the edge of the 512-byte buffer.
         textfile::WriteJoinedLine(1, {std::string(300, 'p'), std::string(200, 'q'), "r"});
         // No pieces at all still make a line, an empty one.
         textfile::WriteJoinedLine(1, {});
       },
       "^BNote:^B x\r\n" + std::string(300, 'p') + std::string(200, 'q') + "r\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = WrittenBytes(c.writes);
    EXPECT_EQ(c.bytes, bytes) << test_support::FirstDifference(c.bytes, bytes);
  }
}

TEST_F(TextFileInDirectory, ReplacesALongerFileAtTheFirstFlush) {
  // Longer than what is written over it below, so any old byte left behind would show in the final
  // comparison.
  const std::string old_contents(2000, 'o');
  test_support::WriteFile(dir() / "IN00", old_contents);
  test_support::WriteFile(dir() / "IN01", old_contents);
  test_support::WriteFile(dir() / "IN02", old_contents);
  textfile::CreateForWriting(1, "in00");
  textfile::WriteLine(1, "short");
  // Nothing has been flushed yet: the old bytes are still there.
  EXPECT_EQ(old_contents, test_support::ReadFile(dir() / "IN00"));
  textfile::Close(1);

  textfile::CreateForWriting(1, "in01");
  // One byte more than a buffer: the first 512 are flushed at once and the last waits for the
  // close. The file must hold exactly those 512, with the old 2000 bytes gone.
  textfile::WriteText(1, std::string(513, 'n'));
  EXPECT_EQ(std::string(512, 'n'), test_support::ReadFile(dir() / "IN01"));
  textfile::Close(1);

  // With nothing written there is no flush before the close, and the old contents must still go.
  textfile::CreateForWriting(1, "in02");
  textfile::Close(1);

  const std::map<std::string, std::string> expected = {
      {"IN00", "short\r\n"}, {"IN01", std::string(513, 'n')}, {"IN02", ""}};
  EXPECT_EQ("", test_support::FirstDifference(expected, test_support::ReadTree(dir())));
}

#ifndef _WIN32  // wine makes no symbolic links; Windows tests the replace rule on its own
// Replacing gives the name a new file: another name of the old file keeps it, and
// a link swapped in before the first flush is removed, never written through.
TEST_F(TextFileInDirectory, ReplacingGivesTheNameANewFile) {
  const std::string old_contents = "old\r\n";
  test_support::WriteFile(dir() / "OUT", old_contents);
  // A second name for the same file. Truncating OUT in place would empty OTHER as well; a new file
  // under the name OUT leaves it alone.
  fs::create_hard_link(dir() / "OUT", dir() / "OTHER");
  test_support::WriteFile(dir() / "SWAPPED", old_contents);
  test_support::WriteFile(dir() / "TARGET", "precious\r\n");
  textfile::CreateForWriting(1, "out");
  textfile::WriteLine(1, "new");
  EXPECT_EQ(old_contents, test_support::ReadFile(dir() / "OUT"));
  textfile::Close(1);

  textfile::CreateForWriting(2, "swapped");
  // The swap falls between the create, which saw a regular file, and the first flush, which
  // replaces it. "new" is still short enough to wait in the buffer until the close.
  fs::remove(dir() / "SWAPPED");
  fs::create_symlink("TARGET", dir() / "SWAPPED");
  textfile::WriteLine(2, "new");
  textfile::Close(2);

  EXPECT_FALSE(fs::is_symlink(dir() / "SWAPPED"));
  const std::map<std::string, std::string> expected = {
      {"OUT", "new\r\n"}, {"OTHER", old_contents}, {"SWAPPED", "new\r\n"}, {"TARGET", "precious\r\n"}};
  EXPECT_EQ("", test_support::FirstDifference(expected, test_support::ReadTree(dir())));
}

std::size_t OpenHandleCount() {
  // The handle that lists the directory is counted too, but in both counts alike, so the two can
  // be compared.
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
}

// Replacing many outputs leaves no handle behind, whether the run ends normally
// or fatally, and every output holds what was written last.
TEST(Writer, EveryReplacedFileIsReleasedByTheEndOfTheRun) {
  constexpr int kFiles = 300;
  const std::string old_contents(4096, 'o');
  for (const bool fatal_end : {false, true}) {
    SCOPED_TRACE(fatal_end ? "fatal end" : "normal end");
    test_support::TempDir dir;
    for (int i = 0; i < kFiles; ++i)
      test_support::WriteFile(dir.path() / ("F" + std::to_string(i)), old_contents);
    test_support::CurrentDirectory here(dir.path());
    // Counted once the files and the current directory are set up, so that a difference can come
    // from the replacing alone.
    const std::size_t before = OpenHandleCount();
    for (int i = 0; i < kFiles; ++i) {
      textfile::CreateForWriting(1, "f" + std::to_string(i));
      textfile::WriteLine(1, std::to_string(i));
      textfile::Close(1);
    }
    if (fatal_end) {
      // Slot 2 is left open on purpose: creating through a number in use is a fatal stop, and
      // FatalCodeOf then frees the slots as a run ending that way would. F1 is not reached by the
      // refused create.
      textfile::CreateForWriting(2, "other");
      EXPECT_EQ(ErrorCode::kFileAlreadyOpen, FatalCodeOf([] { textfile::CreateForWriting(2, "f1"); }));
    } else {
      textfile::CloseAll();
    }
    EXPECT_EQ(before, OpenHandleCount());
    EXPECT_EQ("0\r\n", test_support::ReadFile(dir.path() / "F0"));
    EXPECT_EQ(std::to_string(kFiles - 1) + "\r\n",
              test_support::ReadFile(dir.path() / ("F" + std::to_string(kFiles - 1))));
  }
}

// The create that replaces a file refuses any entry that stands there by then.
TEST(Writer, ExclusiveCreateRefusesAnyEntryOfThatName) {
  test_support::TempDir dir;
  test_support::WriteFile(dir.path() / "FILE", "precious\r\n");
  fs::create_symlink("FILE", dir.path() / "LINK");
  // A create that followed this link would make the file MISSING, which is checked for after the
  // loop.
  fs::create_symlink("MISSING", dir.path() / "DANGLING");
  for (const char* name : {"FILE", "LINK", "DANGLING"}) {
    SCOPED_TRACE(name);
    textfile::platform::Failure failure = textfile::platform::Failure::kNone;
    const auto fd = textfile::platform::CreateExclusive((dir.path() / name).string(), failure);
    EXPECT_EQ(textfile::platform::kNoFile, fd);
    // The reason matters as well as the refusal: a failure of another kind would not show that the
    // existing entry was noticed.
    EXPECT_EQ(textfile::platform::Failure::kExists, failure);
  }
  EXPECT_FALSE(fs::exists(dir.path() / "MISSING"));
  EXPECT_EQ("precious\r\n", test_support::ReadFile(dir.path() / "FILE"));
}
#endif

TEST_F(TextFileInDirectory, CreateAndCloseLeavesAnEmptyFileUnderTheUpperCaseName) {
  textfile::CreateForWriting(1, "inASCII");
  textfile::CloseAll();

  const std::map<std::string, std::string> expected = {{"INASCII", ""}};
  // The whole tree is compared, so the test also fails if another entry is left beside INASCII.
  EXPECT_EQ(expected, test_support::ReadTree(dir()));
}

#ifndef _WIN32
TEST(Writer, DiskFullReportsAndKeepsTheBytesThatReachedTheFile) {
  constexpr std::size_t kLineLength = 100;
  std::string stream;
  std::vector<std::string> lines;
  for (int i = 0; i < 30; ++i) {
    // 98 letters and CR LF make 100 bytes, so the 30 lines give 3000, well over both limits. The
    // letter changes from line to line, which lets a lost or moved piece show.
    lines.push_back(std::string(kLineLength - 2, static_cast<char>('a' + i % 26)));
    stream += lines.back() + "\r\n";
  }
  struct Case {
    const char* name;
    rlim_t limit;
    std::size_t kept;
  };
  const Case cases[] = {
      // The third flush writes nothing: two whole buffers stay.
      {"limit at two buffers", 1024, 1024},
      // The second flush gets 488 bytes in before the limit: they stay, the rest is lost.
      {"limit inside the second buffer", 1000, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    const auto child = test_support::RunInChild(dir.path(), [&] {
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      // A limit on file size takes the place of a full disk. It counts for one file at a time, so
      // the short CREDIT still fits, and it is set in the child because it would bind the whole
      // test program.
      limit.rlim_cur = c.limit;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
      // Writing past the limit raises SIGXFSZ, which by default ends the process; with the signal
      // ignored the write fails and can be reported.
      textfile::platform::IgnoreSignalsThatEndTheRun();
      // This value comes back as the first half of the address in the expected report, 0300:0060.
      textfile::SetContext(0x0300);
      const int status = test_support::ReportedStatusOf([&] {
        textfile::CreateForWriting(1, "credit");
        textfile::WriteLine(1, "pending");  // still in its buffer: the report's close flushes it
        textfile::CreateForWriting(2, "ovcred1");
        for (const std::string& line : lines) textfile::WriteLine(2, line);
        textfile::CloseAll();
      });
      // A run that meets no error must not pass for one that did: 0 becomes 2, and 1 means that
      // the limit could not be set. Neither is the 255 expected below.
      return status == 0 ? 2 : status;
    });
    EXPECT_EQ(255, child.status);
    EXPECT_EQ("\r\nDisk full in module CONVERT  at address 0300:0060\r\n", child.standard_output);
    const auto files = test_support::ReadTree(dir.path());
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ("pending\r\n", files.at("CREDIT"));
    EXPECT_EQ(c.kept, files.at("OVCRED1").size());
    EXPECT_EQ(stream.substr(0, c.kept), files.at("OVCRED1"));
  }
}
#endif

// Leaves the directory empty, for the cases whose entry is missing.
void SetUpNothing(const fs::path&) {}

TEST(TextFile, CreateOverWhatIsNotAWritableFileIsPathFileAccessError) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make_out;
  };
  const Case cases[] = {
      // Root could write it anyway: the mode bits decide.
      {"read-only file",
       [](const fs::path& out) {
         test_support::WriteFile(out, "old\r\n");
         fs::permissions(out, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
      {"directory", [](const fs::path& out) { fs::create_directory(out); }},
#ifndef _WIN32
      {"fifo", [](const fs::path& out) { mkfifo(out.c_str(), 0666); }},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    // Made before CurrentDirectory drops the name index, so the first lookup lists a directory
    // that already holds the entry.
    c.make_out(dir.path() / "OUT");
    test_support::CurrentDirectory here(dir.path());
    EXPECT_EQ(ErrorCode::kPathFileAccessError, FatalCodeOf([] { textfile::CreateForWriting(1, "out"); }));
    EXPECT_FALSE(textfile::IsOpen(1));
    // This picks out the read-only file, whose bytes must survive the refused create. The other
    // entries have no contents to compare, and reading a fifo would wait for a writer.
    if (fs::is_regular_file(dir.path() / "OUT")) {
      EXPECT_EQ("old\r\n", test_support::ReadFile(dir.path() / "OUT"));
    }
  }
}

TEST(TextFile, OpenForReadingNeedsAnExistingFile) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make_input;
    ErrorCode code;
  };
  // An entry that exists but is not a regular file is an access error. A dangling link counts as a
  // missing file, since what it leads to does not exist.
  const Case cases[] = {
      {"missing", SetUpNothing, ErrorCode::kFileNotFound},
      {"directory", [](const fs::path& in) { fs::create_directory(in); }, ErrorCode::kPathFileAccessError},
#ifndef _WIN32
      {"dangling link", [](const fs::path& in) { fs::create_symlink("nowhere", in); },
       ErrorCode::kFileNotFound},
      // Opening a fifo for reading would wait for a writer for ever.
      {"fifo", [](const fs::path& in) { mkfifo(in.c_str(), 0666); }, ErrorCode::kPathFileAccessError},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    c.make_input(dir.path() / "INTERRUP.B");
    test_support::CurrentDirectory here(dir.path());
    EXPECT_EQ(c.code, FatalCodeOf([] { textfile::OpenForReading(1, "INTERRUP.B"); }));
    EXPECT_FALSE(textfile::IsOpen(1));
    textfile::CloseAll();
  }
}

#ifndef _WIN32
// A data file that passed its presence test and is then swapped for a fifo: the
// open must be refused at once, not wait for a writer that never comes.
TEST(TextFile, AFifoSwappedInAfterThePresenceTestIsRefusedWithoutWaiting) {
  test_support::TempDir dir;
  test_support::WriteFile(dir.path() / "INTERRUP.B", "--------!---\r\n");
  const auto child = test_support::RunInChild(dir.path(), [] {
    alarm(10);  // a hang ends the child by a signal: status -1
    // The presence test comes first, while the name still belongs to a regular file, so that the
    // open below meets an entry that changed after it was looked up.
    if (!textfile::IsPresent("INTERRUP.B")) return 1;
    fs::remove("INTERRUP.B");
    if (mkfifo("INTERRUP.B", 0666) != 0) return 2;
    const ErrorCode code = FatalCodeOf([] { textfile::OpenForReading(1, "INTERRUP.B"); });
    // The exit codes tell the steps apart: 1 for the presence test, 2 for making the fifo, 3 for a
    // wrong error or a slot left open.
    return code == ErrorCode::kPathFileAccessError && !textfile::IsOpen(1) ? 0 : 3;
  });
  EXPECT_EQ(0, child.status);
}
#endif

TEST(TextFile, AFileOrNumberAlreadyInUseIsFileAlreadyOpen) {
  struct Case {
    const char* name;
    std::function<void()> opens;
  };
  const Case cases[] = {
      {"same number read twice, second name missing",
       [] {
         textfile::OpenForReading(1, "A");
         // The file does not exist, so the expected code also shows that the number is tested
         // before the file is looked for.
         textfile::OpenForReading(1, "MISSING");
       }},
      {"same number read then created",
       [] {
         textfile::OpenForReading(1, "A");
         textfile::CreateForWriting(1, "C");
       }},
      {"same number created twice",
       [] {
         textfile::CreateForWriting(2, "C");
         textfile::CreateForWriting(2, "D");
       }},
      {"file open for writing opened for reading",
       [] {
         textfile::CreateForWriting(1, "C");
         // The other spelling still means the file C: names are compared without regard to case.
         textfile::OpenForReading(2, "c");
       }},
      {"file open for writing created again",
       [] {
         textfile::CreateForWriting(1, "C");
         textfile::CreateForWriting(2, "c");
       }},
      {"file open for reading created",
       [] {
         textfile::OpenForReading(1, "A");
         textfile::CreateForWriting(2, "a");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    test_support::WriteFile(dir.path() / "A", "a\r\n");
    test_support::CurrentDirectory here(dir.path());
    EXPECT_EQ(ErrorCode::kFileAlreadyOpen, FatalCodeOf(c.opens));
    // A refused create must not have touched the file, not even when A was the one being read.
    EXPECT_EQ("a\r\n", test_support::ReadFile(dir.path() / "A"));
  }
}

TEST_F(TextFileInDirectory, OneFileReadThroughTwoNumbers) {
  test_support::WriteFile(dir() / "A", "one\r\ntwo\r\n");
  textfile::OpenForReading(1, "A");
  textfile::OpenForReading(2, "a");
  std::string first;
  std::string second;
  textfile::ReadLine(1, first);
  // Slot 1 is now past both lines while slot 2 has read nothing. If the two shared a position, the
  // read through slot 2 would find the end of the file.
  textfile::ReadLine(1, first);
  textfile::ReadLine(2, second);
  EXPECT_EQ("two", first);
  EXPECT_EQ("one", second);
  textfile::CloseAll();
}

TEST_F(TextFileInDirectory, ANumberIsReusedAfterClose) {
  // 700 bytes run past the first 512-byte buffer, so reading the line refills it and leaves "rest"
  // unread. If slot 1 kept any of that, the one-byte file read through it later would not give
  // just "s".
  test_support::WriteFile(dir() / "LONG", std::string(700, 'l') + "\r\nrest\r\n");
  std::string line;
  textfile::OpenForReading(1, "LONG");
  textfile::ReadLine(1, line);  // leaves part of a buffer unread
  textfile::Close(1);
  textfile::Close(1);  // a free number is passed over
  textfile::Close(200);

  textfile::CreateForWriting(1, "short");
  textfile::WriteText(1, "s");
  textfile::Close(1);
  textfile::OpenForReading(1, "SHORT");
  textfile::ReadLine(1, line);
  EXPECT_EQ("s", line);
  EXPECT_TRUE(textfile::AtEndOfFile(1));
  textfile::Close(1);

  // Creating the file again and closing it without a write must empty it, also in a slot that has
  // just been used for reading.
  textfile::CreateForWriting(1, "short");
  textfile::Close(1);
  EXPECT_EQ("", test_support::ReadFile(dir() / "SHORT"));
  EXPECT_FALSE(textfile::IsOpen(1));
}

TEST(Presence, TrueOnlyForARegularFile) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make_entry;  // the entry named INTERRUP.1ST
    bool present;
  };
  // Links are judged by what they lead to: a link to a regular file is present, one to a directory
  // or to nothing is not. Being empty or read-only makes no difference.
  const Case cases[] = {
      {"regular file", [](const fs::path& p) { test_support::WriteFile(p, "x\r\n"); }, true},
      {"empty file", [](const fs::path& p) { test_support::WriteFile(p, ""); }, true},
      {"read-only file",
       [](const fs::path& p) {
         test_support::WriteFile(p, "x\r\n");
         fs::permissions(p, fs::perms::owner_read);
       },
       true},
      {"name in another case",
       [](const fs::path& p) { test_support::WriteFile(p.parent_path() / "Interrup.1st", "x\r\n"); }, true},
      {"missing", SetUpNothing, false},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, false},
#ifndef _WIN32
      {"link to a regular file",
       [](const fs::path& p) {
         test_support::WriteFile(p.parent_path() / "target", "x\r\n");
         fs::create_symlink("target", p);
       },
       true},
      {"dangling link", [](const fs::path& p) { fs::create_symlink("nowhere", p); }, false},
      {"link to a directory",
       [](const fs::path& p) {
         fs::create_directory(p.parent_path() / "target");
         fs::create_symlink("target", p);
       },
       false},
      {"fifo", [](const fs::path& p) { mkfifo(p.c_str(), 0666); }, false},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::TempDir dir;
    c.make_entry(dir.path() / "INTERRUP.1ST");
    test_support::CurrentDirectory here(dir.path());
    EXPECT_EQ(c.present, textfile::IsPresent("INTERRUP.1ST"));
    // Both spellings must give the same answer, whichever case the entry has on disk.
    EXPECT_EQ(c.present, textfile::IsPresent("interrup.1st"));
  }
}

// A 32-bit build with 32-bit file offsets would take a data file over 2 GiB for missing.
TEST_F(TextFileInDirectory, AFileOverTwoGibibytesIsPresentAndOpens) {
  const fs::path big = dir() / "INTERRUP.C";
  test_support::WriteFile(big, "first line\r\n");
  std::error_code error;
  // 3 << 30 is 3221225472, above 2147483647, the largest signed 32-bit offset. The wide type is
  // needed because the shift would overflow an int.
  fs::resize_file(big, std::uintmax_t{3} << 30, error);  // sparse: no data blocks written
  if (error) GTEST_SKIP() << "this file system cannot hold a 3 GiB file: " << error.message();
  EXPECT_TRUE(textfile::IsPresent("INTERRUP.C"));
  std::string line;
  textfile::OpenForReading(1, "INTERRUP.C");
  // The added bytes come after the first CR LF, so the line reads as it was written.
  textfile::ReadLine(1, line);
  textfile::CloseAll();
  EXPECT_EQ("first line", line);
}

TEST_F(TextFileInDirectory, ARefusedNameIsBadFileNameNotFalse) {
  // The file exists under the upper-case name, so the stop comes from the name itself and not from
  // a missing file.
  test_support::WriteFile(dir() / "IN[0]", "x\r\n");
  EXPECT_EQ(ErrorCode::kBadFileName, FatalCodeOf([] { textfile::IsPresent("in[0]"); }));
}

#ifndef _WIN32  // Windows cannot remove a directory that is current
TEST(Presence, ARemovedCurrentDirectoryHoldsNothing) {
  test_support::TempDir dir;
  const auto child = test_support::RunInChild(dir.path(), [] {
    // The child enters the directory and then removes it from under itself. Status 3 marks a
    // failure of this preparation.
    if (mkdir("gone", 0777) != 0 || chdir("gone") != 0 || rmdir("../gone") != 0) return 3;
    bool present = false;
    // A fatal stop would print a report and give a non-zero status, which becomes 2 here. Status 0
    // with no output therefore means that IsPresent answered false without stopping the run.
    if (test_support::ReportedStatusOf([&] { present = textfile::IsPresent("INTERRUP.1ST"); }) != 0) return 2;
    return present ? 1 : 0;
  });
  EXPECT_EQ(0, child.status);
  EXPECT_EQ("", child.standard_output);
}

#endif

}  // namespace
