// convert/main.cc - loomwright: act on the arguments, return the exit status.
#include <string>
#include <vector>

#include "convert/command_line.h"
#include "textfile/platform.h"

int main(int argc, char** argv) {
  // Before anything opens a file: a closed descriptor 0, 1 or 2 would be the first one's.
  textfile::platform::OpenClosedStandardStreams();
  textfile::platform::IgnoreSignalsThatEndTheRun();
  const std::vector<std::string> arguments = textfile::platform::ProgramArguments(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  return convert::RunCommandLine(pointers);
}
