// view/viewer.h - the guide reader as a state machine: (state, key) -> state, and a screen
// of cells that shows the state. No terminal inside; records are read as they are needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "guide/entry_path.h"
#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "guide/guide_search.h"
#include "view/keys.h"
#include "view/links.h"
#include "view/screen.h"

namespace view {

class Viewer {
 public:
  /// Opens at the guide's start (the first menu prompt's target, or the first record). The
  /// reader, map and links must outlive the viewer.
  Viewer(guide::GuideReader& reader, const guide::GuideMap& map, ReferenceLinks& references);

  void Resize(int rows, int columns);
  void Press(const Key& key);
  /// A pause in typing: a jump typed into a list ends, so letters are commands again.
  void Pause();
  /// True while a list's type-ahead is open, which Pause() ends.
  bool typing() const { return !typed_.empty(); }
  bool finished() const { return finished_; }

  void Draw(Screen& screen) const;

 private:
  enum class Mode { kBrowse, kMenu, kHelp, kCredits, kSearchPrompt, kGotoPrompt };

  // A link of the entry on screen: a see-also (by its index) or a reference in the text.
  struct Link {
    bool see_also = false;
    std::size_t index = 0;
    TextLink text;
  };

  struct Page {
    std::uint32_t offset = guide::layout::kNoOffset;  // none: nothing could be read
    guide::Record record;
    bool list = false;
    std::size_t cursor = 0;  // a list's item under the cursor
    std::size_t top = 0;     // the first line or item on screen
    std::vector<Link> links;
    std::optional<std::size_t> link;  // the link Tab has reached
    std::vector<std::string> path;    // menu prompt, then list items
  };

  struct Location {
    std::uint32_t offset = guide::layout::kNoOffset;
    std::size_t cursor = 0;
    std::size_t top = 0;
  };

  struct Search {
    std::string text;
    guide::TextMatcher matcher;
    std::optional<guide::TextPlace> hit;
  };

  // Where the see-also names stand: one row per line they take, under the menu bar.
  struct SeeAlsoSpot {
    int row = 0;
    int column = 0;
    int width = 0;
  };

  // Keys by mode.
  void BrowseKey(const Key& key);
  void MenuKey(const Key& key);
  void HelpKey(const Key& key);
  void PromptKey(const Key& key);
  bool TypeAheadKey(const Key& key);
  bool IsCommandCharacter(unsigned char character) const;

  // Navigation.
  // `target` is a copy: it may live in the page that opening replaces.
  bool Open(LinkTarget target, std::string_view what, bool remember);
  bool Load(std::uint32_t offset, Page& page);
  void Restore(const Location& location);
  Location Here() const;
  void Remember();
  void GoBack();
  void GoForward();
  void GoUp();
  void OpenItem();
  void FollowLink();
  void NextEntry(bool forward);
  void Move(const Key& key);
  void MoveCursor(std::ptrdiff_t by);
  void Scroll(std::ptrdiff_t by);
  void StepLink(bool forward);
  void ShowLine(std::size_t line);
  void OpenMenu();
  void RunSearch(bool forward, bool from_here);
  void RunGoto();
  void JumpToTyped();

  // Layout, shared by the keys and the picture.
  int BodyTop() const;
  int BodyRows() const;
  std::vector<SeeAlsoSpot> SeeAlsoSpots() const;
  std::size_t LineCount() const;
  bool LinkOnScreen(const Link& link) const;

  // The picture.
  void DrawMenuBar(Screen& screen) const;
  void DrawSeeAlsos(Screen& screen) const;
  void DrawBody(Screen& screen) const;
  void DrawStatus(Screen& screen) const;
  void DrawMenu(Screen& screen) const;
  void DrawCredits(Screen& screen) const;
  void DrawHelp(Screen& screen) const;
  std::string Position() const;

  guide::GuideReader& reader_;
  const guide::GuideMap& map_;
  ReferenceLinks& references_;
  guide::EntryPaths paths_;
  guide::GuideSearch search_core_;

  int rows_ = 0;
  int columns_ = 0;
  Mode mode_ = Mode::kBrowse;
  Page page_;
  std::deque<Location> back_, forward_;
  std::vector<Location> trail_;  // the lists whose items led here, by Enter
  std::string message_;          // code page 437, until the next key
  std::string typed_;            // a list's type-ahead
  std::string prompt_;           // what is typed after "/" or "g"
  std::optional<Search> search_;
  std::size_t menu_ = 0;
  std::size_t menu_prompt_ = 0;
  std::size_t help_top_ = 0;
  bool finished_ = false;
};

}  // namespace view
