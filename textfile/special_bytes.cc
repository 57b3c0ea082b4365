// textfile/special_bytes.cc - one pass over a freshly read buffer marks every byte
// with a rule, so finding the end of each line after it costs a bit count.
#include "textfile/special_bytes.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define LOOMWRIGHT_SSE2 1
#endif
#if LOOMWRIGHT_SSE2 && defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define LOOMWRIGHT_AVX2 1
#endif

namespace textfile {

namespace {

constexpr std::size_t kWords = kMarkedBufferSize / kBitsPerWord;

// Clears the bits of the bytes from `fill` on, which whole-word marking has set from stale bytes.
void ClearPastFill(std::size_t fill, SpecialBits& bits) {
  const std::size_t whole = fill / kBitsPerWord;
  if (fill % kBitsPerWord != 0) bits[whole] &= (std::uint64_t{1} << (fill % kBitsPerWord)) - 1;
  for (std::size_t word = (fill + kBitsPerWord - 1) / kBitsPerWord; word < kWords; ++word) bits[word] = 0;
}

#if LOOMWRIGHT_SSE2
// Compared with the four bytes exactly: tabs and other control bytes, common in
// the list, are ordinary.
std::uint64_t SpecialsOf16(const char* at) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i hits =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(kCarriageReturn))),
                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(kLineFeed)))),
                   _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()),
                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8(static_cast<char>(kCtrlZ)))));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(hits));
}

void MarkWithSse2(const char* buffer, std::size_t words, SpecialBits& bits) {
  for (std::size_t word = 0; word < words; ++word) {
    const char* const at = buffer + word * kBitsPerWord;
    bits[word] = SpecialsOf16(at) | SpecialsOf16(at + 16) << 16 | SpecialsOf16(at + 32) << 32 |
                 SpecialsOf16(at + 48) << 48;
  }
}
#endif

#if LOOMWRIGHT_AVX2
__attribute__((target("avx2"))) std::uint64_t SpecialsOf32(const char* at) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i hits = _mm256_or_si256(
      _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(kCarriageReturn))),
                      _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(kLineFeed)))),
      _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_setzero_si256()),
                      _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(static_cast<char>(kCtrlZ)))));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(hits));
}

__attribute__((target("avx2"))) void MarkWithAvx2(const char* buffer, std::size_t words, SpecialBits& bits) {
  for (std::size_t word = 0; word < words; ++word) {
    const char* const at = buffer + word * kBitsPerWord;
    bits[word] = SpecialsOf32(at) | SpecialsOf32(at + 32) << 32;
  }
}

// Asked once, before main: the answer cannot change while the program runs.
const bool cpu_has_avx2 = [] {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

void MarkByteByByte(const char* buffer, std::size_t words, SpecialBits& bits) {
  for (std::size_t word = 0; word < words; ++word) {
    std::uint64_t marks = 0;
    for (std::size_t i = 0; i < kBitsPerWord; ++i) {
      const auto byte = static_cast<unsigned char>(buffer[word * kBitsPerWord + i]);
      const bool special = byte == kCarriageReturn || byte == kLineFeed || byte == kNul || byte == kCtrlZ;
      marks |= std::uint64_t{special} << i;
    }
    bits[word] = marks;
  }
}

}  // namespace

bool CanMarkWith(MarkingWay way) {
  switch (way) {
    case MarkingWay::kByteByByte: return true;
#if LOOMWRIGHT_SSE2
    case MarkingWay::kSse2: return true;
#endif
#if LOOMWRIGHT_AVX2
    case MarkingWay::kAvx2: return cpu_has_avx2;
#endif
    default: return false;
  }
}

void MarkSpecialBytesWith(MarkingWay way, const char* buffer, std::size_t fill, SpecialBits& bits) {
  // Whole words are marked, bytes past `fill` included, and cut back afterwards.
  const std::size_t words = (fill + kBitsPerWord - 1) / kBitsPerWord;
  switch (way) {
#if LOOMWRIGHT_AVX2
    case MarkingWay::kAvx2: MarkWithAvx2(buffer, words, bits); break;
#endif
#if LOOMWRIGHT_SSE2
    case MarkingWay::kSse2: MarkWithSse2(buffer, words, bits); break;
#endif
    default: MarkByteByByte(buffer, words, bits);
  }
  ClearPastFill(fill, bits);
}

void MarkSpecialBytes(const char* buffer, std::size_t fill, SpecialBits& bits) {
  static const MarkingWay fastest = CanMarkWith(MarkingWay::kAvx2)   ? MarkingWay::kAvx2
                                    : CanMarkWith(MarkingWay::kSse2) ? MarkingWay::kSse2
                                                                     : MarkingWay::kByteByByte;
  MarkSpecialBytesWith(fastest, buffer, fill, bits);
}

}  // namespace textfile
