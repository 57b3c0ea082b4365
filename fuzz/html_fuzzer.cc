// fuzz/html_fuzzer.cc - arbitrary bytes as a .ng guide, written as a web edition.
//
// Each input is written to a private directory as G.NG and its site written into SITE/.
// A broken promise aborts: the writer ending in anything but a GuideError; a failure that
// leaves SITE/ behind; a site without index.html, or with a link that resolves to no file
// written or a fragment that names no id there (the tests' link checker).
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/temporary_directory.h"
#include "guide/error.h"
#include "html/html_edition.h"
#include "tests/html/site_check.h"

namespace {

std::string run_directory;

[[noreturn]] void Violation(const std::string& what) {
  std::fprintf(stderr, "html_fuzzer: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = fuzz::TemporaryPattern("html-fuzz");
  if (mkdtemp(pattern.data()) == nullptr) Violation("mkdtemp failed");
  run_directory = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(run_directory, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string guide = run_directory + "/G.NG";
  const std::string site = run_directory + "/SITE";
  const int file = open(guide.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0 || write(file, data, size) != static_cast<ssize_t>(size)) Violation("cannot write the input");
  close(file);

  bool written = true;
  try {
    html::WriteWebEdition(guide, site);
  } catch (const guide::GuideError&) {
    written = false;
  }
  std::error_code error;
  if (!written) {
    if (std::filesystem::exists(site, error)) Violation("a failed site left its directory behind");
  } else {
    if (!std::filesystem::exists(site + "/index.html", error)) Violation("a site without index.html");
    const std::vector<std::string> broken = site_check::BrokenLinks(site);
    if (!broken.empty()) Violation("a broken link: " + broken.front());
    std::filesystem::remove_all(site, error);
    if (error) Violation("cannot remove the site");
  }
  unlink(guide.c_str());
  return 0;
}
