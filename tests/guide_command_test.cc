// Tests of loomwright-ng as a program: its command line, its exit statuses, make on a
// batch file, and the whole path from a list directory to INTER.NG.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "loomwright_version.h"
#include "support/guide_records.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

// Runs the built programs as child processes in temporary directories and checks exit status,
// exact output text and the files left behind. Start forks the child with its output redirected
// into the directory, Finish waits for it and turns the wait status and those files into a Result,
// and RunIn and Ng chain the two. Tests that must act on a living child, with a signal or a closed
// pipe, call Start and Finish themselves. The captures use two fixed names per directory, so one
// child has to be finished before the next starts there.
struct Result {
  int status = -1;  // the exit status; -1 when a signal ended it
  int signal = 0;   // that signal
  std::string out, err;
};

// How a child starts, besides its directory and arguments.
struct ChildSetup {
  std::function<void()> before_exec;  // in the child, after the redirections
  int standard_output = -1;           // a descriptor for standard output instead of a capture file
};

// Starts `program` with `arguments` in `dir`, standard input from /dev/null.
pid_t Start(const fs::path& dir, const char* program, const std::vector<std::string>& arguments,
            const ChildSetup& setup = {}) {
  // Files instead of pipes, so that a child with much output cannot block on a full pipe while
  // Finish sits in waitpid. The child opens these paths after its chdir, so `dir` has to be
  // absolute.
  const fs::path out = dir / ".out", err = dir / ".err";
  const pid_t child = fork();
  if (child == 0) {
    // _exit rather than exit, so the forked copy does not run the test process's exit handlers or
    // flush its copied stdio buffers. A setup failure or a failed execv ends with 127, apart from
    // the statuses 0, 1 and 2 that the tests expect.
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    const int out_fd = setup.standard_output >= 0 ? setup.standard_output
                                                  : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out_fd < 0 || err_fd < 0) _exit(127);
    dup2(in, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    // Relative paths in the hook resolve in `dir`, since the chdir is done. Limits and mount
    // namespaces set here last through execv, so the program itself runs under them.
    if (setup.before_exec) setup.before_exec();
    // The pointers refer to the caller's strings, which live on in the child's copy of memory
    // until execv. The list has to end in a null pointer.
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    _exit(127);
  }
  return child;
}

Result Finish(const fs::path& dir, pid_t child) {
  const fs::path out = dir / ".out", err = dir / ".err";
  int status = 0;
  // Waiting comes first, so the capture files are complete when they are read.
  waitpid(child, &status, 0);
  Result result;
  // A child that exits with 1 gives status 1 and signal 0; one ended by SIGTERM gives status -1
  // and signal 15.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // There is no .out when the caller passed its own descriptor for standard output; .err is opened
  // in both cases.
  if (fs::exists(out)) result.out = ReadFile(out);
  result.err = ReadFile(err);
  // Removed so that the directory holds just the program's own files when a test looks at it, and
  // no old text can reach a later Result.
  fs::remove(out);
  fs::remove(err);
  return result;
}

Result RunIn(const fs::path& dir, const char* program, const std::vector<std::string>& arguments,
             const ChildSetup& setup = {}) {
  return Finish(dir, Start(dir, program, arguments, setup));
}

Result Ng(const fs::path& dir, const std::vector<std::string>& arguments, const ChildSetup& setup = {}) {
  return RunIn(dir, LOOMWRIGHT_NG_BINARY, arguments, setup);
}

// The names in `dir` that look like the toolchain's temporary files.
std::vector<std::string> TemporariesIn(const fs::path& dir) {
  // The match is on \".~\" anywhere in the name, which the captures .out and .err do not contain.
  // The order is whatever the directory gives, so compare the result with an empty list or sort it
  // first.
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".~") != std::string::npos)
      found.push_back(entry.path().filename());
  return found;
}

// A usage error points at the help that answers it: the verb's, once the verb is known.
TEST(GuideCommand, UsageErrorsEndWithStatusTwo) {
  TempDir dir;
  struct Case {
    std::vector<std::string> arguments;
    const char* first_line;
    const char* help;  // what the Try line names
  };
  const Case cases[] = {
      {{}, "loomwright-ng: missing verb", "--help"},
      {{"--x"}, "loomwright-ng: unknown option '--x'", "--help"},
      {{"-v", "make"},
       "loomwright-ng: option '-v' is make's: put it after the verb, as in 'loomwright-ng make -v'",
       "--help"},
      {{"-C", ".", "-i", "search", "G", "x"},
       "loomwright-ng: option '-i' is search's: put it after the verb, as in 'loomwright-ng search -i'",
       "--help"},
      {{"-i", "make"}, "loomwright-ng: unknown option '-i'", "--help"},
      {{"make", "-x"}, "loomwright-ng: unknown option '-x' for make", "make --help"},
      {{"link", "a", "-q"}, "loomwright-ng: unknown option '-q' for link", "link --help"},
      {{"build"}, "loomwright-ng: unknown verb 'build'", "--help"},
      {{"compile"}, "loomwright-ng: compile needs at least one FILE", "compile --help"},
      {{"link"}, "loomwright-ng: link needs one LINKFILE", "link --help"},
      {{"link", "a", "b"}, "loomwright-ng: link needs one LINKFILE", "link --help"},
      {{"make", "a", "b"}, "loomwright-ng: make takes at most one BATCHFILE", "make --help"},
      {{"decompile", "a.ng"}, "loomwright-ng: decompile needs GUIDE and DIR", "decompile --help"},
      {{"dump"}, "loomwright-ng: dump needs one GUIDE", "dump --help"},
      {{"search", "G"}, "loomwright-ng: search needs GUIDE and TEXT", "search --help"},
      {{"compile", ""}, "loomwright-ng: an empty file name", "compile --help"},
      {{"html", "G", ""}, "loomwright-ng: an empty file name", "html --help"},
  };
  for (const Case& c : cases) {
    const Result result = Ng(dir.path(), c.arguments);
    EXPECT_EQ(result.status, 2) << c.first_line;
    EXPECT_EQ(result.err, std::string(c.first_line) + "\nTry 'loomwright-ng " + c.help + "'.\n");
    EXPECT_EQ(result.out, "");
  }
}

TEST(GuideCommand, HelpAndVersion) {
  TempDir dir;
  const Result help = Ng(dir.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  // rfind with start position 0 can match at the very beginning or not at all, which makes this a
  // prefix test.
  EXPECT_EQ(help.out.rfind("Usage: loomwright-ng [-C DIR] VERB", 0), 0u);
  for (const char* verb : {"compile", "link", "make", "decompile", "dump"})
    EXPECT_NE(help.out.find("  " + std::string(verb) + " "), std::string::npos) << verb;
  EXPECT_EQ(Ng(dir.path(), {"-h"}).out, help.out);
  const Result version = Ng(dir.path(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out,
            std::string("loomwright-ng ") + kLoomwrightVersion + "\n" + kLoomwrightCopyrightLines);
  EXPECT_EQ(version.err, "");
}

TEST(GuideCommand, ASourceErrorIsOneLineAndStatusOne) {
  TempDir dir;
  WriteFile(dir.path() / "bad", "!file:x.ngo\n");
  const Result result = Ng(dir.path(), {"compile", "bad"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "bad:1: !file: without a !short before it\n");
  // With no operand, make falls back to INTERRUP.BAT, absent from this directory.
  const Result missing = Ng(dir.path(), {"make"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "INTERRUP.BAT: the batch file 'INTERRUP.BAT' not found (run loomwright first, which "
            "writes it)\n");
}

// Operands in one directory share its listing: it must still know the objects written
// for the earlier ones, and a change of directory must list the new one.
TEST(GuideCommand, CompileKnowsWhatItWroteForEarlierOperands) {
  TempDir dir;
  fs::create_directory(dir.path() / "sub");
  WriteFile(dir.path() / "a", "text\r\n");
  WriteFile(dir.path() / "sub" / "b", "text\r\n");
  WriteFile(dir.path() / "c", "text\r\n");
  // The order matters: sub/b comes first, so going on to `a` changes the directory. A.NGO comes
  // last and can match, ignoring case, just the a.ngo written earlier in the same run.
  const Result result = Ng(dir.path(), {"compile", "sub/b", "a", "c", "A.NGO"});
  EXPECT_EQ(result.status, 1);
  // The message gives the name as found on disk, a.ngo, and not A.NGO as typed. That shows the
  // lookup saw the new object; a stale listing would report a file not found.
  EXPECT_EQ(result.err, "a.ngo: a source file may not be named .ng or .ngo\n");
  for (const fs::path& written : {dir.path() / "a.ngo", dir.path() / "sub" / "b.ngo", dir.path() / "c.ngo"})
    EXPECT_TRUE(fs::exists(written)) << written;
}

TEST(GuideCommand, MakeRunsTheCompileAndLinkLinesInOrder) {
  TempDir dir;
  WriteFile(dir.path() / "A", "!short: one\r\ntext\r\n");
  WriteFile(dir.path() / "b.ngs", "more\r\n");
  WriteFile(dir.path() / "guide", "!name: G\r\n!menu M\r\n  One a.ngo\r\n  Two B.NGO\r\n");
  // Names and commands differ in case from the files, and blanks, a TAB and an empty line surround
  // them, so success needs lookups and command matching that ignore case.
  WriteFile(dir.path() / "build.bat", "ngc a\r\n\r\n  NGC\tb.ngs  \r\nNgMl GUIDE\r\n");
  const Result result = Ng(dir.path(), {"make", "BUILD.BAT"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out + result.err, "");
  const guide_records::Guide guide = guide_records::Decode(ReadFile(dir.path() / "guide.ng"));
  EXPECT_EQ(guide.records.size(), 4u);

  struct Case {
    const char* batch;
    const char* error;
  };
  // The batches run against the files made above, so lines before the bad one succeed and the
  // number in the message counts from 1 over the whole file. In the Ctrl-Z case the last line, a
  // bare ngc, would be an error if it were read. In the `c\\nd` case a lone line feed does not end
  // the line; it stays in the name and is printed as '?'.
  const Case cases[] = {
      {"ngc a\r\ncopy a b\r\nngml guide\r\n", "x.bat:2: not an ngc or ngml line: copy a b\n"},
      {"@echo off\r\n@goto end\r\n", "x.bat:2: not an ngc or ngml line: @goto end\n"},
      {"ngc a\x1A\r\nngml guide\r\nngc\r\n", ""},  // a Ctrl-Z ends the file
      {"ngc a\\b\r\n", "x.bat:1: the source file 'a\\b' is not a plain file name\n"},  // DOS text
      {"ngc a\r\nngc c\nd\r\n", "x.bat:2: the source file 'c?d' not found\n"},         // one report line
      {"ngc\r\n", "x.bat:1: not an ngc or ngml line: ngc\n"},
      {"ngml guide other\r\n", "x.bat:1: not an ngc or ngml line: ngml guide other\n"},
      {"ngc sub/a\r\n", "x.bat:1: the source file 'sub/a' is not a plain file name\n"},
      {"ngc nothere\r\n", "x.bat:1: the source file 'nothere' not found\n"},
  };
  for (const Case& c : cases) {
    WriteFile(dir.path() / "x.bat", c.batch);
    const Result failed = Ng(dir.path(), {"make", "x.bat"});
    // An empty expected error marks a batch that has to succeed.
    EXPECT_EQ(failed.status, *c.error == '\0' ? 0 : 1) << c.batch;
    EXPECT_EQ(failed.err, c.error);
  }
}

// What real DOS batch files hold around the commands is passed over; -v shows each
// command as it runs.
TEST(GuideCommand, MakeTakesTheLinesOfRealBatchFiles) {
  TempDir dir;
  WriteFile(dir.path() / "A", "!short: one\r\ntext\r\n");
  WriteFile(dir.path() / "b.ngs", "more\r\n");
  WriteFile(dir.path() / "guide", "!name: G\r\n!menu M\r\n  One a.ngo\r\n  Two B.NGO\r\n");
  WriteFile(dir.path() / "build.bat",
            "@echo off\r\n"
            "REM Builds the guide\r\n"
            ":: with a comment\r\n"
            ":start\r\n"
            "echo Compiling...\r\n"
            "echo.\r\n"
            "\r\n"
            "@ngc a\r\n"
            "  @ NGC\tb.ngs\r\n"
            "rem\r\n"
            "ngml guide\r\n"
            "\x1A");
  const Result quiet = Ng(dir.path(), {"make", "build.bat"});
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out + quiet.err, "");
  EXPECT_TRUE(fs::exists(dir.path() / "guide.ng"));
  const Result verbose = Ng(dir.path(), {"make", "-v", "build.bat"});
  EXPECT_EQ(verbose.status, 0) << verbose.err;
  // The echoed command has lost its '@' and outer blanks and has the TAB turned into one space,
  // but keeps its case: `  @ NGC\\tb.ngs` becomes `NGC b.ngs`. Comments, labels and echo lines
  // leave no trace.
  EXPECT_EQ(verbose.out, "ngc a\nNGC b.ngs\nngml guide\n");
  EXPECT_EQ(verbose.err, "");
}

// An error in a file that a batch line names says which line named it.
TEST(GuideCommand, MakeNamesTheBatchLineBehindAnError) {
  TempDir dir;
  WriteFile(dir.path() / "good", "text\r\n");
  WriteFile(dir.path() / "bad", "!file:x.ngo\r\n");
  WriteFile(dir.path() / "guide", "!name: G\r\n!menu M\r\n  One good.ngo\r\n  Two other.ngo\r\n");
  struct Case {
    const char* batch;
    const char* error;
  };
  const Case cases[] = {
      {"ngc good\r\nngc bad\r\n", "bad:1: !file: without a !short before it (from x.bat:2)\n"},
      {"ngc good\r\nngml guide\r\n", "guide:4: the object 'other.ngo' not found (from x.bat:2)\n"},
  };
  for (const Case& c : cases) {
    WriteFile(dir.path() / "x.bat", c.batch);
    const Result failed = Ng(dir.path(), {"make", "x.bat"});
    EXPECT_EQ(failed.status, 1) << c.batch;
    EXPECT_EQ(failed.err, c.error);
  }
}

// A guide big enough that its dump passes a pipe's buffer many times over.
fs::path BigGuide(const fs::path& dir) {
  std::string list;
  for (int i = 0; i < 2000; ++i) list += "!short: item " + std::to_string(i) + "\r\nits text\r\n";
  WriteFile(dir / "list", list);
  WriteFile(dir / "guide", "!name: G\r\n!menu M\r\n  One list.ngo\r\n");
  EXPECT_EQ(Ng(dir, {"compile", "list"}).status, 0);
  EXPECT_EQ(Ng(dir, {"link", "guide"}).status, 0);
  return dir / "guide.ng";
}

TEST(GuideCommand, DumpReportsAFullDiskAndStopsQuietlyOnAClosedPipe) {
  TempDir dir;
  BigGuide(dir.path());
  const Result whole = Ng(dir.path(), {"dump", "guide.ng"});
  ASSERT_EQ(whole.status, 0);
  // 65536 bytes is the usual capacity of a Linux pipe. With more than four times that, the dump
  // must still be writing when the reader leaves, so the closed pipe is certain to be noticed.
  ASSERT_GT(whole.out.size(), 4u * 65536);

  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  // Writes to /dev/full fail with ENOSPC. The null first member means no hook.
  const Result on_full = Ng(dir.path(), {"dump", "guide.ng"}, {nullptr, full});
  close(full);
  EXPECT_EQ(on_full.status, 1);
  EXPECT_EQ(on_full.err, "loomwright-ng: write error: No space left on device\n");

  // As `dump | head -1`: the reader takes one line and goes.
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const pid_t child = Start(dir.path(), LOOMWRIGHT_NG_BINARY, {"dump", "guide.ng"},
                            {[&] {
                               // Descriptor 1 already holds a copy of the write end. The child
                               // must drop its inherited read end, or the pipe would still have a
                               // reader after the parent closes its own, and the child would block
                               // in write instead of getting SIGPIPE.
                               close(pipe_ends[0]);
                               close(pipe_ends[1]);
                             },
                             pipe_ends[1]});
  // Without this the parent itself would hold the pipe open for writing, and the read loop could
  // not see end of file if the child died before its first line.
  close(pipe_ends[1]);
  std::string first_line;
  char byte = 0;
  while (read(pipe_ends[0], &byte, 1) == 1 && byte != '\n') first_line += byte;
  // This has to precede Finish: while the read end is open the child can wait for room in the
  // pipe, and waitpid would then hang.
  close(pipe_ends[0]);
  const Result closed = Finish(dir.path(), child);
  EXPECT_EQ(closed.signal, SIGPIPE);
  EXPECT_EQ(closed.err, "");
  // The extra byte in the substring is the newline, which the loop dropped.
  EXPECT_EQ(first_line + "\n", whole.out.substr(0, first_line.size() + 1));
}

// Ctrl-C, a termination or a hang-up during a build takes the temporary file with it.
// search's errors are grep's: status 2, where 1 says that nothing matched.
TEST(GuideCommand, SearchThatCannotWriteIsStatusTwo) {
  TempDir dir;
  BigGuide(dir.path());
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const Result on_full = Ng(dir.path(), {"search", "guide.ng", "its text"}, {nullptr, full});
  close(full);
  EXPECT_EQ(on_full.status, 2);
  EXPECT_EQ(on_full.err, "loomwright-ng: write error: No space left on device\n");
}

TEST(GuideCommand, ASignalDuringACompileRemovesItsTemporary) {
  TempDir dir;
  {
    std::string item = "!short:i\r\n";
    for (int line = 0; line < 600; ++line) item += std::string(98, 'x') + "\r\n";
    std::ofstream source(dir.path() / "big", std::ios::binary);
    for (int i = 0; i < 600; ++i) source << item;  // 36 MB
  }
  const pid_t child = Start(dir.path(), LOOMWRIGHT_NG_BINARY, {"compile", "big"});
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (TemporariesIn(dir.path()).empty() && std::chrono::steady_clock::now() < give_up)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  kill(child, SIGTERM);
  const Result result = Finish(dir.path(), child);
  EXPECT_EQ(result.signal, SIGTERM) << result.err;
  EXPECT_EQ(TemporariesIn(dir.path()), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(dir.path() / "big.ngo"));
}

#ifdef F_NOTIFY
// The kernel signals the child the moment it creates a file in its directory (dnotify), so
// the signal comes between the temporary's creation and anything the run does next.
TEST(GuideCommand, ASignalAsTheTemporaryIsCreatedRemovesIt) {
  TempDir dir;
  WriteFile(dir.path() / "small", "one line\r\n");
  const Result result = Ng(
      dir.path(), {"compile", "small"}, {[] {
        const int watched = open(".", O_RDONLY | O_DIRECTORY);
        if (watched < 0 || fcntl(watched, F_SETSIG, SIGTERM) != 0 || fcntl(watched, F_NOTIFY, DN_CREATE) != 0)
          _exit(126);
      }});
  if (result.status == 126) GTEST_SKIP() << "dnotify cannot be set up here";
  EXPECT_EQ(result.signal, SIGTERM) << result.err;
  EXPECT_EQ(TemporariesIn(dir.path()), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(dir.path() / "small.ngo"));
}
#endif

// The file size limit of `ulimit -f`, and a device that is really full.
TEST(GuideCommand, FileLimitsSayWhichLimitWasHit) {
  TempDir dir;
  std::string source;
  // Lines of 100 bytes and a 13-byte heading before each group of 20 give 200,000 + 1,300 bytes,
  // well above both 64 KiB limits below.
  for (int i = 0; i < 2000; ++i)
    source += (i % 20 == 0 ? "!short:item\r\n" : "") + std::string(98, 'x') + "\r\n";
  WriteFile(dir.path() / "f", source);
  // A write past RLIMIT_FSIZE also raises SIGXFSZ, which by default kills the process. Status 1
  // with a message therefore requires the program to survive that signal and see the failed write.
  const Result limited = Ng(dir.path(), {"compile", "f"}, {[] {
                              const rlimit limit{65536, 65536};
                              if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
                            }});
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.err, "f.ngo: cannot write: File too large\n");
  EXPECT_EQ(TemporariesIn(dir.path()), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(dir.path() / "f.ngo"));

  // A tmpfs of 64 KiB in a mount namespace of the child's own holds the source, not its object.
  constexpr int kCannotMount = 125;
  fs::create_directory(dir.path() / "full");
  const Result full =
      Ng(dir.path(), {"compile", "full/f"}, {[&source] {
           // Making the mounts private first keeps the tmpfs from spreading to the parent's
           // namespace; it vanishes with the child's. The target is relative and resolves in the
           // test directory. The captures lie outside it, so the message can be written although
           // the device is full.
           if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
               mount("tmpfs", "full", "tmpfs", 0, "size=64k") != 0)
             _exit(kCannotMount);
           const int fd = open("full/f", O_WRONLY | O_CREAT | O_TRUNC, 0644);
           // 40,000 bytes of the source fit in the 64 KiB and leave too little room for the
           // object. The cut falls inside a line, which does no harm here.
           const std::size_t part = 40000;
           if (fd < 0 || write(fd, source.data(), part) != static_cast<ssize_t>(part)) _exit(kCannotMount);
           close(fd);
         }});
  // 125 is none of the program's own statuses, so a missing privilege leads to a skip and not to a
  // failure.
  if (full.status == kCannotMount)
    GTEST_SKIP() << "cannot mount a tmpfs here (needs root or a user namespace)";
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "full/f.ngo: cannot write: No space left on device\n");
}

#if defined(__SANITIZE_ADDRESS__)
#define LOOMWRIGHT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test for __has_feature stands in an outer condition of its own, because a compiler without
// it could not parse the call even behind a false `&&`.
#define LOOMWRIGHT_SANITIZED 1
#endif
#endif

#ifndef LOOMWRIGHT_SANITIZED
// The smallest address space, in steps of 1 MiB, in which the program starts and ends.
rlim_t SmallestAddressSpace(const fs::path& dir) {
  rlim_t low = 1, high = 4096;  // MiB: `low` fails, `high` works
  // Bisection takes at most 12 runs to close the gap of 4095. The upper bound is assumed to work
  // and is not tried. Failures of different kinds, such as a loader error or a crash, count alike
  // as too small.
  while (high - low > 1) {
    const rlim_t middle = (low + high) / 2;
    const Result result = Ng(dir, {"--version"}, {[middle] {
                               const rlimit limit{middle << 20, middle << 20};
                               setrlimit(RLIMIT_AS, &limit);
                             }});
    (result.status == 0 ? high : low) = middle;
  }
  return high << 20;
}

ChildSetup AddressSpace(rlim_t bytes) {
  // `bytes` is captured by value, since the hook runs after this function has returned. Status 126
  // tells a refused limit from the program's own status 1.
  return {[bytes] {
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
  }};
}
#endif

// Running out of memory is one line and status 1, and takes the temporary with it; a
// crafted object cannot make the linker allocate what no sound object needs.
TEST(GuideCommand, MemoryRunsOutWithOneLineAndStaysBounded) {
#ifdef LOOMWRIGHT_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
#else
  TempDir dir;
  const rlim_t baseline = SmallestAddressSpace(dir.path());
  // One line of 1 MiB of TABs holds 8 MiB once they are expanded.
  WriteFile(dir.path() / "tabs", std::string(1 << 20, '\t') + "\n");
  // Limits are set relative to the measured baseline, as the program's own need varies with its
  // libraries. The 4 MiB on top cannot hold the 8 MiB line.
  const Result tabs = Ng(dir.path(), {"compile", "tabs"}, AddressSpace(baseline + (4 << 20)));
  EXPECT_EQ(tabs.status, 1);
  EXPECT_EQ(tabs.err, "loomwright-ng: out of memory\n");
  EXPECT_EQ(TemporariesIn(dir.path()), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(dir.path() / "tabs.ngo"));

  // A sparse object of 296 MB that claims 37 item texts of 8 MB each, all holes.
  {
    // An item takes 4 + 8,000,000 + 1 + 16 = 8,000,021 bytes, so the file comes to 42 + 37 *
    // 8,000,021 + 8 = 296,000,827.
    constexpr std::uint64_t kItems = 37, kText = 8'000'000, kItemSize = 4 + kText + 1 + 4 + 4 + 4 + 4;
    // This must equal the length of `header` below: 16 bytes of signature and padding, two 8-byte
    // numbers, then 4 + 1 + 1 + 4, which makes 42.
    constexpr std::uint64_t kFirstItem = 32 + 4 + 1 + 1 + 4;
    const std::uint64_t size = kFirstItem + kItems * kItemSize + 4 + 4;
    std::string header = std::string("LWNGOBJ\x1A\x01", 9) + std::string(7, '\0');
    // Lowest byte first: number(37, 4) gives 25 00 00 00 in hexadecimal.
    auto number = [](std::uint64_t value, int bytes) {
      std::string out;
      for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
      return out;
    };
    header += number(32, 8) + number(size - 32, 8) + number(1, 4) + "a" + number(1, 1) + number(kItems, 4);
    const int fd = open((dir.path() / "a.ngo").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, header.data(), header.size(), 0), static_cast<ssize_t>(header.size()));
    // Just the 4-byte length at the start of each item is written, at offsets 42, 8,000,063 and so
    // on; the gaps stay holes that read as zeros.
    for (std::uint64_t item = 0; item < kItems; ++item)
      ASSERT_EQ(pwrite(fd, number(kText, 4).data(), 4, static_cast<off_t>(kFirstItem + item * kItemSize)), 4);
    // Extends the file past the last written length to its full size without storing data.
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(size)), 0);
    close(fd);
  }
  WriteFile(dir.path() / "link", "!name: x\n!menu: m\n  Item  a.ngo\n");
  // 64 MiB of headroom is far less than the 296 MB claimed, so a linker that kept the texts in
  // memory would report running out of memory instead of the bad index.
  const Result sparse = Ng(dir.path(), {"link", "link"}, AddressSpace(baseline + (64 << 20)));
  EXPECT_EQ(sparse.status, 1);
  EXPECT_EQ(sparse.err, "a.ngo: the object file is damaged (a bad index)\n");
#endif
}

// On POSIX a backslash is a byte of a name given on the command line; in batch and link
// files, DOS text, it parts a path.
TEST(GuideCommand, ABackslashIsPartOfANameOnTheCommandLine) {
  TempDir dir;
  WriteFile(dir.path() / "a\\b", "text\r\n");
  const Result result = Ng(dir.path(), {"compile", "a\\b"});
  EXPECT_EQ(result.status, 0) << result.err;
  // The object lies beside its source with the backslash in its name, and not in a directory `a`.
  EXPECT_TRUE(fs::exists(dir.path() / "a\\b.ngo"));
}

// "--" ends the options, so a guide may be named like one.
TEST(GuideCommand, AGuideNamedLikeAnOptionIsTakenAfterDoubleDash) {
  TempDir dir;
  WriteFile(dir.path() / "a", "text\r\n");
  WriteFile(dir.path() / "-odd", "!name: Odd\r\n!menu M\r\n  One a.ngo\r\n");
  ASSERT_EQ(Ng(dir.path(), {"compile", "a"}).status, 0);
  ASSERT_EQ(Ng(dir.path(), {"link", "--", "-odd"}).status, 0);
  const Result dump = Ng(dir.path(), {"dump", "--", "-odd.ng"});
  EXPECT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("title \"Odd\"\n"), std::string::npos) << dump.out;
  EXPECT_EQ(dump.err, "");
  const Result without = Ng(dir.path(), {"dump", "-odd.ng"});
  EXPECT_EQ(without.status, 2);
  EXPECT_EQ(without.err,
            "loomwright-ng: unknown option '-odd.ng' for dump\nTry 'loomwright-ng dump --help'.\n");
}

TEST(GuideCommand, EveryVerbFindsItsFilesIgnoringCaseAndNamesWhatIsWrong) {
  TempDir dir;
  WriteFile(dir.path() / "a", "text\r\n");
  WriteFile(dir.path() / "Guide", "!name: G\r\n!menu M\r\n  One a.ngo\r\n");
  ASSERT_EQ(Ng(dir.path(), {"compile", "A"}).status, 0);
  ASSERT_EQ(Ng(dir.path(), {"link", "GUIDE"}).status, 0);
  const Result dump = Ng(dir.path(), {"dump", "GUIDE.NG"});
  EXPECT_EQ(dump.status, 0) << dump.err;
  EXPECT_NE(dump.out.find("title \"G\""), std::string::npos);
  const Result decompile = Ng(dir.path(), {"decompile", "guide.NG", "back"});
  EXPECT_EQ(decompile.status, 0) << decompile.err;
  EXPECT_TRUE(fs::exists(dir.path() / "back"));

  fs::create_directory(dir.path() / "sub");
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const std::string long_name(100'000, 'n');
  const Case cases[] = {
      {{"compile", "sub"}, "sub: cannot open: Is a directory\n"},
      {{"compile", "\x1b[31mred"}, "?[31mred: the source file '?[31mred' not found\n"},
      {{"compile", long_name},
       long_name.substr(0, 200) + "...: the source file '" + long_name.substr(0, 200) + "...' not found\n"},
  };
  for (const Case& c : cases) {
    const Result failed = Ng(dir.path(), c.arguments);
    EXPECT_EQ(failed.status, c.arguments[0] == "search" ? 2 : 1);  // search's trouble is grep's 2
    EXPECT_EQ(failed.err, c.error);
  }
}

// Root opens a device or a FIFO where others may not, so the reason must come from what
// the file is, not from the refusal; dump reads a pipe on purpose.
TEST(GuideCommand, AFileThatIsNoRegularFileIsNamedForWhatItIs) {
  TempDir dir;
  WriteFile(dir.path() / "a", "text\r\n");
  WriteFile(dir.path() / "Guide", "!name: G\r\n!menu M\r\n  One a.ngo\r\n");
  ASSERT_EQ(Ng(dir.path(), {"compile", "a"}).status, 0);
  ASSERT_EQ(Ng(dir.path(), {"link", "Guide"}).status, 0);
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0644), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string sock_path = (dir.path() / "sock").string();
  ASSERT_LT(sock_path.size(), sizeof address.sun_path);
  sock_path.copy(address.sun_path, sock_path.size());
  ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // What `search <(cat Guide.ng) x` is given: a pipe the child inherits.
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const std::string piped = "/dev/fd/" + std::to_string(pipe_ends[0]);
  struct Case {
    std::vector<std::string> arguments;
    std::string error;
  };
  const Case cases[] = {
      {{"search", "/dev/null", "x"}, "/dev/null: not a regular file: a character device\n"},
      {{"search", "fifo", "x"}, "fifo: not a regular file: a pipe or FIFO\n"},
      {{"search", piped, "x"}, piped + ": not a regular file: a pipe or FIFO\n"},
      {{"search", "sock", "x"}, "sock: not a regular file: a socket\n"},
      {{"html", "fifo", "site"}, "fifo: not a regular file: a pipe or FIFO\n"},
      {{"compile", "fifo"}, "fifo: not a regular file: a pipe or FIFO\n"},
      {{"decompile", "/dev/null", "back"}, "/dev/null: not a regular file: a character device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    const Result failed = Ng(dir.path(), c.arguments);
    EXPECT_EQ(failed.status, c.arguments[0] == "search" ? 2 : 1);  // search's trouble is grep's 2
    EXPECT_EQ(failed.err, c.error);
  }
  EXPECT_FALSE(fs::exists(dir.path() / "site"));
  EXPECT_FALSE(fs::exists(dir.path() / "back"));
  close(sock);

  // dump reads what comes down a pipe.
  const int guide = open((dir.path() / "Guide.ng").c_str(), O_RDONLY);
  ASSERT_GE(guide, 0);
  const Result dumped = Ng(dir.path(), {"dump", "-"}, {[guide] { dup2(guide, 0); }});
  EXPECT_EQ(dumped.status, 0) << dumped.err;
  EXPECT_NE(dumped.out.find("title \"G\""), std::string::npos);
  close(guide);
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

TEST(GuideCommand, FromAListDirectoryToInterNg) {
  TempDir dir;
  // Works on a copy, so the generated files do not land in the source tree.
  for (const auto& entry :
       fs::directory_iterator(fs::path(LOOMWRIGHT_SOURCE_DIR) / "examples" / "sample-list"))
    fs::copy_file(entry.path(), dir.path() / entry.path().filename());
  // This run has to come first: it writes the INTERRUP.BAT that make reads when given no operand.
  ASSERT_EQ(RunIn(dir.path(), LOOMWRIGHT_BINARY, {}).status, 0);
  const Result made = Ng(dir.path(), {"make"});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.out + made.err, "");
  const guide_records::Guide guide = guide_records::Decode(ReadFile(dir.path() / "INTER.NG"));
  EXPECT_EQ(guide.title, "Interrupt List");
  ASSERT_EQ(guide.menu_count, 2);
  // Every menu prompt and every list item that leads somewhere leads to a record's start.
  for (const guide_records::Record& record : guide.records)
    for (const std::uint32_t target : record.targets)
      if (target != guide_records::kNone) {
        // At returns null when no record begins at that offset, so a target pointing into the
        // middle of a record fails too. The offset printed is that of the record holding the link.
        EXPECT_NE(guide.At(target), nullptr) << record.offset;
      }
}

}  // namespace
