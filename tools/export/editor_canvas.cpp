#include "tools/export/editor_canvas.h"

#include "platform/graphics/graph.h"
#include "platform/graphics/linked_images.h"
#include "platform/pc.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/settings.h"
#include "toolkit/graphics/graphics.h"

#include "animator/model/drawing.h"
#include "animator/render/render.h"
#include "animator/screen/editor_screen.h"

namespace korvant_export {
namespace {

namespace kv = korvant;

Palette ScreenPalette(int colours) {
  const auto screen = platform::ThePc().vga.ScreenColours();
  return Palette(screen.begin(), screen.begin() + colours);
}

}  // namespace

EditorCanvas::EditorCanvas() {
  platform::PcConfig config;
  config.sound = false;
  config.captureConsole = true;  // the toolkit's start-up lines are not ours to print
  // Every drawing a file can hold fits, so nothing is dropped as "Out of memory".
  config.heapBytes = ~std::uint64_t{0} >> 1;
  platform::StartPc(std::move(config));
  kv::gr::ResetGraphics();
  kv::ResetToolkit();
  kv::SelectBuild(kv::Build::Editor);
  kv::settings.soundOn = false;
  animator::screen.renderDriver = kv::gr::InstallUserDriver(kv::kSvgaDriverName);
  kv::gr::RegisterDriver(kv::gr::kSvga256DriverImage);
  desk_ = std::make_unique<kv::Desktop>();
  desk_->Init();
  kv::HideMouse(desk_->regs);
  animator::InitDrawing(*desk_);
  animator::editor.showPoints = false;
}

EditorCanvas::~EditorCanvas() {
  animator::DeleteFrame(0, *desk_);
  desk_.reset();
  platform::StopPc();
}

Palette EditorCanvas::DrawingPalette(int scheme) {
  kv::settings.paletteScheme = static_cast<std::uint8_t>(scheme);
  desk_->ApplyPalette();
  return ScreenPalette(16);
}

Palette EditorCanvas::AnimationPalette(int scheme) {
  kv::settings.paletteScheme = static_cast<std::uint8_t>(scheme);
  animator::SetGraphMode(animator::screen.renderDriver, kv::gr::kSvga320x200, *desk_);
  animator::ApplyRenderPalette(*desk_);
  Palette palette = ScreenPalette(256);
  animator::SetGraphMode(kv::gr::kVgaDriver, kv::gr::kVgaHiMode, *desk_);
  kv::HideMouse(desk_->regs);
  return palette;
}

void EditorCanvas::Load(const std::vector<DrawingFrame>& frames) {
  animator::DeleteFrame(0, *desk_);
  animator::editor.drawOnAdd = false;
  {
    const animator::BulkAdd bulk;
    for (const DrawingFrame& frame : frames) {
      animator::NewFrame(*desk_);
      for (const DrawingPoint& p : frame) {
        animator::AddPoint(p.x, p.y, p.colour, p.kind, *desk_);
      }
    }
  }
  animator::editor.drawOnAdd = true;
}

std::vector<std::uint8_t> EditorCanvas::DrawFrame(int n) {
  kv::gr::SetFillStyle(kv::gr::kSolidFill, 0);
  kv::gr::Bar(0, 0, kWidth - 1, kHeight - 1);
  animator::GoToFrame(static_cast<std::int16_t>(n));
  animator::DrawPointsFrom(1, *desk_);
  const auto pixels = platform::ThePc().vga.Pixels();
  return {pixels.begin(), pixels.end()};
}

}  // namespace korvant_export
