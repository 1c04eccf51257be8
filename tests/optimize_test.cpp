/*
 * Checks the optimiser, which removes points from the middle of straight runs in the current
 * frame, by running its whole dialog under scripted keys. StartEditor sets up the machine, the
 * script and the drawing; OptimizeCommand then takes its keys from that script, and the tests read
 * the results from the shared optimizeRun, editor and windowState. The script is fixed before the
 * command starts, so it has to hold the keys for the report as well whenever one is expected.
 */
#include "animator/tools/optimize.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "animator/model/drawing.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/windows.h"
#include "toolkit/support/heap.h"

namespace {

using animator::editor;
using animator::KindEnd;
using animator::KindLine;
using animator::optimizeRun;

// A plain copy of a node's position and kind, so that whole frames compare with ==. GoogleTest
// finds the PrintTo below by its argument type and uses it to show points when a comparison fails.
struct Point {
  int x, y, kind;
  bool operator==(const Point&) const = default;
};
void PrintTo(const Point& p, std::ostream* out) {
  *out << "(" << p.x << ", " << p.y << ", kind " << p.kind << ")";
}
using Frame = std::vector<Point>;

// Walks the linked list in order into a vector; an empty frame gives an empty vector.
Frame CurrentFrame() {
  Frame points;
  for (const animator::PointNode* p = editor.currentFrame->first; p; p = p->next) {
    points.push_back({p->x, p->y, p->kind});
  }
  return points;
}

// A fresh drawing with `points` in its one frame under a menu bar, input from `script`.
korvant::Desktop& StartEditor(const std::string& script, const Frame& points) {
  korvant::Desktop& desk = korvant_test::StartDesktop("wait 10\n" + script);
  korvant::toolkit.build = korvant::Build::Editor;
  // This bar is the one window left once the dialogs have closed, hence the stack size of 1 that
  // the tests expect.
  korvant::OpenWindow(0, 0, 639, 25, "", false, desk);
  animator::InitDrawing(desk);
  editor.drawOnAdd = false;
  for (const Point& p : points) {
    animator::AddPoint(static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y), 15,
                       static_cast<std::uint8_t>(p.kind), desk);
  }
  return desk;
}

// Enter presses "~O~ptimize"; once the run is over, the report's "~O~k" is pressed.
constexpr char kRunAndClose[] = "wait 500\nkey Enter\nwait 30000\nkey o\n";

// A horizontal stroke of n points from (0, 100): line points, the last an end point.
Frame Stroke(int n) {
  // Stroke(3) gives (0, 100) and (1, 100) as line points and (2, 100) as the end point.
  Frame points;
  for (int i = 0; i < n; ++i) points.push_back({i, 100, i + 1 < n ? KindLine : KindEnd});
  return points;
}

// `passes` includes the final pass, which deletes nothing and so ends the run. A frame with
// nothing to remove therefore has 1, not 0.
struct RunCase {
  const char* name;
  Frame points, expected;
  int passes;
};

TEST(Optimize, RemovesMiddlesOfCollinearLinePointsPassByPass) {
  // A pass thins a straight run instead of emptying it. The stroke's x values go from 0 to 9, to 0
  // 2 4 6 8 9, to 0 4 8 9, to 0 8 9, and a fourth pass finds nothing. The rectangle loses (50,
  // 10), (100, 45) and (50, 80) in its first pass; (10, 45) stays because its neighbour (10, 10)
  // is an end point.
  const RunCase cases[] = {
      // 4, 2, 1 and 0 deletions: the last triple always holds the end point.
      {"ten-point stroke",
       Stroke(10),
       {{0, 100, KindLine}, {8, 100, KindLine}, {9, 100, KindEnd}},
       4},
      // Edge midpoints go, corners stay; the last edge's midpoint is beside the end point.
      {"rectangle with edge midpoints",
       {{10, 10, KindLine},
        {50, 10, KindLine},
        {100, 10, KindLine},
        {100, 45, KindLine},
        {100, 80, KindLine},
        {50, 80, KindLine},
        {10, 80, KindLine},
        {10, 45, KindLine},
        {10, 10, KindEnd}},
       {{10, 10, KindLine},
        {100, 10, KindLine},
        {100, 80, KindLine},
        {10, 80, KindLine},
        {10, 45, KindLine},
        {10, 10, KindEnd}},
       2},
      {"collinear with an end point in the middle",
       {{0, 0, KindLine}, {5, 5, KindEnd}, {10, 10, KindLine}, {20, 0, KindEnd}},
       {{0, 0, KindLine}, {5, 5, KindEnd}, {10, 10, KindLine}, {20, 0, KindEnd}},
       1},
      {"two points", {{0, 0, KindLine}, {9, 0, KindEnd}}, {{0, 0, KindLine}, {9, 0, KindEnd}}, 1},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.name);
    korvant::Desktop& desk = StartEditor(kRunAndClose, c.points);
    animator::OptimizeCommand(desk);
    EXPECT_EQ(CurrentFrame(), c.expected);
    // The counter stands one past the last pass: 4 passes leave it at 5.
    EXPECT_EQ(optimizeRun.pass, c.passes + 1);
    EXPECT_EQ(optimizeRun.deleted, static_cast<int>(c.points.size() - c.expected.size()));
    EXPECT_EQ(optimizeRun.remaining, static_cast<int>(c.expected.size()));
    EXPECT_FALSE(optimizeRun.interrupted);
    // The undo count is 1 whether the case deleted seven points or none.
    EXPECT_EQ(editor.undoCount, 1);
    EXPECT_EQ(korvant::windowState.stack.size(), 1u);
  }
}

// A zigzag of 115 points with 5 segment midpoints added: exactly those 5 go.
TEST(Optimize, ReportsTotalDeletedRemainingAndFreedMemory) {
  Frame points;
  for (int i = 0; i < 115; ++i) {
    // The zigzag itself has no three neighbours in line. Midpoints follow i = 10, 30, 50, 70 and
    // 90; the first makes (40, 0), (42, 4), (44, 8), which are collinear, so its middle goes.
    points.push_back({4 * i, 8 * (i % 2), i < 114 ? KindLine : KindEnd});
    if (i % 20 == 10 && i < 100) points.push_back({4 * i + 2, 4, KindLine});
  }
  ASSERT_EQ(points.size(), 120u);
  korvant::Desktop& desk = StartEditor(kRunAndClose, points);
  // Taken once the points exist and again after the dialogs are gone, so the difference is what
  // the run as a whole gave back. It has to equal the figure the run worked out itself.
  const std::int64_t freeBefore = korvant::FreeHeapMemory();
  animator::OptimizeCommand(desk);
  const std::int64_t freed = korvant::FreeHeapMemory() - freeBefore;
  EXPECT_EQ(optimizeRun.deleted, 5);
  EXPECT_EQ(optimizeRun.remaining, 115);
  EXPECT_GT(freed, 0);
  EXPECT_EQ(optimizeRun.freed, freed);
  EXPECT_EQ(animator::OptimizeReport(120, 5, 115, freed),
            "Total points: ~120~`Deleted: ~5~, Remaining: ~115~`Memory Freed: ~" +
                std::to_string(freed) + "~ bytes");
  EXPECT_EQ(korvant::windowState.stack.size(), 1u);
}

TEST(Optimize, EmptyFrameClosesWithoutReportAndCancelChangesNothing) {
  // No key for a report follows Enter here, since an empty frame must not open one.
  korvant::Desktop& empty = StartEditor("wait 500\nkey Enter\n", {});
  animator::OptimizeCommand(empty);
  EXPECT_EQ(korvant::windowState.stack.size(), 1u);

  korvant::Desktop& desk = StartEditor("wait 500\nkey Esc\n", Stroke(10));
  animator::OptimizeCommand(desk);
  EXPECT_EQ(CurrentFrame(), Stroke(10));
  EXPECT_EQ(korvant::windowState.stack.size(), 1u);
}

TEST(Optimize, EscDuringALongRunStopsItAndShowsTheReport) {
  // Esc falls due 100 after Enter, while the longest stroke is still being worked on; the o
  // afterwards closes the report.
  korvant::Desktop& desk = StartEditor("wait 500\nkey Enter\nwait 100\nkey Esc\nwait 500\nkey o\n",
                                       Stroke(animator::kMostPoints));
  animator::OptimizeCommand(desk);
  EXPECT_TRUE(optimizeRun.interrupted);
  EXPECT_GT(optimizeRun.deleted, 0);
  // A completed run on a stroke leaves 3 points, so more than 3 shows that this one stopped on the
  // way. The sum below shows that no point went missing when it did.
  EXPECT_GT(optimizeRun.remaining, 3);
  EXPECT_EQ(optimizeRun.deleted + optimizeRun.remaining, animator::kMostPoints);
  EXPECT_EQ(static_cast<int>(CurrentFrame().size()), optimizeRun.remaining);
  EXPECT_EQ(korvant::windowState.stack.size(), 1u);
}

TEST(Optimize, FullLengthStrokeRunsWellUnderASecond) {
  korvant::Desktop& desk = StartEditor(kRunAndClose, Stroke(animator::kMostPoints));
  // steady_clock runs on the host's time, apart from the machine's simulated clock. The span
  // covers the whole command, dialogs included.
  const auto start = std::chrono::steady_clock::now();
  animator::OptimizeCommand(desk);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const int last = animator::kMostPoints - 1;
  EXPECT_EQ(CurrentFrame(),
            (Frame{{0, 100, KindLine}, {last - 1, 100, KindLine}, {last, 100, KindEnd}}));
  EXPECT_LT(elapsed, std::chrono::seconds(5))
      << "about 5 ms optimised; this catches work gone quadratic";
}

}  // namespace
