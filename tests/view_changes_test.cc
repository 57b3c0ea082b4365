// The viewer with --since: what is new since an older release of the list, in a Changes
// menu and as marks on an entry's changed lines. Two releases of a small list of the tests'
// own, converted and built as a user does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guide/guide_map.h"
#include "guide/guide_reader.h"
#include "list/release_marks.h"
#include "tests/support/two_releases.h"
#include "view/keys.h"
#include "view/list_links.h"
#include "view/viewer.h"

namespace {

constexpr int kRows = 12;
constexpr int kColumns = 80;

class ViewerChanges : public ::testing::Test {
 protected:
  ViewerChanges()
      : old_path_(test_support::BuildListGuide(old_dir_.path(), test_support::kOlderRelease).string()),
        new_path_(test_support::BuildListGuide(new_dir_.path(), test_support::kNewerRelease).string()),
        reader_(new_path_),
        map_(reader_),
        links_(reader_, map_),
        marks_(old_path_, new_path_, map_, links_.index()),
        viewer_(reader_, map_, links_) {
    viewer_.ShowChanges(marks_);
    viewer_.Resize(kRows, kColumns);
  }

  void Type(std::string_view bytes) {
    view::KeyDecoder decoder(true);
    std::vector<view::Key> keys;
    decoder.Feed(bytes, keys);
    decoder.Flush(keys);
    for (const view::Key& key : keys) viewer_.Press(key);
  }
  std::string Row(int row) const {
    view::Screen screen;
    viewer_.Draw(screen);
    std::string text = screen.RowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  test_support::TempDir old_dir_, new_dir_;
  std::string old_path_, new_path_;
  guide::GuideReader reader_;
  guide::GuideMap map_;
  view::ListLinks links_;
  list::ReleaseMarks marks_;
  view::Viewer viewer_;
};

constexpr char kRight[] = "\x1b[C";
constexpr char kDown[] = "\x1b[B";

TEST_F(ViewerChanges, AChangesMenuListsWhatIsNew) {
  EXPECT_EQ(marks_.count(list::EntryStatus::kAdded), 1u);
  EXPECT_EQ(marks_.count(list::EntryStatus::kChanged), 1u);
  EXPECT_EQ(marks_.count(list::EntryStatus::kRemoved), 1u);
  EXPECT_NE(Row(0).find(" Changes "), std::string::npos) << Row(0);
  // The menu bar's last menu: Left from the first goes round to it.
  Type(std::string(kRight) + "\x1b[D");
  EXPECT_NE(Row(2).find("Added (1)"), std::string::npos) << Row(2);
  EXPECT_NE(Row(3).find("Changed (1)"), std::string::npos) << Row(3);
  EXPECT_NE(Row(4).find("Removed (1)"), std::string::npos) << Row(4);
  Type("\r");
  EXPECT_EQ(Row(1), " INT 21/AX=71A0h  Windows95 - LONG FILENAME - GET VOLUME INFORMATION");
  Type("\r");
  std::string heading = " INT 21/AX=71A0h - Windows95 - LONG FILENAME - GET VOLUME INFORMATION";
  heading.resize(kColumns - 5, ' ');
  EXPECT_EQ(Row(1), heading + " new");
  EXPECT_NE(Row(kRows - 1).find("New since INTER.NG"), std::string::npos) << Row(kRows - 1);
  EXPECT_EQ(Row(2), "+        AX = 71A0h");  // every line of an added entry is new
}

TEST_F(ViewerChanges, AChangedEntryMarksItsChangedLines) {
  Type(std::string(kRight) + "\x1b[D" + kDown + "\r\r");
  EXPECT_NE(Row(1).find(" changed"), std::string::npos) << Row(1);
  EXPECT_EQ(Row(2), "         AH = 3Dh");
  EXPECT_EQ(Row(3), "+        AL = access and sharing modes");
  EXPECT_EQ(Row(4), " Return: AX = handle");
}

TEST_F(ViewerChanges, ARemovedEntryIsNamedAndOpensNothing) {
  Type(std::string(kRight) + "\x1b[D" + kDown + kDown + "\r");
  EXPECT_EQ(Row(1), " INT 21/AH=41h  DOS 2+ - \"UNLINK\" - DELETE FILE");
  Type("\r");
  const std::string status = Row(kRows - 2) + Row(kRows - 1);
  EXPECT_NE(status.find("is gone since INTER.NG"), std::string::npos) << status;
}

}  // namespace
