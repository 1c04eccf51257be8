// The tools that change points already drawn in the current frame, and Undo. They
// keep no state of their own: they work on `editor` (currentColour for the area
// rectangles, markerSize for the pick box and the marker, undoCount and modifyUndo
// for Undo).
#pragma once

#include <cstdint>

namespace korvant {
class Desktop;
}

namespace animator {

// The Modify menu's tool codes, as `currentTool` holds them.
enum ModifyTool : std::uint8_t {
  kMovePointTool = 101,
  kDeletePointTool = 102,
  kInsertPointTool = 103,
  kMoveAreaTool = 104,
  kDeleteAreaTool = 105,
};

// True exactly when the three points lie on one line; exact for all 16-bit values.
bool Collinear(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t x3,
               std::int16_t y3);

// Move Point, Delete Point or Insert Point (`tool` is the tool code): searches the
// held mouse for a point (or a segment) of the current frame and acts on the first
// hit. Nothing changes when the button is released without a hit.
void PickPoint(std::uint8_t tool, korvant::Desktop& desk);

// The XOR marker square in the cursor point's colour follows the mouse until no button
// is down; x and y receive the release position.
void DragMarker(std::int16_t& x, std::int16_t& y, korvant::Desktop& desk);

// Drag a rectangle, float it with the button up; a left click moves every point of
// the current frame inside it (edges included), a right click cancels.
void MoveArea(korvant::Desktop& desk);

// Drag a rectangle; every point of the current frame inside it is deleted.
void DeleteArea(korvant::Desktop& desk);

// Right after a Modify tool changed the current frame (undoCount 0), gives the frame
// back as it was before the tool; otherwise removes the undoCount points that the last
// drawing operation appended.
void Undo(korvant::Desktop& desk);

}  // namespace animator
