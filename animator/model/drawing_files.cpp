#include "animator/model/drawing_files.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

#include "animator/model/drawing_decoder.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/dos/dos_replace.h"
#include "toolkit/core/desktop.h"
#include "toolkit/dialogs/message_box.h"
#include "toolkit/support/disk_helpers.h"

namespace animator {
namespace {

namespace fs = std::filesystem;

// Opens `name` for reading as the file of the load under way. The file stays open
// until the transfer ends rather than being opened again for every block: a drawing of
// millions of points would spend most of its time finding its file. Whether it opened;
// no error stays pending.
bool OpenTransfer(const std::string& name) {
  korvant::ClearIOError();
  platform::OpenFile(editor.file.open, name, platform::OpenMode::Read, 1);
  const bool opened = !korvant::IOFailed() && editor.file.open.handle;
  korvant::ClearIOError();
  return opened;
}

// Ends the transfer; no error stays pending.
void CloseTransfer() {
  if (!editor.file.open.handle) return;
  korvant::ClearIOError();
  platform::CloseFile(editor.file.open);
  korvant::ClearIOError();
}

// Starts a save or a load: both directions' counters at 0. False for an empty name.
bool StartFile(std::string_view name) {
  editor.file.wordsHeld = 0;
  editor.file.writeFailed = editor.file.readFailed = false;
  editor.file.bytesUnread = editor.file.bytesRead = 0;
  editor.file.position = 0;
  editor.fileName = name.substr(0, kFileNameLength);
  if (name.empty()) return false;
  editor.fileName = WithExtension(editor.fileName, kDrawingExtension);
  return true;
}

void WriteWords() {
  FileBuffer& buffer = editor.file;
  const std::uint32_t bytes = buffer.wordsHeld * 2u;
  buffer.wordsHeld = 0;
  if (bytes == 0 || buffer.writeFailed) return;
  platform::WriteBlock(buffer.open, buffer.bytes.data(), bytes);
  buffer.writeFailed = korvant::IOFailed();
}

// Reads the next block of the file being loaded into the buffer; false when it
// holds no whole word (a last odd byte is no word). A read error keeps what lay before
// the bad place and ends the data there. Kept out of line: it runs once in 4096
// words, and GetWord stays small enough to be inlined into the reader.
[[gnu::noinline]] bool ReadNextBlock() {
  FileBuffer& buffer = editor.file;
  if (buffer.readFailed || !buffer.open.handle) return false;
  const std::uint32_t got =
      platform::ReadBlock(buffer.open, buffer.bytes.data(), FileBuffer::kBytes);
  buffer.readFailed = korvant::IOFailed();
  buffer.position += got;
  buffer.bytesRead = buffer.bytesUnread = static_cast<std::uint16_t>(got);
  return got >= 2;
}

void StoreWordAt(std::size_t at, std::uint16_t word) {
  auto& bytes = editor.file.bytes;
  bytes[at] = static_cast<std::uint8_t>(word & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(word >> 8);
}

}  // namespace

void PutWord(std::uint16_t word) {
  FileBuffer& buffer = editor.file;
  if (buffer.wordsHeld == FileBuffer::kWords) WriteWords();
  StoreWordAt(buffer.wordsHeld * 2u, word);
  ++buffer.wordsHeld;
}

bool GetWord(WordRead how, std::uint16_t& word) {
  FileBuffer& buffer = editor.file;
  if (buffer.bytesUnread < 2 && !ReadNextBlock()) return false;
  word = WordAt(buffer.bytes.data() + (buffer.bytesRead - buffer.bytesUnread));
  if (how == WordRead::Take) buffer.bytesUnread -= 2;
  return true;
}

namespace {

// Appends the words of one point record. Where the record fits, its words and the
// buffer's count are stored in one go: word by word, every byte stored would make
// the count be loaded again.
void PutRecord(const Record& record) {
  FileBuffer& buffer = editor.file;
  const std::uint16_t held = buffer.wordsHeld;
  if (held + kPointWords > FileBuffer::kWords) {
    for (const std::uint16_t word : record) PutWord(word);
    return;
  }
  for (int i = 0; i < kPointWords; ++i) StoreWordAt((held + i) * 2u, record[i]);
  buffer.wordsHeld = static_cast<std::uint16_t>(held + kPointWords);
}

// Takes the words of one point record; false when the data ends inside it. A record
// that lies whole in the buffer is taken in one go, as PutRecord writes it.
bool TakeRecord(Record& record) {
  FileBuffer& buffer = editor.file;
  const std::uint16_t unread = buffer.bytesUnread;
  if (unread >= 2 * kPointWords) {
    const std::size_t at = buffer.bytesRead - unread;
    for (int i = 0; i < kPointWords; ++i) record[i] = WordAt(buffer.bytes.data() + at + 2u * i);
    buffer.bytesUnread = static_cast<std::uint16_t>(unread - 2 * kPointWords);
    return true;
  }
  for (std::uint16_t& word : record) {
    if (!GetWord(WordRead::Take, word)) return false;
  }
  return true;
}

// The words of one frame, handed to `out` as words and records.
template <typename Out>
void PutFrame(const FrameNode& frame, Out& out) {
  out.Word(kFrameMarker);
  for (const PointNode* p = frame.first; p; p = p->next) {
    out.Record(
        {static_cast<std::uint16_t>(p->x), static_cast<std::uint16_t>(p->y), p->colour, p->kind});
  }
}

// The drawing's words, every frame in order.
template <typename Out>
void PutFrames(Out& out) {
  out.Word(kDrawingSignature);
  for (const FrameNode* frame = editor.firstFrame; frame; frame = frame->next) {
    PutFrame(*frame, out);
  }
}

// The file being saved, through its buffer.
struct BufferOut {
  void Word(std::uint16_t word) { PutWord(word); }
  void Record(const Record& record) { PutRecord(record); }
};

// Bytes in memory, stored from `at` on into room made beforehand.
struct BytesOut {
  std::uint8_t* at;
  void Word(std::uint16_t word) {
    at[0] = static_cast<std::uint8_t>(word & 0xFF);
    at[1] = static_cast<std::uint8_t>(word >> 8);
    at += 2;
  }
  void Record(const Record& record) {
    for (const std::uint16_t word : record) Word(word);
  }
};

void WriteFrames() {
  const std::int16_t savedFrame = editor.currentFrameIndex;
  const std::int16_t savedPoint = editor.currentPointIndex;
  GoToFrame(1);
  BufferOut out;
  PutFrames(out);
  WriteWords();
  GoToFrame(savedFrame);
  SeekPoint(savedPoint);
}

// The report of a save that could not write its file; the old one is as it was.
// False, the save's answer.
bool CannotWrite(korvant::Desktop& desk) {
  korvant::ClearIOError();
  korvant::MessageBox("Save", "Cannot write " + editor.fileName, desk);
  return false;
}

// Whether `host` is the file the drawing was loaded from in part.
bool ReadInPartFrom(const fs::path& host) {
  std::error_code ec;
  return !editor.partialFile.empty() && fs::equivalent(host, editor.partialFile, ec);
}

// The file being loaded, word by word through its buffer.
struct BufferWords {
  bool Peek(std::uint16_t& word) { return GetWord(WordRead::Peek, word); }
  bool Take(std::uint16_t& word) { return GetWord(WordRead::Take, word); }
  bool TakeRecord(Record& record) { return animator::TakeRecord(record); }
};

// The loader's policy: whatever fits the model is kept. Records before the first
// marker, or of a frame that could not be added, find no frame of their own and are
// dropped; what was left out is noted: for the model's limits (told in a box), and at
// all.
struct LenientLoad {
  korvant::Desktop& desk;
  bool inFrame = false;
  bool framesCut = false, pointsCut = false, whole = true;
  bool drawing = false;  // the file starts with the signature

  bool Frame() {
    inFrame = NewFrame(desk);
    if (!inFrame) {
      whole = false;
      framesCut = framesCut || editor.frameCount >= kMostFrames;
    }
    return true;
  }
  bool Point(const FilePoint& p) {
    if (inFrame && !AddPoint(p.x, p.y, p.colour, p.kind, desk)) {
      whole = false;
      pointsCut = pointsCut || editor.currentFrame->pointCount >= kMostPoints;
    }
    return true;
  }
};

// Every frame replaced by those of `words`.
template <typename Words>
LenientLoad ReadFrames(Words& words, korvant::Desktop& desk) {
  DeleteFrame(0, desk);
  LenientLoad load{desk};
  const BulkAdd bulk;
  editor.drawOnAdd = false;
  editor.repaintFlags = 2;
  std::uint16_t word = 0;
  load.drawing = words.Take(word) && word == kDrawingSignature;
  if (load.drawing) DecodeFrames(words, load);
  editor.drawOnAdd = true;
  editor.repaintFlags = 0;
  return load;
}

// What a load does once its frames are read: the model's limits told, one frame at
// least, the part-read mark set to `partOf` when not `whole`, the screen repainted.
void FinishLoad(const LenientLoad& load, bool whole, const fs::path& partOf,
                korvant::Desktop& desk) {
  // A save would lose the rest without a word.
  if (load.framesCut) korvant::MessageBox("File Error", "Drawing cut to 32767 frames", desk);
  if (load.pointsCut) korvant::MessageBox("File Error", "Drawing cut to 32767 points", desk);
  if (editor.frameCount == 0) NewFrame(desk);
  // A save over the file would replace all of it with the part held.
  editor.partialFile.clear();
  if (!whole) editor.partialFile = partOf;
  desk.Repaint();
  editor.repaintFlags = 3;
}

}  // namespace

std::string WithExtension(std::string_view name, std::string_view extension) {
  // A dot in a folder's name ("D:\MY.WRK\RECT") is not the file's extension.
  const std::size_t folderEnd = name.find_last_of("\\/:");
  const std::string_view last =
      folderEnd == std::string_view::npos ? name : name.substr(folderEnd + 1);
  std::string result(name);
  if (last.find('.') == std::string_view::npos) result += extension;
  return result;
}

bool SaveDrawing(std::string_view name, korvant::Desktop& desk) {
  if (!StartFile(name)) return false;
  if (korvant::WriteProtected(editor.fileName)) {
    korvant::MessageBox("Disk Error", "Disk is write protected", desk);
    return false;
  }
  const std::optional<fs::path> target = platform::ReplacedFile(editor.fileName, false);
  platform::FileReplacement replacement;
  korvant::ClearIOError();
  if (!target || !replacement.Begin(*target, editor.file.open, 1)) return CannotWrite(desk);
  WriteFrames();
  // A save whose write failed is abandoned, and the finish then fails too.
  if (editor.file.writeFailed) replacement.Abandon();
  if (!replacement.Finish(false)) return CannotWrite(desk);
  if (ReadInPartFrom(*target)) editor.partialFile.clear();
  editor.savedSignature = DrawingSignature();
  return true;
}

bool SavesOverPartialRead(std::string_view name) {
  if (name.empty()) return false;
  const std::optional<fs::path> target = platform::ReplacedFile(
      WithExtension(name.substr(0, kFileNameLength), kDrawingExtension), true);
  return target && ReadInPartFrom(*target);
}

DrawingLoad LoadDrawing(std::string_view name, korvant::Desktop& desk) {
  // The drawing and its name stay as they are until the new file is open.
  const std::string oldName = editor.fileName;
  if (!StartFile(name)) return DrawingLoad::NotOpened;
  if (!OpenTransfer(editor.fileName)) {
    editor.fileName = oldName;
    return DrawingLoad::NotOpened;
  }
  BufferWords words;
  const LenientLoad load = ReadFrames(words, desk);
  const bool whole = load.whole && !editor.file.readFailed;
  CloseTransfer();
  FinishLoad(load, whole, platform::HostPath(editor.fileName).value_or(fs::path()), desk);
  editor.savedSignature = DrawingSignature();
  if (editor.file.readFailed) {
    korvant::MessageBox("Disk Error",
                        "Cannot read all of`" + editor.fileName + "`only a part of it was loaded",
                        desk);
  }
  return load.drawing ? DrawingLoad::Loaded : DrawingLoad::NotADrawing;
}

void DrawingBytesMaker::Start(std::vector<std::uint8_t>& bytes) {
  std::size_t size = 2;
  for (const FrameNode* frame = editor.firstFrame; frame; frame = frame->next) {
    size += 2 + 2u * kPointWords * static_cast<std::size_t>(frame->pointCount);
  }
  bytes_ = &bytes;
  at_ = bytes.size();
  bytes.resize(at_ + size);
  BytesOut out{bytes.data() + at_};
  out.Word(kDrawingSignature);
  at_ += 2;
  next_ = editor.firstFrame;
}

bool DrawingBytesMaker::Continue(std::size_t budget) {
  BytesOut out{bytes_->data() + at_};
  const std::uint8_t* const start = out.at;
  for (; next_ && static_cast<std::size_t>(out.at - start) < budget; next_ = next_->next) {
    PutFrame(*next_, out);
  }
  at_ += static_cast<std::size_t>(out.at - start);
  return next_ == nullptr;
}

void AppendDrawingBytes(std::vector<std::uint8_t>& bytes) {
  DrawingBytesMaker maker;
  maker.Start(bytes);
  maker.Continue(SIZE_MAX);
}

void LoadDrawingBytes(std::span<const std::uint8_t> bytes, korvant::Desktop& desk) {
  SpanWords words{bytes, 0};
  const LenientLoad load = ReadFrames(words, desk);
  FinishLoad(load, true, {}, desk);
}

}  // namespace animator
