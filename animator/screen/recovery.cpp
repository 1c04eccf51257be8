/*
 * Makes the recovery copy of the drawing in slices and reads back a copy that an earlier run left.
 * StartRecovery hands RecoveryBytes to the platform; its calls continue one another through the
 * shared copyUnderWay, which EndCopyUnderWay resets. On the way back, ReadRecoveryCopy splits the
 * header from the drawing and runs the decoder just to count frames and find damage, so the
 * question can be asked before anything is loaded.
 */
#include "animator/screen/recovery.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "animator/model/drawing.h"
#include "animator/model/drawing_decoder.h"
#include "animator/model/drawing_files.h"
#include "animator/screen/editor_screen.h"
#include "platform/recovery.h"
#include "toolkit/dialogs/message_box.h"

namespace animator {
namespace {

// What one call of RecoveryBytes stores at least: well under a millisecond's work.
constexpr std::size_t kSliceBytes = std::size_t{1} << 20;

// The copy being made, between the polls of one wait.
struct CopyUnderWay {
  DrawingBytesMaker maker;
  bool started = false;
};
CopyUnderWay copyUnderWay;

// The header's text, a line at a time.
struct HeaderLines {
  std::string_view text;

  // The rest of the next line after `key` and a space; nullopt when it is not there.
  std::optional<std::string_view> Take(std::string_view key) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view line = text.substr(0, end);
    // The size test keeps line[key.size()] within the line. A refused line is not consumed; from
    // "frame 3" the key "frame" leaves "3".
    if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ' ') {
      return std::nullopt;
    }
    text.remove_prefix(end + 1);
    return line.substr(key.size() + 1);
  }
};

template <typename Number>
bool NumberOf(std::string_view text, Number& value) {
  // The number must fill the text: "", "3x" and a value too large for Number are all refused.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc{} && end == text.data() + text.size();
}

// "name 13 D:\PICS\A.2DE": the name's length leaves it free to hold any character.
bool ParseHeader(std::string_view text, RecoveredCopy& copy, std::size_t& drawingStart) {
  if (!text.starts_with(kRecoveryMagic)) return false;
  // sizeof counts the array's closing zero, hence the 1 taken off.
  HeaderLines lines{text.substr(sizeof kRecoveryMagic - 1)};
  const std::optional<std::string_view> frame = lines.Take("frame");
  if (!frame || !NumberOf(*frame, copy.frame) || copy.frame < 1) return false;
  if (!lines.text.starts_with("name ")) return false;
  const std::string_view name = lines.text.substr(5);
  std::size_t length = 0;
  // For "13 D:\PICS\A.2DE" and its newline the space is at 2, so at least 2 + 1 + 13 + 1 = 17
  // characters are needed and the newline must be at 16. The length is capped before it is added,
  // so the sum cannot wrap round.
  const std::size_t space = name.find(' ');
  if (space == std::string_view::npos || !NumberOf(name.substr(0, space), length) ||
      length > kFileNameLength || name.size() < space + 1 + length + 1 ||
      name[space + 1 + length] != '\n') {
    return false;
  }
  copy.name = name.substr(space + 1, length);
  // The first part is the offset at which the name's length begins. In the example with frame 3
  // that is 19 + 8 + 5 = 32, and the drawing starts at 32 + 17 = 49.
  drawingStart = text.size() - name.size() + space + 1 + length + 1;
  return true;
}

// The drawing as the loader would take it: its frames, and whether any of it is lost.
struct FrameCount {
  int frames = 0;
  bool pointsWithoutFrame = false;
  bool Frame() {
    ++frames;
    return true;
  }
  bool Point(const FilePoint&) {
    // A point that arrives before the first frame belongs to none; once seen, the flag stays set.
    pointsWithoutFrame = pointsWithoutFrame || frames == 0;
    return true;
  }
};

std::string TwoDigits(int n) {
  return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

std::string Question(const RecoveredCopy& copy, const platform::CopyTime& t) {
  std::string text = "Recover the unsaved drawing of " + TwoDigits(t.day) + "-" +
                     TwoDigits(t.month) + " " + TwoDigits(t.hour) + ":" + TwoDigits(t.minute) +
                     ", " + std::to_string(copy.frames) +
                     (copy.frames == 1 ? " frame?" : " frames?");
  if (copy.damaged) text += "`The copy is damaged: only a part of it loads.";
  return text;
}

}  // namespace

bool RecoveryBytes(std::vector<std::uint8_t>& bytes) {
  // The header is written when a copy starts, so its frame and name are those of that moment.
  // Continue is not given the vector, so the calls that make one copy must all pass the same one.
  if (!copyUnderWay.started) {
    const std::string header =
        std::string(kRecoveryMagic) + "frame " + std::to_string(editor.currentFrameIndex) +
        "\nname " + std::to_string(editor.fileName.size()) + " " + editor.fileName + "\n";
    bytes.assign(header.begin(), header.end());
    copyUnderWay.maker.Start(bytes);
    copyUnderWay.started = true;
  }
  const bool done = copyUnderWay.maker.Continue(kSliceBytes);
  // Once done, the next call starts a new copy instead of continuing this one.
  copyUnderWay.started = !done;
  return done;
}

void EndCopyUnderWay() {
  copyUnderWay = {};
}

RecoveredCopy ReadRecoveryCopy(std::span<const std::uint8_t> bytes) {
  RecoveredCopy copy;
  std::size_t start = 0;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!ParseHeader(text, copy, start)) {
    // ParseHeader may have stored the frame before it failed on the name, so the half-filled
    // fields are dropped. `start` is still 0, which makes the whole input the drawing.
    copy = RecoveredCopy{};
    copy.damaged = true;
  }
  copy.drawing = bytes.subspan(start);
  SpanWords words{copy.drawing, 0};
  FrameCount count;
  std::uint16_t word = 0;
  // Without the signature nothing is decoded: the count stays 0, the copy is reported as 1 frame
  // and marked damaged.
  const bool isDrawing = words.Take(word) && word == kDrawingSignature;
  const bool whole =
      isDrawing && DecodeFrames(words, count) == DrawingEnd::Whole && copy.drawing.size() % 2 == 0;
  copy.frames = static_cast<std::int16_t>(std::clamp<int>(count.frames, 1, kMostFrames));
  // Compared before the next line lowers the frame: frame 5 of a copy with 3 frames is marked
  // damaged and then becomes frame 3.
  copy.damaged = copy.damaged || !whole || count.pointsWithoutFrame || copy.frame > copy.frames;
  copy.frame = std::min(copy.frame, copy.frames);
  return copy;
}

void StartRecovery(korvant::Desktop& desk) {
  if (!platform::KeepRecoveryCopy(RecoveryBytes)) return;
  const std::optional<platform::LeftRecovery> left = platform::LeftRecoveryCopy();
  if (!left) return;
  // copy.drawing is a view into left->bytes, so `left` must stay as it is until the drawing is
  // loaded or set aside.
  const RecoveredCopy copy = ReadRecoveryCopy(left->bytes);
  if (!korvant::AskYesNo("Recovery", Question(copy, left->written), desk)) {
    platform::SetAsideLeftRecoveryCopy(copy.drawing);
    return;
  }
  LoadDrawingBytes(copy.drawing, desk);
  editor.fileName = copy.name;
  editor.repaintFlags = 0;
  // The frame is chosen before the redraw, and the flags are 0, so the screen is cleared and shows
  // the recovered frame.
  GoToFrame(copy.frame);
  RedrawScreen(desk);
  platform::TakeLeftRecoveryCopy();
}

}  // namespace animator
