// guide/layout.h - the fixed facts of the .ng file: sizes, offsets, codes and limits.
// Writer and reader both take them from here, so the two cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdint>

namespace guide::layout {

// Header, in clear.
inline constexpr std::size_t kHeaderSize = 378;
inline constexpr char kMagic[] = "NG";                // two bytes
inline constexpr char kExpertHelpMagic[] = "EH";      // an Expert Help file, read the same way
inline constexpr std::uint16_t kFormatWord = 0x0100;  // at 2 in every guide
inline constexpr std::size_t kFormatWordAt = 2;
inline constexpr std::size_t kReservedWordAt = 4;  // 0 in every guide
inline constexpr std::size_t kMenuCountAt = 6;
inline constexpr std::size_t kTitleAt = 8;
inline constexpr std::size_t kTitleSize = 40;  // NUL-padded; no NUL when exactly 40
inline constexpr std::size_t kCreditsAt = 48;
inline constexpr std::size_t kCreditLineCount = 5;
inline constexpr std::size_t kCreditLineSize = 66;  // NUL-padded
inline constexpr std::size_t kCreditLineLimit = 65;

// Every byte after the header is XOR-ed with this.
inline constexpr std::uint8_t kXorKey = 0x1A;

// Records: a fixed part, then a variable part of the length the fixed part gives.
inline constexpr std::size_t kRecordFixedSize = 26;
inline constexpr std::size_t kLongestVariablePart = 0xFFFF;

// Fixed part of short and long entries.
inline constexpr std::size_t kTypeAt = 0;
inline constexpr std::size_t kLengthAt = 2;
inline constexpr std::size_t kCountAt = 4;         // items (short) or lines (long)
inline constexpr std::size_t kSeeAlsoAt = 6;       // long: offset of the see-also block, 0 none
inline constexpr std::size_t kParentLineAt = 8;    // 16-bit
inline constexpr std::size_t kParentAt = 10;       // 32-bit
inline constexpr std::size_t kMenuIndexAt = 14;    // 16-bit
inline constexpr std::size_t kPromptIndexAt = 16;  // 16-bit
inline constexpr std::size_t kPreviousAt = 18;     // 32-bit; 0 in every short entry
inline constexpr std::size_t kNextAt = 22;         // 32-bit; 0 in every short entry

// Fixed part of a menu record: type, length, prompts + 1, slot table offset, zeros.
inline constexpr std::size_t kMenuSlotTableAt = 6;
inline constexpr std::size_t kMenuTargetSize = 4;                     // one offset per prompt
inline constexpr std::size_t kMenuSlotSize = 8;                       // word 0: string offset; then zeros
inline constexpr std::size_t kMenuReservedAt = kMenuSlotTableAt + 2;  // zeros to the fixed part's end

// A short entry's item: 16-bit offset of its text in the variable part, 32-bit target.
inline constexpr std::size_t kItemSize = 6;

// A long entry's see-also block: a 16-bit count, a 32-bit target each, then the names.
inline constexpr std::size_t kSeeAlsoCountSize = 2;
inline constexpr std::size_t kSeeAlsoTargetSize = 4;

// "None" in offsets and 16-bit indices.
inline constexpr std::uint32_t kNoOffset = 0xFFFFFFFF;
inline constexpr std::uint16_t kNoIndex = 0xFFFF;

// Run-length coding of blanks in item texts and long lines (not in menus or see-alsos).
inline constexpr std::uint8_t kBlankRunMarker = 0xFF;
inline constexpr std::size_t kShortestCodedRun = 3;
inline constexpr std::size_t kLongestCodedRun = 254;  // a count of 0xFF would read as a marker

// Limits of the source language.
inline constexpr std::size_t kMenuLimit = 10;
inline constexpr std::size_t kMenuItemLimit = 8;
inline constexpr std::size_t kSeeAlsoLimit = 20;

}  // namespace guide::layout
