// What korvant-export reads: the editor's drawings (".2de") and animations (".2da")
// and RPD sounds, each checked whole before anything is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "animator/model/drawing_decoder.h"
#include "tools/rpd_format.h"

namespace korvant_export {

enum class FileKind : std::uint8_t { Drawing, Animation, Sound };

// "1 point", "2 points".
std::string Counted(std::size_t n, const std::string& what);

// The extension of `path` in lower case, with its dot ("" for none).
std::string LowerExtension(const std::string& path);

// The kind of file a name says it is, by its extension in any case.
std::optional<FileKind> KindOfName(const std::string& path);

using DrawingPoint = animator::FilePoint;
using DrawingFrame = std::vector<DrawingPoint>;

// The frames of drawing-file bytes, exactly as the editor would load them; false with
// `error` saying what is wrong when the bytes are not a whole drawing file. Nothing
// the editor itself would not have written is taken: data before the first frame, a
// record cut short, more frames or points than the editor holds.
bool ParseDrawing(std::span<const std::uint8_t> bytes, std::vector<DrawingFrame>& frames,
                  std::string& error);

// The images of an animation file of `fileBytes`; false with `error` when it is empty
// or its last image is cut short.
bool CountImages(std::uint64_t fileBytes, std::uint32_t& images, std::string& error);

struct SoundFile {
  rpd::Header header;
  std::size_t dataBytes = 0;
};
// The header of RPD-file bytes; false with `error` when they are shorter than it.
bool ParseSound(std::span<const std::uint8_t> bytes, SoundFile& sound, std::string& error);

// A file opened for reading, closed when it goes.
class InputFile {
 public:
  // False with `error` (naming the file) when it cannot be opened.
  bool Open(const std::string& path, std::string& error);
  ~InputFile();
  std::uint64_t Size() const { return size_; }
  // Moves to byte `offset`; false with `error` when it cannot.
  bool Seek(std::uint64_t offset, std::string& error);
  // The next `bytes.size()` bytes; false with `error` when they cannot all be read.
  bool Read(std::span<std::uint8_t> bytes, std::string& error);
  // All of the file.
  bool ReadAll(std::vector<std::uint8_t>& bytes, std::string& error);

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  std::uint64_t size_ = 0;
};

// What a file holds, a few lines of text; false with `error` when it is not what its
// name says.
bool DescribeFile(const std::string& path, std::string& text, std::string& error);

}  // namespace korvant_export
