// Tests of the menu link control file: the forms real link files use, and each fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guide/error.h"
#include "guide/source.h"
#include "support/test_support.h"

namespace {

using test_support::TempDir;
using test_support::WriteFile;

// Goes through a real file because ReadLinkFile takes a path. A GuideError is left to pass through
// to the caller, which is how FaultsNameTheirLine gets at its line and message.
guide::LinkFile Read(const TempDir& dir, const std::string& bytes) {
  WriteFile(dir.path() / "link", bytes);
  return guide::ReadLinkFile((dir.path() / "link").string());
}

TEST(GuideLinkFile, TheFormsOfRealLinkFiles) {
  TempDir dir;
  // The converter's form: no colon after !menu, credit lines with TABs and a sixth empty one.
  const guide::LinkFile link = Read(dir,
                                    "' a comment\r\n"
                                    "!name: Interrupt List\r\n"
                                    "!credits:\r\n"
                                    "  first\tcredit \r\n"
                                    "\r\n"
                                    "'a comment here too\r\n"
                                    "third\r\n"
                                    "\r\n"
                                    "\r\n"
                                    "!menu  Interrupts\r\n"
                                    "       Interrupts                        inmaster.ngo\r\n"
                                    "\r\n"
                                    "!MENU: \tTables \r\n"
                                    "       ASCII Chart\tinascii.ngo\r\n"
                                    "\tBox\xFF"
                                    "Characters   lines.ngo \r\n");
  // The blank after the colon and the CR before the LF are both gone from the title.
  EXPECT_EQ(link.title, "Interrupt List");
  // Six lines stand between !credits: and the first !menu, and three count. The blank line between
  // two credits is kept as an empty credit, the comment is skipped, and the two blank lines just
  // before !menu are dropped.
  ASSERT_EQ(link.credits.size(), 3u);
  EXPECT_EQ(link.credits[0], "  first\tcredit ");  // kept verbatim
  EXPECT_EQ(link.credits[1], "");
  EXPECT_EQ(link.credits[2], "third");  // a comment among the credits is no credit line
  ASSERT_EQ(link.menus.size(), 2u);
  // Both spellings give a bare title: the directive's letter case does not matter, the colon may
  // be missing, and blanks or TABs around the title are trimmed.
  EXPECT_EQ(link.menus[0].title, "Interrupts");
  EXPECT_EQ(link.menus[1].title, "Tables");
  ASSERT_EQ(link.menus[1].items.size(), 2u);
  EXPECT_EQ(link.menus[0].items[0].prompt, "Interrupts");
  EXPECT_EQ(link.menus[0].items[0].object, "inmaster.ngo");
  // The object is the last word on the line and the prompt is what stands before it, so the single
  // blank inside "ASCII Chart" stays while the TAB before the object goes.
  EXPECT_EQ(link.menus[1].items[0].prompt, "ASCII Chart");
  EXPECT_EQ(link.menus[1].items[1].prompt,
            "Box\xFF"
            "Characters");  // 0xFF is a hard blank
  EXPECT_EQ(link.menus[1].items[1].object, "lines.ngo");
  // Item lines are counted from 1 in the file as written, with comments and blank lines included:
  // the fifteenth string above is this item.
  EXPECT_EQ(link.menus[1].items[1].line, 15);
}

TEST(GuideLinkFile, TitleAndCreditLinesMayFillTheirFields) {
  TempDir dir;
  // 40 and 65 bytes are the longest title and credit line accepted. The fault table below tries 41
  // and 66, so the two tests together pin both limits exactly.
  const guide::LinkFile link = Read(dir, "!name: " + std::string(40, 't') + "\n!credits\n" +
                                             std::string(65, 'c') + "\n!menu m\n  I  a.ngo\n");
  EXPECT_EQ(link.title, std::string(40, 't'));
  EXPECT_EQ(link.credits, std::vector<std::string>{std::string(65, 'c')});
}

TEST(GuideLinkFile, FaultsNameTheirLine) {
  const std::string item = "  Item  a.ngo\n";
  std::string many_menus = "!name: x\n";
  for (int i = 0; i < 11; ++i) many_menus += "!menu: m\n" + item;
  std::string many_items = "!name: x\n!menu: m\n";
  for (int i = 0; i < 9; ++i) many_items += item;
  struct Case {
    std::string bytes;
    long line;
    // A part of the message is enough; it is searched for, not compared whole.
    const char* message;
  };
  const Case cases[] = {
      {"!menu: m\n" + item, 1, "must begin with !name:"},
      {"", 0, "must begin with !name:"},
      {"!name: x\n", 0, "no !menu"},
      {"!name: " + std::string(41, 'x') + "\n!menu: m\n" + item, 1, "longer than 40"},
      {"!name: x\n!credits\n" + std::string(66, 'c') + "\n", 3, "longer than 65"},
      {"!name: x\n!credits\n1\n2\n3\n4\n5\n6\n!menu: m\n" + item, 8, "more than five"},
      {"!name: x\n!credits: first\n", 2, "text after !credits"},
      {"!name: x\n!menu: m\n" + item + "!credits\n", 4, "before the first !menu"},
      {"!name: x\n!name: y\n", 2, "a second !name"},
      {"!name: x\n!menu: m\n  lonely\n", 3, "a text and an object"},
      {"!name: x\n!menu: m\n!menu: n\n" + item, 2, "without items"},
      {"!name: x\n!menu: m\n", 2, "without items"},
      {"!name: x\nstray\n", 2, "outside !credits and !menu"},
      {"!name: x\n!menu: m\n!title: t\n", 3, "unknown directive"},
      {many_menus, 22, "more than 10 menus"},
      {many_items, 11, "more than 8 items"},
      // No link file line gives back every CR (one before an LF ends the line).
      {"!name: a\rb\n!menu: m\n" + item, 1, "a CR in the title"},
      {"!name: x\n!menu: m\rn\n" + item, 2, "a CR in the menu title"},
      {"!name: x\n!menu: m\n  It\rem  a.ngo\n", 3, "a CR in the menu item's text"},
      {"!name: x\n!menu: m\n  Item  sub\\a.ngo\n", 3, "the object 'sub\\a.ngo' is not a plain file name"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    try {
      Read(dir, c.bytes);
      // Reached only when Read returns. The failure is not fatal, so the cases after it still run.
      ADD_FAILURE() << "no error for: " << c.bytes;
    } catch (const guide::GuideError& error) {
      EXPECT_EQ(error.line(), c.line) << c.bytes;
      EXPECT_NE(error.message().find(c.message), std::string::npos) << error.message();
    }
  }
}

}  // namespace
