/*
 * Exercises the drawing model in memory: a linked chain of frames, each with a linked chain of
 * points, and one cursor held in the global `editor` as pointers and 1-based indexes. The fixture
 * starts an emulated PC, lets InitDrawing set up the model, and builds small drawings whose x
 * values identify points and frames. Tests then change the model through the animator's calls and
 * read it back from the chains, from pixels on the emulated screen, or from the heap's count of
 * held bytes. Since `editor`, the settings and the heap are shared by all tests, the old frames
 * are deleted before a PC is replaced.
 */
#include "animator/model/drawing.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "tests/support/drawing_points.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/heap.h"

namespace {

using animator::editor;
using animator::KindEnd;
using animator::KindFill;
using animator::KindLine;
using korvant_test::CountColour;
using korvant_test::PixelAt;

using korvant_test::Frame;
using korvant_test::Point;
using korvant_test::PointsOf;

// Copies the whole chain into plain vectors, so that a test can compare it in one step. With no
// frames the result is empty; a frame without points gives an empty entry.
std::vector<Frame> Frames() {
  std::vector<Frame> frames;
  for (const animator::FrameNode* f = editor.firstFrame; f; f = f->next) {
    frames.push_back(PointsOf(f));
  }
  return frames;
}

// The x of every point of the current frame.
std::vector<int> Xs() {
  std::vector<int> xs;
  for (const Point& p : PointsOf(editor.currentFrame)) xs.push_back(p.x);
  return xs;
}

// Whether the cursor is the point its index names in the current frame.
bool CursorConsistent() {
  // Without a frame there can be no current point, and its index must be 0.
  if (!editor.currentFrame) return !editor.currentPoint && editor.currentPointIndex == 0;
  int index = 1;
  for (const animator::PointNode* p = editor.currentFrame->first; p; p = p->next, ++index) {
    if (p == editor.currentPoint) return index == editor.currentPointIndex;
  }
  // Reached when the cursor is not in this frame's chain. That is right only for "no point", null
  // with index 0; a pointer left in another frame fails here.
  return !editor.currentPoint && editor.currentPointIndex == 0;
}

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }
  void TearDown() override { animator::DeleteFrame(0, Desk()); }

  // A fresh PC, toolkit and drawing.
  void Start(const platform::PcConfig& config, std::string_view script = "wait 10") {
    // Start may run a second time within a test. The old frames came from the old PC's heap, so
    // they are deleted before that PC is replaced.
    if (desk_) animator::DeleteFrame(0, *desk_);
    desk_ = &korvant_test::StartDesktop(script, config);
    animator::InitDrawing(*desk_);
  }
  korvant_test::TestDesktop& Desk() { return *desk_; }

  // Narrows the numbers to the types AddPoint takes and passes on its answer: false when there is
  // no frame, the frame is full or the heap has no room. The defaults make a lone white point that
  // starts no line.
  bool Add(int x, int y, int colour = 15, int kind = KindEnd) {
    return animator::AddPoint(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                              static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(kind),
                              Desk());
  }
  // A frame of points at x = 10, 20, ... with the given kinds, undrawn.
  void AddKinds(const std::vector<int>& kinds) {
    editor.drawOnAdd = false;
    // Place, x and colour all follow the index: three kinds give x 10, 20, 30 and colours 1, 2, 3.
    // After a deletion the x values tell which points survived.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      Add(10 * static_cast<int>(i + 1), 50, static_cast<int>(i + 1), kinds[i]);
    }
    editor.drawOnAdd = true;
  }
  // The frame there and `count` - 1 new ones, each holding one point at x = its number.
  void AddFrames(int count) {
    // Expects one empty frame as the whole drawing. NewFrame inserts after the current frame and
    // makes the new one current, so the numbers run in chain order and the last frame ends up
    // current.
    Add(1, 0);
    for (int n = 2; n <= count; ++n) {
      animator::NewFrame(Desk());
      Add(n, 0);
    }
  }
  // The x of the one point of every frame.
  std::vector<int> FrameIds() {
    std::vector<int> ids;
    // An empty frame counts as 0, which AddFrames does not use as a number.
    for (const Frame& f : Frames()) ids.push_back(f.empty() ? 0 : f.front().x);
    return ids;
  }
  // Shrinks the heap so that `points` more points fit.
  void LeaveRoomFor(int points) {
    platform::PcConfig& config = platform::ThePc().config;
    // Total less free is what is held now, so the new size is that plus the wanted points. It
    // holds only for the moment of the call: whatever is freed later makes more room.
    config.heapBytes = config.heapBytes - static_cast<std::uint64_t>(korvant::FreeHeapMemory()) +
                       points * sizeof(animator::PointNode);
  }
  void ClearScreen() {
    // Sets the whole 640 by 480 screen to colour 0, so that later pixel counts see only what is
    // drawn after this.
    korvant::gr::SetFillStyle(korvant::gr::kSolidFill, 0);
    korvant::gr::Bar(0, 0, 639, 479);
  }

 private:
  korvant_test::TestDesktop* desk_ = nullptr;
};

TEST_F(Drawing, StartsWithOneEmptyFrameAndTheStartValues) {
  // Three frames and changed values come first, so that InitDrawing has to reset them and not
  // merely find them at their start values.
  AddFrames(3);
  editor.currentColour = 3;
  editor.framesDelay = 7;
  korvant::settings.repaintOnClose = false;
  korvant::settings.backgroundColour = 5;
  animator::InitDrawing(Desk());

  ASSERT_NE(editor.firstFrame, nullptr);
  EXPECT_EQ(editor.currentFrame, editor.firstFrame);
  EXPECT_EQ(editor.firstFrame->first, nullptr);
  EXPECT_EQ(editor.firstFrame->next, nullptr);
  EXPECT_EQ(editor.currentFrameIndex, 1);
  EXPECT_EQ(editor.frameCount, 1);
  EXPECT_EQ(editor.currentPoint, nullptr);
  EXPECT_EQ(editor.currentPointIndex, 0);
  EXPECT_EQ(editor.undoCount, 1);
  EXPECT_TRUE(editor.drawOnAdd);
  EXPECT_EQ(editor.currentColour, 15);
  EXPECT_FALSE(editor.showPoints);
  EXPECT_EQ(editor.markerSize, 2);
  EXPECT_EQ(editor.pointsSpace, 5);
  EXPECT_EQ(editor.framesDelay, 100);
  EXPECT_EQ(editor.repaintFlags, 0);
  EXPECT_TRUE(editor.copyFrames);
  EXPECT_FALSE(editor.prepareScreen);
  EXPECT_EQ(editor.file.wordsHeld, 0);
  EXPECT_EQ(editor.file.position, 0u);
  EXPECT_TRUE(korvant::settings.repaintOnClose);
  EXPECT_EQ(korvant::settings.backgroundColour, 0);
  // The earlier drawing was freed: only the new frame and the file buffer are held.
  EXPECT_EQ(korvant::heap.heldBytes,
            static_cast<std::int64_t>(animator::FileBuffer::kBytes + sizeof(animator::FrameNode)));
}

TEST_F(Drawing, AddPointInsertsAfterTheCursor) {
  Add(1, 0);
  Add(2, 0);
  Add(3, 0);
  EXPECT_EQ(Xs(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(editor.currentPointIndex, 3);

  // With the cursor on point 1, the new point goes between 1 and 2 and becomes the cursor, now
  // with index 2.
  animator::SeekPoint(1);
  ASSERT_TRUE(Add(4, 0));
  EXPECT_EQ(Xs(), (std::vector<int>{1, 4, 2, 3}));
  EXPECT_EQ(editor.currentPointIndex, 2);
  EXPECT_EQ(editor.currentPoint, editor.lastNewPoint);
  EXPECT_EQ(editor.currentPoint->x, 4);
  EXPECT_EQ(editor.currentFrame->pointCount, 4);
  EXPECT_EQ(korvant::heap.heldBytes,
            static_cast<std::int64_t>(animator::FileBuffer::kBytes + sizeof(animator::FrameNode) +
                                      4 * sizeof(animator::PointNode)));
}

// The signature tells a drawing changed from the one begun: by a point's place, colour
// or kind, or by where frames start; the same content gives it back.
TEST_F(Drawing, TheSignatureFollowsTheContentAlone) {
  const std::uint64_t begun = animator::DrawingSignature();
  // A new drawing counts as unchanged, because the signature noted for it is that of its one empty
  // frame.
  EXPECT_EQ(editor.savedSignature, begun);
  Add(1, 2, 3, KindLine);
  Add(4, 5);
  const std::uint64_t two = animator::DrawingSignature();
  EXPECT_NE(two, begun);
  const struct {
    const char* what;
    void (*change)(animator::PointNode& p);
  } changes[] = {
      {"x", [](animator::PointNode& p) { ++p.x; }},
      {"y", [](animator::PointNode& p) { ++p.y; }},
      {"colour", [](animator::PointNode& p) { ++p.colour; }},
      {"kind", [](animator::PointNode& p) { ++p.kind; }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    // The copy holds the whole node, its `next` included, so writing it back restores the point
    // without breaking the chain.
    animator::PointNode before = *editor.currentPoint;
    c.change(*editor.currentPoint);
    EXPECT_NE(animator::DrawingSignature(), two);
    *editor.currentPoint = before;
    EXPECT_EQ(animator::DrawingSignature(), two);
  }
  // The second point in a frame of its own.
  animator::DeletePoint(2);
  animator::NewFrame(Desk());
  Add(4, 5);
  EXPECT_NE(animator::DrawingSignature(), two);
  // One empty frame, although in a new node, gives the first signature again: neither the node's
  // address nor the earlier edits may enter into it.
  animator::DeleteFrame(0, Desk());
  animator::NewFrame(Desk());
  EXPECT_EQ(animator::DrawingSignature(), begun);
}

TEST_F(Drawing, AddPointDrawsAtOnceOnlyWithDrawOnAdd) {
  Add(100, 100, 9);
  editor.drawOnAdd = false;
  Add(200, 100, 9);
  EXPECT_EQ(PixelAt(100, 100), 9);
  EXPECT_EQ(PixelAt(200, 100), 0);
}

TEST_F(Drawing, PointsKeepOffTheFrameMarkerColumn) {
  struct Case {
    int x, stored;
  };
  // x is the first word of a point in a drawing file, where 666 marks a new frame; a point stored
  // with that x would read back as a marker. So 666 moves to 667. -666 stays, as its 16-bit word
  // is 0xFD66 and not 0x029A.
  for (const Case c : {Case{665, 665}, Case{666, 667}, Case{667, 667}, Case{-666, -666}}) {
    Add(c.x, 10);
    EXPECT_EQ(editor.currentPoint->x, c.stored) << "x " << c.x;
  }
  // A copy is a new point like any other.
  animator::CopyFrame(1, 1, Desk());
  for (const Point& p : PointsOf(editor.firstFrame)) EXPECT_NE(p.x, 666);
}

TEST_F(Drawing, SeekPointClampsAndIgnoresNumbersBelowOne) {
  AddKinds({KindEnd, KindEnd, KindEnd, KindEnd, KindEnd});
  struct Case {
    int from, n, reached;
  };
  // Numbers past the end stop at the last point, so 6 and 32767 both reach 5, while 0 and -7 leave
  // the cursor on 3. The first two cases step back and forward within the frame.
  const Case cases[] = {
      {5, 2, 2}, {2, 4, 4}, {4, 4, 4}, {3, 32767, 5}, {3, 0, 3}, {3, -7, 3}, {1, 6, 5},
  };
  for (const Case& c : cases) {
    // `from` is between 1 and 5 in each case, so this sets the start whatever the case before
    // left.
    animator::SeekPoint(static_cast<std::int16_t>(c.from));
    animator::SeekPoint(static_cast<std::int16_t>(c.n));
    EXPECT_EQ(editor.currentPointIndex, c.reached) << "from " << c.from << " to " << c.n;
    EXPECT_EQ(editor.currentPoint->x, 10 * c.reached);
  }
}

TEST_F(Drawing, OnePointFrameAcrossFrameSwitchesAndItsDeletion) {
  Add(100, 100, 9);
  animator::NewFrame(Desk());
  Add(300, 300, 12);
  animator::GoToFrame(1);
  ASSERT_EQ(editor.currentPointIndex, 1);
  ClearScreen();
  // Drawing must stop at the end of frame 1 and not run on into frame 2, whose point would show at
  // (300, 300).
  animator::DrawPointsFrom(1, Desk());
  EXPECT_EQ(PixelAt(100, 100), 9);
  EXPECT_EQ(PixelAt(300, 300), 0);

  // Deleting the only point leaves an empty frame, not a missing one: the frame stays current with
  // no point and index 0.
  animator::DeletePoint(1);
  EXPECT_EQ(editor.currentFrame->first, nullptr);
  EXPECT_EQ(editor.currentPoint, nullptr);
  EXPECT_EQ(editor.currentPointIndex, 0);
  EXPECT_EQ(editor.currentFrame->pointCount, 0);
  EXPECT_EQ(editor.lastNewPoint->x, 300);  // frame 2's point is still there
  animator::GoToFrame(2);
  EXPECT_EQ(editor.currentPoint->x, 300);
}

TEST_F(Drawing, DeletingTheFirstPointLeavesTheCursorOnTheSavedIndex) {
  Add(100, 100, 1);
  Add(200, 100, 2);
  Add(300, 100, 3);
  animator::SeekPoint(2);
  // The cursor is on index 2, x 200. Once the first point is gone the index stays 2, which now
  // means x 300.
  animator::DeletePoint(1);
  EXPECT_EQ(Xs(), (std::vector<int>{200, 300}));
  EXPECT_EQ(editor.currentPointIndex, 2);
  ClearScreen();
  animator::DrawPoint(Desk());
  EXPECT_EQ(PixelAt(300, 100), 3);
  // Only one pixel differs from the background, so the other points were not drawn.
  EXPECT_EQ(CountColour(0, 0, 639, 479, 0), 640 * 480 - 1);
}

// A line point draws to the point after it, so removing the end of a polyline could join it to the
// next figure. Deleting point 3 of L L E L E turns point 2 into an end, and 20 is not joined to
// 40. In L E E the point after the deleted one is itself a lone end, so point 1 stays a line and
// now leads to it.
TEST_F(Drawing, DeletePointMendsTheFigureAroundIt) {
  const int L = KindLine, E = KindEnd, F = KindFill;
  struct Case {
    const char* what;
    std::vector<int> kinds;
    int n;
    std::vector<int> xsAfter, kindsAfter;
  };
  const Case cases[] = {
      {"inner point of a polyline", {L, L, L, E}, 2, {10, 30, 40}, {L, L, E}},
      {"end of a polyline before another", {L, L, E, L, E}, 3, {10, 20, 40, 50}, {L, E, L, E}},
      {"end of a polyline before a lone end", {L, E, E}, 2, {10, 30}, {L, E}},
      {"end point at the end of the frame", {L, L, E}, 3, {10, 20}, {L, E}},
      {"last point after a fill", {F, E}, 2, {10}, {F}},
      {"lone end after an end", {E, E, E}, 2, {10, 30}, {E, E}},
      {"the first point", {L, L, E}, 1, {20, 30}, {L, E}},
      {"past the last point", {L, E}, 3, {10, 20}, {L, E}},
      {"a number below zero", {L, E}, -1, {10, 20}, {L, E}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The number 0 empties the frame for the next case, whereas a number below zero or past the
    // last point changes nothing.
    animator::DeletePoint(0);
    AddKinds(c.kinds);
    animator::DeletePoint(static_cast<std::int16_t>(c.n));
    std::vector<int> kinds;
    for (const Point& p : PointsOf(editor.currentFrame)) kinds.push_back(p.kind);
    EXPECT_EQ(Xs(), c.xsAfter);
    EXPECT_EQ(kinds, c.kindsAfter);
    EXPECT_EQ(editor.currentFrame->pointCount, static_cast<int>(c.xsAfter.size()));
    EXPECT_TRUE(CursorConsistent());
  }
}

TEST_F(Drawing, DeletingAnInnerPointJoinsItsNeighboursByOneLine) {
  editor.drawOnAdd = false;
  Add(100, 100, 9, KindLine);
  Add(200, 150, 9, KindLine);
  Add(300, 100, 9, KindEnd);
  animator::DeletePoint(2);
  animator::DrawPointsFrom(1, Desk());
  EXPECT_EQ(PixelAt(200, 100), 9);
  // (150, 125) is the middle of the old line from (100, 100) to (200, 150), which must no longer
  // be drawn.
  EXPECT_EQ(PixelAt(150, 125), 0);
  // The joined line covers x 100 to 300 on one row, both ends included: 201 pixels.
  EXPECT_EQ(CountColour(0, 0, 639, 479, 9), 201);
}

TEST_F(Drawing, TruncatePointsKeepsTheEndMarker) {
  const int L = KindLine, E = KindEnd;
  struct Case {
    int cursor, n;
    std::vector<int> kindsAfter;
    int cursorAfter;
  };
  // The points from n on are removed and the new last line point becomes an end: n = 3 turns L L L
  // E into L E. 32767 is cut to the last point, 4, and removes only that one; 1 empties the frame
  // and 0 changes nothing. A cursor beyond the cut moves to the new last point, as from 4 to 2,
  // and one before it stays.
  const Case cases[] = {
      {4, 3, {L, E}, 2}, {1, 3, {L, E}, 1},       {4, 32767, {L, L, E}, 3},
      {2, 1, {}, 0},     {4, 0, {L, L, L, E}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("truncate " + std::to_string(c.n) + " from " + std::to_string(c.cursor));
    animator::DeletePoint(0);
    AddKinds({L, L, L, E});
    animator::SeekPoint(static_cast<std::int16_t>(c.cursor));
    animator::TruncatePoints(static_cast<std::int16_t>(c.n));
    std::vector<int> kinds;
    for (const Point& p : PointsOf(editor.currentFrame)) kinds.push_back(p.kind);
    EXPECT_EQ(kinds, c.kindsAfter);
    EXPECT_EQ(editor.currentPointIndex, c.cursorAfter);
    EXPECT_EQ(editor.currentFrame->pointCount, static_cast<int>(c.kindsAfter.size()));
    EXPECT_TRUE(CursorConsistent());
  }
}

TEST_F(Drawing, GoToFrameClampsAndPutsTheCursorOnTheFirstPoint) {
  AddFrames(3);
  Add(33, 0);  // frame 3 holds 3 and 33
  struct Case {
    int n, reached;
  };
  // The order matters: 0 and -4 do nothing, and they find frame 1 current only because the case
  // before went there.
  for (const Case c :
       {Case{2, 2}, Case{32767, 3}, Case{3, 3}, Case{1, 1}, Case{0, 1}, Case{-4, 1}}) {
    editor.undoCount = 9;
    animator::GoToFrame(static_cast<std::int16_t>(c.n));
    EXPECT_EQ(editor.currentFrameIndex, c.reached) << "frame " << c.n;
    EXPECT_EQ(editor.currentPointIndex, 1);
    EXPECT_EQ(editor.currentPoint->x, c.reached);
    // Going to a frame resets the undo count to 1, but an ignored number leaves the 9 set above.
    EXPECT_EQ(editor.undoCount, c.n >= 1 ? 1 : 9);
  }
  animator::GoToFrame(32767);
  // The new frame goes behind frame 3 and stays empty, so going back to it later must leave no
  // current point.
  animator::NewFrame(Desk());
  animator::GoToFrame(1);
  animator::GoToFrame(32767);
  EXPECT_EQ(editor.currentFrameIndex, 4);
  EXPECT_EQ(editor.currentPoint, nullptr);
  EXPECT_EQ(editor.currentPointIndex, 0);
}

TEST_F(Drawing, NewFrameGoesAfterTheCurrentFrame) {
  AddFrames(3);
  animator::GoToFrame(1);
  ASSERT_TRUE(animator::NewFrame(Desk()));
  Add(9, 0);
  // The new frame comes right after frame 1, not at the end of the chain, and the later frames
  // move up by one.
  EXPECT_EQ(FrameIds(), (std::vector<int>{1, 9, 2, 3}));
  EXPECT_EQ(editor.currentFrameIndex, 2);
  EXPECT_EQ(editor.frameCount, 4);
}

TEST_F(Drawing, DeleteFrameRemovesOneFrameAndRedraws) {
  struct Case {
    int n;
    std::vector<int> ids;
    int current;  // the x of the current frame's point
    bool redrawn;
  };
  // Frame 3 is current in each case, and its index stays 3 while the frames behind the deleted one
  // move up. Deleting 1 or 3 thus makes the frame with x 4 current; deleting 4 leaves 3. Numbers
  // outside the chain change nothing and cause no redraw.
  const Case cases[] = {
      {1, {2, 3, 4}, 4, true},     {3, {1, 2, 4}, 4, true},      {4, {1, 2, 3}, 3, true},
      {5, {1, 2, 3, 4}, 3, false}, {-1, {1, 2, 3, 4}, 3, false},
  };
  korvant::OpenWindow(0, 0, 639, 20, "", false, Desk());
  for (const Case& c : cases) {
    SCOPED_TRACE("frame " + std::to_string(c.n));
    animator::DeleteFrame(0, Desk());
    // Deleting all frames leaves none at all, and AddFrames needs one to put its first point in.
    animator::NewFrame(Desk());
    AddFrames(4);
    animator::GoToFrame(3);
    const int repaints = Desk().repaints;
    animator::DeleteFrame(static_cast<std::int16_t>(c.n), Desk());
    EXPECT_EQ(FrameIds(), c.ids);
    EXPECT_EQ(editor.frameCount, static_cast<int>(c.ids.size()));
    EXPECT_EQ(editor.currentFrameIndex, 3);
    EXPECT_EQ(editor.currentPoint->x, c.current);
    EXPECT_EQ(Desk().repaints > repaints, c.redrawn);
  }
  korvant::CloseWindow(1, Desk());
}

TEST_F(Drawing, DeletingEveryFrameFreesAllAndLeavesNoFrame) {
  AddFrames(3);
  animator::DeleteFrame(0, Desk());
  EXPECT_EQ(editor.firstFrame, nullptr);
  EXPECT_EQ(editor.currentFrame, nullptr);
  EXPECT_EQ(editor.currentPoint, nullptr);
  EXPECT_EQ(editor.lastNewPoint, nullptr);
  EXPECT_EQ(editor.currentFrameIndex, 0);
  EXPECT_EQ(editor.currentPointIndex, 0);
  EXPECT_EQ(korvant::heap.heldBytes, animator::FileBuffer::kBytes) << "the file buffer stays";
  // Without frames the point operations do nothing; NewFrame starts a chain again.
  EXPECT_FALSE(Add(1, 1));
  animator::GoToFrame(1);
  animator::DeleteFrame(1, Desk());
  EXPECT_EQ(editor.currentFrame, nullptr);
  ASSERT_TRUE(animator::NewFrame(Desk()));
  EXPECT_EQ(editor.currentFrameIndex, 1);
  EXPECT_EQ(editor.firstFrame, editor.currentFrame);

  // Deleting the only frame by its number must also end in the state without frames, count and
  // index both 0.
  animator::DeleteFrame(1, Desk());
  EXPECT_EQ(editor.frameCount, 0);
  EXPECT_EQ(editor.currentFrameIndex, 0);
}

TEST_F(Drawing, DeleteFramesFromCutsTheChain) {
  struct Case {
    int n;
    std::vector<int> ids;
    int index;
  };
  // Frame 3 is current at the start. Cutting from 2 removes it, so the new last frame, 1, becomes
  // current; cutting from 4 leaves it alone. 32767 is cut to the last frame and so acts like 4, 1
  // removes the whole chain, and 0 does nothing.
  const Case cases[] = {
      {2, {1}, 1}, {4, {1, 2, 3}, 3}, {32767, {1, 2, 3}, 3}, {1, {}, 0}, {0, {1, 2, 3, 4}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("from " + std::to_string(c.n));
    animator::DeleteFrame(0, Desk());
    animator::NewFrame(Desk());
    AddFrames(4);
    animator::GoToFrame(3);
    animator::DeleteFramesFrom(static_cast<std::int16_t>(c.n), Desk());
    EXPECT_EQ(FrameIds(), c.ids);
    EXPECT_EQ(editor.frameCount, static_cast<int>(c.ids.size()));
    EXPECT_EQ(editor.currentFrameIndex, c.index);
    EXPECT_TRUE(CursorConsistent());
  }
}

TEST_F(Drawing, CopyFrameAppendsCopiesAndRestoresTheCursor) {
  editor.drawOnAdd = false;
  Add(1, 1, 1, KindLine);
  Add(2, 2, 2, KindEnd);
  Add(3, 3, 3, KindFill);
  animator::NewFrame(Desk());
  Add(4, 4, 4, KindEnd);
  Add(5, 5, 5, KindEnd);
  // The copy appends to this very frame, so the cursor has to come back from the frame's end to
  // its first point.
  animator::SeekPoint(1);
  animator::CopyFrame(1, 2, Desk());
  EXPECT_EQ(Frames()[1], (Frame{{4, 4, 4, KindEnd},
                                {5, 5, 5, KindEnd},
                                {1, 1, 1, KindLine},
                                {2, 2, 2, KindEnd},
                                {3, 3, 3, KindFill}}));
  EXPECT_EQ(editor.currentFrameIndex, 2);
  EXPECT_EQ(editor.currentPointIndex, 1);
  // The test switched this off, yet it is on after a copy, so a caller that wants it off has to
  // set it again.
  EXPECT_TRUE(editor.drawOnAdd);

  // A frame copied onto itself doubles once.
  animator::CopyFrame(1, 1, Desk());
  EXPECT_EQ(Frames()[0].size(), 6u);
  EXPECT_EQ(Frames()[0][3], (Point{1, 1, 1, KindLine}));
}

TEST_F(Drawing, CopyFrameFromNothingCopiesNothing) {
  animator::NewFrame(Desk());
  Add(7, 7);
  struct Case {
    int from, to;
  };
  // Frame 1 is empty; there are no frames 0 and 3.
  for (const Case c : {Case{1, 2}, Case{0, 2}, Case{3, 2}, Case{2, 0}, Case{2, 3}}) {
    // Switched off for each case, to show that even a copy that finds nothing to do leaves it on.
    editor.drawOnAdd = false;
    animator::CopyFrame(static_cast<std::int16_t>(c.from), static_cast<std::int16_t>(c.to), Desk());
    EXPECT_EQ(Frames(), (std::vector<Frame>{{}, {{7, 7, 15, KindEnd}}}))
        << c.from << " to " << c.to;
    EXPECT_TRUE(editor.drawOnAdd);
    EXPECT_EQ(editor.currentFrameIndex, 2);
  }
  // An empty frame is a valid target, where the copied point becomes the first of the chain.
  animator::CopyFrame(2, 1, Desk());
  EXPECT_EQ(Frames()[0], (Frame{{7, 7, 15, KindEnd}}));
}

TEST_F(Drawing, DrawPointDrawsEachKind) {
  namespace gr = korvant::gr;
  // A box of colour 4 with a pixel of 4 inside: a fill seeded there fills nothing.
  gr::SetColor(4);
  gr::Rectangle(100, 100, 200, 200);
  gr::PutPixel(150, 150, 4);
  Add(150, 150, 4, KindFill);
  EXPECT_EQ(CountColour(101, 101, 199, 199, 4), 1);
  // This seed lies on background, so the fill spreads up to the border of its own colour. Inside
  // the border lie x and y from 101 to 199, 99 * 99 = 9801 pixels, and (99, 150) beyond it stays
  // 0.
  Add(120, 120, 4, KindFill);
  EXPECT_EQ(CountColour(101, 101, 199, 199, 4), 99 * 99);
  EXPECT_EQ(PixelAt(99, 150), 0);

  // A line point at the end of the frame is one pixel.
  Add(300, 300, 9, KindLine);
  EXPECT_EQ(CountColour(0, 0, 639, 479, 9), 1);
  EXPECT_EQ(PixelAt(300, 300), 9);
  // With a next point it is a line to it.
  Add(310, 300, 9, KindEnd);
  // The line point is third in the frame, after the two fills. It was drawn as a pixel when
  // nothing followed it, and only drawing it again makes the line, x 300 to 310, 11 pixels.
  animator::DrawPointsFrom(3, Desk());
  EXPECT_EQ(CountColour(300, 300, 310, 300, 9), 11);

  // Markers: a fill's in its colour XOR 15, others in the drawing colour.
  editor.showPoints = true;
  Add(400, 400, 9, KindLine);
  // With marker size 2 the square reaches from 398 to 402; its outline has 16 pixels, and the
  // point in the middle makes 17.
  EXPECT_EQ(CountColour(398, 398, 402, 402, 9), 17);
  gr::SetColor(4);
  gr::Rectangle(450, 350, 550, 450);
  Add(500, 400, 4, KindFill);
  // 4 XOR 15 is 11, so the marker's corner stands out from the area filled with 4.
  EXPECT_EQ(PixelAt(498, 398), 4 ^ 15);
  EXPECT_EQ(PixelAt(500, 400), 4);
}

TEST_F(Drawing, DrawPointsFromDrawsTheRestAndEndsOnTheLastPoint) {
  editor.drawOnAdd = false;
  // 640 points fill row 0 and the other 360 go to row 1. Drawing from point 2 leaves (0, 0) blank
  // and sets 999 pixels.
  for (int i = 0; i < 1000; ++i) Add(i % 640, i / 640, 9);
  const std::uint64_t before = platform::ThePc().host->Now();
  animator::DrawPointsFrom(2, Desk());
  EXPECT_EQ(PixelAt(0, 0), 0);
  EXPECT_EQ(CountColour(0, 0, 639, 1, 9), 999);
  EXPECT_EQ(editor.currentPointIndex, 1000);
  // The mouse cursor is hidden once for the walk, not for every point.
  EXPECT_LE(platform::ThePc().host->Now() - before, 4u);
}

TEST_F(Drawing, AFrameHoldsAtMost32767PointsAndTheChain32767Frames) {
  editor.drawOnAdd = false;
  for (int i = 1; i <= 32767; ++i) ASSERT_TRUE(Add(i % 600, 1));
  EXPECT_FALSE(Add(1, 2));
  // The limit is on the number of points, so inserting near the start is refused just like adding
  // at the end.
  animator::SeekPoint(1);
  EXPECT_FALSE(Add(1, 2));
  EXPECT_EQ(editor.currentFrame->pointCount, 32767);
  animator::SeekPoint(32767);
  EXPECT_EQ(editor.currentPointIndex, 32767);
  EXPECT_EQ(editor.currentPoint->next, nullptr);

  // Runs until NewFrame refuses; the count below shows that it did so at 32767 frames.
  while (animator::NewFrame(Desk())) {
  }
  EXPECT_EQ(editor.frameCount, 32767);
  animator::GoToFrame(1);
  animator::GoToFrame(32767);
  EXPECT_EQ(editor.currentFrameIndex, 32767);
  EXPECT_EQ(editor.currentFrame->next, nullptr);
  // Deleting one frame makes room for one, so the refusal was not final.
  animator::DeleteFrame(32767, Desk());
  EXPECT_TRUE(animator::NewFrame(Desk()));
}

// "Mem Avail" shows the free heap: the drawing's file buffer is held there, once.
TEST_F(Drawing, TheFileBufferIsHeldOnTheHeapOnce) {
  // No frames are held after this, only the file buffer, so the free memory measured next is short
  // of a fresh heap by the buffer alone.
  animator::DeleteFrame(0, Desk());
  const std::int64_t withoutFrames = korvant::FreeHeapMemory();
  // Starts a PC without InitDrawing, so `fresh` is measured with neither buffer nor frame held.
  korvant_test::StartDesktop("wait 10");
  const std::int64_t fresh = korvant::FreeHeapMemory();
  animator::InitDrawing(Desk());
  const std::int64_t oneFrame = static_cast<std::int64_t>(sizeof(animator::FrameNode));
  EXPECT_EQ(fresh - korvant::FreeHeapMemory(), animator::FileBuffer::kBytes + oneFrame);
  animator::InitDrawing(Desk());
  EXPECT_EQ(fresh - korvant::FreeHeapMemory(), animator::FileBuffer::kBytes + oneFrame)
      << "a new drawing gives the old buffer back";
  EXPECT_EQ(withoutFrames, fresh - animator::FileBuffer::kBytes);
}

TEST_F(Drawing, AnExhaustedHeapRefusesPointsAndSaysSoOnce) {
  // The box takes the first "o"; a second box would wait for input that never comes.
  Start({}, "wait 500\nkey o\nwait 500\nkey o");
  LeaveRoomFor(3);
  editor.drawOnAdd = false;
  EXPECT_TRUE(Add(1, 1));
  EXPECT_TRUE(Add(2, 1));
  EXPECT_TRUE(Add(3, 1));
  EXPECT_FALSE(Add(4, 1));
  EXPECT_GE(platform::ThePc().host->Now(), 500u);
  // The heap is still full, so this point and the new frame are refused too, but without another
  // box: the clock stays below 1000.
  EXPECT_FALSE(Add(5, 1));
  EXPECT_FALSE(animator::NewFrame(Desk()));
  EXPECT_EQ(Xs(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(korvant::FreeHeapMemory(), 0);
  EXPECT_LT(platform::ThePc().host->Now(), 1000u);

  // Freed memory is used again; running out once more is told once more.
  animator::DeletePoint(3);
  // Point 6 takes the memory of the deleted point, so point 7 finds the heap full again and opens
  // the second box, whose key comes after another 500.
  EXPECT_TRUE(Add(6, 1));
  EXPECT_FALSE(Add(7, 1));
  EXPECT_GE(platform::ThePc().host->Now(), 1000u);
  EXPECT_EQ(Xs(), (std::vector<int>{1, 2, 6}));
}

TEST_F(Drawing, ACopyBeyondTheHeapKeepsWhatFitsAndSaysSoOnce) {
  Start({}, "wait 500\nkey o");
  editor.drawOnAdd = false;
  for (int x = 1; x <= 4; ++x) Add(x, 1);
  // Room for two of the four points: the copy adds 1 and 2, then stops and keeps them instead of
  // undoing the part already made.
  LeaveRoomFor(2);
  animator::CopyFrame(1, 1, Desk());
  EXPECT_EQ(Xs(), (std::vector<int>{1, 2, 3, 4, 1, 2}));
  EXPECT_EQ(korvant::FreeHeapMemory(), 0);
  EXPECT_GE(platform::ThePc().host->Now(), 500u);
  EXPECT_TRUE(editor.drawOnAdd);
}

}  // namespace
