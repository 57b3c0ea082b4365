// guide/object.h - the object file (.ngo) that compile writes and link reads.
//
// Layout, all numbers little-endian (described in guide/README.md):
//   header, 32 bytes: magic "LWNGOBJ" 0x1A, u16 version, u16 0, u32 0, u64 index offset,
//                     u64 index size
//   body:             the text part of every long entry, as stored in the guide (lines
//                     with blank runs coded, each ending in NUL), in source order
//   index:            source name, kind, items, long entries (see ObjectIndex), "END" 0x1A
// The index comes last because the compiler knows it only at the end of the source; it
// is bounded by the record size limits, so the linker may hold it, never the body.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guide/byte_file.h"

namespace guide {

inline constexpr std::uint16_t kObjectVersion = 1;

enum class ItemTarget : std::uint8_t {
  kNone,        // a line that leads nowhere
  kLong,        // the long entry written under it
  kObject,      // !file:NAME
  kObjectItem,  // !file:NAME:TEXT
};

struct ObjectItem {
  std::string text;  // TABs expanded, blank runs not coded
  ItemTarget target = ItemTarget::kNone;
  std::uint32_t long_index = 0;  // kLong
  std::string object;            // kObject, kObjectItem: the name as written
  std::string object_text;       // kObjectItem
  std::uint32_t line = 0;        // of its !short, or of its !file: line
};

struct ObjectSeeAlso {
  std::string object;  // empty: the entry's own object
  std::string name;    // as stored
  std::uint32_t line = 0;
};

struct ObjectLong {
  std::uint64_t body_offset = 0;  // of its text part in the object file
  std::uint32_t line_count = 0;
  std::uint32_t text_size = 0;  // bytes of the text part
  std::uint32_t item = 0;       // the item it stands under; 0 in a single-long object
  std::uint32_t line = 0;       // its first source line
  std::vector<ObjectSeeAlso> see_alsos;
};

struct ObjectIndex {
  std::string source;  // the data source file as it was compiled
  bool is_list = false;
  std::vector<ObjectItem> items;
  std::vector<ObjectLong> longs;
};

/// Writes an object: the body while the source is read, the index at the end.
class ObjectWriter {
 public:
  explicit ObjectWriter(std::string path);
  std::uint64_t body_position() const { return out_.size(); }
  void WriteBody(std::string_view bytes) { out_.Write(bytes); }
  /// Writes the index, completes the header and puts the file in place.
  void Finish(const ObjectIndex& index);

 private:
  OutputFile out_;
};

/// Reads an object; every inconsistency ends the verb naming the object file.
class ObjectReader {
 public:
  explicit ObjectReader(std::string path);
  const std::string& path() const { return file_.name(); }
  /// The index, checked against the header and the limits of the format.
  ObjectIndex ReadIndex();
  /// The item texts alone, for matching references.
  std::vector<std::string> ReadItemTexts();
  /// Reads the text part of `entry` in pieces into `sink`.
  template <typename Sink>
  void ReadBody(const ObjectLong& entry, Sink&& sink);

 private:
  [[noreturn]] void Damaged() const;

  InputFile file_;
  std::uint64_t index_offset_ = 0;
  std::uint64_t index_size_ = 0;
};

template <typename Sink>
void ObjectReader::ReadBody(const ObjectLong& entry, Sink&& sink) {
  file_.SeekTo(entry.body_offset);
  char piece[4096];
  std::uint32_t left = entry.text_size;
  while (left > 0) {
    const std::size_t want = left < sizeof piece ? left : sizeof piece;
    file_.ReadExactly(piece, want, "the object file is damaged (its body ends early)");
    sink(std::string_view(piece, want));
    left -= static_cast<std::uint32_t>(want);
  }
}

}  // namespace guide
