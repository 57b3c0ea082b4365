// guide/main.cc - loomwright-ng: the verbs, nothing else.
#include <string>

#include "guide/decompile.h"
#include "guide/dump.h"
#include "guide/error.h"
#include "textfile/platform.h"

int main(int argc, char** argv) {
  textfile::platform::IgnoreSignalsThatEndTheRun();
  if (argc < 2) return 2;
  const std::string verb = argv[1];
  try {
    if (verb == "dump" && argc == 3) {
      guide::DumpGuide(argv[2]);
      return 0;
    }
    if (verb == "decompile" && argc == 4) {
      guide::DecompileGuide(argv[2], argv[3]);
      return 0;
    }
  } catch (const guide::GuideError& error) {
    return guide::ReportError(error);
  }
  return 2;
}
