/*
 * Turns paths and raw bytes into checked drawings, image counts and sound headers, or into a
 * phrase saying what is wrong. The extension alone picks the kind of file; the bytes then have to
 * bear it out. DescribeFile shows the whole path: KindOfName, InputFile::Open, then the size alone
 * for an animation, or ReadAll and a parser for the other two. The parsers work on memory and
 * touch no file. Errors are predicates such as "is empty", without the path, so they read as a
 * sentence once a name is put before them.
 */
#include "tools/export/input_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "animator/model/drawing.h"
#include "animator/model/drawing_decoder.h"
#include "animator/model/drawing_files.h"

namespace korvant_export {
namespace {

using animator::SpanWords;
using animator::WordAt;

// The export's policy: nothing the editor itself would not have written is taken.
struct StrictRead {
  std::vector<DrawingFrame>& frames;
  std::string& error;

  // Tests before it appends, so `frames` stops at kMostFrames entries and the next frame is
  // refused.
  bool Frame() {
    if (frames.size() == static_cast<std::size_t>(animator::kMostFrames)) {
      error = "holds more than 32767 frames, more than the editor holds";
      return false;
    }
    frames.emplace_back();
    return true;
  }
  // A point belongs to the frame opened last, so one that comes before any frame has nowhere to
  // go. The frame number in the message counts from 1, because the current frame is already in
  // `frames`.
  bool Point(const DrawingPoint& point) {
    if (frames.empty()) return Orphan();
    DrawingFrame& frame = frames.back();
    if (frame.size() == static_cast<std::size_t>(animator::kMostPoints)) {
      error = "holds more than 32767 points in frame " + std::to_string(frames.size()) +
              ", more than the editor holds";
      return false;
    }
    frame.push_back(point);
    return true;
  }
  // Returns false in every case, so that Point and Cut can return it directly.
  bool Orphan() {
    error = "is not a drawing file (points come before the first frame marker)";
    return false;
  }
  // A word is two bytes: 3 words left over give "a point has 6 of its 8 bytes". With no frame open
  // yet, the missing frame marker is the better thing to report.
  bool Cut(std::size_t wordsLeft) {
    if (frames.empty()) return Orphan();
    error = "is cut short in frame " + std::to_string(frames.size()) + " (a point has " +
            std::to_string(wordsLeft * 2) + " of its 8 bytes)";
    return false;
  }
};

}  // namespace

// Zero takes the plural too ("0 points"). `what` must be a word whose plural only adds an "s".
std::string Counted(std::size_t n, const std::string& what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  // The unsigned char matters: std::tolower is undefined for the negative values a plain char can
  // give for bytes above 127.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

// The extension has been lowered, so what it is compared with must be lower case as well.
std::optional<FileKind> KindOfName(const std::string& path) {
  const std::string extension = LowerExtension(path);
  if (extension == animator::kDrawingExtension) return FileKind::Drawing;
  if (extension == animator::kAnimationExtension) return FileKind::Animation;
  if (extension == ".rpd") return FileKind::Sound;
  return std::nullopt;
}

// The signature is tested before the odd length, so a file of some other kind is named as such and
// not as a drawing cut short. `frames` is emptied first, but after a failure it may hold the
// frames read up to that point.
bool ParseDrawing(std::span<const std::uint8_t> bytes, std::vector<DrawingFrame>& frames,
                  std::string& error) {
  frames.clear();
  if (bytes.empty()) {
    error = "is empty";
    return false;
  }
  // The size test comes first to keep WordAt from reading past a file of one byte.
  if (bytes.size() < 2 || WordAt(bytes.data()) != animator::kDrawingSignature) {
    error = "is not a drawing file (it does not start with the signature 32000)";
    return false;
  }
  if (bytes.size() % 2 != 0) {
    error = "is cut short (its last word has one byte)";
    return false;
  }
  // A file of the signature alone is a drawing of one empty frame, as the editor loads it.
  if (bytes.size() == 2) frames.emplace_back();
  SpanWords words{bytes};
  StrictRead read{frames, error};
  const animator::DrawingEnd end = animator::DecodeFrames(words, read);
  // Only a cut file needs its message made here, from the words not yet taken. When `read` turns
  // down a frame or a point it has already filled `error`.
  if (end == animator::DrawingEnd::Cut) return read.Cut(words.words - words.at);
  return end == animator::DrawingEnd::Whole;
}

// Works from the size alone, without reading a pixel. 128100 bytes are 2 whole images and 100
// bytes over, so they are refused with both numbers in the message.
bool CountImages(std::uint64_t fileBytes, std::uint32_t& images, std::string& error) {
  if (fileBytes == 0) {
    error = "is empty";
    return false;
  }
  if (fileBytes % animator::kImageBytes != 0) {
    error = "is cut short (" + std::to_string(fileBytes % animator::kImageBytes) +
            " bytes of an image after " + std::to_string(fileBytes / animator::kImageBytes) +
            " whole images of 64000 bytes)";
    return false;
  }
  // Compared in 64 bits, before the cast below, so the count is known to fit when it is narrowed.
  if (fileBytes / animator::kImageBytes > static_cast<std::uint64_t>(animator::kMostFrames)) {
    error = "holds more than 32767 images, more than the editor renders";
    return false;
  }
  images = static_cast<std::uint32_t>(fileBytes / animator::kImageBytes);
  return true;
}

// Length is the one thing tested here; the header's fields go to the caller as decoded. A file of
// the header alone passes, with 0 data bytes.
bool ParseSound(std::span<const std::uint8_t> bytes, SoundFile& sound, std::string& error) {
  if (bytes.empty()) {
    error = "is empty";
    return false;
  }
  if (bytes.size() < rpd::kHeaderSize) {
    error = "is cut short (" + std::to_string(bytes.size()) + " bytes, shorter than the " +
            std::to_string(rpd::kHeaderSize) + "-byte header of a sound file)";
    return false;
  }
  std::array<std::uint8_t, rpd::kHeaderSize> header{};
  std::copy_n(bytes.begin(), header.size(), header.begin());
  sound = {rpd::DecodeHeader(header), bytes.size() - rpd::kHeaderSize};
  return true;
}

bool InputFile::Open(const std::string& path, std::string& error) {
  path_ = path;
  // Not blocking: a named pipe with no writer would otherwise hold the open for good.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot be opened: ") + std::strerror(errno);
    return false;
  }
  struct stat status {};
  std::string refused;
  // Asks about the open descriptor and not the path, so the answer is about the very file that
  // will be read, even if the name is given to another meanwhile.
  if (fstat(fd, &status) != 0) {
    refused = std::string("cannot be read: ") + std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    refused = "is a folder, not a file";
  } else if (!S_ISREG(status.st_mode)) {
    refused = "is not a regular file (pipes and devices are not read)";
  }
  // Every refusal ends here, so the descriptor is closed in one place. The reason was put into
  // words earlier because close may change errno.
  if (!refused.empty()) {
    close(fd);
    error = refused;
    return false;
  }
  // From here the stream owns the descriptor and fclose closes both. If fdopen fails the
  // descriptor is still ours to close, after errno has been read.
  file_ = fdopen(fd, "rb");
  if (file_ == nullptr) {
    error = std::string("cannot be opened: ") + std::strerror(errno);
    close(fd);
    return false;
  }
  // Taken once, at opening. A file that shrinks afterwards makes ReadAll fail, and bytes added to
  // its end are not seen.
  size_ = static_cast<std::uint64_t>(status.st_size);
  return true;
}

// The stream is null when Open was not called or did not succeed.
InputFile::~InputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool InputFile::Seek(std::uint64_t offset, std::string& error) {
  if (fseeko(file_, static_cast<off_t>(offset), SEEK_SET) == 0) return true;
  error = std::string("cannot be read: ") + std::strerror(errno);
  return false;
}

// A short count means either a read error or the end of the file, and ferror tells which. Open
// must have succeeded first, here as for Seek.
bool InputFile::Read(std::span<std::uint8_t> bytes, std::string& error) {
  if (std::fread(bytes.data(), 1, bytes.size(), file_) == bytes.size()) return true;
  error = std::ferror(file_) ? std::string("cannot be read: ") + std::strerror(errno)
                             : std::string("is cut short (it ended while being read)");
  return false;
}

// Reads Size() bytes from the current position, so it works only at the start of the file: before
// any Read, or after Seek to 0.
bool InputFile::ReadAll(std::vector<std::uint8_t>& bytes, std::string& error) {
  bytes.resize(size_);
  return Read(bytes, error);
}

// `text` is set only once the file has passed its checks. Two frames of 3 points and 1 point give
// "drawing: 2 frames, 4 points", then "frame 1: 3 points" and "frame 2: 1 point".
bool DescribeFile(const std::string& path, std::string& text, std::string& error) {
  const std::optional<FileKind> kind = KindOfName(path);
  if (!kind) {
    error = "is not a drawing (.2de), an animation (.2da) or a sound (.rpd)";
    return false;
  }
  InputFile file;
  if (!file.Open(path, error)) return false;
  if (*kind == FileKind::Animation) {
    std::uint32_t images = 0;
    if (!CountImages(file.Size(), images, error)) return false;
    text = "animation: " + Counted(images, "image") + " of 320 x 200\n";
    return true;
  }
  std::vector<std::uint8_t> bytes;
  if (!file.ReadAll(bytes, error)) return false;
  if (*kind == FileKind::Sound) {
    SoundFile sound;
    if (!ParseSound(bytes, sound, error)) return false;
    text = "sound:\n" + rpd::Describe(sound.header, sound.dataBytes);
    return true;
  }
  std::vector<DrawingFrame> frames;
  if (!ParseDrawing(bytes, frames, error)) return false;
  std::size_t points = 0;
  for (const DrawingFrame& frame : frames) points += frame.size();
  text = "drawing: " + Counted(frames.size(), "frame") + ", " + Counted(points, "point") + "\n";
  for (std::size_t n = 0; n < frames.size(); ++n) {
    text += "frame " + std::to_string(n + 1) + ": " + Counted(frames[n].size(), "point") + "\n";
  }
  return true;
}

}  // namespace korvant_export
