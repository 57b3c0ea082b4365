// convert/main.cc - runs the conversion in the current directory; arguments are ignored.
#include "convert/run.h"
#include "textfile/platform.h"

int main() {
  // Before anything opens a file: a closed descriptor 0, 1 or 2 would be the first one's.
  textfile::platform::OpenClosedStandardStreams();
  textfile::platform::IgnoreSignalsThatEndTheRun();
  return convert::Run();
}
