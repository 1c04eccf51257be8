// What the fuzz targets share: a scratch folder mapped to drive D:, the input written
// there as a file, and a fresh headless PC for an input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/pc.h"
#include "toolkit/core/desktop.h"

namespace korvant_fuzz {

// The process's own empty host folder, removed when the process ends.
const std::filesystem::path& Scratch();

// The input as text.
std::string_view Text(const std::uint8_t* data, std::size_t size);

// Writes `bytes` as the file `name` of the scratch folder, which D:\`name` reaches.
void WriteInput(std::string_view name, std::string_view bytes);

// A fresh headless PC taking `script` as its input, with D: (unless `config` maps it)
// on the scratch folder and current, and the graphics library and the toolkit (of
// the demo's build) at their start.
void StartMachine(std::string_view script = "", platform::PcConfig config = {});
// StartMachine, then `desk` through Init, its windows opening at once.
void StartDesktop(korvant::Desktop& desk, std::string_view script);

// A drawing as the editor's model holds it, frame by frame.
struct DrawnPoint {
  std::int16_t x, y;
  std::uint8_t colour, kind;
  bool operator==(const DrawnPoint&) const = default;
};
using Drawing = std::vector<std::vector<DrawnPoint>>;
// The model's frames, checked to be whole chains: no point where a frame marker would
// be, every frame's count its points and the drawing's count its frames.
Drawing Frames();

// A fault the sanitizers do not see (a wrong result): reported, then the run aborts
// so that libFuzzer keeps the input.
[[noreturn]] void Fail(std::string_view what);

}  // namespace korvant_fuzz
