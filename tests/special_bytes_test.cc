// Marking a buffer's bytes with a rule, by every way this processor has, against a byte-by-byte look.
#include "textfile/special_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using textfile::kMarkedBufferSize;
using textfile::MarkingWay;
using textfile::SpecialBits;

// Each way that CanMarkWith allows marks the same buffer, and NextSpecialByte's answers are
// compared with those of NextByLooking, a plain loop that serves as the reference. The first test
// puts one byte among ordinary ones at each position; the other two hand whole buffers to
// ExpectSameAsLooking, which searches from every start up to the fill. Where no special byte is
// left, the agreed answer is the fill itself.
constexpr std::array<unsigned char, 4> kSpecials = {0x0D, 0x0A, 0x00, 0x1A};
// Neighbours of the special bytes in value and in bits; none has a rule.
constexpr std::array<unsigned char, 11> kOrdinary = {0x09, 0x0B, 0x0C, 0x0E, 0x19, 0x1B,
                                                     0x20, 0x8A, 0x8D, 0x9A, 0xFF};

// Spells out the values of kSpecials a second time, so the two must change together: a byte added
// only there would be expected to stay unmarked.
bool IsSpecial(unsigned char byte) { return byte == 0x0D || byte == 0x0A || byte == 0x00 || byte == 0x1A; }

std::size_t NextByLooking(const std::array<char, kMarkedBufferSize>& buffer, std::size_t from,
                          std::size_t fill) {
  while (from < fill && !IsSpecial(static_cast<unsigned char>(buffer[from]))) ++from;
  return from;
}

std::vector<MarkingWay> AvailableWays() {
  std::vector<MarkingWay> ways;
  for (MarkingWay way : {MarkingWay::kByteByByte, MarkingWay::kSse2, MarkingWay::kAvx2}) {
    // A way this processor lacks is left out silently, so a pass speaks only for the ways it has.
    if (textfile::CanMarkWith(way)) ways.push_back(way);
  }
  return ways;
}

// Every answer NextSpecialByte can give for this buffer and fill, by every way.
void ExpectSameAsLooking(const std::array<char, kMarkedBufferSize>& buffer, std::size_t fill,
                         const std::string& what) {
  for (MarkingWay way : AvailableWays()) {
    SpecialBits bits;
    bits.fill(~std::uint64_t{0});  // nothing may be left over from before
    textfile::MarkSpecialBytesWith(way, buffer.data(), fill, bits);
    // Runs to fill inclusive: a search from the fill has no byte left to look at and must give
    // fill.
    for (std::size_t from = 0; from <= fill; ++from) {
      ASSERT_EQ(textfile::NextSpecialByte(bits, from, fill), NextByLooking(buffer, from, fill))
          << what << ", way " << static_cast<int>(way) << ", fill " << fill << ", from " << from;
    }
  }
}

TEST(SpecialBytes, EachByteAtEachPositionIsMarkedExactlyWhenItHasARule) {
  std::vector<unsigned char> bytes(kSpecials.begin(), kSpecials.end());
  bytes.insert(bytes.end(), kOrdinary.begin(), kOrdinary.end());
  for (unsigned char byte : bytes) {
    for (std::size_t position = 0; position < kMarkedBufferSize; ++position) {
      std::array<char, kMarkedBufferSize> buffer;
      buffer.fill('x');
      buffer[position] = static_cast<char>(byte);
      for (MarkingWay way : AvailableWays()) {
        SpecialBits bits{};
        textfile::MarkSpecialBytesWith(way, buffer.data(), kMarkedBufferSize, bits);
        // 0x0D at position 5 must be found at 5 when searching from 0, and not again from 6; 0x0B
        // there must give kMarkedBufferSize both times.
        const std::size_t expected = IsSpecial(byte) ? position : kMarkedBufferSize;
        ASSERT_EQ(textfile::NextSpecialByte(bits, 0, kMarkedBufferSize), expected)
            << "byte " << int{byte} << " at " << position << ", way " << static_cast<int>(way);
        ASSERT_EQ(textfile::NextSpecialByte(bits, position + 1, kMarkedBufferSize), kMarkedBufferSize);
      }
    }
  }
}

TEST(SpecialBytes, BytesPastTheFillAreNeverMarked) {
  // Stale bytes from an earlier, longer read: all special.
  std::array<char, kMarkedBufferSize> buffer;
  for (std::size_t fill = 0; fill <= kMarkedBufferSize; ++fill) {
    buffer.fill('\r');
    // With fill 3 the buffer is three x and then CRs, so searches from 0 to 3 must all answer 3.
    for (std::size_t i = 0; i < fill; ++i) buffer[i] = 'x';
    ExpectSameAsLooking(buffer, fill, "ordinary bytes before stale CRs");
  }
}

TEST(SpecialBytes, CrowdedAndSparseBuffersAgreeWithLooking) {
  // A fixed pseudo-random sequence: runs of specials, lone specials in long ordinary runs.
  std::uint32_t state = 12345;
  const auto next = [&state] { return state = state * 1103515245u + 12345u; };
  for (unsigned density : {2u, 7u, 40u, 200u}) {
    std::array<char, kMarkedBufferSize> buffer;
    for (char& byte : buffer) {
      // The low bits of such a generator repeat in short cycles, so the index into either table
      // comes from bit 8 upwards.
      byte = next() % density == 0 ? static_cast<char>(kSpecials[(next() >> 8) % kSpecials.size()])
                                   : static_cast<char>(kOrdinary[(next() >> 8) % kOrdinary.size()]);
    }
    for (std::size_t fill : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64},
                             std::size_t{65}, std::size_t{300}, std::size_t{511}, kMarkedBufferSize}) {
      ExpectSameAsLooking(buffer, fill, "one byte in " + std::to_string(density) + " special");
    }
  }
}

}  // namespace
