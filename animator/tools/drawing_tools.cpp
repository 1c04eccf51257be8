/*
 * Turns mouse gestures into points of the current frame. DragShape keeps a preview on the screen
 * while a button is down, then hands the two end positions to the function that adds the shape,
 * and FreeHand adds points as the mouse moves. The rectangle and the round shapes switch
 * editor.drawOnAdd off while they add their points and then draw them together. editor.undoCount
 * is left at the number of points the gesture added.
 */
#include "animator/tools/drawing_tools.h"

#include "animator/tools/tool_mouse.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "animator/model/drawing.h"
#include "toolkit/core/desktop.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/support/mouse.h"
#include "toolkit/support/palette.h"

namespace animator {

DrawingToolsState drawingTools;

void ResetDrawingTools() {
  drawingTools = DrawingToolsState{};
}

namespace {

namespace gr = korvant::gr;

// A radius times a sine or cosine, to the nearest pixel with halves away from zero.
int Scaled(double radius, double ratio) {
  return static_cast<int>(std::lround(radius * ratio));
}

int Radius(int x1, int y1, int x2, int y2) {
  const std::int32_t dx = x2 - x1, dy = y2 - y1;
  // From (100, 100) to (130, 140) the squares are 900 and 1600, and the radius is 50.
  return static_cast<int>(std::lround(std::sqrt(static_cast<double>(dy * dy + dx * dx))));
}

std::int16_t Coord(int value) {
  return static_cast<std::int16_t>(value);
}

std::uint8_t Colour() {
  return static_cast<std::uint8_t>(editor.currentColour);
}

// The outline of a circle or an axis-parallel ellipse, one XOR pixel per degree.
void PreviewRound(int cx, int cy, int rx, int ry) {
  // At a small radius several degrees fall on one pixel and may cancel out under XOR. A second
  // pass with the same arguments repeats the same steps, so it still restores the screen.
  for (std::uint16_t a = 0; a < 360; ++a) {
    const int x = cx + Scaled(rx, korvant::CosDeg(a));
    const int y = cy + Scaled(ry, korvant::SinDeg(a));
    gr::Line(x, y, x, y);
  }
}

// Points in the current frame; a drawing without frames takes none.
int PointsHeld() {
  return editor.currentFrame ? editor.currentFrame->pointCount : 0;
}

struct Spot {
  std::int16_t x, y;
};

Spot OnRound(std::int16_t cx, std::int16_t cy, int rx, int ry, std::uint16_t angle) {
  return {Coord(cx + Scaled(rx, korvant::CosDeg(angle))),
          Coord(cy + Scaled(ry, korvant::SinDeg(angle)))};
}

// Points every pointsSpace degrees round (cx, cy) with radii rx and ry: spokes with
// drawRadius, otherwise an outline closed by an end point at the first angle past 359.
void AddRound(std::int16_t cx, std::int16_t cy, int rx, int ry, korvant::Desktop& desk) {
  editor.drawOnAdd = false;
  const int before = PointsHeld();
  std::uint16_t a = 0;
  // The step must be at least 1. With 30 the loop runs over 0..330, 12 angles, and ends with a at
  // 360; with 7 it stops at 364, a little past the starting point, so the end point closes the
  // outline there too.
  for (; a < 360; a = static_cast<std::uint16_t>(a + editor.pointsSpace)) {
    const Spot p = OnRound(cx, cy, rx, ry, a);
    if (drawingTools.drawRadius) {
      AddLine(p.x, p.y, cx, cy, Colour(), desk);
    } else {
      AddPoint(p.x, p.y, Colour(), KindLine, desk);
    }
  }
  if (!drawingTools.drawRadius) {
    const Spot p = OnRound(cx, cy, rx, ry, a);
    AddPoint(p.x, p.y, Colour(), KindEnd, desk);
  }
  // What the frame took, which is less than asked only when it filled up.
  editor.undoCount = static_cast<std::int16_t>(PointsHeld() - before);
  editor.drawOnAdd = true;
  // The index of the first point added: with 13 new points and the last at 20, drawing starts from
  // 8.
  DrawPointsFrom(static_cast<std::int16_t>(editor.currentPointIndex - editor.undoCount + 1), desk);
}

}  // namespace

// Draws in the write mode the caller has set. Under XOR a second call with the same arguments
// takes the preview off again, so the caller must keep the coordinates it drew with.
void DrawPreview(int x1, int y1, int x2, int y2, std::uint8_t tool) {
  switch (tool) {
    case kRectangleTool:
      gr::Rectangle(x1, y1, x2, y2);
      break;
    case kCircleTool: {
      const int r = Radius(x1, y1, x2, y2);
      PreviewRound(x1, y1, r, r);
      // The spoke from the centre to the pointer shows the radius being dragged.
      gr::Line(x1, y1, x2, y2);
      break;
    }
    case kEllipseTool:
      PreviewRound(x1, y1, std::abs(x2 - x1), std::abs(y2 - y1));
      break;
    case kLineTool:
      gr::Line(x1, y1, x2, y2);
      break;
    case kFillTool:
      // The fill has no extent to preview, so a cross marks the pointer's position and the start
      // is ignored.
      gr::Line(x2 - 5, y2, x2 + 5, y2);
      gr::Line(x2, y2 - 5, x2, y2 + 5);
      break;
    default:
      break;
  }
}

void DragShape(std::uint8_t tool, korvant::Desktop& desk) {
  gr::SetColor(editor.currentColour);
  const ToolMouse start = WaitForButton(desk);
  // The right button alone cancels, before the write mode or the pointer has been changed, so
  // there is nothing to put back.
  if (start.buttons == korvant::kRightButtonBit) return;
  ToolMouse current = start;
  gr::SetWriteMode(gr::kXorPut);
  // Hidden for the whole drag: drawing or restoring the pointer between two XOR passes would spoil
  // the pixels under the preview.
  korvant::HideMouse(desk.regs);
  DrawPreview(start.x, start.y, current.x, current.y, tool);
  while (current.buttons != 0) {
    // Waits until the mouse has moved or the buttons are up, so the preview does not flicker while
    // the mouse rests.
    ToolMouse next = ReadMouse(desk);
    while (next.buttons != 0 && next.SamePlace(current)) next = ReadMouse(desk);
    // Erases at the old position before drawing at the new one. The reading that reports the
    // release also becomes `current`, so the shape ends where the button was let go.
    DrawPreview(start.x, start.y, current.x, current.y, tool);
    current = next;
    DrawPreview(start.x, start.y, current.x, current.y, tool);
  }
  // The last preview comes off while XOR is still on; after the switch to copy mode this call
  // would paint it in for good.
  DrawPreview(start.x, start.y, current.x, current.y, tool);
  gr::SetWriteMode(gr::kCopyPut);
  korvant::ShowMouse(desk.regs);
  // Right for the fill's single point; the other shapes overwrite it with their own count.
  editor.undoCount = 1;
  const std::int16_t x1 = Coord(start.x), y1 = Coord(start.y);
  const std::int16_t x2 = Coord(current.x), y2 = Coord(current.y);
  switch (tool) {
    case kRectangleTool:
      AddRectangle(x1, y1, x2, y2, desk);
      break;
    case kCircleTool:
      AddCircle(x1, y1, x2, y2, desk);
      break;
    case kEllipseTool:
      AddEllipse(x1, y1, x2, y2, desk);
      break;
    case kLineTool:
      AddLine(x1, y1, x2, y2, Colour(), desk);
      editor.undoCount = 2;
      DrawPointsFrom(static_cast<std::int16_t>(editor.currentPointIndex - 1), desk);
      break;
    case kFillTool:
      AddPoint(x2, y2, Colour(), KindFill, desk);
      break;
    default:
      break;
  }
}

void AddRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  korvant::Desktop& desk) {
  editor.drawOnAdd = false;
  // Sorting the corners makes the outline start at the top left whichever way it was dragged. From
  // (300, 200) to (100, 50) the points are (100, 50), (300, 50), (300, 200), (100, 200) and again
  // (100, 50).
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  AddPoint(x1, y1, Colour(), KindLine, desk);
  AddPoint(x2, y1, Colour(), KindLine, desk);
  AddPoint(x2, y2, Colour(), KindLine, desk);
  AddPoint(x1, y2, Colour(), KindLine, desk);
  AddPoint(x1, y1, Colour(), KindEnd, desk);
  editor.undoCount = 5;
  editor.drawOnAdd = true;
  // Four back from the last of the five points is the first of them.
  DrawPointsFrom(static_cast<std::int16_t>(editor.currentPointIndex - 4), desk);
}

void AddCircle(std::int16_t cx, std::int16_t cy, std::int16_t px, std::int16_t py,
               korvant::Desktop& desk) {
  const std::uint16_t r = static_cast<std::uint16_t>(Radius(cx, cy, px, py));
  AddRound(cx, cy, r, r, desk);
}

void AddEllipse(std::int16_t cx, std::int16_t cy, std::int16_t px, std::int16_t py,
                korvant::Desktop& desk) {
  // The pointer's distances across and down are the radii: centre (100, 100) and pointer (130,
  // 140) give 30 and 40, so the pointer is at a corner of the box round the ellipse, not on its
  // outline.
  AddRound(cx, cy, std::abs(px - cx), std::abs(py - cy), desk);
}

void AddLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
             std::uint8_t colour, korvant::Desktop& desk) {
  // Adds two points, which callers that set undoCount have to count as 2.
  AddPoint(x1, y1, colour, KindLine, desk);
  AddPoint(x2, y2, colour, KindEnd, desk);
}

void FreeHand(korvant::Desktop& desk) {
  editor.undoCount = 0;
  const ToolMouse anchor = WaitForButton(desk);
  if (anchor.buttons == korvant::kRightButtonBit) return;
  ToolMouse last = anchor;
  ToolMouse now = anchor;
  // The body runs before the buttons are tested, so a click without movement still adds something,
  // and the position of the release is handled as well.
  do {
    now = ReadMouse(desk);
    while (now.buttons != 0 && now.SamePlace(last)) now = ReadMouse(desk);
    if (drawingTools.drawRadius) {
      AddLine(Coord(last.x), Coord(last.y), Coord(anchor.x), Coord(anchor.y), Colour(), desk);
      editor.undoCount = static_cast<std::int16_t>(editor.undoCount + 2);
    } else {
      AddPoint(Coord(now.x), Coord(now.y), Colour(), KindLine, desk);
      editor.undoCount = static_cast<std::int16_t>(editor.undoCount + 1);
    }
    // Starts one point before the newest, so that the piece joining the two is drawn.
    DrawPointsFrom(static_cast<std::int16_t>(editor.currentPointIndex - 1), desk);
    last = now;
  } while (now.buttons != 0);
  // Which point is the last is not known until the release, so the stroke's points go in as
  // KindLine and the final one is turned into an end here. The pointer is tested first, as there
  // may be no new point.
  if (editor.lastNewPoint) {
    editor.lastNewPoint->colour = Colour();
    editor.lastNewPoint->kind = KindEnd;
  }
}

}  // namespace animator
