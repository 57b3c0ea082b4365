// guide/source.cc - the source language's lines.
#include "guide/source.h"

#include "guide/error.h"
#include "guide/layout.h"
#include "guide/line_reader.h"
#include "guide/names.h"
#include "guide/text_rules.h"

namespace guide {

namespace {

constexpr std::string_view kShort = "!short";
constexpr std::string_view kFile = "!file";
constexpr std::string_view kSeeAlso = "!seealso";
constexpr std::string_view kName = "!name";
constexpr std::string_view kCredits = "!credits";
constexpr std::string_view kMenu = "!menu";
constexpr char kCommentMark = '\'';
// A title or prompt may not hold a CR: no link file line could give back every one
// (a CR before an LF ends the line), so what the linker writes could not be decompiled.
constexpr char kCarriageReturn = '\r';

void RequireNoCarriageReturn(std::string_view text, const std::string& path, long line, const char* what) {
  if (text.find(kCarriageReturn) != std::string_view::npos) Fail(path, line, std::string("a CR in ") + what);
}

// True when `line` is the directive `keyword` (letter case ignored) followed by ':', a
// blank or the end of the line; `value` is then what follows that.
bool IsDirective(std::string_view line, std::string_view keyword, std::string_view& value) {
  // `value` is written only on a match, so a caller can try several keywords in turn with one
  // variable.
  if (!StartsIgnoringCase(line, keyword)) return false;
  if (line.size() == keyword.size()) {
    value = {};
    return true;
  }
  // The keyword must end here, so "!shorts" is no "!short". A TAB does not end it either.
  const char after = line[keyword.size()];
  if (after != ':' && after != ' ') return false;
  // Just one separator goes: "!short: Copy" gives " Copy", and any further blanks are left to the
  // caller.
  value = line.substr(keyword.size() + 1);
  return true;
}

}  // namespace

// The value is a view into `line`, so the caller's buffer must outlive the result. A line whose
// '!' word is none of the three keywords stays text and keeps its '!'.
DataLine ClassifyDataLine(std::string_view line) {
  DataLine classified;
  classified.value = line;
  if (line.empty() || line[0] != '!') return classified;
  std::string_view value;
  if (IsDirective(line, kShort, value)) {
    classified = {DataLineKind::kShort, value};
  } else if (IsDirective(line, kFile, value)) {
    classified = {DataLineKind::kFile, value};
  } else if (IsDirective(line, kSeeAlso, value)) {
    classified = {DataLineKind::kSeeAlso, value};
  }
  return classified;
}

// Splits at the first colon only, so "a.ngo:x:y" gives object "a.ngo" and text "x:y". The object
// is trimmed but not checked here, and may be empty. `has_text` tells "a.ngo:" from "a.ngo", as
// both leave `text` empty.
FileLink ParseFileLink(std::string_view value) {
  FileLink link;
  const std::size_t colon = value.find(':');
  link.object = std::string(TrimBlanks(value.substr(0, colon)));
  if (colon != std::string_view::npos) {
    link.has_text = true;
    link.text = std::string(value.substr(colon + 1));
  }
  return link;
}

std::size_t ObjectPrefixEnd(std::string_view reference) {
  // ".ngo:x" names no object: a name needs something before its extension.
  const std::size_t colon = reference.find(':');
  // The length test comes first because it keeps the subtraction from wrapping below zero. In
  // "a.ngo:x" the colon is at 5, and the four bytes from 1 are the extension, so 5 is returned. In
  // "a:b.ngo:c" only the colon at 1 is looked at, so there is no prefix.
  if (colon == std::string_view::npos || colon <= kObjectExtension.size() ||
      !StartsIgnoringCase(reference.substr(colon - kObjectExtension.size()), kObjectExtension))
    return std::string_view::npos;
  return colon;
}

// Appends to `references` without clearing it, and those parsed before a malformed one stay there
// when it returns false. A blank value succeeds and adds nothing.
bool ParseSeeAlsos(std::string_view value, std::vector<SeeAlsoReference>& references, std::string& error) {
  std::size_t at = 0;
  for (;;) {
    while (at < value.size() && IsBlankOrTab(value[at])) ++at;
    if (at == value.size()) return true;
    std::string_view reference;
    const char first = value[at];
    // A quote counts only as the first byte of a reference, and the same mark must close it. So
    // "a.ngo:Copy file" in quotes is one reference, while a.ngo:"Copy file" splits at the blank
    // into two.
    if (first == '"' || first == '\'') {
      const std::size_t close = value.find(first, at + 1);
      if (close == std::string_view::npos) {
        error = "a see-also reference with an unclosed quote";
        return false;
      }
      reference = value.substr(at + 1, close - at - 1);
      // No blank is required after the closing quote: whatever follows it directly starts the next
      // reference.
      at = close + 1;
    } else {
      std::size_t end = at;
      while (end < value.size() && !IsBlankOrTab(value[end])) ++end;
      reference = value.substr(at, end - at);
      at = end;
    }
    SeeAlsoReference parsed;
    if (const std::size_t colon = ObjectPrefixEnd(reference); colon != std::string_view::npos) {
      parsed.object = std::string(reference.substr(0, colon));
      reference = reference.substr(colon + 1);
    }
    // Tested after the prefix is cut off, so both "" and a.ngo: with nothing behind it are
    // refused.
    if (reference.empty()) {
      error = "an empty see-also reference";
      return false;
    }
    parsed.name = std::string(reference);
    references.push_back(std::move(parsed));
  }
}

namespace {

// The sections only move forward, and the credits may be skipped: name, then credits, then menus.
enum class LinkSection { kBeforeName, kAfterName, kInCredits, kInMenu };

// The last word is the object and all before it the prompt: "Copy files  copy.ngo" gives "Copy
// files" and "copy.ngo". A prompt may therefore hold blanks, an object name cannot.
void AddMenuItem(const std::string& path, long line_number, std::string_view line, Menu& menu) {
  // Expanding first lets a TAB part prompt and object too. The result needs a name because `item`
  // is a view into it.
  const std::string expanded = ExpandTabs(line);
  const std::string_view item = TrimBlanks(expanded);
  const std::size_t last_blank = item.find_last_of(' ');
  if (last_blank == std::string_view::npos) Fail(path, line_number, "a menu item needs a text and an object");
  if (menu.items.size() == layout::kMenuItemLimit) Fail(path, line_number, "more than 8 items in one menu");
  MenuItem added;
  added.prompt = std::string(TrimBlanks(item.substr(0, last_blank)));
  added.object = std::string(item.substr(last_blank + 1));
  RequireNoCarriageReturn(added.prompt, path, line_number, "the menu item's text");
  RequirePlainName(added.object, path, line_number, "the object");
  added.line = line_number;
  menu.items.push_back(std::move(added));
}

}  // namespace

// Runs each line through a small state machine held in `section`. Limits that depend on what
// follows, such as the number of credit lines or a menu left empty, are checked once the next menu
// or the end of the file is reached.
LinkFile ReadLinkFile(const std::string& path) {
  LinkFile link;
  LineReader reader(path);
  LinkSection section = LinkSection::kBeforeName;
  std::string line;
  std::vector<std::string> credits;
  std::vector<long> credit_lines;
  while (reader.NextLine(line)) {
    const long number = reader.line_number();
    // Comes before everything else, so a comment may stand even above !name: or among the credits,
    // where it is not counted. Only an apostrophe in the first column makes one.
    if (!line.empty() && line[0] == kCommentMark) continue;
    std::string_view value;
    if (IsDirective(line, kName, value)) {
      if (section != LinkSection::kBeforeName) Fail(path, number, "a second !name:");
      // Copied in the same statement, as the expanded text is a temporary. The size limit below
      // thus applies to the title with TABs expanded and outer blanks removed.
      const std::string title(TrimBlanks(ExpandTabs(value)));
      if (title.size() > layout::kTitleSize) Fail(path, number, "the title is longer than 40 bytes");
      RequireNoCarriageReturn(title, path, number, "the title");
      link.title = title;
      section = LinkSection::kAfterName;
      continue;
    }
    const bool is_credits = IsDirective(line, kCredits, value);
    const bool is_menu = !is_credits && IsDirective(line, kMenu, value);
    if (section == LinkSection::kBeforeName && !IsBlankLine(line))
      Fail(path, number, "the link file must begin with !name:");
    if (is_credits) {
      // This also refuses a second !credits, since the first one has already left kAfterName.
      if (section != LinkSection::kAfterName) Fail(path, number, "!credits must come before the first !menu");
      if (!IsBlankLine(value)) Fail(path, number, "text after !credits on its line");
      section = LinkSection::kInCredits;
      continue;
    }
    if (is_menu) {
      if (link.menus.size() == layout::kMenuLimit) Fail(path, number, "more than 10 menus");
      // A menu is known to be empty only when the next one starts, so the error names the earlier
      // menu's line. The last menu gets the same test after the loop.
      if (!link.menus.empty() && link.menus.back().items.empty())
        Fail(path, link.menus.back().line, "a menu without items");
      Menu menu;
      menu.title = std::string(TrimBlanks(ExpandTabs(value)));
      RequireNoCarriageReturn(menu.title, path, number, "the menu title");
      menu.line = number;
      link.menus.push_back(std::move(menu));
      section = LinkSection::kInMenu;
      continue;
    }
    // Stands before the credits branch, so a credit line cannot begin with '!'.
    if (!line.empty() && line[0] == '!') Fail(path, number, "an unknown directive in a link file");
    if (section == LinkSection::kInCredits) {
      if (line.size() > layout::kCreditLineLimit) Fail(path, number, "a credit line longer than 65 bytes");
      // Kept as written, empty lines included, because those between two credits are part of the
      // text.
      credits.push_back(line);
      credit_lines.push_back(number);
      continue;
    }
    if (IsBlankLine(line)) continue;
    // Only text between !name: and the first !credits or !menu gets here. Past this test a menu
    // exists, as kInMenu is set only after one is added.
    if (section != LinkSection::kInMenu) Fail(path, number, "text outside !credits and !menu");
    AddMenuItem(path, number, line, link.menus.back());
  }
  if (section == LinkSection::kBeforeName) Fail(path, 0, "the link file must begin with !name:");
  if (link.menus.empty()) Fail(path, 0, "no !menu in the link file");
  if (link.menus.back().items.empty()) Fail(path, link.menus.back().line, "a menu without items");
  while (!credits.empty() && credits.back().empty()) credits.pop_back();
  // Counted only now that empty lines at the end are gone; a line holding even one blank stays and
  // counts. `credit_lines` is not shortened with `credits`, but its indexes still match: with six
  // lines left, entry 5 is the line number of the sixth.
  if (credits.size() > layout::kCreditLineCount)
    Fail(path, credit_lines[layout::kCreditLineCount], "more than five credit lines");
  link.credits = std::move(credits);
  return link;
}

}  // namespace guide
