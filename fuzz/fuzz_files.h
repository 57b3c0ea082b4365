// fuzz/fuzz_files.h - the fuzz targets' broken promises and their whole-file reads and writes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

/// Says what broke and aborts. Each target defines its own: it knows what it must
/// put right first for libFuzzer to keep the input.
[[noreturn]] void Violation(const std::string& what);

/// Violation(what) unless `holds`.
void Require(bool holds, const std::string& what);

/// Writes `bytes` as the whole of `path`, creating it where it is missing.
void WriteWholeFile(const std::string& path, std::string_view bytes);

std::string ReadWholeFile(const std::string& path);

/// The names in `dir` but "." and "..", sorted.
std::vector<std::string> EntriesOf(const std::string& dir);

}  // namespace fuzz
