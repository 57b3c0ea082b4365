// list/text_hash.cc - a multiply-and-mix hash over eight bytes at a time, and a polynomial
// hash over line hashes.
//
// Each eight-byte word is mixed on its own before it is folded in, so that a change in any
// byte reaches every bit of the result; the final mix does the same for the length. The
// sequence hash reads the line hashes as the digits of a number in an odd base, modulo
// 2^64: a line that differs changes it by a nonzero multiple of an odd power, which no
// other line's digit undoes but by chance.
#include "list/text_hash.h"

#include <cstddef>
#include <cstring>

namespace list {

namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15u;
constexpr std::uint64_t kLineBase = 0xD6E8FEB86659FD93u;  // odd
constexpr std::size_t kWordBytes = 8;

// The finaliser of MurmurHash3: every input bit flips about half of the output bits.
std::uint64_t Mix(std::uint64_t value) {
  value ^= value >> 33;
  value *= 0xFF51AFD7ED558CCDu;
  value ^= value >> 33;
  value *= 0xC4CEB9FE1A85EC53u;
  value ^= value >> 33;
  return value;
}

// Up to eight bytes as a word, in the machine's byte order: hashes are only ever compared
// within one run.
std::uint64_t WordAt(std::string_view bytes, std::size_t at, std::size_t size) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes.data() + at, size);
  return word;
}

std::uint64_t HashFrom(std::uint64_t seed, std::string_view bytes) {
  std::uint64_t hash = seed ^ (bytes.size() * kGolden);
  std::size_t at = 0;
  for (; at + kWordBytes <= bytes.size(); at += kWordBytes)
    hash = (hash ^ Mix(WordAt(bytes, at, kWordBytes))) * kGolden;
  if (at < bytes.size()) hash = (hash ^ Mix(WordAt(bytes, at, bytes.size() - at))) * kGolden;
  return Mix(hash);
}

}  // namespace

std::uint64_t TextHash(std::string_view bytes) { return HashFrom(0, bytes); }

std::uint64_t TaggedHash(char tag, std::string_view bytes) {
  return HashFrom(Mix(static_cast<unsigned char>(tag) + kGolden), bytes);
}

std::uint64_t Combined(std::uint64_t first, std::uint64_t second) {
  return Mix(Mix(first) * kLineBase + second);
}

void LineSequenceHash::Append(std::uint64_t line) {
  sum_ = sum_ * kLineBase + line;
  scale_ *= kLineBase;
  ++count_;
}

void LineSequenceHash::Append(const LineSequenceHash& next) {
  sum_ = sum_ * next.scale_ + next.sum_;
  scale_ *= next.scale_;
  count_ += next.count_;
}

std::uint64_t LineSequenceHash::Value() const { return Combined(sum_, count_); }

}  // namespace list
