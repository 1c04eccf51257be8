// The Tools menu's drawing tools: they turn one drag (or one held stroke) of the mouse
// into points of the current frame and leave in editor.undoCount how many they added.
#pragma once

#include <cstdint>

namespace korvant {
class Desktop;
}

namespace animator {

// Tool codes of the Tools menu, as held in the screen's current tool.
enum DrawingTool : std::uint8_t {
  kRectangleTool = 1,
  kCircleTool = 2,
  kEllipseTool = 3,
  kFreeHandTool = 4,
  kLineTool = 5,
  kFillTool = 6,  // the drag places a flood-fill seed at the release position
};

// State the drawing tools own; the rest they use (currentColour, pointsSpace,
// undoCount, drawOnAdd) lives in `editor`.
struct DrawingToolsState {
  bool drawRadius = false;  // circles, ellipses and free-hand strokes drawn as spokes
};
extern DrawingToolsState drawingTools;

// Every field back to its start value.
void ResetDrawingTools();

// One left-button drag for the rectangle, circle, ellipse, line or fill tool, shown as
// an XOR outline while it runs; the points are added on release. A right press at the
// start adds nothing and keeps undoCount.
void DragShape(std::uint8_t tool, korvant::Desktop& desk);
// The outline of `tool` from (x1, y1) to (x2, y2), in the current colour and write mode;
// the caller hides the mouse cursor around it.
void DrawPreview(int x1, int y1, int x2, int y2, std::uint8_t tool);

// Five points, top-left clockwise and back, whichever corners are given.
void AddRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  korvant::Desktop& desk);
// Centre (cx, cy), through (px, py): one point every pointsSpace degrees and a closing
// end point, or one spoke per angle with drawRadius.
void AddCircle(std::int16_t cx, std::int16_t cy, std::int16_t px, std::int16_t py,
               korvant::Desktop& desk);
// Centre (cx, cy), bounding-box corner (px, py); points as for a circle.
void AddEllipse(std::int16_t cx, std::int16_t cy, std::int16_t px, std::int16_t py,
                korvant::Desktop& desk);
// A line point then an end point; undoCount is the caller's to set.
void AddLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
             std::uint8_t colour, korvant::Desktop& desk);

// A point per mouse sample while the button is held (a spoke to the press position with
// drawRadius); the last one ends the stroke.
void FreeHand(korvant::Desktop& desk);

}  // namespace animator
