// convert/main.cc - runs the conversion in the current directory; arguments are ignored.
#include "convert/run.h"
#include "textfile/platform.h"

int main() {
  textfile::platform::IgnoreSignalsThatEndTheRun();
  return convert::Run();
}
