// Playing the frames in the editor itself: each frame drawn on the editing screen in
// turn, framesDelay milliseconds apart.
#pragma once

#include <cstdint>

namespace korvant {
class Desktop;
}

namespace animator {

// From frame `first` to the last, once, without interruption; the last frame is then
// current and stays on the screen.
void PlayFrames(std::int16_t first, korvant::Desktop& desk);

}  // namespace animator
