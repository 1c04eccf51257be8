// The message box, the dialogs' text drawer and the viewer's about box.
#pragma once

#include <string_view>

namespace korvant {

class Desktop;

// A box sized to `text` (a grave accent starts a new line), centred on the screen,
// with one "~O~k" button; returns when any of its controls is pressed.
void MessageBox(std::string_view title, std::string_view text, Desktop& desk);
// The same box with "~Y~es" and "~N~o" in place of "~O~k": whether Yes was pressed
// (the close box, and a request to quit, answer no).
bool AskYesNo(std::string_view title, std::string_view text, Desktop& desk);
// A short text with hot-letter marks at (x, y) in the small stroked font, drawn only
// (nothing is added to the window). The justification is the caller's.
void DrawDialogText(int x, int y, std::string_view text, Desktop& desk);
// Editor build: the text viewer's about box.
void ShowViewerAbout(Desktop& desk);

}  // namespace korvant
