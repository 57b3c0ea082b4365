// view/viewer.h - the guide reader as a state machine: (state, key) -> state, and a screen
// of cells that shows the state. No terminal inside; records are read as they are needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "guide/entry_path.h"
#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "guide/guide_search.h"
#include "list/release_marks.h"
#include "view/key_table.h"
#include "view/keys.h"
#include "view/links.h"
#include "view/screen.h"

namespace view {

class Viewer {
 public:
  /// Opens at the guide's start (the first menu prompt's target, or the first record). The
  /// reader, map and links must outlive the viewer.
  Viewer(guide::GuideReader& reader, const guide::GuideMap& map, ReferenceLinks& references);

  /// Marks what is new since an older release: a Changes menu after the guide's own, and
  /// the changed lines of an entry. `marks` must outlive the viewer.
  void ShowChanges(const list::ReleaseMarks& marks);

  /// Opens at `where`: a reference as `g` takes it, or `+/TEXT` for TEXT's first match.
  /// False, with why(), when it finds nothing.
  bool StartAt(std::string_view where);
  const std::string& why() const { return message_; }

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

  // A list the viewer makes itself: a chooser's candidates, a search's results.
  struct MadeList {
    std::string title;  // code page 437, the path's last part
    std::vector<std::string> items;
    std::vector<LinkTarget> targets;
  };

  struct Page {
    std::uint32_t offset = guide::layout::kNoOffset;  // none: nothing could be read
    guide::Record record;                             // the first part, for an entry of parts
    bool list = false;
    std::shared_ptr<const MadeList> made;  // a list of the viewer's own, else null
    std::vector<std::string> lines;        // an entry's stored lines, all its parts'
    std::vector<std::uint32_t> parts;      // the records of an entry of parts
    std::vector<std::size_t> part_starts;  // the line each part begins at
    std::uint32_t next = guide::layout::kNoOffset, previous = guide::layout::kNoOffset;
    std::size_t cursor = 0;  // a list's item under the cursor
    std::size_t top = 0;     // the first line or item on screen
    std::size_t left = 0;    // the first column on screen, an entry scrolled sideways
    std::size_t widest = 0;  // the widest displayed line of an entry
    std::vector<Link> links;
    std::optional<std::size_t> link;  // the link Tab has reached
    std::vector<std::string> path;    // menu prompt, then list items
    std::string heading;              // an entry's title, shown above its text

    // The line of the whole entry that is `line` of its part `part` (a record); none for a
    // record that is no part of it.
    std::optional<std::size_t> LineOfPart(std::uint32_t part, std::size_t line) const;
  };

  struct Location {
    std::uint32_t offset = guide::layout::kNoOffset;
    std::shared_ptr<const MadeList> made;
    std::size_t cursor = 0;
    std::size_t top = 0;
  };

  struct Search {
    std::string text;
    guide::TextMatcher matcher;
    std::optional<guide::TextPlace> hit;  // in the guide's records
    std::optional<std::size_t> entries;   // how many entries hold it, once counted
  };

  // What `o` lists: the reference followed last.
  struct Followed {
    std::string reference;
    std::uint32_t from = guide::layout::kNoOffset;
  };

  // Where the see-also names stand: one row per line they take, under the menu bar.
  struct SeeAlsoSpot {
    int row = 0;
    int column = 0;
    int width = 0;
  };

  // Keys by mode.
  void PageKey(const Key& key);
  void MenuKey(const Key& key);
  void HelpKey(const Key& key);
  void PromptKey(const Key& key);
  bool TypeAheadKey(const Key& key);
  void Act(Action action);

  // Navigation.
  // `target` is a copy: it may live in the page that opening replaces.
  bool Open(LinkTarget target, std::string_view what, bool remember);
  bool Load(std::uint32_t offset, Page& page);
  void LoadParts(Page& page);
  void OpenMade(std::shared_ptr<const MadeList> made, bool remember);
  void Restore(const Location& location);
  Location Here() const;
  void Remember();
  void GoBack();
  void GoForward();
  void GoUp();
  void OpenItem();
  void FollowLink();
  void NextEntry(bool forward);
  void Move(Action action);
  void MoveCursor(std::ptrdiff_t by);
  void Scroll(std::ptrdiff_t by);
  void ScrollSideways(bool right);
  void StepLink(bool forward);
  void ShowLine(std::size_t line);
  void OpenMenu();
  void ListOthers();
  void ListChanges(std::size_t prompt);  // of the Changes menu

  // Search and the prompts (viewer_search.cc).
  void StartPrompt(Mode mode);
  void RunPrompt();
  void RecallPrompt(bool earlier);
  void RunSearch(bool forward, bool from_here);
  void RunGoto(std::string_view typed);
  void ListMatches();
  void JumpToTyped();
  void SayMatch();
  // An entry's line as a place in the guide's records, and back.
  guide::TextPlace PlaceOf(std::size_t line) const;
  std::optional<std::size_t> LineOf(const guide::TextPlace& place) const;
  // The reference a link of the text shows, and the record that holds it.
  Followed FollowedOf(const TextLink& link) const;
  // The first part of the entry that `offset` is a part of; `offset` for any other record.
  std::uint32_t FirstPartOf(std::uint32_t offset) const;

  // Layout, shared by the keys and the picture.
  int BodyTop() const;
  int BodyRows() const;
  int TextColumns() const;
  std::vector<SeeAlsoSpot> SeeAlsoSpots() const;
  std::size_t LineCount() const;
  const std::string& StoredLine(std::size_t line) const;
  bool LinkOnScreen(const Link& link) const;
  std::size_t KeyWidth() const;
  bool LineIsNew(std::size_t line) const;

  // The picture.
  void DrawMenuBar(Screen& screen) const;
  void DrawSeeAlsos(Screen& screen) const;
  void DrawHeading(Screen& screen) const;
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
  std::vector<guide::MappedMenu> menus_;  // the guide's, and the Changes menu
  const list::ReleaseMarks* changes_ = nullptr;

  int rows_ = 0;
  int columns_ = 0;
  Mode mode_ = Mode::kBrowse;
  Page page_;
  std::deque<Location> back_, forward_;
  std::vector<Location> trail_;                 // the lists whose items led here, by Enter
  std::string message_;                         // code page 437, until the next key
  std::string typed_;                           // a list's type-ahead
  std::string prompt_;                          // what is typed after "/" or "g"
  std::deque<std::string> searched_, gone_to_;  // the texts typed before, the last last
  std::size_t recalled_ = 0;                    // how far back Up has gone in them
  std::optional<Search> search_;
  std::optional<Followed> followed_;
  std::size_t menu_ = 0;
  std::size_t menu_prompt_ = 0;
  std::size_t help_top_ = 0;
  std::vector<std::string> help_lines_;
  bool finished_ = false;
};

}  // namespace view
