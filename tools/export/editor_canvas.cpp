#include "tools/export/editor_canvas.h"

#include <algorithm>
#include <span>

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

void EditorCanvas::Clear() {
  kv::gr::SetFillStyle(kv::gr::kSolidFill, 0);
  kv::gr::Bar(0, 0, kWidth - 1, kHeight - 1);
}

std::vector<std::uint8_t> EditorCanvas::DrawFrame(int n) {
  Clear();
  animator::GoToFrame(static_cast<std::int16_t>(n));
  animator::DrawPointsFrom(1, *desk_);
  const auto pixels = platform::ThePc().vga.Pixels();
  return {pixels.begin(), pixels.end()};
}

std::vector<std::uint8_t> EditorCanvas::TraceFrame(int n, FrameShapes& shapes) {
  Clear();
  animator::GoToFrame(static_cast<std::int16_t>(n));
  shapes.clear();
  TracePoints(shapes);
  const auto pixels = platform::ThePc().vga.Pixels();
  return {pixels.begin(), pixels.end()};
}

namespace {

// The pixels of `screen` inside the box that differ from `before` (its rows `stride`
// apart), as a shape cut to the pixels it paints; false when none differ.
bool Changed(std::span<const std::uint8_t> screen, std::span<const std::uint8_t> before, int stride,
             int left, int top, int right, int bottom, Shape& shape) {
  int x0 = right + 1, y0 = bottom + 1, x1 = left - 1, y1 = top - 1;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * EditorCanvas::kWidth + x;
      const std::size_t was = static_cast<std::size_t>(y - top) * stride + (x - left);
      if (screen[at] == before[was]) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  if (x1 < x0) return false;
  shape.left = x0, shape.top = y0, shape.width = x1 - x0 + 1, shape.height = y1 - y0 + 1;
  shape.mask.assign(static_cast<std::size_t>(shape.width) * shape.height, 0);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * EditorCanvas::kWidth + x;
      const std::size_t was = static_cast<std::size_t>(y - top) * stride + (x - left);
      shape.mask[static_cast<std::size_t>(y - y0) * shape.width + (x - x0)] =
          screen[at] != before[was];
    }
  }
  return true;
}

}  // namespace

void EditorCanvas::TracePoints(FrameShapes& shapes) {
  using animator::editor;
  auto screen = platform::ThePc().vga.Pixels();
  const auto pixelAt = [&](int x, int y) {
    return screen[static_cast<std::size_t>(y) * kWidth + x];
  };
  std::vector<std::uint8_t> box;
  for (const animator::PointNode* p = editor.currentFrame->first; p; p = p->next) {
    editor.currentPoint = const_cast<animator::PointNode*>(p);
    Shape shape{Shape::Kind::Pixel, 0, p->x, p->y, 1, 1, {1}};
    bool painted = false;
    if (p->kind == animator::KindFill) {
      before_.assign(screen.begin(), screen.end());
      animator::DrawPoint(*desk_);
      shape.kind = Shape::Kind::Fill;
      painted = Changed(screen, before_, kWidth, 0, 0, kWidth - 1, kHeight - 1, shape);
    } else if (p->kind == animator::KindLine && p->next) {
      // The line drawn once in XOR over the box around it shows its pixels, whatever
      // colours lie beneath; the box is put back before the editor draws it.
      const int left = std::max(std::min<int>(p->x, p->next->x), 0);
      const int right = std::min(std::max<int>(p->x, p->next->x), kWidth - 1);
      const int top = std::max(std::min<int>(p->y, p->next->y), 0);
      const int bottom = std::min(std::max<int>(p->y, p->next->y), kHeight - 1);
      if (left <= right && top <= bottom) {
        const int stride = right - left + 1;
        box.resize(static_cast<std::size_t>(stride) * (bottom - top + 1));
        for (int y = top; y <= bottom; ++y) {
          std::copy_n(&screen[static_cast<std::size_t>(y) * kWidth + left], stride,
                      &box[static_cast<std::size_t>(y - top) * stride]);
        }
        kv::gr::SetWriteMode(kv::gr::kXorPut);
        kv::gr::SetColor(kv::gr::GetMaxColor());
        kv::gr::Line(p->x, p->y, p->next->x, p->next->y);
        kv::gr::SetWriteMode(kv::gr::kCopyPut);
        shape.kind = Shape::Kind::Line;
        painted = Changed(screen, box, stride, left, top, right, bottom, shape);
        for (int y = top; y <= bottom; ++y) {
          std::copy_n(&box[static_cast<std::size_t>(y - top) * stride], stride,
                      &screen[static_cast<std::size_t>(y) * kWidth + left]);
        }
      }
      animator::DrawPoint(*desk_);
    } else {
      animator::DrawPoint(*desk_);
      painted = p->x >= 0 && p->y >= 0 && p->x < kWidth && p->y < kHeight;
    }
    if (!painted) continue;
    for (std::size_t i = 0; i < shape.mask.size(); ++i) {
      if (shape.mask[i] == 0) continue;
      shape.colour = pixelAt(shape.left + static_cast<int>(i) % shape.width,
                             shape.top + static_cast<int>(i) / shape.width);
      break;
    }
    shapes.push_back(std::move(shape));
  }
}

}  // namespace korvant_export
