/*
 * Holds the drawing as a singly linked chain of frames, each owning a chain of points, and edits
 * both around a cursor kept in the global `editor`. Seeks place the cursor, and inserts and
 * deletes then relink the node next to it. Nodes live in two pools, but their size is also charged
 * to korvant::heap.heldBytes: Reserve charges it before a node is made, and the free routines give
 * it back. A frame must be current before points can be added, so NewFrame or GoToFrame comes
 * first.
 */
#include "animator/model/drawing.h"

#include "animator/model/node_pool.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/windows.h"
#include "toolkit/dialogs/message_box.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/heap.h"

namespace animator {

EditorState editor;

namespace {

namespace gr = korvant::gr;

// The same figure must be used when a node is reserved and when it is freed, or heldBytes drifts.
constexpr std::int64_t kPointBytes = sizeof(PointNode);
constexpr std::int64_t kFrameBytes = sizeof(FrameNode);

NodePool<PointNode> points;
NodePool<FrameNode> frames;

// The free heap as a BulkAdd follows it: measured at its first use, then moved by
// what the model takes and gives back.
struct HeapFollower {
  int bulkAdds = 0;
  bool measured = false;
  std::int64_t free = 0, held = 0;  // at the measurement
};
HeapFollower follower;

// Outside a BulkAdd this asks the heap afresh. Inside one it subtracts the growth of heldBytes
// since the measurement: 1000 free with 200 held, now 260 held, gives 940.
std::int64_t FreeHeap() {
  if (follower.bulkAdds == 0) return korvant::FreeHeapMemory();
  if (!follower.measured) {
    follower.free = korvant::FreeHeapMemory();
    follower.held = korvant::heap.heldBytes;
    follower.measured = true;
  }
  return follower.free - (korvant::heap.heldBytes - follower.held);
}

// Takes `bytes` from the free heap when they fit. The first refusal after a success
// is told, so that a shape or a load running out says so once.
bool Reserve(std::int64_t bytes, korvant::Desktop& desk) {
  if (FreeHeap() >= bytes) {
    korvant::heap.heldBytes += bytes;
    editor.outOfMemoryTold = false;
    return true;
  }
  if (!editor.outOfMemoryTold) {
    editor.outOfMemoryTold = true;
    korvant::MessageBox("Memory Error", "Out of memory", desk);
    follower.measured = false;  // the box came and went
  }
  return false;
}

// Frees `point` and every point after it; the kind of the last one freed.
std::uint8_t FreePoints(PointNode* point) {
  std::uint8_t kind = KindEnd;
  while (point) {
    PointNode* const next = point->next;
    // Cleared before the node returns to its pool, so that lastNewPoint can't be left pointing at
    // a freed point.
    if (editor.lastNewPoint == point) editor.lastNewPoint = nullptr;
    kind = point->kind;
    points.Free(point);
    korvant::heap.heldBytes -= kPointBytes;
    point = next;
  }
  // KindEnd for an empty chain. TruncatePoints hands this kind to the point that becomes the last.
  return kind;
}

// Frees `frame` and every frame after it, with their points.
void FreeFrames(FrameNode* frame) {
  while (frame) {
    FrameNode* const next = frame->next;
    FreePoints(frame->first);
    frames.Free(frame);
    korvant::heap.heldBytes -= kFrameBytes;
    frame = next;
  }
}

void ClearCursor() {
  editor.currentPoint = nullptr;
  editor.currentPointIndex = 0;
}

// Needs a current frame; an empty one leaves the cursor cleared, with index 0.
void CursorToFirst() {
  editor.currentPoint = editor.currentFrame->first;
  editor.currentPointIndex = editor.currentPoint ? 1 : 0;
}

// `frame` has to be the current frame, because the cursor is cleared with it.
void EmptyFrame(FrameNode& frame) {
  FreePoints(frame.first);
  frame.first = nullptr;
  frame.pointCount = 0;
  ClearCursor();
}

void DropAllFrames() {
  FreeFrames(editor.firstFrame);
  editor.firstFrame = editor.currentFrame = nullptr;
  editor.currentFrameIndex = editor.frameCount = 0;
  ClearCursor();
}

// Frame n, or none when n is not the number of a frame.
const FrameNode* FrameAt(std::int16_t n) {
  const FrameNode* frame = n >= 1 ? editor.firstFrame : nullptr;
  for (std::int16_t i = 1; frame && i < n; ++i) frame = frame->next;
  return frame;
}

void Redraw(korvant::Desktop& desk) {
  korvant::RedrawInPlace(desk);
}

bool HasPoints() {
  return editor.currentFrame && editor.currentFrame->first;
}

}  // namespace

void InitDrawing(korvant::Desktop& desk) {
  // A drawing left from before gives back its frames and its file buffer.
  if (editor.firstFrame) korvant::heap.heldBytes -= FileBuffer::kBytes;
  // The frames go before the state is overwritten, as the assignment drops the pointers that lead
  // to them.
  DropAllFrames();
  editor = EditorState{};
  korvant::heap.heldBytes += FileBuffer::kBytes;
  NewFrame(desk);
  korvant::settings.repaintOnClose = true;
  korvant::settings.backgroundColour = 0;
  // Taken after NewFrame, because even an empty frame changes the hash.
  editor.savedSignature = DrawingSignature();
}

std::uint64_t DrawingSignature() {
  // FNV-1a over each frame's start and its points' values.
  std::uint64_t hash = 14695981039346656037u;
  auto add = [&hash](std::uint32_t value) {
    for (int i = 0; i < 4; ++i, value >>= 8) hash = (hash ^ (value & 0xFF)) * 1099511628211u;
  };
  for (const FrameNode* frame = editor.firstFrame; frame; frame = frame->next) {
    // Marks where a frame begins, so that empty frames count and the split of points between
    // frames matters.
    add(0xFFFFFFFFu);
    for (const PointNode* p = frame->first; p; p = p->next) {
      // The 16-bit casts keep a negative x from spreading its sign over y: x = -1, y = 2 gives
      // 0x0002FFFF.
      add(static_cast<std::uint16_t>(p->x) |
          static_cast<std::uint32_t>(static_cast<std::uint16_t>(p->y)) << 16);
      add(p->colour | static_cast<std::uint32_t>(p->kind) << 8);
    }
  }
  return hash;
}

// Unlike InitDrawing, this leaves heldBytes alone: the nodes vanish with their pools and nothing
// is given back.
void ResetDrawing() {
  editor = EditorState{};
  points = NodePool<PointNode>{};
  frames = NodePool<FrameNode>{};
  follower = HeapFollower{};
}

void SeekPoint(std::int16_t n) {
  if (!HasPoints() || n < 1) return;
  // The links only run forward, so a target behind the cursor means starting over. From point 5,
  // seeking 3 restarts at 1 and takes two steps, while seeking 7 just takes two steps.
  if (editor.currentPointIndex > n || editor.currentPointIndex == 0 || !editor.currentPoint) {
    CursorToFirst();
  }
  while (editor.currentPoint->next && editor.currentPointIndex != n) {
    editor.currentPoint = editor.currentPoint->next;
    ++editor.currentPointIndex;
  }
}

bool AddPoint(std::int16_t x, std::int16_t y, std::uint8_t colour, std::uint8_t kind,
              korvant::Desktop& desk) {
  FrameNode* const frame = editor.currentFrame;
  // Reserve is tested last because it charges the bytes when it succeeds; a refusal after it would
  // leave them charged without a point.
  if (!frame || frame->pointCount >= kMostPoints || !Reserve(kPointBytes, desk)) return false;
  // A cleared cursor stands before the first point.
  PointNode*& link = editor.currentPoint ? editor.currentPoint->next : frame->first;
  // The old value of the link becomes the new point's `next` before the link itself is
  // overwritten, so the same line inserts at the head, in the middle and at the end.
  link = points.Make(OffMarkerX(x), y, colour, kind, link);
  ++frame->pointCount;
  ++editor.currentPointIndex;
  editor.currentPoint = editor.lastNewPoint = link;
  if (editor.drawOnAdd) DrawPoint(desk);
  return true;
}

void DeletePoint(std::int16_t n) {
  FrameNode* const frame = editor.currentFrame;
  if (!HasPoints() || n < 0 || n > frame->pointCount) return;
  if (n == 0) {
    EmptyFrame(*frame);
    return;
  }
  const std::int16_t saved = editor.currentPointIndex;
  PointNode* victim = frame->first;
  if (n == 1) {
    frame->first = victim->next;
  } else {
    SeekPoint(static_cast<std::int16_t>(n - 1));
    PointNode* const prev = editor.currentPoint;
    victim = prev->next;
    // An inner point is bridged by prev's line; at the end of a polyline prev becomes
    // the end, unless a lone end point follows, which prev then joins.
    const bool endsHere =
        !victim->next || (victim->kind == KindEnd && victim->next->kind != KindEnd);
    // With kinds line, end, line, deleting the second point makes the first an end, so that it
    // isn't joined to the next polyline. With line, end, end it stays a line and runs to the lone
    // point.
    if (prev->kind == KindLine && endsHere) prev->kind = KindEnd;
    prev->next = victim->next;
  }
  // FreePoints frees to the end of the chain, so the victim is cut loose first.
  victim->next = nullptr;
  FreePoints(victim);
  --frame->pointCount;
  if (!frame->first) {
    ClearCursor();
    return;
  }
  // The cursor may still be on the freed point, so it restarts from the head. The saved index is
  // then clamped: deleting point 2 of 5 with the cursor on 5 leaves it on 4. A saved index of 0
  // ends on point 1.
  CursorToFirst();
  SeekPoint(saved);
}

void TruncatePoints(std::int16_t n) {
  FrameNode* const frame = editor.currentFrame;
  if (!HasPoints() || n < 1) return;
  const std::int16_t saved = editor.currentPointIndex;
  SeekPoint(n);
  // Takes the index really reached: 32767 in a frame of 10 points becomes 10, and just the last
  // point goes.
  n = editor.currentPointIndex;
  if (n == 1) {
    EmptyFrame(*frame);
  } else {
    SeekPoint(static_cast<std::int16_t>(n - 1));
    PointNode* const last = editor.currentPoint;
    last->kind = FreePoints(last->next);
    last->next = nullptr;
    frame->pointCount = static_cast<std::int16_t>(n - 1);
  }
  // Does nothing when the frame was emptied; otherwise an index past the new end lands on the last
  // point.
  SeekPoint(saved);
}

void DrawPoint(korvant::Desktop& desk) {
  const PointNode* const p = editor.currentPoint;
  if (!p) return;
  korvant::HideMouse(desk.regs);
  gr::SetWriteMode(gr::kCopyPut);
  const int size = editor.markerSize;
  if (p->kind == KindFill) {
    gr::SetFillStyle(gr::kSolidFill, p->colour);
    gr::FloodFill(p->x, p->y, p->colour);
    // The marker lies inside the filled area, so it takes the inverted low four bits to stay
    // visible: colour 1 gives 14.
    if (editor.showPoints) gr::SetColor(p->colour ^ 15);
  } else if (p->kind == KindLine && p->next) {
    gr::SetColor(p->colour);
    gr::Line(p->x, p->y, p->next->x, p->next->y);
  } else {
    gr::PutPixel(p->x, p->y, p->colour);
  }
  if (editor.showPoints) gr::Rectangle(p->x - size, p->y - size, p->x + size, p->y + size);
  korvant::ShowMouse(desk.regs);
}

void DrawPointsFrom(std::int16_t n, korvant::Desktop& desk) {
  SeekPoint(n);
  if (!editor.currentPoint) return;
  // One hide and one show for the whole walk instead of two for every point.
  korvant::HideMouse(desk.regs);
  const std::uint8_t gate = korvant::mouseState.cursorGate;
  // Set after the real hide and put back before the real show, so that just the HideMouse and
  // ShowMouse pairs inside DrawPoint run under it.
  korvant::mouseState.cursorGate = 2;
  for (;;) {
    DrawPoint(desk);
    if (!editor.currentPoint->next) break;
    editor.currentPoint = editor.currentPoint->next;
    ++editor.currentPointIndex;
  }
  korvant::mouseState.cursorGate = gate;
  korvant::ShowMouse(desk.regs);
}

// Walks from the first frame each time and never reads the old currentFrame, so it may be called
// when that frame has been freed. undoCount returns to 1 even if n is already current.
void GoToFrame(std::int16_t n) {
  if (!editor.firstFrame || n < 1) return;
  editor.currentFrame = editor.firstFrame;
  editor.currentFrameIndex = 1;
  editor.undoCount = 1;
  while (editor.currentFrameIndex != n && editor.currentFrame->next) {
    editor.currentFrame = editor.currentFrame->next;
    ++editor.currentFrameIndex;
  }
  CursorToFirst();
}

bool NewFrame(korvant::Desktop& desk) {
  if (editor.frameCount >= kMostFrames || !Reserve(kFrameBytes, desk)) return false;
  // Inserts after the current frame: with frame 2 of 3 current, the new one is 3 and the old 3
  // becomes 4.
  FrameNode*& link = editor.currentFrame ? editor.currentFrame->next : editor.firstFrame;
  link = frames.Make(nullptr, link, std::int16_t{0});
  editor.currentFrame = link;
  ++editor.frameCount;
  ++editor.currentFrameIndex;
  ClearCursor();
  if (editor.drawOnAdd) DrawPointsFrom(1, desk);
  return true;
}

void DeleteFrame(std::int16_t n, korvant::Desktop& desk) {
  if (!editor.firstFrame || n < 0 || n > editor.frameCount) return;
  if (n == 0) {
    DropAllFrames();
    return;
  }
  const std::int16_t saved = editor.currentFrameIndex;
  FrameNode* victim = editor.firstFrame;
  if (n == 1) {
    editor.firstFrame = victim->next;
  } else {
    GoToFrame(static_cast<std::int16_t>(n - 1));
    victim = editor.currentFrame->next;
    editor.currentFrame->next = victim->next;
  }
  // Without this cut FreeFrames would free the frames that follow as well.
  victim->next = nullptr;
  FreeFrames(victim);
  --editor.frameCount;
  if (editor.firstFrame) {
    // The number is kept, not the frame: deleting frame 1 while 2 of 3 is current leaves the
    // former frame 3 current.
    GoToFrame(saved);
  } else {
    // The chain is already empty here; this clears the current frame, its index and the cursor,
    // which belonged to the freed frame.
    DropAllFrames();
  }
  Redraw(desk);
}

void DeleteFramesFrom(std::int16_t n, korvant::Desktop& desk) {
  if (!editor.firstFrame || n < 1) return;
  const std::int16_t saved = editor.currentFrameIndex;
  GoToFrame(n);
  // An n past the end becomes the last frame, so at least one frame is removed.
  n = editor.currentFrameIndex;
  if (n == 1) {
    DropAllFrames();
  } else {
    GoToFrame(static_cast<std::int16_t>(n - 1));
    FreeFrames(editor.currentFrame->next);
    editor.currentFrame->next = nullptr;
    editor.frameCount = static_cast<std::int16_t>(n - 1);
    GoToFrame(saved);
  }
  Redraw(desk);
}

// Holders are counted, so they may nest; each new one forces a fresh measurement at the next
// FreeHeap.
BulkAdd::BulkAdd() {
  ++follower.bulkAdds;
  follower.measured = false;
}

BulkAdd::~BulkAdd() {
  --follower.bulkAdds;
}

void CopyFrame(std::int16_t from, std::int16_t to, korvant::Desktop& desk) {
  if (!editor.firstFrame) return;
  const BulkAdd bulk;
  editor.drawOnAdd = false;
  const std::int16_t savedFrame = editor.currentFrameIndex;
  const std::int16_t savedPoint = editor.currentPointIndex;
  const FrameNode* const source = FrameAt(from);
  if (source && FrameAt(to)) {
    GoToFrame(to);
    // Moves to the last point so that the copies are appended. In an empty frame the cursor stays
    // cleared and AddPoint starts at the head.
    SeekPoint(kMostPoints);
    // The count is taken first: a frame copied onto itself grows while it is read.
    const PointNode* point = source->first;
    for (std::int16_t left = source->pointCount; left > 0; --left, point = point->next) {
      // A full frame or heap ends the copy, and the points already added stay.
      if (!AddPoint(point->x, point->y, point->colour, point->kind, desk)) break;
    }
  }
  // The frame comes first, because GoToFrame puts the cursor on the first point.
  GoToFrame(savedFrame);
  SeekPoint(savedPoint);
  editor.drawOnAdd = true;
}

}  // namespace animator
