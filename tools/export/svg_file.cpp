/*
 * Writes an SVG frame by frame: Add builds one frame's markup in text_ through xml_, and Flush
 * hands it to the file and empties it, so memory holds no more than a frame's text. The first Add
 * also opens the root element, which stays open across frames until Finish closes it. Coordinates
 * are the editor's pixels throughout, and the viewBox alone does the enlarging.
 */
#include "tools/export/svg_file.h"

#include <cstdio>
#include <vector>

#include "platform/scripting/image_files.h"
#include "tools/export/xml_writer.h"

namespace korvant_export {
namespace {

// Eight chars are exactly "#", six digits and the ending zero; the mask keeps the number to six
// digits.
std::string Colour(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", rgb & 0xFFFFFFu);
  return text;
}

// Each 3 bytes become 4 digits of 6 bits, and "=" stands in where the last group lacks a byte: the
// one byte 0x4D gives "TQ==".
std::string Base64(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    const std::uint32_t group = std::uint32_t{bytes[i]} << 16 |
                                (left > 1 ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (left > 2 ? bytes[i + 2] : 0);
    // `group` has 24 bits, so this shift leaves at most 63 and needs no mask.
    out += kDigits[group >> 18];
    out += kDigits[group >> 12 & 63];
    out += left > 1 ? kDigits[group >> 6 & 63] : '=';
    out += left > 2 ? kDigits[group & 63] : '=';
  }
  return out;
}

// "a/b" as a decimal fraction, for keyTimes.
std::string Fraction(long a, long b) {
  // Nine digits keep neighbouring times distinct even with 32767 frames, which lie about 0.00003
  // apart.
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(a) / static_cast<double>(b));
  return text;
}

// A line's runs of pixels as strokes through their middles.
void AddRuns(const Shape& shape, std::string& path) {
  for (const PixelRun& run : shape.runs) {
    // A stroke 1 wide reaches half a unit to each side, so the .5 makes it cover whole pixels. A
    // run of 4 across from x 3, y 7 is "M3 7.5h4" and covers pixels 3 to 6 of row 7; the same run
    // down is "M3.5 7v4".
    path += run.down ? "M" + std::to_string(run.x) + ".5 " + std::to_string(run.y) + "v"
                     : "M" + std::to_string(run.x) + " " + std::to_string(run.y) + ".5h";
    path += std::to_string(run.length);
  }
}

class SvgWriter : public ImageWriter {
 public:
  SvgWriter(std::FILE* file, const Stream& stream) : file_(file), stream_(stream) {}

  bool Add(const Image& image, std::string& error) override;
  // Closes the svg element that Start opened, so at least one Add has to come first.
  bool Finish(std::string& error) override {
    xml_.Close();
    return Flush(error);
  }

 private:
  void Start();
  // The frame's group, shown in its turn when there are several.
  void OpenFrame();
  bool Fill(const Shape& shape, std::string& error);
  // Empties text_ even when the write fails, so no text is sent twice.
  bool Flush(std::string& error) {
    const bool written = std::fwrite(text_.data(), 1, text_.size(), file_) == text_.size();
    text_.clear();
    if (!written) error = "the file cannot be written";
    return written;
  }

  std::FILE* file_;
  Stream stream_;
  std::string text_;
  // Built on text_, which therefore has to be declared before it.
  XmlWriter xml_{text_};
  int frame_ = 0;  // frames written
};

void SvgWriter::Start() {
  text_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // At scale 2 an image of 640 x 400 gets a viewBox of 320 x 200, so the shapes keep the editor's
  // coordinates and the viewer enlarges them.
  const std::string width = std::to_string(stream_.width / stream_.scale);
  const std::string height = std::to_string(stream_.height / stream_.scale);
  xml_.Open("svg", {{"xmlns", "http://www.w3.org/2000/svg"},
                    {"width", std::to_string(stream_.width)},
                    {"height", std::to_string(stream_.height)},
                    {"viewBox", "0 0 " + width + " " + height},
                    {"shape-rendering", "crispEdges"}});
  xml_.Element("title", stream_.title);
  // The background stands outside the frames' groups and before them: SVG paints in document
  // order, so it lies beneath every frame.
  xml_.Empty("rect", {{"width", width}, {"height", height}, {"fill", Colour(stream_.palette[0])}});
}

void SvgWriter::OpenFrame() {
  const int n = frame_, count = stream_.count;
  const std::string id = "frame-" + std::to_string(n + 1);
  if (count == 1) {
    xml_.Open("g", {{"id", id}});
    return;
  }
  // The plain attribute is what a viewer without animation goes by: it shows the first frame and
  // hides the rest.
  xml_.Open("g", {{"id", id}, {"visibility", n == 0 ? "visible" : "hidden"}});
  // With 4 frames, the second is hidden at 0, visible at 0.25 and hidden again at 0.5 of the
  // cycle. The first starts visible and so has one key fewer; otherwise it would have two at time
  // 0.
  const std::string values = n == 0 ? "visible;hidden" : "hidden;visible;hidden";
  const std::string times =
      n == 0 ? "0;" + Fraction(1, count) : "0;" + Fraction(n, count) + ";" + Fraction(n + 1, count);
  // Every frame's animation lasts the whole cycle, count x delay, which keeps them in step as they
  // repeat. The product is made as a long because it could pass an int.
  xml_.Empty("animate", {{"attributeName", "visibility"},
                         {"values", values},
                         {"keyTimes", times},
                         {"calcMode", "discrete"},
                         {"dur", std::to_string(static_cast<long>(count) * stream_.delayMs) + "ms"},
                         {"repeatCount", "indefinite"}});
}

bool SvgWriter::Fill(const Shape& shape, std::string& error) {
  std::FILE* memory = nullptr;
  char* bytes = nullptr;
  std::size_t size = 0;
  memory = open_memstream(&bytes, &size);
  if (memory == nullptr) {
    error = "out of memory";
    return false;
  }
  // The mask's bytes index this palette of two, 1 being the fill's own colour.
  const std::uint32_t palette[] = {0, stream_.palette[shape.colour]};
  const bool encoded =
      platform::PutIndexedPng(memory, shape.width, shape.height, shape.mask, palette, 0, error);
  // `bytes` and `size` are only sure to be up to date once the memory stream is flushed or closed,
  // so this comes before they are read.
  std::fclose(memory);
  if (encoded) {
    const std::string png =
        "data:image/png;base64," + Base64({reinterpret_cast<const std::uint8_t*>(bytes), size});
    xml_.Empty("image", {{"x", std::to_string(shape.left)},
                         {"y", std::to_string(shape.top)},
                         {"width", std::to_string(shape.width)},
                         {"height", std::to_string(shape.height)},
                         {"image-rendering", "pixelated"},
                         {"href", png}});
  }
  // The buffer of open_memstream is the caller's to free, also when the encoding failed.
  std::free(bytes);
  return encoded;
}

bool SvgWriter::Add(const Image& image, std::string& error) {
  if (image.shapes == nullptr) {
    error = "an SVG is made of a drawing's shapes, and none were given";
    return false;
  }
  // Left until an image with shapes has come, so a refused first image puts nothing in the file.
  if (frame_ == 0) Start();
  OpenFrame();
  const FrameShapes& shapes = *image.shapes;
  // Shapes are written in their own order because a later one paints over an earlier one. For the
  // same reason only lines next to each other are joined: red, red, blue, red makes three paths,
  // not two. The inner loop moves `i` past the lines it takes in.
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const Shape& shape = shapes[i];
    const std::string colour = Colour(stream_.palette[shape.colour]);
    if (shape.kind == Shape::Kind::Pixel) {
      xml_.Empty("rect", {{"x", std::to_string(shape.left)},
                          {"y", std::to_string(shape.top)},
                          {"width", "1"},
                          {"height", "1"},
                          {"fill", colour}});
    } else if (shape.kind == Shape::Kind::Fill) {
      if (!Fill(shape, error)) return false;
    } else {
      // A polyline: the lines that follow on in one colour make one path.
      std::string path;
      AddRuns(shape, path);
      while (i + 1 < shapes.size() && shapes[i + 1].kind == Shape::Kind::Line &&
             shapes[i + 1].colour == shape.colour) {
        AddRuns(shapes[++i], path);
      }
      xml_.Empty("path",
                 {{"d", path}, {"fill", "none"}, {"stroke", colour}, {"stroke-width", "1"}});
    }
  }
  // Closes the frame's group only; the svg element stays open for the next frame.
  xml_.Close();
  ++frame_;
  return Flush(error);
}

}  // namespace

std::unique_ptr<ImageWriter> OpenSvg(std::FILE* file, const Stream& stream, std::string&) {
  return std::make_unique<SvgWriter>(file, stream);
}

}  // namespace korvant_export
