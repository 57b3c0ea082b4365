// tests/support/guide_records.h - a guide's records decoded for the builder's tests:
// every field as a number, strings with blank runs spelled out.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace guide_records {

// Decode turns the bytes of a guide file into a Guide that tests can compare field by field. It
// reads a clear header of 378 bytes, undoes the XOR on the rest, and walks that record by record:
// 26 fixed bytes, then a part of `length` bytes laid out by type. Number and StringAt read from
// that part, and Expanded spells out its blank runs. Record offsets count from the start of the
// file, so a target or parent can be handed to Guide::At unchanged.
inline constexpr std::uint32_t kNone = 0xFFFFFFFF;
inline constexpr std::uint16_t kNoIndex = 0xFFFF;

// The type decides what is filled beyond the fixed fields: 2 gives title, strings and targets; 0
// gives strings, coded and targets; any other value is read as a long entry, with strings, coded
// and the see-also vectors.
struct Record {
  std::uint32_t offset = 0;
  std::uint16_t type = 0, length = 0, count = 0, see_also_at = 0, parent_line = 0;
  std::uint32_t parent = 0;
  std::uint16_t menu = 0, prompt = 0;
  std::uint32_t previous = 0, next = 0;
  std::string title;                   // menus
  std::vector<std::string> strings;    // menu prompts, item texts or long lines
  std::vector<std::string> coded;      // the same as stored (blank runs coded)
  std::vector<std::uint32_t> targets;  // menu prompts' or items' targets
  std::vector<std::uint32_t> see_also_targets;
  std::vector<std::string> see_also_names;
};

struct Guide {
  std::uint16_t menu_count = 0;
  std::string title;
  std::vector<std::string> credits;
  std::vector<Record> records;
  // Matches only the exact start of a record. The pointer leads into `records`, so it lasts no
  // longer than the guide and its unchanged vector.
  const Record* At(std::uint32_t offset) const {
    for (const Record& record : records)
      if (record.offset == offset) return &record;
    return nullptr;
  }
};

// Low byte first: 7A 01 gives 0x017A, or 378. `size` may be at most 4, and at() throws when the
// bytes run out.
inline std::uint32_t Number(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes.at(at + i))) << (8 * i);
  return value;
}

inline std::string StringAt(const std::string& bytes, std::size_t at) {
  return std::string(bytes.c_str() + at);
}

// FF 03 becomes three blanks; an FF with no byte after it is kept as it is.
inline std::string Expanded(const std::string& coded) {
  std::string text;
  for (std::size_t i = 0; i < coded.size(); ++i) {
    if (static_cast<unsigned char>(coded[i]) == 0xFF && i + 1 < coded.size()) {
      text.append(static_cast<unsigned char>(coded[++i]), ' ');
    } else {
      text += coded[i];
    }
  }
  return text;
}

/// Decodes a whole guide; throws std::out_of_range on bytes that end early.
inline Guide Decode(const std::string& file) {
  Guide guide;
  guide.menu_count = static_cast<std::uint16_t>(Number(file, 6, 2));
  guide.title = std::string(file.substr(8, 40).c_str());
  // Five credits of 66 bytes from 48 on end at 378, where the records begin; c_str() drops the NUL
  // padding.
  for (std::size_t i = 0; i < 5; ++i)
    guide.credits.push_back(std::string(file.substr(48 + 66 * i, 66).c_str()));
  std::string body = file.substr(378);
  for (char& byte : body) byte = static_cast<char>(byte ^ 0x1A);
  for (std::size_t at = 0; at < body.size();) {
    Record record;
    record.offset = static_cast<std::uint32_t>(378 + at);
    record.type = static_cast<std::uint16_t>(Number(body, at, 2));
    record.length = static_cast<std::uint16_t>(Number(body, at + 2, 2));
    record.count = static_cast<std::uint16_t>(Number(body, at + 4, 2));
    record.see_also_at = static_cast<std::uint16_t>(Number(body, at + 6, 2));
    record.parent_line = static_cast<std::uint16_t>(Number(body, at + 8, 2));
    record.parent = Number(body, at + 10, 4);
    record.menu = static_cast<std::uint16_t>(Number(body, at + 14, 2));
    record.prompt = static_cast<std::uint16_t>(Number(body, at + 16, 2));
    record.previous = Number(body, at + 18, 4);
    record.next = Number(body, at + 22, 4);
    const std::string part = body.substr(at + 26, record.length);
    // substr shortens a part that runs past the end without complaint, so the size has to be
    // checked here.
    if (part.size() != record.length) throw std::out_of_range("record ends early");
    if (record.type == 2) {
      // A menu's count is one more than its prompts. With count 3 there are two targets in 8
      // bytes, then three slots of 8, so the title starts at 32.
      const std::size_t prompts = record.count - 1u;
      for (std::size_t k = 0; k < prompts; ++k) record.targets.push_back(Number(part, 4 * k, 4));
      const std::size_t slots = 4 * prompts;
      record.title = StringAt(part, slots + 8 * (prompts + 1));
      for (std::size_t k = 0; k < prompts; ++k)
        record.strings.push_back(StringAt(part, Number(part, slots + 8 * k, 2)));
    } else if (record.type == 0) {
      for (std::size_t k = 0; k < record.count; ++k) {
        record.targets.push_back(Number(part, 6 * k + 2, 4));
        record.coded.push_back(StringAt(part, Number(part, 6 * k, 2)));
        record.strings.push_back(Expanded(record.coded.back()));
      }
    } else {
      std::size_t line_at = 0;
      for (std::size_t k = 0; k < record.count; ++k) {
        record.coded.push_back(StringAt(part, line_at));
        record.strings.push_back(Expanded(record.coded.back()));
        // Steps by the stored size, not the expanded one: a run of three blanks takes only two
        // bytes here.
        line_at += record.coded.back().size() + 1;
      }
      // 0 stands for no see-also block. Otherwise the block holds a count, that many 4-byte
      // targets, then the names, each ended by a NUL.
      if (record.see_also_at != 0) {
        const std::size_t names = Number(part, record.see_also_at, 2);
        std::size_t name_at = record.see_also_at + 2 + 4 * names;
        for (std::size_t k = 0; k < names; ++k) {
          record.see_also_targets.push_back(Number(part, record.see_also_at + 2 + 4 * k, 4));
          record.see_also_names.push_back(StringAt(part, name_at));
          name_at += record.see_also_names.back().size() + 1;
        }
      }
    }
    at += 26u + record.length;
    guide.records.push_back(std::move(record));
  }
  return guide;
}

}  // namespace guide_records
