// convert/main.cc - loomwright: act on the arguments, return the exit status.
#include <span>

#include "convert/command_line.h"
#include "textfile/platform.h"

int main(int argc, char** argv) {
  // Before anything opens a file: a closed descriptor 0, 1 or 2 would be the first one's.
  textfile::platform::OpenClosedStandardStreams();
  textfile::platform::IgnoreSignalsThatEndTheRun();
  const char* const* arguments = argv;
  return convert::RunCommandLine(std::span(arguments + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)));
}
