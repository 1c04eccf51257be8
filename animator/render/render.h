// The Render menu: the frames drawn scaled down in the 256-colour mode and stored as
// an animation file of 64000-byte screens, and the player that loops such a file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos/dos_files.h"

#include "animator/model/drawing_files.h"

namespace korvant {
class Desktop;
}

namespace animator {

// The divisors that map the 640 x 480 editing screen onto 320 x 200.
inline constexpr double kRenderScaleX = 2.0;
inline constexpr double kRenderScaleY = 2.4;

// A render that fails is told with a message and leaves the file of its name as it
// was; the animation is written beside it and takes its place only when whole.
enum RenderResult : int {
  kRenderDone = 0,
  kRenderNoFile = 1,  // the file cannot be created (or, playing, opened)
  kRenderCloseFailed = 2,
  kRenderWriteFailed = 3,
};

struct RenderState {
  std::string renderFileName;  // the animation file chosen for "R~u~n animation"
  platform::DosFile renderFile;
  std::int32_t imageCount = 0;   // while playing: whole images in the file
  std::int32_t imageNumber = 0;  // while playing: the one shown next
};
extern RenderState render;

// The name with ".2da" added when it has no extension.
std::string AnimationFileName(std::string_view name);

// Hides the mouse cursor, enters the mode and resets the mouse driver.
void SetGraphMode(int driver, int mode, korvant::Desktop& desk);
// The chosen palette, in the 256-colour mode's first 16 colour registers too.
void ApplyRenderPalette(korvant::Desktop& desk);
// Back to the 640 x 480 editing screen with the palette and every window.
void BackToEditorScreen(korvant::Desktop& desk);

// The current frame scaled onto 320 x 200, without point markers.
void DrawFrameScaled();

// Every frame, one screen each. The current frame and point stay as they were.
RenderResult RenderToFile(std::string_view name, korvant::Desktop& desk);

// Opens the animation file for playing and counts its whole images.
bool OpenAnimation(std::string_view name);
// The next image straight from the file into display memory; after the last the file
// starts again.
void ShowNextImage();
// The file's images in an endless loop, framesDelay milliseconds apart, until a key
// (which is taken) or a mouse button. A file without a whole image shows nothing.
RenderResult PlayAnimationFile(std::string_view name, korvant::Desktop& desk);

// The Render menu's items, called once the menu has closed.
void RenderImagesCommand(korvant::Desktop& desk);
void RunAnimationCommand(korvant::Desktop& desk);

}  // namespace animator
