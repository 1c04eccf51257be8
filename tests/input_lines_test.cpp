/*
 * Exercises the toolkit's text fields in three ways: by the text they keep, by the pixels they
 * draw, and by keys and mouse clicks played from a script. Most tests start a fresh desktop with
 * one window and draw a field at fixed coordinates. The editing tests pass through RunEdit, which
 * draws the field, lets EditInputLine work on the text in place, and captures the field's pixels
 * before and after. The global toolkit carries the error flag by which a refused call is noticed.
 */
#include "toolkit/core/input_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/windows.h"

namespace {

using korvant::toolkit;
using korvant_test::Area;
using korvant_test::PixelAt;

// A field 100 pixels wide in a plain window (colour 14).
constexpr int kX1 = 100, kY1 = 100, kX2 = 200, kY2 = 116;

// The script goes to the desktop at its start, before the window opens and any field is drawn. The
// window surrounds the whole field, so its colour is what lies around and beneath it.
korvant::Desktop& StartWithWindow(std::string_view script = "") {
  korvant::Desktop& desk = korvant_test::StartDesktop(script);
  korvant::OpenWindow(50, 50, 400, 300, "Fields", false, desk);
  return desk;
}

// Takes two more columns on each side than the field has, so drawing past the sides is seen as
// well. Both ends count: 98 to 202 is 105 columns, 100 to 116 is 17 rows. With dy, the same area
// is taken further down, to compare two fields.
std::vector<int> Field(int dy = 0) {
  return Area(kX1 - 2, kY1 + dy, kX2 + 2, kY2 + dy);
}

TEST(InputLines, AddingNeedsAWindowAndKeepsTheTextCut) {
  korvant::Desktop& desk = korvant_test::StartDesktop();
  korvant::AddInputLine(kX1, kY1, kX2, kY2, "name", 'N', desk);
  // With no window open the call is refused as a whole: the flag is raised, nothing is drawn and
  // no text is kept.
  EXPECT_TRUE(toolkit.toolkitError);
  EXPECT_EQ(PixelAt(kX1 + 5, kY1 + 5), 0);
  EXPECT_EQ(korvant::InputText(1, desk), "");

  // Lowered by hand, so that the check after the next two calls speaks of those calls alone.
  toolkit.toolkitError = false;
  korvant::OpenWindow(50, 50, 400, 300, "Fields", false, desk);
  korvant::AddInputLine(kX1, kY1, kX2, kY2, "name", 'N', desk);
  korvant::AddInputLine(kX1, kY1 + 30, kX2, kY2 + 30, std::string(300, 'x'), 'x', desk);
  EXPECT_FALSE(toolkit.toolkitError);
  // The window stores its fields from index 0, but InputText numbers them from 1: field 2 is
  // lines[1]. Numbers 0 and 3 have no field and give an empty text.
  const auto& lines = korvant::TopWindow()->inputLines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].x1, kX1);
  EXPECT_EQ(lines[0].y2, kY2);
  EXPECT_EQ(lines[0].hotKey, 'N');
  EXPECT_EQ(lines[1].text, std::string(255, 'x'));
  EXPECT_EQ(korvant::InputText(1, desk), "name");
  EXPECT_EQ(korvant::InputText(2, desk), std::string(255, 'x'));
  EXPECT_EQ(korvant::InputText(0, desk), "");
  EXPECT_EQ(korvant::InputText(3, desk), "");
}

TEST(InputLines, AFieldIsASunkenWhitePanelWithBlackText) {
  korvant::Desktop& desk = StartWithWindow();
  korvant::DrawInputLine(kX1, kY1, kX2, kY2, "", desk);
  // The left and top edges have one colour and the right and bottom another. Everything between,
  // columns 101 to 199 and rows 101 to 115, is 99 * 15 white pixels.
  EXPECT_EQ(PixelAt(kX1, kY1), 11);
  EXPECT_EQ(PixelAt(kX2, kY2), 12);
  EXPECT_EQ(Area(kX1 + 1, kY1 + 1, kX2 - 1, kY2 - 1), std::vector<int>(99 * 15, 15));
  korvant::DrawInputLine(kX1, kY1, kX2, kY2, "Wide", desk);
  const std::vector<int> inside = Area(kX1 + 1, kY1 + 1, kX2 - 1, kY2 - 1);
  // The bound is loose on purpose: it asks for visible black text without fixing the shapes of the
  // letters. No pixel of 14 means that the window does not show through.
  EXPECT_GT(std::count(inside.begin(), inside.end(), 0), 10);
  EXPECT_EQ(std::count(inside.begin(), inside.end(), 14), 0);
}

TEST(InputLines, ALongTextShowsOnlyItsTail) {
  // "A" is 5 wide in the small font: (100 - 6) / 5 = 18 characters fit, and the field
  // shows the last 19.
  korvant::Desktop& desk = StartWithWindow();
  const std::string text = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
  std::string hidden = text, shown = text;
  // The text has 40 characters. Index 20 is the 20th from the end, just out of view, and index 21
  // the 19th, the first one shown. Changing each alone pins the cut to a single character.
  hidden[text.size() - 20] = 'W';
  shown[text.size() - 19] = 'W';
  korvant::DrawInputLine(kX1, kY1, kX2, kY2, text, desk);
  korvant::DrawInputLine(kX1, kY1 + 30, kX2, kY2 + 30, hidden, desk);
  korvant::DrawInputLine(kX1, kY1 + 60, kX2, kY2 + 60, shown, desk);
  EXPECT_EQ(Field(), Field(30)) << "the start scrolled out";
  EXPECT_NE(Field(), Field(60)) << "the tail is in view";
}

// EditInputLine on `before` with the script's input, the field drawn first.
struct Edit {
  std::string text;
  std::vector<int> shownBefore, shownAfter;
};
// Starts a new desktop on every call, so no input or pixels carry over between cases.
Edit RunEdit(std::string_view script, const std::string& before) {
  korvant::Desktop& desk = StartWithWindow(script);
  korvant::DrawInputLine(kX1, kY1, kX2, kY2, before, desk);
  // The pixels must be captured after the field is drawn and before the edit, which changes
  // edit.text and the screen.
  Edit edit{before, Field(), {}};
  korvant::EditInputLine(kX1, kY1, kX2, kY2, edit.text, desk);
  edit.shownAfter = Field();
  return edit;
}

TEST(InputLines, KeysEditTheTextUntilEnterOrEsc) {
  const std::string full(255, 'x');
  // The two cases at the limit differ by one character. From 254, y makes 255 and z is refused.
  // From 255, y is refused, Backspace removes an x and q takes its place; had y gone in, Backspace
  // would have removed y instead.
  struct Case {
    const char* name;
    const char* script;
    std::string before, after;
  } cases[] = {
      {"enter accepts", "wait 10\ntype abc\nkey Enter", "x", "xabc"},
      {"esc abandons", "wait 10\ntype abc\nkey Esc", "x", "x"},
      {"backspace deletes", "wait 10\nkey Backspace\nkey Backspace\ntype z\nkey Enter", "abc",
       "az"},
      {"backspace on empty", "wait 10\nkey Backspace\ntype a\nkey Enter", "", "a"},
      {"extended keys dropped", "wait 10\nkey Up\nkey F1\ntype b\nkey Enter", "a", "ab"},
      {"255 characters at most", "wait 10\ntype yz\nkey Enter", full.substr(1),
       full.substr(1) + "y"},
      {"the 256th refused", "wait 10\ntype y\nkey Backspace\ntype q\nkey Enter", full,
       full.substr(1) + "q"},
  };
  for (const Case& c : cases) {
    const Edit edit = RunEdit(c.script, c.before);
    EXPECT_EQ(edit.text, c.after) << c.name;
  }
}

TEST(InputLines, EscRestoresTheFieldOnTheScreen) {
  const Edit edit = RunEdit("wait 10\ntype typed\nkey Esc", "old");
  EXPECT_EQ(edit.text, "old");
  EXPECT_EQ(edit.shownAfter, edit.shownBefore);
  // The same typing accepted must change the picture. Without this check, the equality above would
  // also hold for a field that never redraws.
  const Edit accepted = RunEdit("wait 10\ntype typed\nkey Enter", "old");
  EXPECT_NE(accepted.shownAfter, accepted.shownBefore);
}

TEST(InputLines, MouseButtonsOutsideEndTheEditOnlyTheLeftOneAccepting) {
  // The c typed after the click tells whether the edit ended: it appears only in the case that
  // clicks inside. The field's left edge is column 100, so a click at 100,108 is on the border and
  // ends the edit, while 150,108 is inside. With both buttons down the right one decides, and the
  // text goes back to the empty one it began with.
  struct Case {
    const char* name;
    const char* script;
    const char* after;
  } cases[] = {
      {"left click outside accepts", "wait 10\ntype ab\nwait 100\nclick 300 200\ntype c\nkey Enter",
       "ab"},
      {"right click outside abandons", "wait 10\ntype ab\nwait 100\nclick 300 200 right\ntype c",
       ""},
      {"the border is outside", "wait 10\ntype ab\nwait 100\nclick 100 108\ntype c\nkey Enter",
       "ab"},
      {"a click inside does nothing",
       "wait 10\ntype ab\nwait 100\nclick 150 108\ntype c\nkey Enter", "abc"},
      {"both buttons outside abandon",
       "wait 10\ntype ab\nwait 100\nmove 300 200\npress right\npress left\nwait 20\nrelease left\n"
       "release right",
       ""},
  };
  for (const Case& c : cases) {
    const Edit edit = RunEdit(c.script, "");
    EXPECT_EQ(edit.text, c.after) << c.name;
  }
}

}  // namespace
