/*
 * Runs the editor's tools for inserting, moving and deleting points, for moving and deleting
 * areas, and Undo, on small drawings, and compares the frame's points afterwards. StartEditor sets
 * up a drawing and a mouse script, RunTool waits for the button and starts one tool, and the tool
 * then follows the rest of the script until the release or click that ends it. The script is
 * consumed in order, so a test that runs a tool several times needs one gesture per run, in the
 * same sequence. Points and the cursor index count from 1, with 0 for an empty frame.
 */
#include "animator/tools/modify_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "animator/model/drawing.h"
#include "animator/screen/editor_screen.h"
#include "tests/support/drawing_points.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/windows.h"
#include "toolkit/support/mouse.h"

namespace {

using animator::editor;
using animator::KindEnd;
using animator::KindLine;

using korvant_test::Frame;
using korvant_test::Point;
using korvant_test::PointsOf;

// Replaces the current frame's points; the cursor ends on the last one.
void SetFrame(const Frame& points, korvant::Desktop& desk) {
  // Index 0 empties the whole frame instead of removing one point; without it the new points would
  // join the old ones.
  animator::DeletePoint(0);
  for (const Point& p : points) {
    // The casts narrow without a check, so test points must fit 16 bits signed and colours and
    // kinds 8 bits.
    animator::AddPoint(static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y),
                       static_cast<std::uint8_t>(p.colour), static_cast<std::uint8_t>(p.kind),
                       desk);
  }
}

// A fresh editor drawing with `points` in its one frame, the mouse following `script`.
// A menu bar stays open, as in the editor, so that the tools' redraws repaint.
korvant::Desktop& StartEditor(const std::string& script, const Frame& points) {
  korvant::Desktop& desk = korvant_test::StartDesktop("wait 100\n" + script);
  korvant::toolkit.build = korvant::Build::Editor;
  korvant::OpenWindow(0, 0, 639, 25, "", false, desk);
  // The drawing has to exist before SetFrame, which edits its current frame.
  animator::InitDrawing(desk);
  SetFrame(points, desk);
  return desk;
}

// Press at (x1, y1), move to (x2, y2) with the button held, release there.
std::string Drag(int x1, int y1, int x2, int y2) {
  // The waits leave the button held for a while, so the tool can see the press, the move and the
  // release apart. Equal start and end make a click in place.
  return "move " + std::to_string(x1) + " " + std::to_string(y1) + "\npress left\nwait 40\n" +
         "move " + std::to_string(x2) + " " + std::to_string(y2) + "\nwait 40\nrelease left\n" +
         "wait 40\n";
}

// As the editor's main loop: the tool starts once a button is down.
void RunTool(std::uint8_t tool, korvant::Desktop& desk) {
  int x = 0, y = 0;
  std::uint16_t buttons = 0;
  // The position is not passed on: the button is still held when the wait ends, and the tool reads
  // the mouse for itself.
  animator::WaitMouse(x, y, buttons, false, desk);
  switch (tool) {
    case animator::kMoveAreaTool:
      animator::MoveArea(desk);
      break;
    case animator::kDeleteAreaTool:
      animator::DeleteArea(desk);
      break;
    default:
      animator::PickPoint(tool, desk);
      break;
  }
  // Whichever way a tool ends, it must leave the mouse cursor visible.
  EXPECT_TRUE(korvant::mouseState.cursorShown);
}

struct CollinearCase {
  int x1, y1, x2, y2, x3, y3;
  bool collinear;
};

TEST(Collinear, AnswersExactlyForEvery16BitPoint) {
  constexpr int kLow = std::numeric_limits<std::int16_t>::min();
  constexpr int kHigh = std::numeric_limits<std::int16_t>::max();
  // Three points are collinear when (x2 - x1) * (y3 - y1) equals (y2 - y1) * (x3 - x1). For (0,
  // 0), (3, 1), (10, 3) that is 9 against 10, so the answer is no, while slopes cut to whole
  // numbers, 3 / 1 and 10 / 3, would both be 3 and look equal.
  const CollinearCase cases[] = {
      {0, 0, 5, 5, 10, 10, true},
      {0, 0, 5, 0, 10, 0, true},
      {3, 0, 3, 7, 3, -4, true},
      {4, 4, 4, 4, 4, 4, true},
      {0, 0, 3, 1, 10, 3, false},
      {0, 0, 7, 2, 10, 3, false},
      {0, 0, 10, 3, 20, 6, true},
      // Products reach 2^30: a 16-bit product would wrap.
      {kLow, kLow, 0, 0, kHigh, kHigh, true},
      {kLow, kLow, 0, 0, kHigh, kHigh - 1, false},
      {kLow, kHigh, 0, 0, kHigh, kLow, false},
      {kLow, 0, 0, 0, kHigh, 0, true},
      // Differences of 65535: products near 2^32, past a 32-bit product.
      {kLow, kLow, kHigh, kHigh, kLow, kLow, true},
      {kLow, kLow, kHigh, kHigh, kLow, kLow + 1, false},
      {kLow, kHigh, kHigh, kLow, kLow, kHigh, true},
      {-30000, 30000, 30000, -30000, 0, 30000, false},
  };
  for (const CollinearCase& c : cases) {
    const auto s = [](int v) { return static_cast<std::int16_t>(v); };
    EXPECT_EQ(animator::Collinear(s(c.x1), s(c.y1), s(c.x2), s(c.y2), s(c.x3), s(c.y3)),
              c.collinear)
        << "(" << c.x1 << ", " << c.y1 << ") (" << c.x2 << ", " << c.y2 << ") (" << c.x3 << ", "
        << c.y3 << ")";
  }
}

struct SegmentCase {
  const char* name;
  Point from, to;
};

// Insert Point splits a segment at each of its pixels: the new point comes between its
// ends with the first end's colour and kind.
TEST(InsertPoint, SplitsStraightSegmentsAtEveryPixel) {
  const SegmentCase cases[] = {
      {"horizontal", {100, 100, 4, KindLine}, {120, 100, 4, KindLine}},
      {"vertical", {200, 130, 9, KindLine}, {200, 110, 9, KindLine}},
      {"45 degrees", {300, 100, 6, KindLine}, {320, 120, 6, KindLine}},
      {"45 degrees rising", {400, 120, 2, KindLine}, {420, 100, 2, KindLine}},
  };
  for (const SegmentCase& c : cases) {
    // The extra point keeps the tested segment from being the last of its polyline, which Insert
    // Point does not split.
    const Point end{c.to.x + 30, c.to.y, c.to.colour, KindEnd};
    const Frame frame{c.from, c.to, end};
    // The longer side counts the steps, 20 in each case, and both ends are included, so 21 pixels
    // are pressed.
    const int steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
    // The direction of one step on each axis, -1, 0 or 1. The rising case has sx = 1 and sy = -1,
    // so step 5 is (405, 115).
    const int sx = (c.to.x > c.from.x) - (c.to.x < c.from.x);
    const int sy = (c.to.y > c.from.y) - (c.to.y < c.from.y);
    std::string script;
    for (int i = 0; i <= steps; ++i) {
      const int x = c.from.x + i * sx, y = c.from.y + i * sy;
      // The machine starts once per case, so the presses for all pixels are scripted ahead; the
      // loop that runs the tool must visit them in this same order.
      script += Drag(x, y, x, y);
    }
    korvant::Desktop& desk = StartEditor(script, frame);
    for (int i = 0; i <= steps; ++i) {
      const int x = c.from.x + i * sx, y = c.from.y + i * sy;
      RunTool(animator::kInsertPointTool, desk);
      // At the first and last step the new point lies on an end of the segment and is still
      // inserted between the two.
      const Frame expected{c.from, {x, y, c.from.colour, KindLine}, c.to, end};
      ASSERT_EQ(korvant_test::CurrentPoints(), expected)
          << c.name << " at (" << x << ", " << y << ")";
      EXPECT_EQ(editor.currentPointIndex, 3) << c.name;
      // Put the unsplit segment back, or the next press would meet the point just added.
      SetFrame(frame, desk);
    }
  }
}

TEST(InsertPoint, NoInnerPixelSplitsASlantedSegment) {
  // The first segment goes 10 across and 3 down; these share no divisor, so no whole pixel between
  // its ends lies exactly on it.
  const Frame frame{{100, 100, 15, KindLine}, {110, 103, 15, KindLine}, {150, 103, 15, KindEnd}};
  std::string script;
  int presses = 0;
  for (int y = 100; y <= 103; ++y) {
    for (int x = 100; x <= 110; ++x) {
      // The ends do lie on the segment and would split it. Without them the 11 by 4 box leaves 42
      // presses, none of which may change the frame.
      if ((x == 100 && y == 100) || (x == 110 && y == 103)) continue;
      script += Drag(x, y, x, y);
      ++presses;
    }
  }
  script += Drag(110, 103, 130, 90);
  korvant::Desktop& desk = StartEditor(script, frame);
  for (int i = 0; i < presses; ++i) {
    RunTool(animator::kInsertPointTool, desk);
    ASSERT_EQ(korvant_test::CurrentPoints(), frame) << "press " << i;
  }
  // The segment's end pixel does qualify, and the new point goes where it is dragged.
  RunTool(animator::kInsertPointTool, desk);
  const Frame split{frame[0], {130, 90, 15, KindLine}, frame[1], frame[2]};
  EXPECT_EQ(korvant_test::CurrentPoints(), split);
}

TEST(InsertPoint, FindsNoSegmentToSplit) {
  // Neither shape offers a segment that may be split at the pressed pixel: (140, 120) is on the
  // polyline's last segment, and the two-point line's only segment is also its last. The third
  // case, x = 90, is in line with the first segment but 10 pixels before its start, so being
  // collinear is not enough.
  const Frame polyline{{100, 100, 3, KindLine}, {140, 100, 3, KindLine}, {140, 140, 3, KindEnd}};
  const Frame twoPoints{{100, 200, 3, KindLine}, {160, 200, 3, KindEnd}};
  const struct {
    const char* name;
    Frame frame;
    int x, y;
  } cases[] = {
      {"last segment of a polyline", polyline, 140, 120},
      {"two-point line", twoPoints, 130, 200},
      {"on the line, before the segment", polyline, 90, 100},
  };
  for (const auto& c : cases) {
    korvant::Desktop& desk = StartEditor(Drag(c.x, c.y, c.x + 20, c.y + 20), c.frame);
    RunTool(animator::kInsertPointTool, desk);
    EXPECT_EQ(korvant_test::CurrentPoints(), c.frame) << c.name;
  }
}

TEST(MovePoint, MovesTheFirstPointInTheBoxToTheRelease) {
  // The press at (101, 101) is one pixel from both of the first two points, so the order in the
  // frame decides which one moves.
  const Frame frame{{100, 100, 5, KindLine}, {102, 101, 5, KindLine}, {300, 300, 5, KindEnd}};
  const struct {
    int releaseX, releaseY;
  } cases[] = {
      {200, 150}, {101, 101},  // released where pressed: the point still takes the mouse position
  };
  for (const auto& c : cases) {
    korvant::Desktop& desk = StartEditor(Drag(101, 101, c.releaseX, c.releaseY), frame);
    // Puts the cursor on a point that is neither the moved one nor the last, so its return can be
    // told from a cursor left elsewhere.
    animator::SeekPoint(2);
    RunTool(animator::kMovePointTool, desk);
    const Frame expected{{c.releaseX, c.releaseY, 5, KindLine}, frame[1], frame[2]};
    EXPECT_EQ(korvant_test::CurrentPoints(), expected);
    EXPECT_EQ(editor.currentPointIndex, 2) << "the cursor goes back where it was";
  }
}

TEST(MovePoint, ChangesNothingWithoutAPointUnderTheHeldMouse) {
  const Frame frame{{100, 100, 5, KindLine}, {200, 100, 5, KindEnd}};
  // Three pixels beside the point is out of reach, whereas the delete cases below still pick a
  // point two pixels away.
  korvant::Desktop& desk = StartEditor(Drag(103, 100, 150, 150), frame);
  RunTool(animator::kMovePointTool, desk);
  EXPECT_EQ(korvant_test::CurrentPoints(), frame);
}

TEST(DeletePoint, RemovesThePointAndMendsThePolyline) {
  // When the end point goes, the point before it must take over KindEnd, or the polyline would
  // have no end. Removing the first or the inner point leaves the other kinds as they are.
  const Frame frame{{10, 10, 7, KindLine}, {50, 10, 7, KindLine}, {50, 50, 7, KindEnd}};
  const struct {
    const char* name;
    std::string script;
    Frame expected;
  } cases[] = {
      {"inner point", Drag(51, 11, 51, 11), {frame[0], frame[2]}},
      {"end point", Drag(48, 52, 48, 52), {frame[0], {50, 10, 7, KindEnd}}},
      // The search goes on while the held mouse moves onto a point.
      {"reached while held", Drag(30, 30, 10, 12), {frame[1], frame[2]}},
      {"none under the mouse", Drag(30, 30, 30, 30), frame},
  };
  for (const auto& c : cases) {
    korvant::Desktop& desk = StartEditor(c.script, frame);
    RunTool(animator::kDeletePointTool, desk);
    EXPECT_EQ(korvant_test::CurrentPoints(), c.expected) << c.name;
  }
}

// A square outline with one point on each edge's middle and one outside.
const Frame kSquare{{100, 100, 15, KindLine}, {200, 100, 15, KindLine}, {200, 200, 15, KindLine},
                    {100, 200, 15, KindLine}, {100, 100, 15, KindEnd},  {150, 100, 2, KindEnd},
                    {300, 300, 2, KindEnd}};

// Drags the area (200, 200)-(100, 100), then clicks `button` at (x, y) once it floats
// around the mouse, which starts at the area's centre.
std::string FloatArea(int x, int y, const char* button) {
  // The area is dragged from its lower right corner to its upper left, so the tools must accept
  // the corners in either order.
  return Drag(200, 200, 100, 100) + "move " + std::to_string(x) + " " + std::to_string(y) +
         "\nwait 40\nclick " + std::to_string(x) + " " + std::to_string(y) + " " + button + "\n";
}

TEST(MoveArea, LeftClickMovesThePointsOnTheEdgesToo) {
  korvant::Desktop& desk = StartEditor(FloatArea(160, 170, "left"), kSquare);
  RunTool(animator::kMoveAreaTool, desk);
  Frame expected = kSquare;
  // The area's centre is (150, 150) and the click is at (160, 170), a shift of 10 and 20. The loop
  // stops before the last point, (300, 300), which is outside the area and stays.
  for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
    expected[i].x += 10;
    expected[i].y += 20;
  }
  EXPECT_EQ(korvant_test::CurrentPoints(), expected);
  EXPECT_EQ(editor.currentPointIndex, 7);
}

TEST(MoveArea, RightClickChangesNothing) {
  korvant::Desktop& desk = StartEditor(FloatArea(160, 170, "right"), kSquare);
  RunTool(animator::kMoveAreaTool, desk);
  EXPECT_EQ(korvant_test::CurrentPoints(), kSquare);
  // Counting starts at row 30, below the menu bar, which ends at row 25.
  EXPECT_EQ(korvant_test::CountColour(0, 30, 639, 479, 15), 0) << "the rectangle is gone";
}

TEST(MoveArea, KeepsMovedPointsOffTheMarkerX) {
  // On the area's right edge, 30 pixels from its centre: the mouse moves 46 to the right.
  const Frame frame{{620, 300, 4, KindEnd}};
  // The area spans x 560 to 620, so its centre is 590, and the click at 636 shifts it by 46. The
  // point would land on 620 + 46 = 666, the x kept free for markers, and is put on 667 instead.
  korvant::Desktop& desk =
      StartEditor(Drag(560, 290, 620, 310) + "move 636 300\nwait 40\nclick 636 300 left\n", frame);
  RunTool(animator::kMoveAreaTool, desk);
  EXPECT_EQ(korvant_test::CurrentPoints(), (Frame{{667, 300, 4, KindEnd}}));
}

TEST(DeleteArea, DeletesThePointsInsideAndMendsKinds) {
  // The second area covers x 200 to 300 and y 100 to 300, so it takes (200, 100), (200, 200) and
  // (300, 300), all on its border, and leaves four points.
  const struct {
    const char* name;
    std::string script;
    Frame expected;
  } cases[] = {
      {"around everything", Drag(400, 400, 50, 50), {}},
      {"edges included",
       Drag(300, 300, 200, 100),
       {kSquare[0], {100, 200, 15, KindLine}, kSquare[4], kSquare[5]}},
      {"nothing inside", Drag(400, 10, 450, 60), kSquare},
  };
  for (const auto& c : cases) {
    korvant::Desktop& desk = StartEditor(c.script, kSquare);
    RunTool(animator::kDeleteAreaTool, desk);
    EXPECT_EQ(korvant_test::CurrentPoints(), c.expected) << c.name;
    EXPECT_EQ(editor.currentPointIndex, static_cast<int>(c.expected.size())) << c.name;
  }
}

TEST(Undo, RemovesExactlyTheLastShapeThenOnePointAtATime) {
  const Frame line{{10, 10, 3, KindLine}, {80, 10, 3, KindEnd}};
  korvant::Desktop& desk = StartEditor("", line);
  // A rectangle added as the rectangle tool adds it.
  SetFrame({line[0],
            line[1],
            {100, 100, 15, KindLine},
            {200, 100, 15, KindLine},
            {200, 150, 15, KindLine},
            {100, 150, 15, KindLine},
            {100, 100, 15, KindEnd}},
           desk);
  // The count says how many points the next Undo takes back; a rectangle has five, its first
  // corner being repeated as the end. Undo then sets it to 1, so the following calls remove single
  // points.
  editor.undoCount = 5;
  animator::Undo(desk);
  EXPECT_EQ(korvant_test::CurrentPoints(), line);
  EXPECT_EQ(editor.undoCount, 1);
  EXPECT_EQ(editor.currentPointIndex, 2);
  animator::Undo(desk);
  // The remaining point becomes an end, as its line has lost its other one.
  EXPECT_EQ(korvant_test::CurrentPoints(), (Frame{{10, 10, 3, KindEnd}}));
  animator::Undo(desk);
  EXPECT_EQ(korvant_test::CurrentPoints(), Frame{});
  EXPECT_EQ(editor.currentPointIndex, 0);
}

// After a frame step the redraw leaves the cursor on the frame's last point, and
// GoToFrame has set undoCount to 1: Undo takes only that point.
TEST(Undo, AfterAFrameStepRemovesOnlyTheLastPoint) {
  const Frame first{{10, 10, 3, KindLine}, {80, 10, 3, KindLine}, {80, 80, 3, KindEnd}};
  korvant::Desktop& desk = StartEditor("", first);
  animator::NewFrame(desk);
  SetFrame({{200, 200, 9, KindLine}, {250, 200, 9, KindEnd}}, desk);
  // A count left over from the second frame: carried into the first, it would make Undo remove two
  // points there.
  editor.undoCount = 2;
  animator::GoToFrame(1);
  // Undo works from the cursor, so the redraw has to run first to bring it to the last point of
  // the frame.
  animator::DrawPointsFrom(1, desk);
  animator::Undo(desk);
  EXPECT_EQ(korvant_test::CurrentPoints(), (Frame{first[0], {80, 10, 3, KindEnd}}));
  // Going back shows that Undo changed only the frame it was called in.
  animator::GoToFrame(2);
  EXPECT_EQ(korvant_test::CurrentPoints(),
            (Frame{{200, 200, 9, KindLine}, {250, 200, 9, KindEnd}}));
}

}  // namespace
