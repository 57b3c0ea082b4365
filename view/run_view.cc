// view/run_view.cc - the viewer's loop: paint, wait for keys or a resize, press them.
#include "view/run_view.h"

#include <optional>
#include <vector>

#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "list/release_marks.h"
#include "textfile/terminal.h"
#include "view/key_table.h"
#include "view/keys.h"
#include "view/list_links.h"
#include "view/screen.h"
#include "view/viewer.h"

namespace view {

namespace {

namespace terminal = textfile::terminal;

// How long an ESC waits for the rest of a sequence; a terminal sends one at once.
constexpr int kEscapeWaitMs = 50;
// A pause that ends a jump typed into a list.
constexpr int kTypingPauseMs = 1500;
constexpr int kWaitForever = -1;

// The terminal is put back however the loop ends: a quit, an error thrown through it.
class FullScreen {
 public:
  FullScreen() = default;
  ~FullScreen() { terminal::Leave(); }
  FullScreen(const FullScreen&) = delete;
  FullScreen& operator=(const FullScreen&) = delete;
};

bool IsRedraw(const Key& key) { return ActionOf(Where::kEntry, key) == Action::kRedraw; }

}  // namespace

int RunView(const std::string& path, const ViewOptions& options, std::string& refusal) {
  // The file first: a missing guide is the user's first mistake, whatever the screen.
  guide::GuideReader reader(path);
  const terminal::Capabilities capabilities = terminal::Inspect();
  if (!capabilities.full_screen) {
    refusal = "view needs a full screen: " + capabilities.refusal;
    return kNoScreenStatus;
  }
  const guide::GuideMap map(reader);
  ListLinks links(reader, map);
  Viewer viewer(reader, map, links);
  // What is new since an older release is known before the first screen, which marks it.
  std::optional<list::ReleaseMarks> changes;
  if (!options.since.empty()) {
    changes.emplace(options.since, path, map, links.index());
    viewer.ShowChanges(*changes);
  }
  if (!options.start.empty() && !viewer.StartAt(options.start)) {
    refusal = viewer.why();
    return kNotFoundStatus;
  }

  std::string why;
  if (!terminal::Enter(why)) {
    refusal = "view needs a full screen: " + why;
    return kNoScreenStatus;
  }
  const FullScreen taken;
  ScreenPainter painter({capabilities.utf8, capabilities.colour});
  KeyDecoder decoder(capabilities.utf8);
  terminal::WindowSize size = terminal::Size();
  viewer.Resize(size.rows, size.columns);
  Screen screen;
  std::string out;
  std::vector<Key> keys;
  char bytes[256];
  bool first = true;
  while (!viewer.finished()) {
    viewer.Draw(screen);
    out.clear();
    painter.Paint(screen, out);
    if (!terminal::Write(out)) break;  // the terminal has gone
    // The first screen shows at once; the list index is built behind it, and the screen
    // painted again with what it adds (the keys of a section list).
    if (first) {
      first = false;
      links.Prepare();
      continue;
    }
    const int wait = decoder.Pending() ? kEscapeWaitMs : viewer.typing() ? kTypingPauseMs : kWaitForever;
    std::size_t got = 0;
    switch (terminal::Read(bytes, sizeof bytes, got, wait)) {
      case terminal::Input::kClosed: return 0;
      case terminal::Input::kResized:
        size = terminal::Size();
        viewer.Resize(size.rows, size.columns);
        painter.Invalidate();
        continue;
      case terminal::Input::kTimeout:
        if (decoder.Pending()) {
          decoder.Flush(keys);
        } else {
          viewer.Pause();
        }
        break;
      case terminal::Input::kBytes: decoder.Feed(std::string_view(bytes, got), keys); break;
    }
    for (const Key& key : keys) {
      if (IsRedraw(key)) {
        painter.Invalidate();
      } else {
        viewer.Press(key);
      }
      if (viewer.finished()) break;
    }
    keys.clear();
  }
  return 0;
}

}  // namespace view
