// tests/support/ng_program.cc - LOOMWRIGHT_NG_BINARY comes from the test target that compiles this.
#include "tests/support/ng_program.h"

#include <unistd.h>

namespace test_support {

ProgramResult RunNg(const std::filesystem::path& dir, const std::vector<std::string>& arguments) {
  return RunInChild(dir, [&] {
    ExecNg(arguments);
    // Reached only when the exec failed; 127 is what shells return for a command not found.
    return 127;
  });
}

void ExecNg(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string program = LOOMWRIGHT_NG_BINARY;
  argv.push_back(program.data());
  // execv takes pointers to non-const char, so argv points into these copies, which must stay
  // unchanged until the call.
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  execv(program.c_str(), argv.data());
}

}  // namespace test_support
