// What the editor's message boxes look like, drawn in this process for comparing with
// the screens a program run dumps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace korvant_test {

// The pixels a message box (with `question`, the Yes/No box) of `title` and `text`
// paints over the editor's start screen: screen index (640 a row) -> colour number.
std::map<std::size_t, std::uint8_t> EditorBoxPixels(std::string_view title, std::string_view text,
                                                    bool question = false);

// How many of `box`'s pixels `screen` (a dump's colour numbers) does not show.
std::size_t PixelsMissing(const std::map<std::size_t, std::uint8_t>& box,
                          const std::vector<std::uint8_t>& screen);

}  // namespace korvant_test
