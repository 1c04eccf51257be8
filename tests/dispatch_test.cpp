#include "toolkit/core/dispatch.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/services.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/windows.h"

namespace {

using korvant::dispatch;
using korvant::settings;

// A titled dialog at (100, 100)-(400, 300): the close box is button 1 at about
// (108, 108); then the buttons each case adds.
class Pump : public ::testing::Test {
 protected:
  korvant_test::TestDesktop& Start(const std::string& input) {
    // Input starts once the windows are built.
    desk_ = &korvant_test::StartDesktop("wait 500\n" + input);
    return *desk_;
  }
  void Dialog() { korvant::OpenWindow(100, 100, 400, 300, "Dialog", true, *desk_); }
  void Button(int x1, int y1, const char* caption, const char* extraKey = "", bool mode = true) {
    korvant::AddButton(x1, y1, x1 + 60, y1 + 20, caption, 1, mode, extraKey, *desk_);
  }
  // One Pump; its lastEvent.
  int Next() {
    desk_->Pump();
    return dispatch.lastEvent;
  }
  korvant_test::TestDesktop* desk_ = nullptr;
};

TEST_F(Pump, KeysFireTheFirstEnabledButtonWithThatLetterOrExtraKey) {
  struct Case {
    const char* input;
    int event;
  } cases[] = {
      {"key o", 2},    // hot letters match either case; the first of two wins
      {"key a", 5},    // the disabled button 4 is skipped and the next one fires
      {"key Esc", 6},  // an extra key
      {"key Up", 7},   // an extended key arrives as its scan code "H"
      {"key H", 7},    // and so does the plain letter
      {"key z", 0},
  };
  for (const Case& c : cases) {
    Start(c.input);
    Dialog();
    Button(110, 150, "~O~K");
    Button(180, 150, "~O~ther");
    Button(250, 150, "~A~bort");
    Button(110, 200, "~A~gain");
    Button(180, 200, "Cancel", "\x1B");
    Button(250, 200, "Up", "H");
    korvant::SetButtonEnabled(4, false, *desk_);
    EXPECT_EQ(Next(), c.event) << c.input;
    EXPECT_EQ(desk_->unclaimed, c.event == 0) << c.input;
  }
}

// However quick the click: a press and release with no time between them is one click.
TEST_F(Pump, ClickingTheCloseBoxFiresButtonOne) {
  for (const char* click : {"click 109 109", "move 109 109\npress left\nrelease left"}) {
    Start(click);
    Dialog();
    Button(110, 150, "~O~K");
    EXPECT_EQ(Next(), 1) << click;
    EXPECT_FALSE(desk_->unclaimed) << click;
  }
}

TEST_F(Pump, ATrackingPressDraggedOutGivesNoEvent) {
  struct Case {
    bool menuMode;  // the button's mode is settings.buttonMode: leaving ends the press
    int event;
  } cases[] = {{true, 0}, {false, 2}};
  for (const Case& c : cases) {
    // Press inside, leave, come back and release inside.
    Start(
        "move 130 160\npress left\nwait 30\nmove 300 280\nwait 30\nmove 131 161\nwait 30\n"
        "release left");
    Dialog();
    Button(110, 150, "~O~K", "", c.menuMode);
    EXPECT_EQ(Next(), c.event) << c.menuMode;
    EXPECT_EQ(desk_->unclaimed, c.event == 0) << c.menuMode;
    EXPECT_EQ(dispatch.lastX, 130);
  }
}

TEST_F(Pump, AButtonWithoutTrackingFiresWhileThePressIsHeld) {
  Start("move 130 160\npress left\nwait 2000\nrelease left");
  settings.pressTracking = false;
  Dialog();
  Button(110, 150, "~O~K");
  EXPECT_EQ(Next(), 2);
  EXPECT_EQ(Next(), 2) << "still held: it fires again";
}

TEST_F(Pump, ARightClickIsSwallowedOnATitledWindowOnly) {
  Start("click 200 250 right\nwait 50\nkey x\nwait 50\nclick 50 20 right");
  korvant::OpenWindow(0, 0, 639, 40, "", false, *desk_);
  Dialog();
  EXPECT_EQ(Next(), 0);
  EXPECT_EQ(dispatch.lastKey, 'X') << "the right click was passed over and the key came";
  EXPECT_TRUE(desk_->unclaimed);
  korvant::CloseWindow(1, *desk_);
  EXPECT_EQ(Next(), 0);
  EXPECT_EQ(dispatch.lastKey, 0);
  EXPECT_TRUE(desk_->unclaimed);
}

TEST_F(Pump, ATitleBarPressDragsTheWindow) {
  Start("drag 200 110 250 160");
  Dialog();
  EXPECT_EQ(Next(), 0);
  const korvant::Window& w = *korvant::TopWindow();
  EXPECT_EQ(w.x1, 150);
  EXPECT_EQ(w.y1, 150);
  EXPECT_FALSE(desk_->unclaimed);
}

TEST_F(Pump, CheckBoxesFlipByKeyAndByAClickReleasedInside) {
  Start(
      "key s\nwait 50\nclick 112 182\nwait 50\n"
      "move 112 182\npress left\nwait 30\nmove 390 290\nwait 30\nrelease left");
  Dialog();
  korvant::AddCheckBox(110, 150, "~F~irst", 1, false, *desk_);
  korvant::AddCheckBox(110, 180, "~S~econd", 1, false, *desk_);
  EXPECT_EQ(Next(), korvant::kCheckBoxChanged);
  EXPECT_FALSE(korvant::CheckBoxState(0, *desk_));
  EXPECT_TRUE(korvant::CheckBoxState(1, *desk_)) << "only the second box flips";
  EXPECT_EQ(Next(), korvant::kCheckBoxChanged);
  EXPECT_FALSE(korvant::CheckBoxState(1, *desk_));
  EXPECT_EQ(Next(), 0) << "dragged out: left as it was";
  EXPECT_FALSE(korvant::CheckBoxState(1, *desk_));
  EXPECT_FALSE(desk_->unclaimed);
}

TEST_F(Pump, InputLinesAndTrackersTakePressesInsideThem) {
  Start(
      "key n\ntype hi\nkey Enter\nwait 50\n"
      "move 150 245\npress left\nwait 30\nmove 380 245\nwait 30\nrelease left");
  Dialog();
  korvant::AddInputLine(110, 150, 300, 170, "", 'N', *desk_);
  korvant::AddTracker(110, 215, 390, 0, 100, 50, *desk_);
  EXPECT_EQ(Next(), korvant::kInputLineEdited);
  EXPECT_EQ(korvant::InputText(1, *desk_), "hi");
  EXPECT_EQ(Next(), korvant::kTrackerMoved);
  EXPECT_EQ(korvant::TrackerValue(1, *desk_), 100);
}

TEST_F(Pump, WithNoWindowEveryInputIsUnclaimed) {
  Start("click 300 300");
  EXPECT_EQ(Next(), 0);
  EXPECT_TRUE(desk_->unclaimed);
  EXPECT_EQ(dispatch.lastX, 300);
  EXPECT_EQ(dispatch.lastY, 300);
  EXPECT_FALSE(korvant::EventInTopWindow(*desk_));
  EXPECT_TRUE(korvant::toolkit.toolkitError);
}

TEST_F(Pump, UnclaimedInputInsideTheTopWindow) {
  Start("click 300 250\nwait 50\nclick 500 400");
  Dialog();
  EXPECT_EQ(Next(), 0);
  EXPECT_TRUE(korvant::EventInTopWindow(*desk_));
  platform::Delay(40);  // an unclaimed press still held would come again
  EXPECT_EQ(Next(), 0);
  EXPECT_FALSE(korvant::EventInTopWindow(*desk_));
}

}  // namespace
