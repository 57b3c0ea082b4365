// tests/golden_runner.cc - runs one end-to-end case and compares every byte.
//
// A case directory holds input/ (the files the run starts with), expected/ (every
// file the run creates or changes), stdout (the exact screen bytes) and status.
// After the run the directory must hold exactly the input files, unchanged unless
// expected/ names them, and the expected files. A second argument names another
// input directory, so the bundled sample list is checked where it stands.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using test_support::ReadTree;
using test_support::Visible;

namespace {

std::map<std::string, std::string> TreeOrEmpty(const fs::path& dir) {
  return fs::is_directory(dir) ? ReadTree(dir) : std::map<std::string, std::string>{};
}

// The line holding `offset`, with its line end, made visible.
std::string LineAround(const std::string& bytes, std::size_t offset) {
  if (offset >= bytes.size()) return "<end of file>";
  std::size_t start = bytes.rfind('\n', offset == 0 ? 0 : offset - 1);
  start = (start == std::string::npos || start >= offset) ? 0 : start + 1;
  std::size_t end = bytes.find('\n', offset);
  end = end == std::string::npos ? bytes.size() : end + 1;
  return Visible(bytes.substr(start, end - start));
}

bool SameBytes(const std::string& what, const std::string& expected, const std::string& actual) {
  if (expected == actual) return true;
  std::size_t offset = 0;
  while (offset < expected.size() && offset < actual.size() && expected[offset] == actual[offset]) ++offset;
  std::cerr << what << ": first difference at offset " << offset << " (expected " << expected.size()
            << " bytes, got " << actual.size() << ")\n"
            << "  expected: " << LineAround(expected, offset) << "\n"
            << "  actual:   " << LineAround(actual, offset) << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: golden_runner CASE_DIR [INPUT_DIR]\n";
    return 2;
  }
  const fs::path case_dir = argv[1];
  const auto input = TreeOrEmpty(argc == 3 ? fs::path(argv[2]) : case_dir / "input");
  auto wanted = input;
  for (const auto& [name, bytes] : TreeOrEmpty(case_dir / "expected")) wanted[name] = bytes;

  test_support::TempDir work;
  for (const auto& [name, bytes] : input) test_support::WriteFile(work.path() / name, bytes);
  const test_support::ProgramResult result = test_support::RunProgram(work.path());

  bool ok = true;
  const int expected_status = std::stoi(test_support::ReadFile(case_dir / "status"));
  if (result.status != expected_status) {
    std::cerr << "status: expected " << expected_status << ", got " << result.status << "\n";
    ok = false;
  }
  ok &= SameBytes("stdout", test_support::ReadFile(case_dir / "stdout"), result.standard_output);

  const auto left = ReadTree(work.path());
  for (const auto& [name, bytes] : wanted) {
    const auto found = left.find(name);
    if (found == left.end()) {
      std::cerr << name << ": missing\n";
      ok = false;
    } else {
      ok &= SameBytes(name, bytes, found->second);
    }
  }
  for (const auto& [name, bytes] : left) {
    if (wanted.count(name) == 0) {
      std::cerr << name << ": not expected (" << bytes.size() << " bytes)\n";
      ok = false;
    }
  }
  std::cout << (ok ? "same" : "DIFFERENT") << "\n";
  return ok ? 0 : 1;
}
