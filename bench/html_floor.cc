// bench/html_floor.cc - the web edition's file traffic with no text work, as a floor to
// time `loomwright-ng html` against.
//
// Replays a plan made from a finished site: the guide read once from start to end, then
// the site's directories made and its files written, each created exclusively, written
// through a 64 KiB buffer as html's pages are and closed before the next, all under a
// temporary directory beside DIR that is renamed to DIR at the end, as html does. Nothing
// is parsed, named or rendered: what is left between the two is html's text work and
// its own bookkeeping.
//
// Plan, one item a line, in the order to replay them:
//   directory PATH     a directory of the site, after the one that holds it
//   file PATH SIZE     a file of SIZE bytes
//
// Usage: html_floor PLAN GUIDE DIR (DIR must not exist)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kReadBuffer = std::size_t{1} << 18;  // the guide reader's
constexpr std::size_t kPageBuffer = 64 * 1024;             // a page's, before it spills
constexpr char kTemporarySuffix[] = ".~floor";

struct Step {
  bool directory = false;
  std::string path;
  std::uint64_t size = 0;
};

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "html_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(2);
}

std::vector<Step> ReadPlan(const char* path) {
  std::ifstream plan(path);
  if (!plan) Die(std::string("cannot read the plan ") + path);
  std::vector<Step> steps;
  std::string line;
  while (std::getline(plan, line)) {
    std::istringstream fields(line);
    std::string kind;
    Step step;
    fields >> kind >> step.path;
    if (kind.empty()) continue;
    if (kind == "file") {
      fields >> step.size;
    } else if (kind == "directory") {
      step.directory = true;
    } else {
      errno = EINVAL;
      Die("unknown plan item " + kind);
    }
    steps.push_back(step);
  }
  return steps;
}

void ReadWhole(const std::string& name, std::vector<char>& buffer) {
  const int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Die("cannot open " + name);
  for (;;) {
    const ssize_t got = read(fd, buffer.data(), buffer.size());
    if (got < 0) Die("cannot read " + name);
    if (got == 0) break;
  }
  close(fd);
}

void WriteNew(const std::string& name, std::uint64_t size, const std::vector<char>& buffer) {
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) Die("cannot create " + name);
  for (std::uint64_t left = size; left > 0;) {
    const std::size_t piece = left < kPageBuffer ? static_cast<std::size_t>(left) : kPageBuffer;
    if (write(fd, buffer.data(), piece) != static_cast<ssize_t>(piece)) Die("cannot write " + name);
    left -= piece;
  }
  if (close(fd) != 0) Die("cannot close " + name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: html_floor PLAN GUIDE DIR\n");
    return 2;
  }
  const std::vector<Step> steps = ReadPlan(argv[1]);
  std::vector<char> buffer(kReadBuffer, 'x');
  ReadWhole(argv[2], buffer);
  const std::string site = argv[3];
  const std::string temporary = site + kTemporarySuffix;
  if (mkdir(temporary.c_str(), 0777) != 0) Die("cannot make " + temporary);
  for (const Step& step : steps) {
    const std::string path = temporary + '/' + step.path;
    if (step.directory) {
      if (mkdir(path.c_str(), 0777) != 0) Die("cannot make " + path);
    } else {
      WriteNew(path, step.size, buffer);
    }
  }
  if (rename(temporary.c_str(), site.c_str()) != 0) Die("cannot rename " + temporary);
  return 0;
}
