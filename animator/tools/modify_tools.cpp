#include "animator/tools/modify_tools.h"

#include "animator/tools/tool_mouse.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "animator/model/drawing.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/windows.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/mouse.h"

namespace animator {

namespace {

namespace gr = korvant::gr;

void Redraw(korvant::Desktop& desk) {
  korvant::RedrawInPlace(desk);
}

// An XOR figure anchored at (x, y) follows the held mouse: erased, moved and drawn
// again at every movement, once more after the release. (x, y) ends at the release.
template <typename DrawAt>
void FollowHeldMouse(int& x, int& y, DrawAt draw, korvant::Desktop& desk) {
  for (;;) {
    const ToolMouse m = ReadMouse(desk);
    if (m.SamePlace(x, y) && m.buttons != 0) continue;
    draw(x, y);
    x = m.x;
    y = m.y;
    draw(x, y);
    if (m.buttons == 0) return;
  }
}

struct AreaRect {
  int x1, y1, x2, y2;
  bool Holds(const PointNode& p) const { return x1 <= p.x && p.x <= x2 && y1 <= p.y && p.y <= y2; }
  void Draw(int dx, int dy) const { gr::Rectangle(x1 + dx, y1 + dy, x2 + dx, y2 + dy); }
};

// The rubber band of the area tools in currentColour, corners ordered. It is left on
// the screen, with the XOR write mode and the mouse cursor hidden.
AreaRect DragArea(korvant::Desktop& desk) {
  gr::SetColor(editor.currentColour);
  const ToolMouse start = WaitForButton(desk);
  int x = start.x, y = start.y;
  gr::SetWriteMode(gr::kXorPut);
  korvant::HideMouse(desk.regs);
  const auto band = [&start](int cx, int cy) { gr::Rectangle(start.x, start.y, cx, cy); };
  band(x, y);
  FollowHeldMouse(x, y, band, desk);
  return {std::min(start.x, x), std::min(start.y, y), std::max(start.x, x), std::max(start.y, y)};
}

void EndXorDrawing(korvant::Desktop& desk) {
  gr::SetWriteMode(gr::kCopyPut);
  korvant::ShowMouse(desk.regs);
}

bool InBox(const PointNode& p, int x, int y) {
  const int size = editor.markerSize;
  return std::abs(p.x - x) <= size && std::abs(p.y - y) <= size;
}

// Whether (x, y) lies on the line segment from p to its next point q (ends included).
bool OnSegment(const PointNode& p, int x, int y) {
  const PointNode& q = *p.next;
  return p.kind == KindLine && q.kind == KindLine &&
         Collinear(p.x, p.y, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), q.x,
                   q.y) &&
         std::min(p.x, q.x) <= x && x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= y &&
         y <= std::max(p.y, q.y);
}

// The index of the first point hit by the tool at (x, y), or 0.
std::int16_t FindHit(std::uint8_t tool, int x, int y) {
  std::int16_t index = 1;
  for (const PointNode* p = editor.currentFrame->first; p; p = p->next, ++index) {
    const bool hit = tool == kInsertPointTool ? p->next && OnSegment(*p, x, y) : InBox(*p, x, y);
    if (hit) return index;
  }
  return 0;
}

std::vector<PointValues> FramePoints() {
  std::vector<PointValues> values;
  if (!editor.currentFrame) return values;
  for (const PointNode* p = editor.currentFrame->first; p; p = p->next) {
    values.push_back({p->x, p->y, p->colour, p->kind});
  }
  return values;
}

// Held while a Modify tool runs: when the tool changed the current frame, Undo can
// give back the frame as it was before (undoCount 0 says so).
class ModifyRecord {
 public:
  ModifyRecord()
      : frame_(editor.currentFrame), cursor_(editor.currentPointIndex), before_(FramePoints()) {}
  ~ModifyRecord() {
    std::vector<PointValues> after = FramePoints();
    if (after == before_) return;
    editor.modifyUndo = {frame_, cursor_, std::move(before_), std::move(after)};
    editor.undoCount = 0;
  }
  ModifyRecord(const ModifyRecord&) = delete;
  ModifyRecord& operator=(const ModifyRecord&) = delete;

 private:
  const FrameNode* frame_;
  std::int16_t cursor_;
  std::vector<PointValues> before_;
};

// The current frame as a Modify tool found it, when nothing changed it since.
bool RestoreBeforeModify(korvant::Desktop& desk) {
  const ModifyUndo& undo = editor.modifyUndo;
  if (editor.undoCount != 0 || !editor.currentFrame || undo.frame != editor.currentFrame ||
      FramePoints() != undo.after) {
    return false;
  }
  const BulkAdd bulk;
  DeletePoint(0);
  const bool drawOnAdd = editor.drawOnAdd;
  editor.drawOnAdd = false;
  for (const PointValues& p : undo.before) AddPoint(p.x, p.y, p.colour, p.kind, desk);
  editor.drawOnAdd = drawOnAdd;
  SeekPoint(undo.cursor);
  return true;
}

void MoveCursorPoint(korvant::Desktop& desk) {
  std::int16_t x = 0, y = 0;
  DragMarker(x, y, desk);
  editor.currentPoint->x = OffMarkerX(x);
  editor.currentPoint->y = y;
}

void ActOnCursorPoint(std::uint8_t tool, int x, int y, korvant::Desktop& desk) {
  const PointNode& p = *editor.currentPoint;
  switch (tool) {
    case kMovePointTool:
      MoveCursorPoint(desk);
      break;
    case kDeletePointTool:
      DeletePoint(editor.currentPointIndex);
      break;
    case kInsertPointTool:
      // A full frame takes no new point; the segment's own points then stay put.
      if (AddPoint(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), p.colour, p.kind,
                   desk)) {
        MoveCursorPoint(desk);
      }
      break;
    default:
      break;
  }
  Redraw(desk);
}

}  // namespace

bool Collinear(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t x3,
               std::int16_t y3) {
  // Differences reach 65535 each: their products need more than 32 bits.
  const std::int64_t left = (std::int64_t{x2} - x1) * (std::int64_t{y3} - y2);
  const std::int64_t right = (std::int64_t{x3} - x2) * (std::int64_t{y2} - y1);
  return left == right;
}

void PickPoint(std::uint8_t tool, korvant::Desktop& desk) {
  if (!editor.currentFrame || !editor.currentFrame->first) return;
  const ModifyRecord record;
  const std::int16_t saved = editor.currentPointIndex;
  for (;;) {
    const ToolMouse m = ReadMouse(desk);
    const std::int16_t hit = FindHit(tool, m.x, m.y);
    if (hit != 0) {
      SeekPoint(hit);
      ActOnCursorPoint(tool, m.x, m.y, desk);
      break;
    }
    if (m.buttons == 0) break;
  }
  SeekPoint(saved);
}

void DragMarker(std::int16_t& x, std::int16_t& y, korvant::Desktop& desk) {
  gr::SetColor(editor.currentPoint ? editor.currentPoint->colour : editor.currentColour);
  const ToolMouse start = ReadMouse(desk);
  int mx = start.x, my = start.y;
  gr::SetWriteMode(gr::kXorPut);
  korvant::HideMouse(desk.regs);
  const int size = editor.markerSize;
  const auto marker = [size](int cx, int cy) {
    gr::Rectangle(cx - size, cy - size, cx + size, cy + size);
  };
  marker(mx, my);
  FollowHeldMouse(mx, my, marker, desk);
  EndXorDrawing(desk);
  x = static_cast<std::int16_t>(mx);
  y = static_cast<std::int16_t>(my);
}

void MoveArea(korvant::Desktop& desk) {
  const ModifyRecord record;
  const AreaRect area = DragArea(desk);
  korvant::SetMousePosition((area.x2 - area.x1) / 2 + area.x1, (area.y2 - area.y1) / 2 + area.y1,
                            desk.regs);
  // The rectangle floats with the button up until a click: left drops, right cancels.
  const ToolMouse start = ReadMouse(desk);
  int dx = 0, dy = 0;
  ToolMouse m;
  do {
    m = ReadMouse(desk);
    const bool click =
        m.buttons == korvant::kLeftButtonBit || m.buttons == korvant::kRightButtonBit;
    if (m.SamePlace(start.x + dx, start.y + dy) && !click) continue;
    area.Draw(dx, dy);
    dx = m.x - start.x;
    dy = m.y - start.y;
    area.Draw(dx, dy);
  } while (m.buttons != korvant::kLeftButtonBit && m.buttons != korvant::kRightButtonBit);
  EndXorDrawing(desk);
  if (m.buttons == korvant::kLeftButtonBit && editor.currentFrame) {
    for (PointNode* p = editor.currentFrame->first; p; p = p->next) {
      if (!area.Holds(*p)) continue;
      p->x = OffMarkerX(static_cast<std::int16_t>(p->x + dx));
      p->y = static_cast<std::int16_t>(p->y + dy);
    }
  }
  Redraw(desk);
}

void DeleteArea(korvant::Desktop& desk) {
  const ModifyRecord record;
  const AreaRect area = DragArea(desk);
  const std::int16_t saved = editor.currentPointIndex;
  if (editor.currentFrame) {
    // Each deletion adjusts its neighbours' kinds before the next point is looked at.
    std::int16_t index = 1;
    for (PointNode* p = editor.currentFrame->first; p;) {
      PointNode* const next = p->next;
      if (area.Holds(*p)) {
        DeletePoint(index);
      } else {
        ++index;
      }
      p = next;
    }
  }
  SeekPoint(saved);
  area.Draw(0, 0);
  EndXorDrawing(desk);
  Redraw(desk);
}

void Undo(korvant::Desktop& desk) {
  if (!RestoreBeforeModify(desk)) {
    if (editor.undoCount == 1) {
      DeletePoint(editor.currentPointIndex);
    } else {
      TruncatePoints(static_cast<std::int16_t>(editor.currentPointIndex - editor.undoCount + 1));
    }
  }
  editor.modifyUndo = {};
  editor.undoCount = 1;
  Redraw(desk);
}

}  // namespace animator
