// guide/guide_reader.h - a .ng guide read back record by record, never whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "guide/byte_file.h"
#include "guide/entry_fields.h"
#include "guide/layout.h"
#include "textfile/platform.h"

namespace guide {

struct GuideHeader {
  std::string magic;  // two bytes, "NG" or "EH"
  std::uint16_t format_word = 0;
  std::uint16_t reserved_word = 0;
  std::uint16_t menu_count = 0;
  std::string title;                                          // up to its NUL, or all 40 bytes
  std::array<std::string, layout::kCreditLineCount> credits;  // each up to its NUL
  bool clean_padding = true;  // only NULs after each string, as the linker pads
};

struct ListItem {
  std::string text;  // as stored: blank runs still coded
  std::uint32_t target = layout::kNoOffset;
};

struct SeeAlso {
  std::uint32_t target = layout::kNoOffset;
  std::string name;
};

// One record as read: the fixed fields, the decoded variable part, and whether
// its layout is exactly the one the linker writes (no gaps, no stale bytes).
struct Record : EntryFields {
  std::uint64_t offset = 0;

  // Menu records.
  std::string menu_title;
  std::vector<std::string> prompts;
  std::vector<std::uint32_t> prompt_targets;
  // Short entries.
  std::vector<ListItem> items;
  // Long entries: the lines as stored (blank runs still coded) and the see-also block.
  std::vector<std::string> lines;
  std::vector<SeeAlso> see_alsos;

  std::string layout_oddity;  // empty when canonical; else what differs, in words
};

/// The operand that names standard input, for the verbs that read a guide forward only.
inline constexpr char kStandardInputName[] = "-";
inline constexpr char kStandardInputShown[] = "(standard input)";

/// A guide read through one block buffer: record by record in file order, or any record by
/// its offset. Never more than a block and one record are held.
class GuideReader {
 public:
  /// kRandom needs a regular file; kForwardOnly also reads a pipe, and "-" (standard input),
  /// but only in file order.
  enum class Access { kRandom, kForwardOnly };

  /// Opens the guide and reads its header; a file that cannot be opened, is no guide or ends
  /// inside the header ends with Fail().
  explicit GuideReader(std::string path, Access access = Access::kRandom);
  ~GuideReader();
  GuideReader(const GuideReader&) = delete;
  GuideReader& operator=(const GuideReader&) = delete;

  const GuideHeader& header() const { return header_; }
  const std::string& path() const { return path_; }

  /// Reads the next record in file order, the menus first as the header counts them;
  /// false at the end of the file. Damage ends with Fail().
  bool Next(Record& record);

  /// Reads the record that starts at `offset`. False when none can be read there, with
  /// `damage` saying why ("damaged guide at offset N: ..."); the reader stays usable.
  bool ReadAt(std::uint64_t offset, Record& record, std::string& damage);

  /// Only the fixed part of the record at `offset`: false at the end of the file (with
  /// `damage` empty) or with `damage` set.
  bool ReadFieldsAt(std::uint64_t offset, EntryFields& fields, std::string& damage);

 private:
  enum class ReadResult { kRecord, kEnd, kDamaged };
  struct RecordDamage {
    std::string what;
  };

  std::size_t ReadBytesAt(std::uint64_t offset, char* bytes, std::size_t size);
  void ReadHeader();
  ReadResult Read(std::uint64_t offset, Record& record, std::string& damage);
  bool ReadFixedPart(std::uint64_t offset, EntryFields& fields);
  void ReadMenu(std::string_view fixed, std::string_view variable, Record& record) const;
  void ReadList(std::string_view variable, Record& record) const;
  void ReadLongEntry(std::string_view variable, Record& record) const;
  [[noreturn]] void Damaged(std::uint64_t offset, const std::string& what) const;

  std::string path_;
  Access access_;
  bool owns_file_ = true;
  textfile::platform::FileHandle file_ = textfile::platform::kNoFile;
  GuideHeader header_;
  std::uint64_t offset_ = 0;  // of the next record in file order
  std::size_t records_read_ = 0;
  std::string fixed_;     // the last fixed part read, decoded
  std::string variable_;  // the current record's variable part, decoded
  std::unique_ptr<char[]> block_;
  std::uint64_t block_start_ = 0;  // the file offset of block_[0]
  std::size_t end_ = 0;            // bytes of block_ read; the file position is block_start_ + end_
};

/// The damage, in the words every reader reports it in, when the record at `offset`, number
/// `read` in file order (from 0), is of `type` in a guide whose header announces `announced`
/// menus: they come first, and no menu after them. Empty when the record stands where it may.
std::string MenuOrderDamage(std::uint64_t offset, std::size_t read, RecordType type, std::uint16_t announced);
/// The same for a file that ends at `end` after `read` records.
std::string MenuCountDamage(std::uint64_t end, std::size_t read, std::uint16_t announced);

/// A stored string with its blank runs spelled out; a 0xFF that ends the string
/// stays as it is, since no count follows it.
std::string ExpandBlankRuns(std::string_view stored);
/// The same into `text`, whose earlier contents are dropped (its room is kept).
void ExpandBlankRunsInto(std::string& text, std::string_view stored);

/// A stored index word as messages and dumps show it: "none" for the unset value.
std::string IndexText(std::uint16_t index);

}  // namespace guide
