// Bytes through korvant-export's strict readers. The first byte picks what the rest is:
// a drawing (.2de), an animation (.2da) or a sound (.rpd). A drawing that is taken must
// be exactly the bytes it came from, written back point by point; the file reader and
// --info must agree with the readers on the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "animator/model/drawing.h"
#include "animator/model/drawing_files.h"
#include "fuzz/fuzz_support.h"
#include "tools/export/input_files.h"

namespace {

using korvant_export::DrawingFrame;
using korvant_fuzz::Fail;

void PutWord(std::vector<std::uint8_t>& bytes, std::uint16_t word) {
  bytes.push_back(static_cast<std::uint8_t>(word));
  bytes.push_back(static_cast<std::uint8_t>(word >> 8));
}

// The drawing as the editor writes it; `loose` marks the bytes the reader may drop (the
// high bytes of a point's colour and kind words).
std::vector<std::uint8_t> Written(const std::vector<DrawingFrame>& frames,
                                  std::vector<bool>& loose) {
  std::vector<std::uint8_t> bytes;
  PutWord(bytes, animator::kDrawingSignature);
  for (const DrawingFrame& frame : frames) {
    PutWord(bytes, animator::kFrameMarker);
    for (const korvant_export::DrawingPoint& p : frame) {
      PutWord(bytes, static_cast<std::uint16_t>(p.x));
      PutWord(bytes, static_cast<std::uint16_t>(p.y));
      PutWord(bytes, p.colour);
      PutWord(bytes, p.kind);
    }
  }
  loose.assign(bytes.size(), false);
  std::size_t at = 2;
  for (const DrawingFrame& frame : frames) {
    at += 2;
    for (std::size_t n = 0; n < frame.size(); ++n, at += 8) loose[at + 5] = loose[at + 7] = true;
  }
  return bytes;
}

void CheckDrawing(std::span<const std::uint8_t> bytes) {
  std::vector<DrawingFrame> frames;
  std::string error;
  if (!korvant_export::ParseDrawing(bytes, frames, error)) {
    if (error.empty()) Fail("a drawing refused without a reason");
    return;
  }
  if (frames.empty()) Fail("a drawing taken with no frame");
  if (bytes.size() == 2) {
    if (frames.size() != 1 || !frames[0].empty()) Fail("a bare signature not one empty frame");
    return;
  }
  std::vector<bool> loose;
  const std::vector<std::uint8_t> written = Written(frames, loose);
  if (written.size() != bytes.size()) Fail("a drawing taken with bytes it did not read");
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (!loose[i] && written[i] != bytes[i]) Fail("a drawing taken as other points");
  }
  for (const DrawingFrame& frame : frames) {
    if (frame.size() > static_cast<std::size_t>(animator::kMostPoints)) {
      Fail("a frame of more points than the editor holds");
    }
  }
  if (frames.size() > static_cast<std::size_t>(animator::kMostFrames)) {
    Fail("more frames than the editor holds");
  }
}

void CheckAnimationSize(std::span<const std::uint8_t> bytes) {
  std::uint64_t size = 0;
  for (std::size_t i = 0; i < bytes.size() && i < 8; ++i) size |= std::uint64_t{bytes[i]} << 8 * i;
  std::uint32_t images = 0;
  std::string error;
  const bool whole = size > 0 && size % animator::kImageBytes == 0 &&
                     size / animator::kImageBytes <= std::uint64_t{animator::kMostFrames};
  if (korvant_export::CountImages(size, images, error) != whole) {
    Fail("an animation size judged wrongly");
  }
  if (whole && std::uint64_t{images} * animator::kImageBytes != size) {
    Fail("an animation counted wrongly");
  }
}

void CheckSound(std::span<const std::uint8_t> bytes) {
  korvant_export::SoundFile sound;
  std::string error;
  if (!korvant_export::ParseSound(bytes, sound, error)) {
    if (bytes.size() >= rpd::kHeaderSize) Fail("a whole sound header refused");
    return;
  }
  if (sound.dataBytes != bytes.size() - rpd::kHeaderSize) Fail("sound data miscounted");
  if (sound.header.playCommand != bytes[5]) Fail("the play command misread");
  if (rpd::Describe(sound.header, sound.dataBytes).empty()) Fail("a sound described as nothing");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const char* const kNames[] = {"in.2de", "in.2da", "in.rpd"};
  const std::size_t kind = data[0] % 3;
  const std::span<const std::uint8_t> bytes(data + 1, size - 1);
  if (kind == 0) CheckDrawing(bytes);
  if (kind == 1) CheckAnimationSize(bytes);
  if (kind == 2) CheckSound(bytes);

  // The same bytes as a file: --info takes them exactly when the readers do.
  korvant_fuzz::WriteInput(kNames[kind], korvant_fuzz::Text(data + 1, size - 1));
  const std::string path = (korvant_fuzz::Scratch() / kNames[kind]).string();
  std::string text, error;
  const bool described = korvant_export::DescribeFile(path, text, error);
  std::vector<DrawingFrame> frames;
  std::uint32_t images = 0;
  korvant_export::SoundFile sound;
  std::string ignored;
  const bool read = kind == 0   ? korvant_export::ParseDrawing(bytes, frames, ignored)
                    : kind == 1 ? korvant_export::CountImages(bytes.size(), images, ignored)
                                : korvant_export::ParseSound(bytes, sound, ignored);
  if (described != read) Fail("--info and the reader disagree");
  if (!described && error.empty()) Fail("--info refused without a reason");
  if (described && text.empty()) Fail("--info took a file and told nothing");
  return 0;
}
