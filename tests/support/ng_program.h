// tests/support/ng_program.h - running the loomwright-ng binary the test target was built with.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace test_support {

/// Runs loomwright-ng in `dir` with `arguments`, as RunInChild.
ProgramResult RunNg(const std::filesystem::path& dir, const std::vector<std::string>& arguments);

/// Replaces this process by loomwright-ng with `arguments`; returns only when that fails.
void ExecNg(const std::vector<std::string>& arguments);

}  // namespace test_support
