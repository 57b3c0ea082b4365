// guide/guide_reader.cc - the .ng layout read back.
//
// A record is read as its 26-byte fixed part and then its variable part, whose
// length the fixed part gives, so at most 64 KB + 26 bytes are held at a time.
// Every count and offset is checked against the bytes actually present before
// it is used, so damage is a message naming the record's offset, never a read
// outside the buffer or an allocation sized by a stored number.
#include "guide/guide_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "guide/display_text.h"
#include "guide/error.h"
#include "guide/little_endian.h"
#include "textfile/failure_words.h"

namespace guide {

namespace {

namespace platform = textfile::platform;

// Checks no bounds itself: the caller must already know that two bytes lie at `at`, which is why
// the readers below compare table sizes with the record's end before they call it.
std::uint16_t Word(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(ReadLittleEndian(bytes.data() + at, 2));
}

// As with Word(), the caller vouches for the four bytes at `at`.
std::uint32_t Long(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint32_t>(ReadLittleEndian(bytes.data() + at, 4));
}

// The string at `at` up to its NUL; false when no NUL comes before `end`.
bool StringAt(std::string_view bytes, std::size_t at, std::size_t end, std::string& text,
              std::size_t& after) {
  // `at` is taken by value, so callers may pass one variable as both `at` and `after` to step from
  // string to string. On false, `text` and `after` keep what they held.
  if (at > end) return false;
  // The view is cut at `end` but still starts at 0, so a NUL beyond `end` is not found and the
  // position stays relative to the whole record.
  const std::size_t nul = bytes.substr(0, end).find('\0', at);
  if (nul == std::string_view::npos) return false;
  text.assign(bytes.substr(at, nul - at));
  after = nul + 1;
  return true;
}

// Keeps the first oddity and drops later ones, so the order of the checks in the readers decides
// which one a record reports.
void NoteOddity(Record& record, const std::string& what) {
  if (record.layout_oddity.empty()) record.layout_oddity = what;
}

// True for an empty view too, so a field with nothing after its NUL passes.
bool OnlyNuls(std::string_view bytes) { return bytes.find_first_not_of('\0') == std::string_view::npos; }

// Writes exactly four digits, enough for a 16-bit word: 26 becomes 0x001a.
std::string Hex(unsigned value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[(value >> shift) & 0xF];
  return text;
}

// Every field back to its default, but the containers keep their room: the readers'
// resize calls then reuse the strings of the record before.
void Renew(Record& record) {
  // The swaps park the old containers in `fresh`, whose plain fields hold the defaults, and the
  // move brings both back. Title, targets and oddity are cleared because later code appends to
  // them or tests them for emptiness. Prompts, items, lines and see-alsos still hold the previous
  // record's elements until Read() clears or resizes them, so a record is meaningful only after a
  // successful read.
  Record fresh;
  fresh.menu_title.swap(record.menu_title);
  fresh.prompts.swap(record.prompts);
  fresh.prompt_targets.swap(record.prompt_targets);
  fresh.items.swap(record.items);
  fresh.lines.swap(record.lines);
  fresh.see_alsos.swap(record.see_alsos);
  fresh.layout_oddity.swap(record.layout_oddity);
  record = std::move(fresh);
  record.menu_title.clear();
  record.prompt_targets.clear();
  record.layout_oddity.clear();
}

}  // namespace

// Opens the guide and reads its header at once, so a constructed reader has header() filled in and
// stands at the first record.
GuideReader::GuideReader(std::string path, Access access) : path_(std::move(path)), access_(access) {
  platform::Failure failure = platform::Failure::kNone;
  // The standard input name has its special meaning only for forward reading; with random access
  // it is opened as an ordinary path. The shown name replaces it so that later messages use that,
  // and the handle is marked as not owned so that it is left open.
  if (access_ == Access::kForwardOnly && path_ == kStandardInputName) {
    file_ = platform::StandardInputFile();
    path_ = kStandardInputShown;
    owns_file_ = false;
  } else {
    file_ = access_ == Access::kForwardOnly ? platform::OpenSequential(path_, failure)
                                            : platform::OpenRead(path_, failure);
  }
  // A pipe is what the forward reader is for, so only random access names what is no file.
  if (file_ == platform::kNoFile)
    Fail(path_, 0,
         access_ == Access::kRandom ? CannotOpenText(path_, failure) : FailureText("cannot open", failure));
  // Room is taken once, so resizing for each record in Read() need not reallocate.
  variable_.reserve(layout::kLongestVariablePart);
  block_ = std::make_unique_for_overwrite<char[]>(kFileBufferSize);  // read into, never zeroed
  // A destructor does not run for an object whose constructor throws, so the file has to be closed
  // here before the exception goes on.
  try {
    ReadHeader();
  } catch (...) {
    if (owns_file_) platform::CloseFile(file_, failure);
    throw;
  }
}

GuideReader::~GuideReader() {
  platform::Failure failure = platform::Failure::kNone;
  if (owns_file_) platform::CloseFile(file_, failure);
}

// The exception is internal: ReadHeader() turns it into Fail(), while ReadFieldsAt() and Read()
// turn it into a message for their caller. A new entry point that reads bytes has to catch it as
// well.
void GuideReader::Damaged(std::uint64_t offset, const std::string& what) const {
  throw RecordDamage{"damaged guide at offset " + std::to_string(offset) + ": " + what};
}

// Copies `size` bytes from `offset` through the block and returns fewer only when the file ends
// first. Two rules hold between calls: the block has `end_` bytes starting at file offset
// `block_start_`, and the file position is `block_start_ + end_`. An offset equal to that sum
// needs no seek, which is what lets a pipe be read record after record.
std::size_t GuideReader::ReadBytesAt(std::uint64_t offset, char* bytes, std::size_t size) {
  if (offset < block_start_ || offset > block_start_ + end_) {
    // Outside the block: the file position moves there and the block starts anew.
    platform::Failure failure = platform::Failure::kNone;
    // Forward-only reading does not even try to seek: it can step back within the bytes still in
    // the block, but neither before them nor over a gap ahead.
    if (access_ == Access::kForwardOnly || !platform::SeekTo(file_, offset, failure))
      Damaged(offset, "the guide cannot be read at that offset (" +
                          std::string(access_ == Access::kForwardOnly ? "it is read forward only"
                                                                      : textfile::FailureWords(failure)) +
                          ")");
    block_start_ = offset;
    end_ = 0;
  }
  std::size_t next = static_cast<std::size_t>(offset - block_start_);
  std::size_t got = 0;
  while (got < size) {
    // With 1000 bytes held from offset 0, a request for 26 at 990 copies 10, comes here with
    // `next` at 1000, reads more behind them and copies the other 16.
    if (next == end_) {
      // The block holds the bytes up to the file position, so a refill follows on.
      if (end_ == kFileBufferSize) {
        // A full block is dropped and its start moves on by its length, so the start plus the now
        // empty length still equals the file position.
        block_start_ += end_;
        next = end_ = 0;
      }
      platform::Failure failure = platform::Failure::kNone;
      // Reads behind the bytes already held, so the short reads a pipe may give add up in one
      // block instead of replacing each other.
      const long count = platform::Read(file_, block_.get() + end_, kFileBufferSize - end_, failure);
      if (count < 0) Damaged(offset, FailureText("cannot read", failure));
      // End of file is no error here; the caller judges by the returned count whether the missing
      // bytes matter.
      if (count == 0) break;
      end_ += static_cast<std::size_t>(count);
    }
    const std::size_t piece = std::min(size - got, end_ - next);
    std::memcpy(bytes + got, block_.get() + next, piece);
    next += piece;
    got += piece;
  }
  return got;
}

// Unlike records, the header is used as stored, without the XOR.
void GuideReader::ReadHeader() {
  char bytes[layout::kHeaderSize];
  std::size_t got = 0;
  try {
    got = ReadBytesAt(0, bytes, sizeof bytes);
  } catch (const RecordDamage& damage) {
    Fail(path_, 0, damage.what);
  }
  // The magic is judged before the full length, so a short file of another kind is called no
  // guide, and only one that begins like a guide is called damaged.
  if (got < 2) Fail(path_, 0, "not a Norton Guides file: too short for a header");
  const std::string_view header(bytes, got);
  header_.magic.assign(header.substr(0, 2));
  if (header_.magic != layout::kMagic && header_.magic != layout::kExpertHelpMagic)
    Fail(path_, 0, "not a Norton Guides file: it begins with neither \"NG\" nor \"EH\"");
  if (got < layout::kHeaderSize)
    Fail(path_, 0,
         "damaged guide: the file ends at offset " + std::to_string(got) + ", inside the " +
             std::to_string(layout::kHeaderSize) + "-byte header");
  header_.format_word = Word(header, layout::kFormatWordAt);
  header_.reserved_word = Word(header, layout::kReservedWordAt);
  header_.menu_count = Word(header, layout::kMenuCountAt);
  // A field's text ends at its first NUL, or fills the field when it has none. Bytes other than
  // NUL after that are not an error but are remembered: "AB", NUL, "C" gives "AB" and sets
  // clean_padding to false.
  auto field = [&](std::size_t at, std::size_t size, std::string& text) {
    const std::string_view bytes_of_field = header.substr(at, size);
    const std::size_t nul = bytes_of_field.find('\0');
    text.assign(bytes_of_field.substr(0, nul));
    if (nul != std::string_view::npos && !OnlyNuls(bytes_of_field.substr(nul))) header_.clean_padding = false;
  };
  field(layout::kTitleAt, layout::kTitleSize, header_.title);
  for (std::size_t line = 0; line < layout::kCreditLineCount; ++line)
    field(layout::kCreditsAt + line * layout::kCreditLineSize, layout::kCreditLineSize,
          header_.credits[line]);
  offset_ = layout::kHeaderSize;
}

// Reads in file order, strictly: a damaged record or a menu out of place ends in Fail(). The
// offset and the record count advance together, and only once the record has passed each check.
// ReadAt() and ReadFieldsAt() leave both alone.
bool GuideReader::Next(Record& record) {
  std::string damage;
  const ReadResult result = Read(offset_, record, damage);
  if (result == ReadResult::kDamaged) Fail(path_, 0, damage);
  // `records_read_` does not count this record yet, so it serves as the record's index from 0, as
  // MenuOrderDamage() expects.
  const std::string misplaced =
      result == ReadResult::kEnd ? MenuCountDamage(offset_, records_read_, header_.menu_count)
                                 : MenuOrderDamage(offset_, records_read_, record.type, header_.menu_count);
  if (!misplaced.empty()) Fail(path_, 0, misplaced);
  if (result == ReadResult::kEnd) return false;
  // A record at 1000 with a variable part of 100 bytes puts the next one at 1126.
  offset_ += layout::kRecordFixedSize + record.length;
  ++records_read_;
  return true;
}

// Here the end of the file counts as damage, because the caller expects a record at this offset;
// for Next() it is the normal finish.
bool GuideReader::ReadAt(std::uint64_t offset, Record& record, std::string& damage) {
  const ReadResult result = Read(offset, record, damage);
  if (result == ReadResult::kEnd)
    damage = "damaged guide at offset " + std::to_string(offset) + ": no record there, the file ends";
  return result == ReadResult::kRecord;
}

// False has two meanings: with `damage` filled in, the fixed part cannot be read; with `damage`
// untouched, the file ends exactly at `offset`. Callers that tell them apart, as GuideMap does,
// must pass an empty string.
bool GuideReader::ReadFieldsAt(std::uint64_t offset, EntryFields& fields, std::string& damage) {
  try {
    return ReadFixedPart(offset, fields);
  } catch (const RecordDamage& found) {
    damage = found.what;
    return false;
  }
}

// Returns false only when not a single byte is left at `offset`; a partly present fixed part is
// damage.
bool GuideReader::ReadFixedPart(std::uint64_t offset, EntryFields& fields) {
  // An offset can come from a link, and one that points into the header would have header bytes
  // decoded as a record.
  if (offset < layout::kHeaderSize) Damaged(offset, "a record cannot start inside the header");
  char fixed_bytes[layout::kRecordFixedSize];
  const std::size_t got = ReadBytesAt(offset, fixed_bytes, sizeof fixed_bytes);
  if (got == 0) return false;
  if (got < sizeof fixed_bytes)
    Damaged(offset, "the file ends " + std::to_string(got) + " bytes into a record's 26-byte fixed part");
  for (char& byte : fixed_bytes) byte = static_cast<char>(byte ^ layout::kXorKey);
  const std::string_view fixed(fixed_bytes, sizeof fixed_bytes);
  const std::uint16_t type = Word(fixed, layout::kTypeAt);
  fields.type = static_cast<RecordType>(type);
  if (fields.type != RecordType::kShortEntry && fields.type != RecordType::kLongEntry &&
      fields.type != RecordType::kMenu)
    Damaged(offset, "unknown record type " + std::to_string(type));
  fields.length = Word(fixed, layout::kLengthAt);
  fields.count = Word(fixed, layout::kCountAt);
  fields.see_also_at = Word(fixed, layout::kSeeAlsoAt);
  fields.links.parent_line = Word(fixed, layout::kParentLineAt);
  fields.links.parent = Long(fixed, layout::kParentAt);
  fields.links.menu = Word(fixed, layout::kMenuIndexAt);
  fields.links.prompt = Word(fixed, layout::kPromptIndexAt);
  fields.links.previous = Long(fixed, layout::kPreviousAt);
  fields.links.next = Long(fixed, layout::kNextAt);
  // The decoded bytes are kept because ReadMenu() needs words that EntryFields interprets as
  // links.
  fixed_.assign(fixed);
  return true;
}

// Turns exceptions into a result, so that Next() can fail while ReadAt() hands the message on.
// `variable_` is shared scratch space, overwritten by each call; the readers therefore copy their
// strings into the record.
GuideReader::ReadResult GuideReader::Read(std::uint64_t offset, Record& record, std::string& damage) {
  try {
    Renew(record);
    record.offset = offset;
    if (!ReadFixedPart(offset, record)) return ReadResult::kEnd;
    // A length of 0 passes this step; it suits a list without items, while ReadMenu() finds it too
    // short.
    variable_.resize(record.length);
    if (ReadBytesAt(offset + layout::kRecordFixedSize, variable_.data(), variable_.size()) < variable_.size())
      Damaged(offset, "the record's " + std::to_string(record.length) +
                          "-byte variable part runs past the end of the file");
    for (char& byte : variable_) byte = static_cast<char>(byte ^ layout::kXorKey);
    const std::string_view variable(variable_);
    // Each reader sizes the vectors of its own type; those of the others are emptied.
    if (record.type != RecordType::kMenu) record.prompts.clear();
    if (record.type != RecordType::kShortEntry) record.items.clear();
    if (record.type != RecordType::kLongEntry) record.lines.clear();
    if (record.type != RecordType::kLongEntry) record.see_alsos.clear();
    if (record.type == RecordType::kMenu) {
      // A menu's fixed part holds no links; word 6 is its slot table's offset.
      record.links = EntryLinks();
      record.see_also_at = 0;
      ReadMenu(fixed_, variable, record);
    } else if (record.type == RecordType::kShortEntry) {
      ReadList(variable, record);
    } else {
      ReadLongEntry(variable, record);
    }
    return ReadResult::kRecord;
  } catch (const RecordDamage& found) {
    damage = found.what;
    return ReadResult::kDamaged;
  }
}

// The variable part holds the prompt targets, a slot table with one slot more than there are
// prompts, the title, the prompts and a closing empty string. What prevents reading is damage;
// what merely differs from this layout is an oddity.
void GuideReader::ReadMenu(std::string_view fixed, std::string_view variable, Record& record) const {
  const std::size_t end = variable.size();
  auto oddity = [&](const std::string& what) { NoteOddity(record, what); };
  if (record.count == 0) Damaged(record.offset, "a menu record with a prompt count word of 0");
  // The count word is one more than the number of prompts: 4 means 3 prompts and 4 slots. The test
  // for 0 above keeps this subtraction from wrapping.
  const std::size_t prompts = record.count - 1u;
  const std::size_t slots_at = prompts * layout::kMenuTargetSize;
  const std::size_t strings_at = slots_at + (prompts + 1) * layout::kMenuSlotSize;
  // Once this passes, both tables lie within the record, so the target and slot reads below need
  // no checks of their own.
  if (strings_at > end)
    Damaged(record.offset, "a menu of " + std::to_string(prompts) + " prompts needs more than its " +
                               std::to_string(end) + " bytes");
  // The stored offset is only compared; the tables are read at the computed positions either way.
  if (Word(fixed, layout::kMenuSlotTableAt) != slots_at)
    oddity("slot table offset " + Hex(Word(fixed, layout::kMenuSlotTableAt)));
  if (!OnlyNuls(fixed.substr(layout::kMenuReservedAt)))
    oddity("reserved bytes of the fixed part are not zero");
  for (std::size_t prompt = 0; prompt < prompts; ++prompt)
    record.prompt_targets.push_back(Long(variable, prompt * layout::kMenuTargetSize));
  std::size_t at = strings_at;
  if (!StringAt(variable, at, end, record.menu_title, at))
    Damaged(record.offset, "the menu title runs past the record");
  // Collects where each prompt starts and, last, where the closing empty string should start; the
  // title has no slot. With the title "Menu" at 40 and the prompts "Ab" and "Cde", the slots
  // should hold 45, 48 and 52.
  std::vector<std::size_t> string_offsets;
  record.prompts.resize(prompts);
  for (std::size_t prompt = 0; prompt < prompts; ++prompt) {
    string_offsets.push_back(at);
    if (!StringAt(variable, at, end, record.prompts[prompt], at))
      Damaged(record.offset, "menu prompt " + std::to_string(prompt + 1) + " runs past the record");
  }
  string_offsets.push_back(at);
  // The last prompt may end exactly at the record's end, so `at` is tested before the byte is
  // looked at.
  if (at >= end || variable[at] != '\0')
    oddity("no empty string after the prompts");
  else if (at + 1 != end)
    oddity("bytes after the menu's last string");
  for (std::size_t slot = 0; slot <= prompts; ++slot) {
    const std::string_view bytes =
        variable.substr(slots_at + slot * layout::kMenuSlotSize, layout::kMenuSlotSize);
    if (Word(bytes, 0) != string_offsets[slot] || !OnlyNuls(bytes.substr(2)))
      oddity("slot " + std::to_string(slot) + " holds stale bytes");
  }
}

// Each table item is a word with the offset of its text, counted from the start of the variable
// part, followed by its target. Texts are found through these offsets, so a list whose texts are
// out of order still reads correctly and only gets an oddity.
void GuideReader::ReadList(std::string_view variable, Record& record) const {
  const std::size_t end = variable.size();
  auto oddity = [&](const std::string& what) { NoteOddity(record, what); };
  const std::size_t table_end = std::size_t{record.count} * layout::kItemSize;
  if (table_end > end)
    Damaged(record.offset, "a list of " + std::to_string(record.count) + " items needs more than its " +
                               std::to_string(end) + " bytes");
  if (record.see_also_at != 0) oddity("a list with a see-also offset");
  if (record.links.previous != 0 || record.links.next != 0) oddity("a list with previous or next set");
  record.items.resize(record.count);
  for (std::size_t item = 0; item < record.count; ++item) {
    const std::size_t text_at = Word(variable, item * layout::kItemSize);
    record.items[item].target = Long(variable, item * layout::kItemSize + 2);
    std::size_t after = 0;
    // A text offset inside the table is damage, since table bytes would otherwise pass for text.
    if (text_at < table_end || !StringAt(variable, text_at, end, record.items[item].text, after))
      Damaged(record.offset, "the text of item " + std::to_string(item + 1) + " lies outside the record");
  }
  // A second pass, because it needs the text lengths from the first: each text should start where
  // the one before ended. With a table of 12 bytes and the texts "One" and "Four", the offsets are
  // 12 and 16 and the record ends at 21.
  std::size_t at = table_end;
  for (std::size_t item = 0; item < record.count; ++item) {
    if (Word(variable, item * layout::kItemSize) != at) {
      oddity("item texts out of order or with gaps");
      break;
    }
    at += record.items[item].text.size() + 1;
  }
  // Skipped after an oddity, since the loop may have stopped early and `at` then says nothing
  // about the end.
  if (record.layout_oddity.empty() && at != end) oddity("bytes after the last item text");
}

// The lines come first, one NUL-terminated string each, and `see_also_at` marks both their end and
// the start of the see-also block; 0 means there is no block and the lines run to the record's
// end.
void GuideReader::ReadLongEntry(std::string_view variable, Record& record) const {
  const std::size_t end = variable.size();
  auto oddity = [&](const std::string& what) { NoteOddity(record, what); };
  const std::size_t text_end = record.see_also_at != 0 ? record.see_also_at : end;
  if (text_end > end) Damaged(record.offset, "the see-also block lies past the record's end");
  std::size_t at = 0;
  // Even an empty line takes its NUL, so more lines than bytes cannot fit; refusing them here
  // keeps the resize below in proportion to the record.
  if (record.count > text_end)
    Damaged(record.offset,
            std::to_string(record.count) + " lines do not fit in " + std::to_string(text_end) + " bytes");
  record.lines.resize(record.count);
  // Bounded by the end of the text, not of the record, so an unterminated last line cannot run on
  // into the see-also block.
  for (std::size_t line = 0; line < record.count; ++line)
    if (!StringAt(variable, at, text_end, record.lines[line], at))
      Damaged(record.offset, "line " + std::to_string(line + 1) + " of " + std::to_string(record.count) +
                                 " runs past the text");
  if (at != text_end) oddity("bytes after the last line");
  if (record.see_also_at != 0) {
    // A see-also offset equal to the record's end passes the first check and is caught here,
    // before the count is read.
    if (text_end + layout::kSeeAlsoCountSize > end)
      Damaged(record.offset, "the see-also count lies past the record's end");
    const std::size_t see_alsos = Word(variable, text_end);
    const std::size_t names_at =
        text_end + layout::kSeeAlsoCountSize + see_alsos * layout::kSeeAlsoTargetSize;
    // This bounds the resize as well as the target reads in the loop.
    if (names_at > end)
      Damaged(record.offset, std::to_string(see_alsos) + " see-also targets do not fit in the record");
    if (see_alsos == 0) oddity("an empty see-also block");
    record.see_alsos.resize(see_alsos);
    at = names_at;
    for (std::size_t see_also = 0; see_also < see_alsos; ++see_also) {
      record.see_alsos[see_also].target =
          Long(variable, text_end + layout::kSeeAlsoCountSize + see_also * layout::kSeeAlsoTargetSize);
      if (!StringAt(variable, at, end, record.see_alsos[see_also].name, at))
        Damaged(record.offset, "see-also name " + std::to_string(see_also + 1) + " runs past the record");
    }
    // Exactly one NUL should follow the last name. The length test comes first, so `variable[at]`
    // is read only when that byte exists.
    if (at + 1 != end || variable[at] != '\0') oddity("stale bytes at the end of the see-also block");
  } else {
    record.see_alsos.clear();
  }
}

// Returns an empty string when the record is in place. `read` is the number of records before this
// one: with 2 announced, records 0 and 1 must be menus and record 2 must not be.
std::string MenuOrderDamage(std::uint64_t offset, std::size_t read, RecordType type,
                            std::uint16_t announced) {
  // In file order the menus come first, as many as the header announces.
  const bool menu_expected = read < announced;
  if (menu_expected && type != RecordType::kMenu)
    return "damaged guide at offset " + std::to_string(offset) + ": an entry where menu " +
           std::to_string(read + 1) + " of " + std::to_string(announced) + " should be";
  if (!menu_expected && type == RecordType::kMenu)
    return "damaged guide at offset " + std::to_string(offset) + ": a menu record beyond the " +
           std::to_string(announced) + " the header announces";
  return {};
}

// `read` counts records of any type. When each has passed MenuOrderDamage(), fewer than announced
// means that they were all menus, which is what the message says.
std::string MenuCountDamage(std::uint64_t end, std::size_t read, std::uint16_t announced) {
  if (read >= announced) return {};
  return "damaged guide at offset " + std::to_string(end) + ": the header announces " +
         std::to_string(announced) + " menus, the file holds " + std::to_string(read);
}

std::string ExpandBlankRuns(std::string_view stored) {
  std::string text;
  ExpandBlankRunsInto(text, stored);
  return text;
}

// Only runs of blanks are spelled out; display codes and characters go through as their raw bytes.
// `text` is emptied first but keeps its room for reuse, so `stored` must not be a view into it.
void ExpandBlankRunsInto(std::string& text, std::string_view stored) {
  struct SpelledOut {
    std::string& text;
    void Plain(std::string_view bytes) { text += bytes; }
    void Blanks(std::size_t count) { text.append(count, ' '); }
    void Code(DisplayCode, std::uint8_t, std::string_view raw) { text += raw; }
    void Character(char, std::string_view raw) { text += raw; }
  } spelled_out{text};
  text.clear();
  // The stored size is just a starting point: runs can make the text longer, and it then grows as
  // needed.
  text.reserve(stored.size());
  VisitStoredText(stored, spelled_out);
}

std::string IndexText(std::uint16_t index) {
  return index == layout::kNoIndex ? std::string("none") : std::to_string(index);
}

}  // namespace guide
