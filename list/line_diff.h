// list/line_diff.h - where two texts differ, line by line: the runs of lines that one release
// took out and the other put in their place, found from the lines' hashes alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace list {

/// Lines [old_begin, old_begin + old_count) of the old text became lines [new_begin,
/// new_begin + new_count) of the new one; either count may be 0 (lines only put in, or only
/// taken out). Lines count from 0.
struct LineBlock {
  std::uint32_t old_begin = 0;
  std::uint32_t old_count = 0;
  std::uint32_t new_begin = 0;
  std::uint32_t new_count = 0;
  bool operator==(const LineBlock&) const = default;
};

/// How much work one comparison may take: the shortest edit is searched for within about
/// this many steps, and where it lies deeper the lines in between are given as one block.
inline constexpr std::size_t kLineDiffWork = std::size_t{1} << 25;

/// The blocks where `new_lines` differs from `old_lines`, in text order, as few lines as
/// can be found within kLineDiffWork (Myers' shortest edit, in linear space); the lines
/// between two blocks are the same in both. Holds about 24 bytes per line besides them.
std::vector<LineBlock> DifferingBlocks(std::span<const std::uint64_t> old_lines,
                                       std::span<const std::uint64_t> new_lines);

/// The lines a block changes, as a reader counts them: a line rewritten is one line, so
/// the larger of its two counts.
inline std::size_t ChangedLines(const LineBlock& block) {
  return block.old_count > block.new_count ? block.old_count : block.new_count;
}

}  // namespace list
