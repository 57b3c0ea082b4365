// textfile/special_bytes.h - where the bytes with a line rule of their own are in a buffer.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace textfile {

/// The bytes with a rule of their own in a line.
inline constexpr unsigned char kCarriageReturn = 0x0D;
inline constexpr unsigned char kLineFeed = 0x0A;
inline constexpr unsigned char kNul = 0x00;
inline constexpr unsigned char kCtrlZ = 0x1A;

inline constexpr std::size_t kMarkedBufferSize = 512;
inline constexpr std::size_t kBitsPerWord = 64;

/// One bit per buffer byte, set where the byte is CR, LF, NUL or Ctrl-Z.
using SpecialBits = std::array<std::uint64_t, kMarkedBufferSize / kBitsPerWord>;

/// Marks the bytes with a rule among the first `fill` bytes of `buffer`, which
/// must hold kMarkedBufferSize readable bytes; the bits from `fill` on stay clear.
/// Uses the fastest way this processor has.
void MarkSpecialBytes(const char* buffer, std::size_t fill, SpecialBits& bits);

/// The ways of marking, each giving the same bits; for tests, which try every one.
enum class MarkingWay { kByteByByte, kSse2, kAvx2 };
bool CanMarkWith(MarkingWay way);
void MarkSpecialBytesWith(MarkingWay way, const char* buffer, std::size_t fill, SpecialBits& bits);

/// The position of the first marked byte at or after `from`, or `fill` when there is none.
inline std::size_t NextSpecialByte(const SpecialBits& bits, std::size_t from, std::size_t fill) {
  std::size_t word = from / kBitsPerWord;
  if (word >= bits.size()) return fill;
  // Most lines end in the word they start in: one shift and one count.
  if (const std::uint64_t rest = bits[word] >> (from % kBitsPerWord); rest != 0) {
    return from + static_cast<std::size_t>(std::countr_zero(rest));
  }
  while (++word < bits.size()) {
    if (bits[word] != 0) return word * kBitsPerWord + static_cast<std::size_t>(std::countr_zero(bits[word]));
  }
  return fill;
}

}  // namespace textfile
