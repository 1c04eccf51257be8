// The drawing file's words and records as both of its readers take them: the editor's
// loader, which keeps what it can of any file, and korvant-export's, which takes only
// a file the editor itself would have written. The layout is in drawing_files.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "animator/model/drawing_files.h"

namespace animator {

// The little-endian word whose low byte is at `at`.
inline std::uint16_t WordAt(const std::uint8_t* at) {
  return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// One point as a record of the file holds it.
struct FilePoint {
  std::int16_t x, y;
  std::uint8_t colour, kind;
};
using Record = std::array<std::uint16_t, kPointWords>;

inline FilePoint PointOf(const Record& record) {
  return {static_cast<std::int16_t>(record[0]), static_cast<std::int16_t>(record[1]),
          static_cast<std::uint8_t>(record[2]), static_cast<std::uint8_t>(record[3])};
}

// The words of a whole file held in memory, from the one after the signature unless
// `at` says otherwise; a last odd byte is no word.
struct SpanWords {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 1, words = bytes.size() / 2;

  bool Peek(std::uint16_t& word) const {
    if (at == words) return false;
    word = WordAt(&bytes[2 * at]);
    return true;
  }
  bool Take(std::uint16_t& word) {
    if (!Peek(word)) return false;
    ++at;
    return true;
  }
  bool TakeRecord(Record& record) {
    if (words - at < kPointWords) return false;
    for (std::uint16_t& word : record) word = WordAt(&bytes[2 * at++]);
    return true;
  }
};

enum class DrawingEnd : std::uint8_t {
  Whole,    // the data ended after a marker or a whole record
  Cut,      // the data ended inside a record
  Stopped,  // the sink refused a frame or a point
};

// Decodes the words after the signature: a frame marker where a record would start
// opens a frame (`sink.Frame()`), anything else starts a record of kPointWords words
// (`sink.Point(FilePoint)`); either returns false to stop. `source` gives the words:
// Peek(word) and Take(word) the next one (false once the data has ended), and
// TakeRecord(record) a whole record (false when the data ends inside it).
template <typename Source, typename Sink>
DrawingEnd DecodeFrames(Source& source, Sink& sink) {
  std::uint16_t word = 0;
  Record record;
  for (;;) {
    if (!source.Peek(word)) return DrawingEnd::Whole;
    if (word == kFrameMarker) {
      source.Take(word);
      if (!sink.Frame()) return DrawingEnd::Stopped;
      continue;
    }
    if (!source.TakeRecord(record)) return DrawingEnd::Cut;
    if (!sink.Point(PointOf(record))) return DrawingEnd::Stopped;
  }
}

}  // namespace animator
