// fuzz/view_fuzzer.cc - arbitrary bytes as a guide, read in the viewer with random keys.
//
// The input's last byte gives the number of key bytes before it, the one before that the
// screen's size and whether it shows UTF-8; what comes first is written as G.NG, so a
// seed guide stays a guide, cut short by a few bytes. A key byte
// below 80h is typed as it is, so the key decoder meets garbage too; one from 80h on picks
// a key's whole sequence, so that the viewer's states are reached. After every key the
// screen is painted. A broken promise aborts: anything but a GuideError thrown, or a
// painted byte that is neither the painter's own sequence nor a mapped glyph.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/temporary_directory.h"
#include "guide/error.h"
#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "tests/support/screen_output.h"
#include "view/keys.h"
#include "view/list_links.h"
#include "view/screen.h"
#include "view/viewer.h"

namespace {

std::string run_directory;

[[noreturn]] void Violation(const std::string& what) {
  std::fprintf(stderr, "view_fuzzer: %s\n", what.c_str());
  std::abort();
}

// Keys a reader presses, as the terminal sends them; the last one is a pause in typing.
constexpr std::string_view kKeys[] = {
    "\x1b[A", "\x1b[B", "\x1b[C",    "\x1b[D",    "\x1b[5~",   "\x1b[6~", "\x1b[H", "\x1b[F",
    "\r",     "\x1b",   "\x7f",      "\t",        "\x1b[Z",    "+",       "-",      "\x1bOk",
    "\x1bOm", "b",      "f",         "\x1b[1;3D", "\x1b[1;3C", "/a\r",    "/ \r",   "n",
    "N",      "gINT\r", "g#01402\r", "g21/3D\r",  "c",         "?",       "x",      "I",
    " ",      "<",      ">",         "\x0c",      "",
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = fuzz::TemporaryPattern("view-fuzz");
  if (mkdtemp(pattern.data()) == nullptr) Violation("mkdtemp failed");
  run_directory = pattern;
  std::atexit([] {
    unlink((run_directory + "/G.NG").c_str());
    rmdir(run_directory.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t key_count = std::min<std::size_t>(data[size - 1], size - 2);
  const std::uint8_t shape = data[size - 2];
  const std::string_view input(reinterpret_cast<const char*>(data), size - 2);
  const std::string_view keys = input.substr(input.size() - key_count);
  const std::string_view guide_bytes = input.substr(0, input.size() - key_count);

  const std::string guide = run_directory + "/G.NG";
  const int file = open(guide.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0 ||
      write(file, guide_bytes.data(), guide_bytes.size()) != static_cast<ssize_t>(guide_bytes.size()))
    Violation("cannot write the input");
  close(file);

  const bool utf8 = (shape & 0x80) != 0;
  const int rows = 1 + (shape & 0x1F), columns = 1 + ((shape >> 5) & 0x03) * 30;
  try {
    guide::GuideReader reader(guide);
    const guide::GuideMap map(reader);
    view::ListLinks links(reader, map);
    view::Viewer viewer(reader, map, links);
    viewer.Resize(rows, columns);
    view::KeyDecoder decoder(utf8);
    view::ScreenPainter painter({utf8, (shape & 0x40) != 0});
    view::Screen screen;
    std::string out;
    std::vector<view::Key> pressed;
    auto paint = [&] {
      viewer.Draw(screen);
      out.clear();
      painter.Paint(screen, out);
      const std::string stray = test_support::StrayScreenBytes(out, utf8);
      if (!stray.empty()) Violation(stray);
    };
    paint();
    for (const char key : keys) {
      const auto code = static_cast<unsigned char>(key);
      if (code < 0x80) {
        decoder.Feed(std::string_view(&key, 1), pressed);
      } else {
        const std::string_view sequence = kKeys[(code - 0x80) % std::size(kKeys)];
        if (sequence.empty()) viewer.Pause();
        decoder.Feed(sequence, pressed);
        decoder.Flush(pressed);
      }
      for (const view::Key& one : pressed) {
        if (viewer.finished()) break;
        viewer.Press(one);
        paint();
      }
      pressed.clear();
      if (viewer.finished()) break;
    }
  } catch (const guide::GuideError&) {
    // Not a guide: the one error line that view would give.
  }
  unlink(guide.c_str());
  return 0;
}
