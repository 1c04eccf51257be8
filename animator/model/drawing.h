// The editor's drawing model: a chain of frames, each a chain of points, with a
// current frame and a point cursor inside it. Every editing command is built from
// the chain operations below.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/dos_files.h"

namespace korvant {
class Desktop;
}

namespace animator {

// How a point is drawn. A kind byte read from a file may hold any value; one that is
// neither a line nor a fill is drawn like an end point.
enum PointKind : std::uint8_t {
  KindEnd = 0,   // a single pixel; also the last point of a polyline
  KindLine = 1,  // a line to the next point; a single pixel when there is none
  KindFill = 2,  // a flood fill bounded by pixels of the point's own colour
};

struct PointNode {
  std::int16_t x, y;  // on the 640 x 480 editing screen
  std::uint8_t colour;
  std::uint8_t kind;  // PointKind
  PointNode* next;    // none at the end of the frame
};

struct FrameNode {
  PointNode* first;  // none for an empty frame
  FrameNode* next;   // none for the last frame
  // Kept beside the chain so that the point limit costs nothing to test.
  std::int16_t pointCount;
};

// Both indexes are signed 16-bit numbers, and 32767 stands for "the last".
inline constexpr std::int16_t kMostPoints = 32767;
inline constexpr std::int16_t kMostFrames = 32767;

// The x of a frame marker in a drawing file: a point there would read back as one.
inline constexpr std::int16_t kMarkerX = 666;
// The x a new or moved point gets: kMarkerX is moved one pixel right.
constexpr std::int16_t OffMarkerX(std::int16_t x) {
  return x == kMarkerX ? kMarkerX + 1 : x;
}

// The drawing file buffer: 8192 bytes for both directions.
struct FileBuffer {
  static constexpr std::uint16_t kBytes = 8192;
  static constexpr std::uint16_t kWords = kBytes / 2;
  std::array<std::uint8_t, kBytes> bytes{};
  platform::DosFile open;         // the file of the save or load under way
  std::uint16_t wordsHeld = 0;    // writing: words waiting to be written
  bool writeFailed = false;       // writing: a block could not be written
  bool readFailed = false;        // reading: the disk failed, the data ended there
  std::uint16_t bytesUnread = 0;  // reading: bytes of the last block not yet taken
  std::uint16_t bytesRead = 0;    // reading: what the last block read returned
  std::uint32_t position = 0;     // reading: file position of the next block
};

// A point's values, apart from its place in the chain.
struct PointValues {
  std::int16_t x, y;
  std::uint8_t colour, kind;
  bool operator==(const PointValues&) const = default;
};

// What Undo gives back after a Modify tool changed the current frame: its points and
// cursor from before the tool, while the frame still holds what the tool left.
struct ModifyUndo {
  const FrameNode* frame = nullptr;
  std::int16_t cursor = 0;
  std::vector<PointValues> before, after;
};

// The editor's state: the drawing model's fields and the ones InitDrawing starts.
struct EditorState {
  FrameNode* firstFrame = nullptr;
  FrameNode* currentFrame = nullptr;
  std::int16_t currentFrameIndex = 0;  // from 1; 0 when there are no frames
  std::int16_t frameCount = 0;
  PointNode* currentPoint = nullptr;   // always a point of currentFrame
  std::int16_t currentPointIndex = 0;  // from 1; 0 when there is no point
  PointNode* lastNewPoint = nullptr;   // cleared when that point is freed
  std::int16_t undoCount = 1;          // 0 after a Modify tool changed points: see modifyUndo
  ModifyUndo modifyUndo;
  bool drawOnAdd = true;
  std::int16_t currentColour = 15;
  bool showPoints = false;
  std::uint8_t markerSize = 2;
  bool outOfMemoryTold = false;  // the message was shown since the last allocation
  std::int16_t pointsSpace = 5;
  std::uint16_t framesDelay = 100;
  std::uint16_t repaintFlags = 0;
  bool copyFrames = true;
  bool prepareScreen = false;
  std::string fileName;
  FileBuffer file;
  std::filesystem::path partialFile;  // the host file the drawing was loaded from in part
  std::uint64_t savedSignature = 0;   // DrawingSignature() when last begun, loaded or saved
};
extern EditorState editor;

// A fresh drawing of one empty frame, with every field at its start value; the file
// buffer's bytes are held on the heap. A drawing left from before is freed first.
void InitDrawing(korvant::Desktop& desk);
// The frames and their points as one number that any change of them changes: the
// drawing differs from the one last begun, loaded or saved when this does.
std::uint64_t DrawingSignature();

// The model as at program start, its pools emptied, for a fresh PC (whose heap holds
// nothing of it).
void ResetDrawing();

// Cursor to point n of the current frame, or to its last point when n is larger.
void SeekPoint(std::int16_t n);
// A new point after the cursor, which moves onto it. Nothing is added without a
// frame, to a full frame or when the heap is exhausted (told once).
bool AddPoint(std::int16_t x, std::int16_t y, std::uint8_t colour, std::uint8_t kind,
              korvant::Desktop& desk);
// n = 0: every point of the current frame; n >= 1: point n.
void DeletePoint(std::int16_t n);
// Points n to the end of the current frame; the new last point keeps the end marker.
void TruncatePoints(std::int16_t n);
// The cursor point, on the editing screen.
void DrawPoint(korvant::Desktop& desk);
// The current frame from point n to its end; the cursor ends on the last point.
void DrawPointsFrom(std::int16_t n, korvant::Desktop& desk);

// Frame n becomes current (the last one when n is larger), cursor on its first point.
void GoToFrame(std::int16_t n);
// An empty frame after the current one, made current. Nothing is added past the
// frame limit or when the heap is exhausted (told once).
bool NewFrame(korvant::Desktop& desk);
// n = 0: every frame, without a redraw; n >= 1: frame n, then the screen is redrawn.
void DeleteFrame(std::int16_t n, korvant::Desktop& desk);
// Frames n to the end, then the screen is redrawn.
void DeleteFramesFrom(std::int16_t n, korvant::Desktop& desk);
// Copies of the points of frame `from` appended to frame `to`; the current frame and
// cursor stay where they were.
void CopyFrame(std::int16_t from, std::int16_t to, korvant::Desktop& desk);

// Held while one operation adds many points in a row (a load, a copy). The windows
// stay as they are meanwhile, so the free heap is measured once and then followed
// through the model's own allocations, instead of walking every window's records for
// each new point.
class BulkAdd {
 public:
  BulkAdd();
  ~BulkAdd();
  BulkAdd(const BulkAdd&) = delete;
  BulkAdd& operator=(const BulkAdd&) = delete;
};

}  // namespace animator
