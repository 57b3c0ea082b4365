// list/text_hash.h - 64-bit hashes of displayed text, so that two releases of a guide can be
// compared line by line and entry by entry without holding either one's text.
//
// Two different texts get the same hash with a chance of about 2^-64 each: ample for the
// few hundred thousand lines of a list, though a guide crafted to collide could hide a change.
#pragma once

#include <cstdint>
#include <string_view>

namespace list {

/// The hash of `bytes`.
std::uint64_t TextHash(std::string_view bytes);

/// The hash of `bytes` under `tag`: texts of different kinds (a key, a path) never meet.
std::uint64_t TaggedHash(char tag, std::string_view bytes);

/// Two hashes as one, in order: Combined(a, b) is not Combined(b, a).
std::uint64_t Combined(std::uint64_t first, std::uint64_t second);

/// The hash of a sequence of line hashes, taken part by part: appending the lines of two
/// parts one after the other gives what appending the parts does, so a text hashes the
/// same however it is split into records.
class LineSequenceHash {
 public:
  void Append(std::uint64_t line);
  void Append(const LineSequenceHash& next);
  std::uint64_t count() const { return count_; }
  /// The hash of the lines appended so far, with their count.
  std::uint64_t Value() const;

 private:
  std::uint64_t sum_ = 0;  // the lines as digits of a number in base kLineBase, modulo 2^64
  std::uint64_t count_ = 0;
  std::uint64_t scale_ = 1;  // kLineBase to the power count_
};

}  // namespace list
