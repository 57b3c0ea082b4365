// bench/make_floor.cc - the guide build's file traffic with no compiling or linking, as a
// floor to time `loomwright-ng make` against.
//
// Replays, in the current directory, a plan made from a finished build: every source read
// whole, every object written under a temporary name and put in place, then the link file
// and every object read, and the guide written under a temporary name and renamed over the
// old one. Reads and writes go through 256 KiB buffers, as the toolchain's do.
//
// Plan, one item a line:
//   compile SOURCE OBJECT SIZE   a source read whole, and its object of SIZE bytes
//   link LINKFILE GUIDE SIZE     the link file, and the guide of SIZE bytes
//   read OBJECT                  an object the link reads, in order
//
// Usage: make_floor [--objects=rename|unlink] PLAN
//   rename (default): each object's temporary is renamed over the old object
//   unlink: the old object is removed first, so the rename replaces nothing
#include <fcntl.h>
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

constexpr std::size_t kBuffer = std::size_t{1} << 18;

enum class ObjectReplace { kRename, kUnlink };

struct Step {
  std::string kind, input, output;
  std::uint64_t size = 0;
};

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "make_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(2);
}

std::vector<Step> ReadPlan(const char* path) {
  std::ifstream plan(path);
  if (!plan) Die(std::string("cannot read the plan ") + path);
  std::vector<Step> steps;
  std::string line;
  while (std::getline(plan, line)) {
    std::istringstream fields(line);
    Step step;
    fields >> step.kind;
    if (step.kind.empty()) continue;
    if (step.kind == "read") {
      fields >> step.input;
    } else if (step.kind == "compile" || step.kind == "link") {
      fields >> step.input >> step.output >> step.size;
    } else {
      errno = EINVAL;
      Die("unknown plan item " + step.kind);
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

void WriteReplacing(const std::string& name, std::uint64_t size, bool remove_first,
                    std::vector<char>& buffer) {
  const std::string temporary = name + ".~t";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) Die("cannot create " + temporary);
  for (std::uint64_t left = size; left > 0;) {
    const std::size_t piece = left < buffer.size() ? static_cast<std::size_t>(left) : buffer.size();
    if (write(fd, buffer.data(), piece) != static_cast<ssize_t>(piece)) Die("cannot write " + temporary);
    left -= piece;
  }
  if (close(fd) != 0) Die("cannot close " + temporary);
  if (remove_first && unlink(name.c_str()) != 0 && errno != ENOENT) Die("cannot remove " + name);
  if (rename(temporary.c_str(), name.c_str()) != 0) Die("cannot rename " + temporary);
}

}  // namespace

int main(int argc, char** argv) {
  ObjectReplace objects = ObjectReplace::kRename;
  int first = 1;
  if (argc > 1 && std::strncmp(argv[1], "--objects=", 10) == 0) {
    const std::string how = argv[1] + 10;
    if (how == "unlink") {
      objects = ObjectReplace::kUnlink;
    } else if (how != "rename") {
      std::fprintf(stderr, "make_floor: --objects takes rename or unlink\n");
      return 2;
    }
    first = 2;
  }
  if (argc != first + 1) {
    std::fprintf(stderr, "usage: make_floor [--objects=rename|unlink] PLAN\n");
    return 2;
  }
  std::vector<char> buffer(kBuffer, 'x');
  for (const Step& step : ReadPlan(argv[first])) {
    if (step.kind == "compile") {
      ReadWhole(step.input, buffer);
      WriteReplacing(step.output, step.size, objects == ObjectReplace::kUnlink, buffer);
    } else if (step.kind == "read") {
      ReadWhole(step.input, buffer);
    } else {
      ReadWhole(step.input, buffer);
      // The guide keeps its atomic replacement whatever the objects do.
      WriteReplacing(step.output, step.size, false, buffer);
    }
  }
  return 0;
}
