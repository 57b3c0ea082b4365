// tests/golden_runner.cc - runs one end-to-end case and compares every byte.
//
// A case directory holds input/ (the files the run starts with), expected/ (every
// file the run creates or changes), stdout (the exact screen bytes), status, and
// stderr when the run writes there (no file: nothing).
// After the run the directory must hold exactly the input files, unchanged unless
// expected/ names them, and the expected files. A second argument names another
// input directory, so the bundled sample list is checked where it stands.
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using test_support::ReadTree;

namespace {

std::map<std::string, std::string> TreeOrEmpty(const fs::path& dir) {
  return fs::is_directory(dir) ? ReadTree(dir) : std::map<std::string, std::string>{};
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
  if (const std::string difference =
          test_support::FirstDifference(test_support::ReadFile(case_dir / "stdout"), result.standard_output);
      !difference.empty()) {
    std::cerr << "stdout: " << difference << "\n";
    ok = false;
  }
  const fs::path stderr_file = case_dir / "stderr";
  const std::string expected_error = fs::exists(stderr_file) ? test_support::ReadFile(stderr_file) : "";
  if (const std::string difference = test_support::FirstDifference(expected_error, result.standard_error);
      !difference.empty()) {
    std::cerr << "stderr: " << difference << "\n";
    ok = false;
  }
  if (const std::string difference = test_support::FirstDifference(wanted, ReadTree(work.path()));
      !difference.empty()) {
    std::cerr << difference;
    ok = false;
  }
  std::cout << (ok ? "same" : "DIFFERENT") << "\n";
  return ok ? 0 : 1;
}
