// tests/guide_sample_list_test.cc - from the sample list to a guide, checked against its sources.
//
// The bundled sample list is converted, its INTERRUP.BAT run by `loomwright-ng
// make`, and the guide read back. The check reads the sources on its own: every
// menu prompt and every `!file:` link must lead to the object built from the
// source it names, every `!short` item must stand in order with exactly its
// text and the lines of its long text (TABs expanded), and no record may be left
// over that no source accounts for.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>

#include "guide/error.h"
#include "guide/guide_reader.h"
#include "tests/support/ng_program.h"
#include "tests/support/test_support.h"
#include "textfile/ascii.h"

namespace {

namespace fs = std::filesystem;

// Compares a built guide with the text sources it came from, using a small source parser of its
// own. ReadSource turns a source into items and lines, and GuideCheck loads the guide's records
// and the directory's file names. CheckLinkFile walks the menus and hands each prompt's target to
// CheckObject, which follows links from list to list. Visited offsets collect in seen_, so
// CheckEveryRecordAccountedFor has to run last.
constexpr std::size_t kTabWidth = 8;

char Folded(char byte) { return textfile::AsciiLower(byte); }

std::string Lower(std::string text) {
  for (char& byte : text) byte = Folded(byte);
  return text;
}

bool IsHex(char byte) { return std::isxdigit(static_cast<unsigned char>(byte)) != 0; }

// TABs to the next multiple of 8 displayed columns; attribute codes take none.
std::string ExpandTabs(std::string_view line) {
  // Columns are counted apart from bytes. In "^Bab" plus a TAB, four bytes fill two columns, so
  // the TAB becomes 6 blanks.
  std::string shown;
  std::size_t column = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char byte = line[at];
    if (byte == '\t') {
      // Between 1 and 8: a TAB that already stands on a multiple of 8 still gives 8 blanks.
      const std::size_t blanks = kTabWidth - column % kTabWidth;
      shown.append(blanks, ' ');
      column += blanks;
      continue;
    }
    // A caret that ends the line has no code after it and is copied as plain text.
    if (byte == '^' && at + 1 < line.size()) {
      const char code = Folded(line[at + 1]);
      std::size_t length = 0, width = 0;
      if (code == 'b' || code == 'u' || code == 'r' || code == 'n') length = 2;
      // ^a and ^c need two hex digits behind them. ^c41 is four bytes that show as one character,
      // while ^a41 shows nothing.
      if ((code == 'a' || code == 'c') && at + 3 < line.size() && IsHex(line[at + 2]) && IsHex(line[at + 3]))
        length = 4, width = code == 'c' ? 1 : 0;
      // A doubled caret shows as one caret, so it takes one column.
      if (line[at + 1] == '^') length = 2, width = 1;
      // Length 0 means no known code: the caret falls through and counts as an ordinary character.
      if (length > 0) {
        shown += line.substr(at, length);
        column += width;
        // One less than the length, because the loop's own ++at steps over the last byte.
        at += length - 1;
        continue;
      }
    }
    shown += byte;
    ++column;
  }
  return shown;
}

// Ends a line at LF or CR LF; a CR without LF stays in the line as text. A last line without an
// ending is kept, but an ending at the close of the file adds no empty line.
std::vector<std::string> LinesOf(const fs::path& path) {
  const std::string bytes = test_support::ReadFile(path);
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] == '\n' || (bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')) {
      lines.push_back(line);
      line.clear();
      if (bytes[at] == '\r') ++at;
    } else {
      line += bytes[at];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// True for an empty line too. A TAB counts as text here, which is why ReadSource applies this to
// expanded lines.
bool IsBlank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

// With both lines and file empty, the item leads nowhere.
struct SourceItem {
  std::string text;
  std::vector<std::string> lines;
  std::string file;  // lower case, without ".ngo"
};

// A source without any !short is single: one long entry made of lines. Otherwise it is a list,
// described by items.
struct Source {
  bool single = false;
  std::vector<std::string> lines;
  std::vector<SourceItem> items;
};

Source ReadSource(const fs::path& path) {
  Source source;
  for (const std::string& line : LinesOf(path)) {
    // Both commands are six characters long, so the first six decide, in any letter case.
    const std::string lower = Lower(line.substr(0, 6));
    if (lower == "!short") {
      const std::string rest = line.substr(6);
      // Drops the one character after !short, whatever it is; "!short:Name" gives "Name". The test
      // for empty matters because substr(1) throws on an empty string.
      source.items.push_back({ExpandTabs(rest.empty() ? rest : rest.substr(1)), {}, ""});
    } else if (lower == "!file:" && !source.items.empty()) {
      std::string file = Lower(line.substr(6));
      // Gives the form of the keys in files_, where sources stand without extension: "INT21.NGO"
      // becomes "int21".
      if (file.size() > 4 && file.substr(file.size() - 4) == ".ngo") file.resize(file.size() - 4);
      source.items.back().file = file;
    } else if (source.items.empty()) {
      source.lines.push_back(ExpandTabs(line));
    } else {
      source.items.back().lines.push_back(ExpandTabs(line));
    }
  }
  source.single = source.items.empty();
  for (SourceItem& item : source.items) {
    bool blank = true;
    for (const std::string& line : item.lines) blank = blank && IsBlank(line);
    if (blank) item.lines.clear();  // leads nowhere
  }
  return source;
}

// Undoes the packing of blanks in stored lines, so that they compare with source lines whose TABs
// are expanded.
std::vector<std::string> Expanded(const std::vector<std::string>& stored) {
  std::vector<std::string> lines;
  for (const std::string& line : stored) lines.push_back(guide::ExpandBlankRuns(line));
  return lines;
}

class GuideCheck {
 public:
  // Run this after make: it reads the finished guide and lists the directory once. Menus are kept
  // in file order, other records by offset, and file names in lower case.
  GuideCheck(fs::path dir, const fs::path& guide) : dir_(std::move(dir)) {
    // The parameter named guide does not hide the namespace here, since name lookup before ::
    // passes over variables.
    guide::GuideReader reader(guide.string());
    header_ = reader.header();
    guide::Record record;
    while (reader.Next(record)) {
      if (record.type == guide::RecordType::kMenu)
        menus_.push_back(record);
      else
        records_[static_cast<std::uint32_t>(record.offset)] = record;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
      files_[Lower(entry.path().filename().string())] = entry.path();
  }

  // Steps through the link file line by line. menu counts the menus begun so far, so the current
  // one is menus_[menu - 1], and lines before the first !menu that are neither title nor credits
  // are ignored.
  void CheckLinkFile(const std::string& name) {
    const std::vector<std::string> lines = LinesOf(files_.at(Lower(name)));
    std::vector<std::string> credits;
    std::size_t menu = 0;
    bool in_credits = false;
    for (const std::string& line : lines) {
      const std::string lower = Lower(line);
      if (lower.rfind("!name:", 0) == 0) {
        EXPECT_EQ(header_.title, Trimmed(ExpandTabs(line.substr(6))));
      } else if (lower.rfind("!credits", 0) == 0) {
        in_credits = true;
      } else if (lower.rfind("!menu", 0) == 0) {
        in_credits = false;
        ASSERT_LT(menu, menus_.size());
        // For a bare "!menu", line[5] is the terminating NUL that std::string guarantees, and the
        // title is empty.
        EXPECT_EQ(menus_[menu].menu_title, Trimmed(line.substr(line[5] == ':' ? 6 : 5)));
        prompt_ = 0;
        ++menu;
      } else if (in_credits) {
        credits.push_back(line);  // kept verbatim, TABs included
      } else if (menu > 0 && !IsBlank(line)) {
        const std::string trimmed = Trimmed(line);
        // The last blank parts the prompt from its object file: "Video services  INT10.NGO" gives
        // "Video services" and "int10.ngo".
        const std::size_t blank = trimmed.find_last_of(' ');
        const guide::Record& record = menus_[menu - 1];
        ASSERT_LT(prompt_, record.prompts.size());
        EXPECT_EQ(record.prompts[prompt_], Trimmed(trimmed.substr(0, blank)));
        std::string object = Lower(trimmed.substr(blank + 1));
        // Cuts off ".ngo" by length alone, so the name must end in a four-character extension.
        object.resize(object.size() - 4);
        CheckObject(object, record.prompt_targets[prompt_]);
        ++prompt_;
      }
    }
    // Catches menus in the guide that the link file does not name.
    EXPECT_EQ(menu, menus_.size());
    while (!credits.empty() && credits.back().empty()) credits.pop_back();
    // Credit lines of the header beyond those in the source must be empty.
    for (std::size_t line = 0; line < header_.credits.size(); ++line)
      EXPECT_EQ(header_.credits[line], line < credits.size() ? credits[line] : "") << "credit " << line + 1;
  }

  void CheckEveryRecordAccountedFor() const {
    for (const auto& [offset, record] : records_)
      EXPECT_TRUE(seen_.count(offset) != 0) << "record @" << offset;
  }

 private:
  static std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
  }

  // Marks the record as seen besides finding it. Returns null if none starts at the offset or if a
  // menu does, because menus are not in records_.
  const guide::Record* At(std::uint32_t offset) {
    const auto found = records_.find(offset);
    if (found == records_.end()) return nullptr;
    seen_.insert(offset);
    return &found->second;
  }

  void CheckObject(const std::string& object, std::uint32_t offset) {
    SCOPED_TRACE("object " + object + " @" + std::to_string(offset));
    // Entered before any link is followed, so lists that link to each other end here. A second
    // visit just checks that the link leads to the same offset as the first.
    if (!checked_.insert(object).second) {
      EXPECT_EQ(starts_.at(object), offset);
      return;
    }
    // Must be set before the recursion below, or at() would throw on a link back to this object.
    starts_[object] = offset;
    ASSERT_TRUE(files_.count(object) != 0) << "no source for " << object;
    const Source source = ReadSource(files_.at(object));
    const guide::Record* record = At(offset);
    ASSERT_NE(record, nullptr);
    if (source.single) {
      EXPECT_EQ(record->type, guide::RecordType::kLongEntry);
      EXPECT_EQ(Expanded(record->lines), source.lines);
      return;
    }
    ASSERT_EQ(record->type, guide::RecordType::kShortEntry);
    const guide::Record list = *record;
    ASSERT_EQ(list.items.size(), source.items.size());
    for (std::size_t item = 0; item < source.items.size(); ++item) {
      SCOPED_TRACE("item " + std::to_string(item));
      const SourceItem& expected = source.items[item];
      EXPECT_EQ(guide::ExpandBlankRuns(list.items[item].text), expected.text);
      const std::uint32_t target = list.items[item].target;
      // A !file: link goes first: the item's target is then another object, and any lines of its
      // own are not compared.
      if (!expected.file.empty()) {
        CheckObject(expected.file, target);
      } else if (expected.lines.empty()) {
        // The value that stands for no target.
        EXPECT_EQ(target, 0xFFFFFFFFu);
      } else {
        const guide::Record* entry = At(target);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->type, guide::RecordType::kLongEntry);
        // The entry must point back to its list and to the item's place in it, counted from 0.
        EXPECT_EQ(entry->links.parent, offset);
        EXPECT_EQ(entry->links.parent_line, item);
        EXPECT_EQ(Expanded(entry->lines), expected.lines);
      }
    }
  }

  fs::path dir_;
  guide::GuideHeader header_;
  std::vector<guide::Record> menus_;
  std::map<std::uint32_t, guide::Record> records_;
  std::map<std::string, fs::path> files_;
  std::set<std::string> checked_;
  // The offset at which each object was first reached, by its name without extension.
  std::map<std::string, std::uint32_t> starts_;
  std::set<std::uint32_t> seen_;
  // The next prompt within the current menu; it starts at 0 again with each !menu line.
  std::size_t prompt_ = 0;
};

TEST(SampleListGuide, HoldsEveryEntryOfItsSourcesAndResolvesEveryLink) {
  test_support::TempDir dir;
  const fs::path list = fs::path(LOOMWRIGHT_SOURCE_DIR) / "examples" / "sample-list";
  // Works on a copy, so that the conversion and make do not write into the examples directory.
  for (const fs::directory_entry& entry : fs::directory_iterator(list))
    fs::copy_file(entry.path(), dir.path() / entry.path().filename());
  // The conversion has to come first, since it writes the batch file and sources that make needs.
  ASSERT_EQ(test_support::RunProgram(dir.path()).status, 0);
  const auto make = test_support::RunNg(dir.path(), {"make"});
  ASSERT_EQ(make.status, 0) << make.standard_output;
  const fs::path guide = dir.path() / "INTER.NG";
  ASSERT_TRUE(fs::exists(guide));
  const auto dump = test_support::RunNg(dir.path(), {"dump", guide.string()});
  EXPECT_EQ(dump.status, 0);
  EXPECT_NE(dump.standard_output.find("title \"Interrupt List\""), std::string::npos);

  GuideCheck check(dir.path(), guide);
  // Looked up in lower case among the directory's files, as "inter".
  check.CheckLinkFile("INTER");
  check.CheckEveryRecordAccountedFor();
}

}  // namespace
