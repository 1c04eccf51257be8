#include "animator/render/render.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <span>

#include "animator/model/drawing.h"
#include "animator/model/drawing_files.h"
#include "animator/screen/screen_state.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_replace.h"
#include "platform/services.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/settings.h"
#include "toolkit/core/windows.h"
#include "toolkit/dialogs/file_dialog.h"
#include "toolkit/dialogs/message_box.h"
#include "toolkit/graphics/graphics.h"
#include "toolkit/sound/sound_player.h"
#include "toolkit/support/disk_helpers.h"
#include "toolkit/support/mouse.h"
#include "toolkit/support/palette.h"

namespace animator {

namespace kv = korvant;

RenderState render;

namespace {

int ScaledX(std::int16_t x) {
  return static_cast<int>(std::lround(x / kRenderScaleX));
}
int ScaledY(std::int16_t y) {
  return static_cast<int>(std::lround(y / kRenderScaleY));
}

std::span<std::uint8_t> DisplayMemory() {
  return platform::ScreenPixels().first(kImageBytes);
}

// Every frame in chain order, one screen each; false when a screen could not be
// written whole.
bool WriteFrames() {
  for (FrameNode* frame = editor.firstFrame; frame != nullptr; frame = frame->next) {
    editor.currentFrame = frame;
    kv::gr::ClearDevice();
    DrawFrameScaled();
    // A failed flush can follow a write that took every byte.
    if (platform::WriteBlock(render.renderFile, DisplayMemory().data(), kImageBytes) !=
            kImageBytes ||
        !platform::IOReady()) {
      return false;
    }
  }
  return true;
}

// A render that could not be written whole; the file of that name stays as it was.
RenderResult CannotWrite(const std::string& fileName, RenderResult result, kv::Desktop& desk) {
  kv::ClearIOError();
  kv::MessageBox("Render", "Cannot write " + fileName, desk);
  return result;
}

RenderResult CloseRenderFile() {
  kv::ClearIOError();
  platform::CloseFile(render.renderFile);
  return kv::IOFailed() ? kRenderCloseFailed : kRenderDone;
}

// A key (taken, with the second byte of an extended key), a mouse button, or the host
// asking the program to quit (left pending, so that the editor asks its exit question).
bool PlayerStopped(kv::Desktop& desk) {
  if (platform::QuitRequested()) return true;
  if (platform::KeyPressed()) {
    if (platform::ReadKey() == 0) platform::ReadKey();
    return true;
  }
  int x = 0, y = 0;
  std::uint16_t buttons = 0;
  kv::GetMouse(x, y, buttons, desk.regs);
  return buttons != 0;
}

constexpr int kChooserLeft = 100, kChooserTop = 60;
constexpr int kSoundChooserLeft = 90, kSoundChooserTop = 50;

// The name with ".2da" added when it has no extension.
std::string AnimationFileName(std::string_view name) {
  return WithExtension(name, kAnimationExtension);
}

}  // namespace

void SetGraphMode(int driver, int mode, kv::Desktop& desk) {
  kv::HideMouse(desk.regs);
  kv::gr::CloseGraph();
  kv::gr::InitGraph(driver, mode, "");
  kv::ResetMouse(desk.mousePresent, desk.mouseButtons, desk.regs);
}

void ApplyRenderPalette(kv::Desktop& desk) {
  desk.ApplyPalette();
  // In this mode a pixel value picks its colour register itself, not through the
  // attribute palette.
  if (kv::settings.paletteScheme < 1 || kv::settings.paletteScheme > 8) return;
  const kv::PaletteScheme& scheme = kv::settings.palettes[kv::settings.paletteScheme - 1];
  for (std::uint16_t colour = 0; colour < 16; ++colour) {
    const kv::Rgb& c = scheme[colour];
    kv::SetDacColour(colour, kv::DacLevel(c.red), kv::DacLevel(c.green), kv::DacLevel(c.blue));
  }
}

void BackToEditorScreen(kv::Desktop& desk) {
  SetGraphMode(kv::gr::kVgaDriver, kv::gr::kVgaHiMode, desk);
  desk.ApplyPalette();
  kv::RedrawInPlace(desk);
  kv::ShowMouse(desk.regs);
}

void DrawFrameScaled() {
  if (editor.currentFrame == nullptr) return;
  for (const PointNode* p = editor.currentFrame->first; p != nullptr; p = p->next) {
    const int x = ScaledX(p->x), y = ScaledY(p->y);
    if (p->kind == KindFill) {
      kv::gr::SetFillStyle(kv::gr::kSolidFill, p->colour);
      kv::gr::FloodFill(x, y, p->colour);
    } else if (p->kind == KindLine && p->next != nullptr) {
      kv::gr::SetColor(p->colour);
      kv::gr::Line(x, y, ScaledX(p->next->x), ScaledY(p->next->y));
    } else {
      kv::gr::PutPixel(x, y, p->colour);
    }
  }
  platform::ScreenChanged();
}

RenderResult RenderToFile(std::string_view name, kv::Desktop& desk) {
  if (name.empty()) return kRenderDone;
  const std::string fileName = AnimationFileName(name);
  // A read-only file of that name is replaced like any other.
  const std::optional<std::filesystem::path> target = platform::ReplacedFile(fileName, true);
  platform::FileReplacement replacement;
  kv::ClearIOError();
  if (!target || !replacement.Begin(*target, render.renderFile, 1)) {
    return CannotWrite(fileName, kRenderNoFile, desk);
  }

  const bool paused = kv::settings.soundOn && kv::soundPlayer.soundPlaying;
  if (paused) kv::PauseSound();
  const std::int16_t frameIndex = editor.currentFrameIndex;
  const std::int16_t pointIndex = editor.currentPointIndex;

  SetGraphMode(screen.renderDriver, kv::gr::kSvga320x200, desk);
  ApplyRenderPalette(desk);
  const bool written = WriteFrames();
  GoToFrame(frameIndex);
  SeekPoint(pointIndex);
  BackToEditorScreen(desk);
  if (paused) kv::ResumeSound();

  // Half an animation under the chosen name would play as if it were whole.
  if (!written) {
    replacement.Abandon();
    return CannotWrite(fileName, kRenderWriteFailed, desk);
  }
  return replacement.Finish(true) ? kRenderDone : CannotWrite(fileName, kRenderCloseFailed, desk);
}

bool OpenAnimation(std::string_view name) {
  kv::ClearIOError();
  platform::OpenFile(render.renderFile, name, platform::OpenMode::Read, 1);
  if (kv::IOFailed()) return false;
  render.imageCount =
      static_cast<std::int32_t>(platform::FileSize(render.renderFile) / kImageBytes);
  render.imageNumber = 0;
  return true;
}

void ShowNextImage() {
  platform::ReadBlock(render.renderFile, DisplayMemory().data(), kImageBytes);
  platform::ScreenChanged();
  if (++render.imageNumber >= render.imageCount) {
    render.imageNumber = 0;
    platform::SeekFile(render.renderFile, 0);
  }
}

RenderResult PlayAnimationFile(std::string_view name, kv::Desktop& desk) {
  if (name.empty()) return kRenderDone;
  if (!OpenAnimation(AnimationFileName(name))) return kRenderNoFile;
  // Without a whole image there is nothing to loop: back at once, screen untouched.
  if (render.imageCount == 0) return CloseRenderFile();
  SetGraphMode(screen.renderDriver, kv::gr::kSvga320x200, desk);
  ApplyRenderPalette(desk);
  do {
    ShowNextImage();
    platform::Delay(editor.framesDelay);
  } while (!PlayerStopped(desk));
  BackToEditorScreen(desk);
  return CloseRenderFile();
}

void RenderImagesCommand(kv::Desktop& desk) {
  const std::string name =
      kv::ChooseFile(kChooserLeft, kChooserTop, "*.2da", "Select render file", desk);
  RenderToFile(name, desk);
}

void RunAnimationCommand(kv::Desktop& desk) {
  kv::settings.closeEnabled = false;
  render.renderFileName =
      kv::ChooseFile(kChooserLeft, kChooserTop, "*.2da", "Select render file", desk);
  if (!render.renderFileName.empty() && kv::settings.soundOn) {
    screen.soundFileName =
        kv::ChooseFile(kSoundChooserLeft, kSoundChooserTop, "*.rpd", "Select file to load", desk);
    if (!screen.soundFileName.empty()) StartSound(screen.soundFileName);
    kv::settings.closeEnabled = true;
    kv::CloseWindow(2, desk);
  } else {
    kv::settings.closeEnabled = true;
    kv::CloseWindow(1, desk);
  }
  PlayAnimationFile(render.renderFileName, desk);
}

}  // namespace animator
