// tests/support/guide_bytes.h - hand-made .ng bytes for the reader's and decompiler's tests.
//
// Records are built in clear and XOR-ed with Body(); a record's size never
// depends on the offsets it holds, so a test can build once to learn the
// offsets and again with them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace guide_bytes {

inline constexpr std::uint32_t kNone = 0xFFFFFFFF;

inline std::string Word(std::uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}
inline std::string Long(std::uint32_t value) { return Word(value & 0xFFFF) + Word(value >> 16); }

inline std::string Header(std::uint16_t menus, const std::string& title,
                          const std::vector<std::string>& credits = {}, const std::string& magic = "NG") {
  std::string header = magic + Word(0x0100) + Word(0) + Word(menus);
  header += title;
  header.resize(48, '\0');
  for (std::size_t line = 0; line < 5; ++line) {
    std::string credit = line < credits.size() ? credits[line] : "";
    credit.resize(66, '\0');
    header += credit;
  }
  return header;
}

struct Fields {
  std::uint16_t parent_line = 0xFFFF;
  std::uint32_t parent = kNone;
  std::uint16_t menu = 0xFFFF;
  std::uint16_t prompt = 0xFFFF;
  std::uint32_t previous = kNone;
  std::uint32_t next = kNone;
};

inline std::string Fixed(std::uint16_t type, std::size_t length, std::size_t count, std::size_t see_also_at,
                         const Fields& fields) {
  return Word(type) + Word(static_cast<std::uint32_t>(length)) + Word(static_cast<std::uint32_t>(count)) +
         Word(static_cast<std::uint32_t>(see_also_at)) + Word(fields.parent_line) + Long(fields.parent) +
         Word(fields.menu) + Word(fields.prompt) + Long(fields.previous) + Long(fields.next);
}

inline std::string Menu(const std::string& title, const std::vector<std::string>& prompts,
                        const std::vector<std::uint32_t>& targets) {
  const std::size_t count = prompts.size();
  std::string variable;
  for (std::uint32_t target : targets) variable += Long(target);
  std::string strings = title + '\0';
  std::vector<std::size_t> string_offsets;
  const std::size_t strings_at = 4 * count + 8 * (count + 1);
  for (const std::string& prompt : prompts) {
    string_offsets.push_back(strings_at + strings.size());
    strings += prompt + '\0';
  }
  string_offsets.push_back(strings_at + strings.size());
  strings += '\0';
  for (std::size_t offset : string_offsets)
    variable += Word(static_cast<std::uint32_t>(offset)) + std::string(6, '\0');
  variable += strings;
  std::string fixed = Word(2) + Word(static_cast<std::uint32_t>(variable.size())) +
                      Word(static_cast<std::uint32_t>(count + 1)) +
                      Word(static_cast<std::uint32_t>(4 * count));
  fixed.resize(26, '\0');
  return fixed + variable;
}

struct Item {
  std::string text;  // as stored
  std::uint32_t target = kNone;
};

inline std::string List(const std::vector<Item>& items, Fields fields) {
  fields.previous = 0;
  fields.next = 0;
  std::string table, texts;
  for (const Item& item : items) {
    table += Word(static_cast<std::uint32_t>(6 * items.size() + texts.size())) + Long(item.target);
    texts += item.text + '\0';
  }
  return Fixed(0, table.size() + texts.size(), items.size(), 0, fields) + table + texts;
}

struct SeeAlso {
  std::uint32_t target = kNone;
  std::string name;
};

/// `stale` bytes stand before the see-also block's final NUL, as one compiler left them.
inline std::string LongEntry(const std::vector<std::string>& lines, const std::vector<SeeAlso>& see_alsos,
                             const Fields& fields, const std::string& stale = "") {
  std::string text;
  for (const std::string& line : lines) text += line + '\0';
  std::string block;
  if (!see_alsos.empty()) {
    block = Word(static_cast<std::uint32_t>(see_alsos.size()));
    for (const SeeAlso& see_also : see_alsos) block += Long(see_also.target);
    for (const SeeAlso& see_also : see_alsos) block += see_also.name + '\0';
    block += stale + '\0';
  }
  return Fixed(1, text.size() + block.size(), lines.size(), block.empty() ? 0 : text.size(), fields) + text +
         block;
}

/// Records as they stand after the header: every byte XOR-ed with 0x1A.
inline std::string Body(const std::string& records) {
  std::string body = records;
  for (char& byte : body) byte = static_cast<char>(byte ^ 0x1A);
  return body;
}

// A menu "M" whose prompt "P" opens a list of three items: "One" and "Two" lead
// to long entries (the first with a see-also to the second), "Three" nowhere. At
// offsets 378 (the menu), 429 (the list), 487 and 534 (the entries) as they stand.
struct Tiny {
  std::string magic = "NG";
  bool has_menu = true;  // without it, the list is at 378
  std::string title = "Tiny";
  std::vector<std::string> credits;
  std::string menu_title = "M";
  std::string prompt = "P";
  std::string first_item = "One";
  std::vector<std::string> first_lines = {"alpha\xff\x03x", ""};
  std::string see_also = "Two";
  bool see_also_leads_nowhere = false;
  std::string first_stale;  // before the first entry's see-also block ends
  std::vector<std::string> second_lines = {"beta"};
  std::uint16_t second_parent_line = 1;
  // Changes the fields of the list and the two entries.
  std::function<void(Fields& list, Fields& first, Fields& second)> fields;
  std::string trailing;  // bytes after the last record, in clear
};

inline std::string TinyGuide(const Tiny& tiny) {
  std::uint32_t list_at = 0, first_at = 0, second_at = 0;
  std::string menu, list, first, second;
  for (int round = 0; round < 2; ++round) {  // the first round learns the offsets
    menu = tiny.has_menu ? Menu(tiny.menu_title, {tiny.prompt}, {list_at}) : "";
    Fields list_fields{0xFFFF, kNone, 0, 0};
    Fields first_fields{0, list_at, 0, 0, kNone, second_at};
    Fields second_fields{tiny.second_parent_line, list_at, 0, 0, first_at, kNone};
    if (tiny.fields) tiny.fields(list_fields, first_fields, second_fields);
    list_at = static_cast<std::uint32_t>(378 + menu.size());
    list = List({{tiny.first_item, first_at}, {"Two", second_at}, {"Three", kNone}}, list_fields);
    first_at = static_cast<std::uint32_t>(list_at + list.size());
    first = LongEntry(tiny.first_lines, {{tiny.see_also_leads_nowhere ? kNone : second_at, tiny.see_also}},
                      first_fields, tiny.first_stale);
    second_at = static_cast<std::uint32_t>(first_at + first.size());
    second = LongEntry(tiny.second_lines, {}, second_fields);
  }
  return Header(tiny.has_menu ? 1 : 0, tiny.title, tiny.credits, tiny.magic) +
         Body(menu + list + first + second + tiny.trailing);
}

// Menu prompts open list A and list B. A's item leads to the long entry under B's
// item `target_text` (by its text); that entry's see-also names A itself, by a text
// that matches none of A's items. A is at 446, B at 486.
inline std::string TwoLists(const std::string& other_text, const std::string& target_text) {
  std::uint32_t a_at = 0, b_at = 0, other_at = 0, target_at = 0;
  std::string menu, a, b, other, target;
  for (int round = 0; round < 2; ++round) {
    menu = Menu("Menu", {"A", "B"}, {a_at, b_at});
    a_at = static_cast<std::uint32_t>(378 + menu.size());
    a = List({{"see it", target_at}}, Fields{0xFFFF, kNone, 0, 0});
    b_at = static_cast<std::uint32_t>(a_at + a.size());
    b = List({{other_text, other_at}, {target_text, target_at}}, Fields{0xFFFF, kNone, 0, 1});
    other_at = static_cast<std::uint32_t>(b_at + b.size());
    other = LongEntry({"one"}, {}, Fields{0, b_at, 0, 1, kNone, target_at});
    target_at = static_cast<std::uint32_t>(other_at + other.size());
    target = LongEntry({"two"}, {{a_at, "Back to A"}}, Fields{1, b_at, 0, 1, other_at, kNone});
  }
  return Header(1, "Links") + Body(menu + a + b + other + target);
}

}  // namespace guide_bytes
