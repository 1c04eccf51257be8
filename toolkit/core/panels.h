// The toolkit's drawing vocabulary: hot-letter and relief text, relief panels and
// edges, relief lines and filled bars. Every drawing hides the mouse cursor while it
// draws. Raised shapes are light at the top and left.
#pragma once

#include <string>
#include <string_view>

namespace korvant {

class Desktop;

// The relief's colours: its light edge and its dark one, and the face of the toolkit's
// panels, frames and menus.
inline constexpr int kLightEdge = 12, kDarkEdge = 11, kPanelFace = 14;

// Caption text with hot-letter markup ("~F~ile"), starting at x, vertically centred
// on y, in captionFont.
void DrawHotText(int x, int y, std::string_view text, bool enabled, Desktop& desk);
// One text with a one-pixel relief rim, in the current text style.
void DrawReliefText(int x, int y, std::string_view text, bool sunken, int colour, Desktop& desk);

void DrawPanel(int x1, int y1, int x2, int y2, int colour, bool sunken, Desktop& desk);
void DrawEdge(int x1, int y1, int x2, int y2, bool sunken, Desktop& desk);
void DrawDoublePanel(int x1, int y1, int x2, int y2, int inset, Desktop& desk);
void DrawTextPanel(int x1, int y1, int x2, int y2, std::string_view text, int fill, int textColour,
                   bool sunken, Desktop& desk);
void DrawCutRect(int x1, int y1, int x2, int y2, Desktop& desk);
void FillBar(int x1, int y1, int x2, int y2, int colour, int pattern, Desktop& desk);
// kind 1: a plain line; kind 2: a relief line; other kinds draw nothing.
void DrawLine3D(int x1, int y1, int x2, int y2, int colour, int kind, bool sunken, Desktop& desk);
void DrawVGroove(int x, int y1, int y2, bool sunken, Desktop& desk);
void DrawHGroove(int x1, int x2, int y, bool sunken, Desktop& desk);

// The text without its tildes.
std::string StripTildes(std::string_view text);
// A line of underscores as long as `text`.
std::string Underscores(std::string_view text);

}  // namespace korvant
