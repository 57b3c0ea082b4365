// list/line_diff.cc - Myers' O(ND) difference in linear space, with a bound on the work.
//
// How it works: lines the two texts share at the start and at the end are taken off; in
// what is left, a shortest edit is searched for from both ends at once until the two
// searches meet (the middle snake), and the texts are split there into two smaller ones,
// each worked on the same way from a stack, so no input can make it recurse. A search that
// would go deeper than the work bound allows gives up: its lines become one block. The runs
// of shared lines found on the way, in text order, leave the blocks between them.
#include "list/line_diff.h"

#include <algorithm>

namespace list {

namespace {

using Index = std::ptrdiff_t;
using Lines = std::span<const std::uint64_t>;

// Never searched less deep than this, however long the texts.
constexpr Index kLeastDepth = 64;

struct Stretch {
  Index old_begin = 0;
  Index old_end = 0;
  Index new_begin = 0;
  Index new_end = 0;
};

struct SharedRun {
  Index old_begin = 0;
  Index new_begin = 0;
  Index length = 0;
};

// One search's step on diagonal k at depth d: one difference from the better neighbour,
// then along the lines both share (`same(x, y)`) as far as they go. Returns how far in x.
template <typename Same>
Index Step(std::vector<Index>& reach, Index offset, Index k, Index d, Index n, Index m, Same same) {
  auto at = [&](Index diagonal) -> Index& { return reach[static_cast<std::size_t>(offset + diagonal)]; };
  Index x = k == -d || (k != d && at(k - 1) < at(k + 1)) ? at(k + 1) : at(k - 1) + 1;
  Index y = x - k;
  while (x >= 0 && y >= 0 && x < n && y < m && same(x, y)) {
    ++x;
    ++y;
  }
  at(k) = x;
  return x;
}

// Where a shortest edit of `a` into `b` (neither empty, their first lines different, and
// their last) crosses from its first half into its second: x lines of `a`, y of `b`. False
// when that takes more than `most_depth` differences from either end.
bool MiddleSnake(Lines a, Lines b, Index most_depth, std::vector<Index>& forward,
                 std::vector<Index>& backward, Index& x_split, Index& y_split) {
  const auto n = static_cast<Index>(a.size()), m = static_cast<Index>(b.size());
  const Index depth = std::min((n + m + 1) / 2, most_depth);
  // Diagonal k (x - y) is at offset + k; the backward search counts its x and y from the ends.
  const Index offset = depth, length = 2 * depth + 2;
  forward.assign(static_cast<std::size_t>(length), -1);
  backward.assign(static_cast<std::size_t>(length), -1);
  forward[static_cast<std::size_t>(offset + 1)] = 0;
  backward[static_cast<std::size_t>(offset + 1)] = 0;
  // The reach of the other search on the diagonal that meets diagonal k of this one.
  auto facing = [&](const std::vector<Index>& reach, Index k) -> Index {
    const Index at = offset + n - m - k;
    return at >= 0 && at < length ? reach[static_cast<std::size_t>(at)] : -1;
  };
  auto line = [](Lines lines, Index i) { return lines[static_cast<std::size_t>(i)]; };
  auto ahead = [&](Index x, Index y) { return line(a, x) == line(b, y); };
  auto behind = [&](Index x, Index y) { return line(a, n - x - 1) == line(b, m - y - 1); };
  const bool forward_meets = (n - m) % 2 != 0;
  // Diagonals that ran off the edges are not searched again.
  Index k1_start = 0, k1_end = 0, k2_start = 0, k2_end = 0;
  for (Index d = 0; d < depth; ++d) {
    for (Index k = -d + k1_start; k <= d - k1_end; k += 2) {
      const Index x = Step(forward, offset, k, d, n, m, ahead), y = x - k;
      if (x > n) {
        k1_end += 2;
      } else if (y > m) {
        k1_start += 2;
      } else if (forward_meets && facing(backward, k) != -1 && x >= n - facing(backward, k)) {
        x_split = x;
        y_split = y;
        return true;
      }
    }
    for (Index k = -d + k2_start; k <= d - k2_end; k += 2) {
      const Index x = Step(backward, offset, k, d, n, m, behind), y = x - k;
      if (x > n) {
        k2_end += 2;
      } else if (y > m) {
        k2_start += 2;
      } else if (!forward_meets && facing(forward, k) != -1 && facing(forward, k) >= n - x) {
        x_split = facing(forward, k);
        y_split = x_split - (n - m - k);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

std::vector<LineBlock> DifferingBlocks(Lines old_lines, Lines new_lines) {
  std::vector<SharedRun> shared;
  std::vector<Stretch> pending = {
      {0, static_cast<Index>(old_lines.size()), 0, static_cast<Index>(new_lines.size())}};
  std::vector<Index> forward, backward;
  auto old_line = [&](Index i) { return old_lines[static_cast<std::size_t>(i)]; };
  auto new_line = [&](Index i) { return new_lines[static_cast<std::size_t>(i)]; };
  while (!pending.empty()) {
    Stretch at = pending.back();
    pending.pop_back();
    Index run = 0;
    while (at.old_begin + run < at.old_end && at.new_begin + run < at.new_end &&
           old_line(at.old_begin + run) == new_line(at.new_begin + run))
      ++run;
    if (run > 0) shared.push_back({at.old_begin, at.new_begin, run});
    at.old_begin += run;
    at.new_begin += run;
    run = 0;
    while (at.old_end - run > at.old_begin && at.new_end - run > at.new_begin &&
           old_line(at.old_end - run - 1) == new_line(at.new_end - run - 1))
      ++run;
    if (run > 0) shared.push_back({at.old_end - run, at.new_end - run, run});
    at.old_end -= run;
    at.new_end -= run;
    const Index n = at.old_end - at.old_begin, m = at.new_end - at.new_begin;
    if (n == 0 || m == 0) continue;
    const Index most_depth = std::max(kLeastDepth, static_cast<Index>(kLineDiffWork) / (n + m));
    Index x = 0, y = 0;
    if (!MiddleSnake(old_lines.subspan(static_cast<std::size_t>(at.old_begin), static_cast<std::size_t>(n)),
                     new_lines.subspan(static_cast<std::size_t>(at.new_begin), static_cast<std::size_t>(m)),
                     most_depth, forward, backward, x, y))
      continue;
    // A split at a corner would leave the same work: take the stretch as one block.
    if ((x == 0 && y == 0) || (x == n && y == m)) continue;
    pending.push_back({at.old_begin + x, at.old_end, at.new_begin + y, at.new_end});
    pending.push_back({at.old_begin, at.old_begin + x, at.new_begin, at.new_begin + y});
  }
  std::sort(shared.begin(), shared.end(),
            [](const SharedRun& a, const SharedRun& b) { return a.old_begin < b.old_begin; });
  std::vector<LineBlock> blocks;
  Index old_at = 0, new_at = 0;
  auto close = [&](Index old_end, Index new_end) {
    if (old_end > old_at || new_end > new_at)
      blocks.push_back({static_cast<std::uint32_t>(old_at), static_cast<std::uint32_t>(old_end - old_at),
                        static_cast<std::uint32_t>(new_at), static_cast<std::uint32_t>(new_end - new_at)});
  };
  for (const SharedRun& run : shared) {
    close(run.old_begin, run.new_begin);
    old_at = run.old_begin + run.length;
    new_at = run.new_begin + run.length;
  }
  close(static_cast<Index>(old_lines.size()), static_cast<Index>(new_lines.size()));
  return blocks;
}

}  // namespace list
