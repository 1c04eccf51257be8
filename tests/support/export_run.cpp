/*
 * Prepares input for the export program, runs it and gives tests the values to expect. SaveDrawing
 * writes a drawing through the editor's model into the scratch folder, where Run then starts the
 * exporter. Animation builds a file of a computable pattern, which AnimationPixel reads back
 * through the same PixelOffset layout.
 */
#include "tests/support/export_run.h"

#include <algorithm>

#include "animator/model/drawing.h"
#include "animator/model/drawing_files.h"
#include "platform/video/vga.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/settings.h"

namespace korvant_test {

namespace fs = std::filesystem;

Outcome ExportFixture::Run(const std::string& args) {
  return RunProgram(Bin("korvant-export"), args, scratch_.path(), "", scratch_.path());
}

void ExportFixture::SaveDrawing(const std::vector<Frame>& frames, const char* name) {
  platform::PcConfig config;
  // Drive D is the scratch folder, so the file saved below as D:\name is found there by Run and by
  // the check at the end.
  config.drives['D'] = scratch_.path().string();
  TestDesktop& desk = StartDesktop("wait 10", config);
  animator::InitDrawing(desk);
  animator::DeleteFrame(0, desk);
  animator::editor.drawOnAdd = false;
  for (const Frame& frame : frames) {
    animator::NewFrame(desk);
    for (const Point& p : frame) {
      animator::AddPoint(static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y),
                         static_cast<std::uint8_t>(p.colour), static_cast<std::uint8_t>(p.kind),
                         desk);
    }
  }
  animator::SaveDrawing(std::string("D:\\") + name, desk);
  animator::DeleteFrame(0, desk);
  // A failed ASSERT leaves only this function; the calling test goes on unless it checks for a
  // fatal failure.
  ASSERT_TRUE(fs::exists(scratch_.path() / name));
}

Outcome ExportFixture::Editor(const std::string& script) {
  return RunHeadless(Bin("animator"), "wait 500\n" + script);
}

std::vector<std::string> ExportFixture::Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order, so the names are sorted to compare equal from run to
  // run.
  std::sort(names.begin(), names.end());
  return names;
}

// `scheme` counts from 1 and `c` from 0; neither is checked against the table's bounds.
std::uint32_t SchemeColour(int scheme, int c) {
  const korvant::Rgb& rgb =
      korvant::kPaletteSchemes[static_cast<std::size_t>(scheme - 1)][static_cast<std::size_t>(c)];
  const auto level = [](std::uint8_t v) {
    return std::uint32_t{platform::Expand6To8(korvant::DacLevel(v))};
  };
  return level(rgb.red) << 16 | level(rgb.green) << 8 | level(rgb.blue);
}

std::string Animation(int images) {
  std::string bytes(static_cast<std::size_t>(images) * animator::kImageBytes, '\0');
  for (int k = 0; k < images; ++k) {
    for (int y = 0; y < animator::kRenderHeight; ++y) {
      for (int x = 0; x < animator::kRenderWidth; ++x) {
        // Image 1 at (45, 27) has 45 / 20 + 27 / 10 + 1 = 5. Neighbouring images differ at each
        // pixel, but images 16 apart are alike.
        bytes[animator::PixelOffset(static_cast<std::uint32_t>(k), x, y)] =
            static_cast<char>((x / 20 + y / 10 + k) % 16);
      }
    }
  }
  return bytes;
}

std::uint8_t AnimationPixel(const std::string& bytes, int image, int x, int y) {
  return static_cast<std::uint8_t>(
      bytes[animator::PixelOffset(static_cast<std::uint32_t>(image), x, y)]);
}

}  // namespace korvant_test
