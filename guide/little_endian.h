// guide/little_endian.h - numbers as the guide and the object file store them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace guide {

/// Appends the low `bytes` bytes of `value`, lowest first.
inline void AppendLittleEndian(std::string& out, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

/// The number in `size` bytes at `bytes`, lowest first.
inline std::uint64_t ReadLittleEndian(const char* bytes, std::size_t size) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return value;
}

}  // namespace guide
