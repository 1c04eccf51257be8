/*
 * Replays scripted mouse input on a fresh test desktop and compares the stored points, the undo
 * count and the screen's pixels with known values. A typical test hands Start a script, changes
 * settings such as the colour, then calls Use, which runs one tool against that input. The
 * settings live in the global editor and drawingTools, which Start sets up anew, so changes to
 * them have to come after it.
 */
#include "animator/tools/drawing_tools.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "animator/model/drawing.h"
#include "tests/support/drawing_points.h"
#include "tests/support/test_machine.h"
#include "toolkit/graphics/graphics.h"

namespace {

namespace gr = korvant::gr;
using animator::editor;
using animator::KindEnd;
using animator::KindFill;
using animator::KindLine;
using korvant_test::CountColour;
using korvant_test::PixelAt;

using korvant_test::Frame;
using korvant_test::Point;
using korvant_test::PointsOf;

std::string Pos(int x, int y) {
  return std::to_string(x) + " " + std::to_string(y);
}

// Press at (x1, y1), move through the middle to (x2, y2), release there.
std::string DragScript(int x1, int y1, int x2, int y2, const std::string& button = "left") {
  // The halfway stop uses integer division, so (100, 100) to (120, 104) passes (110, 102), which
  // the free hand test expects as a point of its own. Other stops would change what that tool
  // samples.
  return "wait 10\nmove " + Pos(x1, y1) + "\npress " + button + "\nwait 20\nmove " +
         Pos((x1 + x2) / 2, (y1 + y2) / 2) + "\nwait 20\nmove " + Pos(x2, y2) +
         "\nwait 20\nrelease " + button + "\nwait 20\n";
}

// Press and release at (x, y) without moving.
std::string ClickScript(int x, int y) {
  return "wait 10\nmove " + Pos(x, y) + "\npress left\nwait 20\nrelease left\nwait 20\n";
}

// The fixture owns no desktop: desk_ points at the one StartDesktop hands out and stays null until
// the first Start, so Desk and Use need a Start before them.
class DrawingTools : public ::testing::Test {
 protected:
  void TearDown() override {
    if (desk_) animator::DeleteFrame(0, *desk_);
  }

  // A fresh PC, toolkit, drawing and tool state, with `script` as the mouse input.
  void Start(const std::string& script) {
    // A test may call Start several times, so the old desktop's drawing is dealt with first, while
    // desk_ still points at it.
    if (desk_) animator::DeleteFrame(0, *desk_);
    desk_ = &korvant_test::StartDesktop(script);
    animator::InitDrawing(*desk_);
    animator::ResetDrawingTools();
  }
  korvant_test::TestDesktop& Desk() { return *desk_; }

  // The tool as the screen runs it after a press in the drawing area.
  void Use(std::uint8_t tool) {
    // Free hand has an entry point of its own; every other tool, fill included, goes through
    // DragShape with its number.
    if (tool == animator::kFreeHandTool) {
      animator::FreeHand(Desk());
    } else {
      animator::DragShape(tool, Desk());
    }
  }

 private:
  korvant_test::TestDesktop* desk_ = nullptr;
};

TEST_F(DrawingTools, RectangleGivesTheSameFivePointsFromEveryCorner) {
  // The points run clockwise from the top left corner and return to it, with KindEnd only on the
  // last.
  const Frame expected = {{100, 80, 15, KindLine},
                          {220, 80, 15, KindLine},
                          {220, 150, 15, KindLine},
                          {100, 150, 15, KindLine},
                          {100, 80, 15, KindEnd}};
  struct Case {
    int x1, y1, x2, y2;
  };
  // Both diagonals in both directions: a drag from (220, 150) to (100, 80) must still start its
  // points at (100, 80).
  for (const Case& c : {Case{100, 80, 220, 150}, Case{220, 150, 100, 80}, Case{220, 80, 100, 150},
                        Case{100, 150, 220, 80}}) {
    SCOPED_TRACE(Pos(c.x1, c.y1) + " to " + Pos(c.x2, c.y2));
    Start(DragScript(c.x1, c.y1, c.x2, c.y2));
    Use(animator::kRectangleTool);
    EXPECT_EQ(korvant_test::CurrentPoints(), expected);
    EXPECT_EQ(editor.undoCount, 5);
    EXPECT_TRUE(editor.drawOnAdd);
    // Two pixels on the top and right edges, then one inside that stays 0, since only the outline
    // is drawn.
    EXPECT_EQ(PixelAt(160, 80), 15);
    EXPECT_EQ(PixelAt(220, 120), 15);
    EXPECT_EQ(PixelAt(160, 120), 0);
  }
}

TEST_F(DrawingTools, ClickWithoutMovingGivesADegenerateShape) {
  Start(ClickScript(50, 60));
  Use(animator::kRectangleTool);
  Frame rectangle(4, Point{50, 60, 15, KindLine});
  rectangle.push_back({50, 60, 15, KindEnd});
  EXPECT_EQ(korvant_test::CurrentPoints(), rectangle);

  Start(ClickScript(50, 60));
  Use(animator::kCircleTool);
  // Radius 0 still takes the full round: 360 / 5 = 72 line points and the closing end point make
  // 73.
  Frame circle(72, Point{50, 60, 15, KindLine});
  circle.push_back({50, 60, 15, KindEnd});
  EXPECT_EQ(korvant_test::CurrentPoints(), circle);
  EXPECT_EQ(editor.undoCount, 73);
}

TEST_F(DrawingTools, ShapesKeepTheirPointsOffTheMarkerColumn) {
  Start("wait 10");
  // Called directly, so the script needs no mouse. The right edge at 666 is stored as 667 in both
  // right corners, points 1 and 2.
  animator::AddRectangle(600, 40, 666, 90, Desk());
  EXPECT_EQ(korvant_test::CurrentPoints()[1], (Point{667, 40, 15, KindLine}));
  EXPECT_EQ(korvant_test::CurrentPoints()[2], (Point{667, 90, 15, KindLine}));
  // The mouse stops at 639, but a circle's points may lie past the screen's edge.
  Start(DragScript(600, 240, 600, 306));
  // The radius is dragged downwards, 306 - 240 = 66, so the rightmost point would be 600 + 66 =
  // 666 and is stored as 667, at the start and at the close alike.
  Use(animator::kCircleTool);
  EXPECT_EQ(korvant_test::CurrentPoints().front(), (Point{667, 240, 15, KindLine}));
  EXPECT_EQ(korvant_test::CurrentPoints().back(), (Point{667, 240, 15, KindEnd}));
}

// Circles are dragged from (300, 240) to (350, 240), radius 50; ellipses to the corner
// (380, 200), radii 80 and 40.
TEST_F(DrawingTools, RoundShapesPlaceAPointEveryPointsSpaceDegrees) {
  // The index picks a point whose angle is easy to work out. Angles start at the right and turn
  // downwards: at step 5, index 18 is 90 degrees, (300, 240 + 50). With spokes each angle stores
  // two points, the outline and the centre, so 72 angles give 144 points, index 36 is again 90
  // degrees, and no closing point follows.
  struct Case {
    const char* name;
    std::uint8_t tool;
    int space;
    bool radius;
    int count;
    std::size_t index;  // a point worth checking
    Point atIndex;
    Point last;
  };
  const Case cases[] = {
      {"circle step 5",
       animator::kCircleTool,
       5,
       false,
       73,
       18,
       {300, 290, 15, KindLine},
       {350, 240, 15, KindEnd}},
      // 52 outline points up to 357 degrees, then the closing point at 364 = 4 degrees.
      {"circle step 7",
       animator::kCircleTool,
       7,
       false,
       53,
       51,
       {350, 237, 15, KindLine},
       {350, 243, 15, KindEnd}},
      {"circle spokes",
       animator::kCircleTool,
       5,
       true,
       144,
       36,
       {300, 290, 15, KindLine},
       {300, 240, 15, KindEnd}},
      {"ellipse step 10",
       animator::kEllipseTool,
       10,
       false,
       37,
       27,
       {300, 200, 15, KindLine},
       {380, 240, 15, KindEnd}},
      {"ellipse spokes",
       animator::kEllipseTool,
       10,
       true,
       72,
       18,
       {300, 280, 15, KindLine},
       {300, 240, 15, KindEnd}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int toX = c.tool == animator::kCircleTool ? 350 : 380;
    const int toY = c.tool == animator::kCircleTool ? 240 : 200;
    Start(DragScript(300, 240, toX, toY));
    editor.pointsSpace = static_cast<std::int16_t>(c.space);
    animator::drawingTools.drawRadius = c.radius;
    Use(c.tool);
    const Frame points = korvant_test::CurrentPoints();
    // Fatal on a wrong count, because points[c.index] below could otherwise read past the end.
    ASSERT_EQ(points.size(), static_cast<std::size_t>(c.count));
    EXPECT_EQ(editor.undoCount, c.count);
    EXPECT_EQ(points.front(), (Point{toX, 240, 15, KindLine}));
    EXPECT_EQ(points[c.index], c.atIndex);
    EXPECT_EQ(points.back(), c.last);
    EXPECT_TRUE(editor.drawOnAdd);
    EXPECT_EQ(PixelAt(c.atIndex.x, c.atIndex.y), 15);
  }
}

TEST_F(DrawingTools, LineAddsItsTwoEndsInTheCurrentColour) {
  Start(DragScript(40, 300, 140, 350));
  editor.currentColour = 9;
  Use(animator::kLineTool);
  EXPECT_EQ(korvant_test::CurrentPoints(), (Frame{{40, 300, 9, KindLine}, {140, 350, 9, KindEnd}}));
  EXPECT_EQ(editor.undoCount, 2);
  EXPECT_EQ(PixelAt(90, 325), 9);
  EXPECT_EQ(PixelAt(40, 300), 9);
  EXPECT_EQ(PixelAt(140, 350), 9);
}

TEST_F(DrawingTools, RightPressCancelsEveryTool) {
  struct Case {
    std::uint8_t tool;
    int undoAfter;  // free hand clears the count before it looks at the buttons
  };
  for (const Case& c : {Case{animator::kRectangleTool, 9}, Case{animator::kCircleTool, 9},
                        Case{animator::kEllipseTool, 9}, Case{animator::kLineTool, 9},
                        Case{animator::kFillTool, 9}, Case{animator::kFreeHandTool, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.tool));
    Start(DragScript(100, 100, 200, 200, "right"));
    // A count other than 0 shows whether the tool touched it: 9 must survive DragShape, while
    // FreeHand leaves 0.
    editor.undoCount = 9;
    Use(c.tool);
    EXPECT_TRUE(korvant_test::CurrentPoints().empty());
    EXPECT_EQ(editor.undoCount, c.undoAfter);
    EXPECT_EQ(CountColour(0, 0, 639, 479, 0), 640 * 480);
  }
}

TEST_F(DrawingTools, FreeHandAddsAPointPerSampleAndEndsTheStroke) {
  struct Case {
    const char* name;
    std::string script;
    bool radius;
    Frame expected;
  };
  // When the mouse moves, the press position is not stored: the two later stops become line points
  // and the release repeats the last one as KindEnd, 3 in all. Without movement only the end point
  // is stored.
  const Case cases[] = {
      {"moving",
       DragScript(100, 100, 120, 104),
       false,
       {{110, 102, 15, KindLine}, {120, 104, 15, KindLine}, {120, 104, 15, KindEnd}}},
      {"held still", ClickScript(100, 100), false, {{100, 100, 15, KindEnd}}},
      // Each spoke runs from the sample before to the press position.
      {"spokes",
       DragScript(100, 100, 120, 104),
       true,
       {{100, 100, 15, KindLine},
        {100, 100, 15, KindEnd},
        {110, 102, 15, KindLine},
        {100, 100, 15, KindEnd},
        {120, 104, 15, KindLine},
        {100, 100, 15, KindEnd}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.script);
    animator::drawingTools.drawRadius = c.radius;
    Use(animator::kFreeHandTool);
    EXPECT_EQ(korvant_test::CurrentPoints(), c.expected);
    EXPECT_EQ(editor.undoCount, static_cast<int>(c.expected.size()));
    for (const Point& p : c.expected) EXPECT_EQ(PixelAt(p.x, p.y), 15);
  }
}

TEST_F(DrawingTools, FillSeedsTheReleasePositionAndFloodsTheShape) {
  // The cross follows the mouse from (150, 200) through (126, 160) to (103, 120), inside.
  Start(DragScript(150, 200, 103, 120));
  editor.currentColour = 4;
  // The outline is in colour 4 as well, so it counts among the filled pixels: 101 columns by 51
  // rows, both edges included. Its 5 points and the seed make 6, but the undo count covers the
  // seed alone.
  animator::AddRectangle(100, 100, 200, 150, Desk());
  Use(animator::kFillTool);
  EXPECT_EQ(korvant_test::CurrentPoints().size(), 6u);
  EXPECT_EQ(korvant_test::CurrentPoints().back(), (Point{103, 120, 4, KindFill}));
  EXPECT_EQ(editor.undoCount, 1);
  EXPECT_EQ(CountColour(100, 100, 200, 150, 4), 101 * 51);
  EXPECT_EQ(CountColour(0, 0, 639, 99, 4), 0);
  EXPECT_EQ(CountColour(0, 151, 639, 479, 4), 0);
  EXPECT_EQ(CountColour(0, 100, 99, 150, 4), 0);
}

// The outline drawn while the mouse moves is taken away again: the screen afterwards is
// the one the shape's points alone give, over a background that the outline crosses.
TEST_F(DrawingTools, DragOutlineLeavesTheScreenAsItWas) {
  // Colour 3 fills rows 0 to 239 and the drag runs from row 200 to 290, so the outline crosses
  // from one background colour to another.
  const auto background = [] {
    gr::SetFillStyle(gr::kSolidFill, 3);
    gr::Bar(0, 0, 639, 239);
  };
  for (const std::uint8_t tool : {animator::kRectangleTool, animator::kCircleTool,
                                  animator::kEllipseTool, animator::kLineTool}) {
    SCOPED_TRACE(static_cast<int>(tool));
    Start(DragScript(300, 200, 372, 290));
    background();
    Use(tool);
    const std::vector<std::uint8_t> dragged = korvant_test::Screen();
    const Frame points = korvant_test::CurrentPoints();

    Start("wait 10");
    background();
    // With this off, the picture is left to the DrawPointsFrom call below, which starts at the
    // first point.
    editor.drawOnAdd = false;
    for (const Point& p : points) {
      animator::AddPoint(static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y),
                         static_cast<std::uint8_t>(p.colour), static_cast<std::uint8_t>(p.kind),
                         Desk());
    }
    animator::DrawPointsFrom(1, Desk());
    EXPECT_TRUE(korvant_test::Screen() == dragged);
  }
}

}  // namespace
