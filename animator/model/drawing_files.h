// The editor's two file formats: drawing files (".2de"), the whole drawing as 16-bit
// words, and animation files (".2da"), rendered screens of the 256-colour mode.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "animator/model/drawing.h"

namespace korvant {
class Desktop;
}

namespace animator {

inline constexpr std::string_view kDrawingExtension = ".2de";
inline constexpr std::string_view kAnimationExtension = ".2da";
inline constexpr std::size_t kFileNameLength = 255;

// `name`, with `extension` appended when its last component (after its drive and
// folders) holds no ".".
std::string WithExtension(std::string_view name, std::string_view extension);

// Drawing file: the signature, then for every frame its marker followed by four
// words a point (x, y, colour, kind); all words little-endian, no count, no trailer.
inline constexpr std::uint16_t kDrawingSignature = 32000;
inline constexpr std::uint16_t kFrameMarker = kMarkerX;
inline constexpr int kPointWords = 4;

// Writes every frame to the file `name` (to the file a link there leads to). The file
// on the disk is replaced only once the whole drawing is written, so a failed save
// leaves the old one whole; a file that cannot be written is told in a message box.
// Whether the file was written.
bool SaveDrawing(std::string_view name, korvant::Desktop& desk);
enum class DrawingLoad : std::uint8_t { Loaded, NotOpened, NotADrawing };
// Replaces every frame by those of the file `name`; what is not a drawing loads as
// one empty frame. A file that cannot be opened (missing, a directory, a pipe or a
// device) leaves the drawing and its name as they were. A drawing that could not be
// read whole is told in a message box when the disk failed, and is marked as loaded
// in part (EditorState::partialFile).
DrawingLoad LoadDrawing(std::string_view name, korvant::Desktop& desk);
// The bytes SaveDrawing writes, of the drawing as it stands, appended to `bytes`; the
// cursor stays where it is.
void AppendDrawingBytes(std::vector<std::uint8_t>& bytes);
// The same made a few frames at a time, so that a large drawing is made between the
// polls of a wait. The drawing must not change from Start to the last Continue.
class DrawingBytesMaker {
 public:
  // Makes room at the end of `bytes` for the drawing's bytes, and stores the signature.
  void Start(std::vector<std::uint8_t>& bytes);
  // Stores whole frames until `budget` bytes or more were stored, or none are left;
  // whether the drawing is all there.
  bool Continue(std::size_t budget);

 private:
  std::vector<std::uint8_t>* bytes_ = nullptr;
  std::size_t at_ = 0;
  const FrameNode* next_ = nullptr;
};
// Replaces every frame by those of a drawing file's `bytes`, as LoadDrawing reads a
// file; the drawing's name stays as it is.
void LoadDrawingBytes(std::span<const std::uint8_t> bytes, korvant::Desktop& desk);
// Whether saving to `name` would replace the file the drawing was loaded from in part.
bool SavesOverPartialRead(std::string_view name);

// Appends a word to the write buffer, writing the buffer out when it is full.
void PutWord(std::uint16_t word);
enum class WordRead : std::uint8_t { Take, Peek };
// The next word of the file being loaded, refilling the buffer a block at a time;
// false once the data has ended.
bool GetWord(WordRead how, std::uint16_t& word);

// Animation file: one image after another, nothing else. An image is the 320 x 200
// screen of the 256-colour mode, rows from the top, a palette index a pixel.
inline constexpr int kRenderWidth = 320;
inline constexpr int kRenderHeight = 200;
inline constexpr std::uint32_t kImageBytes = kRenderWidth * kRenderHeight;
using RenderImage = std::array<std::uint8_t, kImageBytes>;

// The whole images a file of `fileBytes` holds; a partial one at the end is not one.
constexpr std::uint32_t ImageCount(std::uint32_t fileBytes) {
  return fileBytes / kImageBytes;
}
// Where pixel (x, y) of image `image` lies in the file.
constexpr std::uint32_t PixelOffset(std::uint32_t image, int x, int y) {
  return image * kImageBytes + static_cast<std::uint32_t>(y * kRenderWidth + x);
}

}  // namespace animator
