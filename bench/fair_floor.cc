// bench/fair_floor.cc - the converter's file traffic with no text work, as a floor to time it against.
//
// Reads a plan made from a finished run and replays its traffic in the current
// directory: every input file read in 512-byte reads, every output created in the
// same order with the same size in 512-byte writes, one output open at a time, the
// writes of a phase interleaved with its reads in proportion. An output whose name
// exists is replaced the way the converter replaces it.
//
// Plan, one item a line:
//   phase               starts a phase (the list pass, the credits pass, the control files)
//   read NAME SIZE      an input file of the phase, in reading order, and its size
//   create NAME SIZE    an output file of the phase and its size in bytes
//   shown NAME SIZE     the same, and its name goes to standard output as the converter shows it
//
// Usage: fair_floor [--replace=unlink|truncate] PLAN
//   unlink (default): remove the old name, then create a new file exclusively
//   truncate: open the old file in place and cut it to length 0 before the first write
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

constexpr std::size_t kBlock = 512;

enum class Replace { kUnlink, kTruncate };

struct Output {
  std::string name;
  std::uint64_t size = 0;
  bool shown = false;
};

struct Phase {
  std::vector<std::string> inputs;
  std::uint64_t input_total = 0;
  std::vector<Output> outputs;
};

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "fair_floor: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(2);
}

std::vector<Phase> ReadPlan(const char* path) {
  std::ifstream plan(path);
  if (!plan) Die(std::string("cannot read the plan ") + path);
  std::vector<Phase> phases;
  std::string line;
  while (std::getline(plan, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind.empty()) continue;
    if (kind == "phase") {
      phases.emplace_back();
      continue;
    }
    if (phases.empty()) phases.emplace_back();
    Output output;
    fields >> output.name >> output.size;
    if (kind == "read") {
      phases.back().inputs.push_back(output.name);
      phases.back().input_total += output.size;
    } else if (kind == "create" || kind == "shown") {
      output.shown = kind == "shown";
      phases.back().outputs.push_back(output);
    } else {
      errno = EINVAL;
      Die("unknown plan item " + kind);
    }
  }
  return phases;
}

// The input side of a phase: its files one after another, one block at a time.
class InputStream {
 public:
  explicit InputStream(const std::vector<std::string>& names) : names_(names) {}
  ~InputStream() {
    if (fd_ >= 0) close(fd_);
  }

  std::uint64_t bytes_read() const { return bytes_read_; }

  // False once every file is read to its end.
  bool ReadBlock() {
    for (;;) {
      if (fd_ < 0) {
        if (next_ == names_.size()) return false;
        fd_ = open(names_[next_].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) Die("open " + names_[next_]);
        ++next_;
      }
      const ssize_t got = read(fd_, buffer_, kBlock);
      if (got < 0) Die("read");
      if (got > 0) {
        bytes_read_ += static_cast<std::uint64_t>(got);
        return true;
      }
      close(fd_);
      fd_ = -1;
    }
  }

 private:
  const std::vector<std::string>& names_;
  std::size_t next_ = 0;
  int fd_ = -1;
  std::uint64_t bytes_read_ = 0;
  char buffer_[kBlock]{};
};

int CreateOutput(const std::string& name, Replace replace, bool& truncate_pending) {
  truncate_pending = false;
  int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0 || errno != EEXIST) {
    if (fd < 0) Die("create " + name);
    return fd;
  }
  if (replace == Replace::kTruncate) {
    fd = open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) Die("open " + name);
    truncate_pending = true;
    return fd;
  }
  if (unlink(name.c_str()) != 0) Die("unlink " + name);
  fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) Die("create " + name);
  return fd;
}

void Show(const std::string& name) {
  const std::string line = name + "\r\n";
  if (write(STDOUT_FILENO, line.data(), line.size()) < 0) Die("write to standard output");
}

void RunPhase(const Phase& phase, Replace replace) {
  static char block[kBlock];
  std::memset(block, 'x', sizeof block);
  InputStream input(phase.inputs);
  const std::uint64_t input_total = phase.input_total;
  std::uint64_t output_total = 0;
  for (const Output& output : phase.outputs) output_total += output.size;

  std::uint64_t written_total = 0;
  for (const Output& output : phase.outputs) {
    bool truncate_pending = false;
    const int fd = CreateOutput(output.name, replace, truncate_pending);
    if (output.shown) Show(output.name);
    for (std::uint64_t left = output.size; left > 0;) {
      // Keep the share of input read ahead of the share of output written.
      while (input.bytes_read() * output_total < (written_total + kBlock) * input_total &&
             input.ReadBlock()) {
      }
      if (truncate_pending) {
        if (ftruncate(fd, 0) != 0) Die("ftruncate " + output.name);
        truncate_pending = false;
      }
      const std::size_t count = left < kBlock ? static_cast<std::size_t>(left) : kBlock;
      if (write(fd, block, count) != static_cast<ssize_t>(count)) Die("write " + output.name);
      left -= count;
      written_total += count;
    }
    if (truncate_pending && ftruncate(fd, 0) != 0) Die("ftruncate " + output.name);
    if (close(fd) != 0) Die("close " + output.name);
  }
  while (input.ReadBlock()) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  Replace replace = Replace::kUnlink;
  int first = 1;
  if (argc > 1 && std::strncmp(argv[1], "--replace=", 10) == 0) {
    const std::string how = argv[1] + 10;
    if (how == "truncate") {
      replace = Replace::kTruncate;
    } else if (how != "unlink") {
      std::fprintf(stderr, "fair_floor: --replace is unlink or truncate\n");
      return 2;
    }
    first = 2;
  }
  if (argc != first + 1) {
    std::fprintf(stderr, "usage: fair_floor [--replace=unlink|truncate] PLAN\n");
    return 2;
  }
  for (const Phase& phase : ReadPlan(argv[first])) RunPhase(phase, replace);
  return 0;
}
