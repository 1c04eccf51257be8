// Screen captures: PNG (libpng) for shots, binary PGM for colour-number dumps.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

namespace platform {

// rgb holds width * height * 3 bytes, top row first. Returns false with `error` set
// when the file cannot be written; a failed write leaves no partial file behind.
bool WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgb,
              std::string& error);

// One palette index a pixel, with `palette` (0xRRGGBB, 1 to 256 colours) stored beside.
bool WriteIndexedPng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> pixels, std::span<const std::uint32_t> palette,
                     std::string& error);

// The PNG of WriteIndexedPng onto `file`, with palette index `transparent` (-1: none)
// clear; false with `reason` when it cannot be encoded.
bool PutIndexedPng(std::FILE* file, int width, int height, std::span<const std::uint8_t> pixels,
                   std::span<const std::uint32_t> palette, int transparent, std::string& reason);

// One byte a pixel, maxval 255.
bool WritePgm(const std::string& path, int width, int height, std::span<const std::uint8_t> pixels,
              std::string& error);

// A new file beside PATH under a unique name (".NAME.XXXXXX.tmp"), created here and
// now, so that no existing file or link of that name is ever written through; nullptr
// with `reason` when none can be made. `temporary` gets its name.
std::FILE* CreateTemporary(const std::string& path, std::string& temporary, std::string& reason);

// Writes a file through `fill` into a temporary from CreateTemporary and renames that
// over PATH only once it is complete, so a failed write leaves neither a partial file
// nor the temporary one behind and an old file at PATH stays whole. `fill(file, reason)` returns
// false with `reason` set when it fails; `error` then names the file and the reason.
// With `synced` the file is on the disk itself before it takes PATH's place, and the
// rename is too when this returns, so that a power cut finds one or the other whole.
using FileFill = std::function<bool(std::FILE* file, std::string& reason)>;
bool WriteReplacing(const std::string& path, std::string& error, const FileFill& fill,
                    bool synced = false);

}  // namespace platform
