// guide/text_rules.h - how text lines become stored strings: TABs expanded by displayed
// columns, blank runs coded.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace guide {

inline constexpr std::size_t kTabWidth = 8;

/// `text` with every TAB turned into blanks up to the next multiple of 8 displayed
/// columns; ^b ^u ^r ^n and ^aXX take no column, ^cXX and ^^ one.
std::string ExpandTabs(std::string_view text);
/// The same into `out`, whose earlier contents are dropped (its room is kept).
void ExpandTabsInto(std::string& out, std::string_view text);

/// True for a blank or a TAB, the bytes that part words.
bool IsBlankOrTab(char byte);

/// True when `text` holds only blanks and TABs (or nothing).
bool IsBlankLine(std::string_view text);

/// `text` with surrounding blanks and TABs removed.
std::string_view TrimBlanks(std::string_view text);

/// Appends `text` with its blank runs coded: a run of 3 or more blanks becomes 0xFF and
/// the count, in pieces of at most 254; a remainder of 1 or 2 stays literal.
void AppendCoded(std::string& out, std::string_view text);

/// The same into `out`, which has room for text.size() bytes; returns the coded size.
std::size_t CodeInto(char* out, std::string_view text);

/// Codes a source line into `out` as the compiler stores it, CodeInto(ExpandTabs(text)), in
/// one pass with no copy of the expanded line; returns the coded size. `out` has room for
/// StoredLineRoom(text) bytes (a TAB takes at most 8 columns).
std::size_t CodeStoredLine(char* out, std::string_view text);
std::size_t StoredLineRoom(std::string_view text);

/// The size AppendCoded() gives `text`.
std::size_t CodedSize(std::string_view text);

}  // namespace guide
