// list/diff_report.h - the diff verb: what changed between two guides, one line per entry
// added (+), changed (~) or removed (-), the changed lines as unified hunks with -u, and a
// summary line.
#pragma once

#include <cstddef>
#include <string>

namespace list {

struct DiffOptions {
  bool hunks = false;         // -u: each changed entry's changed lines under it
  bool summary_only = false;  // --stat: the summary line alone
  bool utf8 = false;          // text in UTF-8; else in ASCII stand-ins
};

/// Lines of context around the changed lines of a hunk, as diff -u gives.
inline constexpr std::size_t kHunkContext = 3;

/// Compares the guides at `old_path` and `new_path` (ReleaseDiff) and writes the report on
/// standard output: the new guide's entries in its order, then the removed ones, then
/// `412 added, 37 changed, 3 removed`. True when anything differs. A guide that cannot be
/// read, or is damaged, ends with Fail() and the line dump gives, before anything is written.
bool DiffGuides(const std::string& old_path, const std::string& new_path, const DiffOptions& options);

}  // namespace list
