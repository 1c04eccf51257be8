// korvant-export's video, WebP and SVG files, read back by independent readers: ffprobe
// and ffmpeg for the videos, libwebp's decoder, xmllint and rsvg-convert for SVG.
#include <gtest/gtest.h>
#include <webp/demux.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/export_run.h"
#include "tests/support/image_read.h"

namespace {

namespace fs = std::filesystem;
using animator::KindEnd, animator::KindFill, animator::KindLine;
using korvant_test::Animation, korvant_test::AnimationPixel, korvant_test::SchemeColour;
using korvant_test::Frame, korvant_test::Outcome, korvant_test::RgbImage;

// Adds the outside readers to the export fixture. Exports and tools share the scratch directory,
// so tests pass bare file names between them.
class ExportFormats : public korvant_test::ExportFixture {
 protected:
  // The arguments are one string in which quotes count: a name with an ampersand has to be quoted,
  // as the R&D test does.
  Outcome Tool(const std::string& tool, const std::string& args) {
    return korvant_test::RunProgram(fs::path("/usr/bin") / tool, args, scratch_.path(), "",
                                    scratch_.path());
  }
  // What ffprobe says of the video stream and the file, key by key.
  std::map<std::string, std::string> Probe(const std::string& file) {
    // With -count_frames ffprobe decodes the stream, so nb_read_frames counts frames that can be
    // read and not what a header claims. The output options leave plain key=value lines.
    const Outcome run = Tool("ffprobe",
                             "-v error -count_frames -show_entries "
                             "stream=codec_name,profile,pix_fmt,width,height,nb_read_frames,"
                             "sample_aspect_ratio,r_frame_rate:format=duration "
                             "-of default=noprint_wrappers=1 " +
                                 file);
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<std::string, std::string> fields;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      // Splits at the first equals sign and drops lines without one. If ffprobe fails, the map
      // lacks the keys and the caller's lookup fails too.
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos) fields[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return fields;
  }
  // The frames of a `width` x `height` video as ffmpeg decodes them to plain RGB bytes.
  std::vector<RgbImage> Decode(const std::string& file, int width, int height) {
    // Passthrough stops ffmpeg from repeating or dropping frames to even out the rate, so the
    // number of frames can be checked. -y lets a second call in one test overwrite decoded.rgb.
    const Outcome run = Tool("ffmpeg", "-v error -y -i " + file +
                                           " -fps_mode passthrough -f rawvideo -pix_fmt rgb24 "
                                           "decoded.rgb");
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string bytes = korvant_test::ReadFile(scratch_.path() / "decoded.rgb");
    // Three bytes a pixel: 320 x 200 gives 192000, so three images make a file of 576000 bytes.
    // The cast comes first to keep the product in size_t.
    const std::size_t frameBytes = static_cast<std::size_t>(width) * height * 3;
    std::vector<RgbImage> frames;
    // A partial frame at the end is left out, and then shows up as a count that is too low.
    for (std::size_t at = 0; at + frameBytes <= bytes.size(); at += frameBytes) {
      frames.push_back({width, height, {bytes.begin() + at, bytes.begin() + at + frameBytes}});
    }
    return frames;
  }
  // An unreadable file fails the test here and yields an empty image, which LumaPsnr rates 0 and
  // Differing rates -1 against a real one.
  RgbImage PngExport(const fs::path& path) {
    const auto png = korvant_test::ReadIndexedPng(scratch_.path() / path);
    EXPECT_TRUE(png) << path;
    return png ? korvant_test::ToRgb(*png) : RgbImage{};
  }
};

// Peak signal to noise of the brightness of `got` against `want`, in dB. Video keeps
// brightness at every pixel but colour only once for 2 x 2 of them (4:2:0), so the
// colour of 1-pixel lines is lost by any encoder: the usual measure is the brightness.
double LumaPsnr(const RgbImage& got, const RgbImage& want) {
  // Images of different byte counts rate 0, below any threshold used here, and the loop can index
  // both with one counter.
  if (got.rgb.size() != want.rgb.size()) return 0;
  double squares = 0;
  for (std::size_t i = 0; i < got.rgb.size(); i += 3) {
    // The usual weights for red, green and blue add up to 1, so white has brightness 255, the peak
    // in the formula below.
    const auto luma = [i](const RgbImage& image) {
      return 0.299 * image.rgb[i] + 0.587 * image.rgb[i + 1] + 0.114 * image.rgb[i + 2];
    };
    const double d = luma(got) - luma(want);
    squares += d * d;
  }
  // Identical images would divide by zero; 1000 stands for a perfect match and passes each
  // comparison against a lower value.
  if (squares == 0) return 1000;
  // The peak squared over the mean squared error. An error of 1 level at each pixel gives about 48
  // dB, and 2.55 levels give exactly 40.
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(got.rgb.size() / 3) / squares);
}

// Whether two colours are within `levels` in each of red, green and blue.
bool Near(std::uint32_t a, std::uint32_t b, int levels) {
  // The casts to int let the difference go negative before abs; unsigned values would wrap. With
  // levels 3, 0xFFFF55 and 0xFCFE58 are near: they differ by 3, 1 and 3.
  for (int shift : {16, 8, 0}) {
    if (std::abs(static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255)) >
        levels) {
      return false;
    }
  }
  return true;
}

// Counts pixels that are not exactly equal. Sizes that differ give -1, so a test expecting 0 fails
// without reading outside the smaller image.
int Differing(const RgbImage& got, const RgbImage& want) {
  if (got.width != want.width || got.height != want.height) return -1;
  int differing = 0;
  for (int y = 0; y < got.height; ++y) {
    for (int x = 0; x < got.width; ++x) differing += got.At(x, y) != want.At(x, y);
  }
  return differing;
}

// A drawing of every kind of shape: lines of many slopes fanning out of a point, a
// closed box filled, a polyline changing colour, single points, a line off the screen,
// a kind the editor draws as a pixel; the second frame fills over a fill.
std::vector<Frame> Shapes() {
  // Each point holds x, y, colour and kind. KindLine joins a point to the next one and KindEnd
  // finishes the chain, or makes a single point when it stands alone. KindFill floods from its
  // point: (200, 180) lies inside the box of the first five points.
  Frame first = {{100, 100, 12, KindLine}, {300, 100, 12, KindLine}, {300, 250, 12, KindLine},
                 {100, 250, 12, KindLine}, {100, 100, 12, KindEnd},  {200, 180, 4, KindFill},
                 {50, 60, 3, KindLine},    {700, 420, 3, KindEnd},   {400, 300, 9, KindEnd},
                 {410, 300, 10, 7},        {-20, 600, 5, KindEnd},   {20, 400, 14, KindLine},
                 {90, 470, 14, KindLine},  {130, 300, 2, KindLine},  {20, 400, 2, KindEnd}};
  // Offsets from the centre (470, 240), halved below with truncation toward zero: {61, 200} ends
  // at (500, 340). The halved ends all stay on the 640 x 480 screen.
  for (const auto& [dx, dy] : {std::pair{200, 13},
                               {200, 77},
                               {150, 150},
                               {61, 200},
                               {7, 200},
                               {-200, 101},
                               {-190, -170},
                               {33, -200}}) {
    first.push_back({470, 240, 11, KindLine});
    first.push_back({470 + dx / 2, 240 + dy / 2, 11, KindEnd});
  }
  // The small triangle of colour 6 lies within the large one of colour 14, so its fill starts on
  // pixels that are already filled.
  const Frame second = {{350, 50, 14, KindLine}, {600, 400, 14, KindLine}, {200, 400, 14, KindLine},
                        {350, 50, 14, KindEnd},  {380, 300, 14, KindFill}, {380, 300, 1, KindEnd},
                        {360, 200, 6, KindLine}, {420, 260, 6, KindLine},  {360, 320, 6, KindLine},
                        {360, 200, 6, KindEnd},  {370, 260, 6, KindFill}};
  return {first, second};
}

TEST_F(ExportFormats, VideosHoldEveryImageAtTheDelayAndShowAnimationsAt4To3) {
  scratch_.Write("walk.2da", Animation(5));
  SaveDrawing(Shapes(), "PIC.2DE");
  // The rate is 1000 over the delay and the duration is images times delay: 30 ms gives 100/3 and
  // 5 x 30 = 150 ms, and without --delay the files show 100 ms. A 5:6 pixel makes 320 x 200 appear
  // as 1600:1200, which is 4:3, while a 640 x 480 drawing has that shape with square pixels. At
  // scale 3, 960 x 5 / 6 is exactly 800, so big.webm keeps 5:6 without rounding.
  const struct {
    const char* args;
    const char* file;
    // Just the listed keys are compared; walk.webm, for one, leaves its frame rate unchecked.
    std::map<std::string, std::string> fields;
  } cases[] = {
      {"walk.2da walk.mp4 --delay 30",
       "walk.mp4",
       {{"codec_name", "h264"},
        {"profile", "Main"},
        {"pix_fmt", "yuv420p"},
        {"width", "320"},
        {"height", "200"},
        {"nb_read_frames", "5"},
        {"r_frame_rate", "100/3"},
        {"duration", "0.150000"},
        {"sample_aspect_ratio", "5:6"}}},
      {"walk.2da square.mp4 --square-pixels",
       "square.mp4",
       {{"codec_name", "h264"},
        {"width", "320"},
        {"height", "200"},
        {"nb_read_frames", "5"},
        {"r_frame_rate", "10/1"},
        {"duration", "0.500000"},
        {"sample_aspect_ratio", "1:1"}}},
      {"walk.2da big.webm --scale 3 --delay 40",
       "big.webm",
       {{"codec_name", "vp9"},
        {"pix_fmt", "yuv420p"},
        {"width", "960"},
        {"height", "600"},
        {"nb_read_frames", "5"},
        {"r_frame_rate", "25/1"},
        {"duration", "0.200000"},
        {"sample_aspect_ratio", "5:6"}}},
      // WebM keeps the shown width in whole pixels: 320 x 5 / 6 is kept as 267.
      {"walk.2da walk.webm",
       "walk.webm",
       {{"codec_name", "vp9"},
        {"width", "320"},
        {"height", "200"},
        {"nb_read_frames", "5"},
        {"duration", "0.500000"},
        {"sample_aspect_ratio", "267:320"}}},
      {"PIC.2DE pic.mp4 --delay 70",
       "pic.mp4",
       {{"codec_name", "h264"},
        {"width", "640"},
        {"height", "480"},
        {"nb_read_frames", "2"},
        {"r_frame_rate", "100/7"},
        {"duration", "0.140000"},
        {"sample_aspect_ratio", "1:1"}}},
  };
  for (const auto& c : cases) {
    const Outcome run = Run(c.args);
    ASSERT_EQ(run.status, 0) << c.args << ": " << run.err;
    const std::map<std::string, std::string> probed = Probe(c.file);
    for (const auto& [key, value] : c.fields) {
      const auto found = probed.find(key);
      // Must stop the test, since the next line reads through the iterator.
      ASSERT_NE(found, probed.end()) << c.args << ": no " << key;
      EXPECT_EQ(found->second, value) << c.args << ": " << key;
    }
  }
}

TEST_F(ExportFormats, Mp4FramesAreThePngExportWithinTheCodecsLoss) {
  SaveDrawing(Shapes(), "PIC.2DE");
  ASSERT_EQ(Run("PIC.2DE pic.mp4").status, 0);
  // An output name without an extension becomes a directory of numbered PNG files, counted from 1,
  // hence the n + 1 below.
  ASSERT_EQ(Run("PIC.2DE pngs").status, 0);
  const std::vector<RgbImage> frames = Decode("pic.mp4", 640, 480);
  ASSERT_EQ(frames.size(), 2u);
  // Inside a fill, away from any edge, the colour itself comes back.
  const struct { int x, y; } inside[] = {{600, 50}, {380, 350}};
  for (std::size_t n = 0; n < 2; ++n) {
    const RgbImage want = PngExport("pngs/PIC-000" + std::to_string(n + 1) + ".png");
    // 40 dB allows a typical brightness error of 2.55 levels out of 255.
    EXPECT_GT(LumaPsnr(frames[n], want), 40.0) << "frame " << n + 1;
    const auto [x, y] = inside[n];
    // Brightness alone would miss a wrong hue, so one pixel a frame is compared in colour. In the
    // second frame (380, 350) is in the large triangle, below the small one that ends at y = 320.
    EXPECT_TRUE(Near(frames[n].At(x, y), want.At(x, y), 3))
        << "frame " << n + 1 << ": " << std::hex << frames[n].At(x, y) << " for " << want.At(x, y);
  }

  // An animation's images come in their order, each nearest to its own image.
  const std::string bytes = Animation(3);
  scratch_.Write("walk.2da", bytes);
  ASSERT_EQ(Run("walk.2da walk.mp4").status, 0);
  ASSERT_EQ(Run("walk.2da walk").status, 0);
  const std::vector<RgbImage> images = Decode("walk.mp4", 320, 200);
  ASSERT_EQ(images.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t other = 0; other < 3; ++other) {
      if (other == k) continue;
      const std::string own = "walk/walk-000" + std::to_string(k + 1) + ".png";
      const std::string not_own = "walk/walk-000" + std::to_string(other + 1) + ".png";
      // Ten dB means a tenth of the squared error. With three images this makes six comparisons,
      // and a swapped or repeated image fails at least one of them.
      EXPECT_GT(LumaPsnr(images[k], PngExport(own)), LumaPsnr(images[k], PngExport(not_own)) + 10)
          << "image " << k + 1 << " against " << other + 1;
    }
  }
}

TEST_F(ExportFormats, WebpHoldsEveryImageExactlyAtItsTime) {
  const std::string bytes = Animation(4);
  scratch_.Write("walk.2da", bytes);
  SaveDrawing(Shapes(), "PIC.2DE");
  // The drawing is compared with a PNG export at the same scale, so this has to match the --scale
  // 2 of its WebP row.
  ASSERT_EQ(Run("PIC.2DE pics --scale 2").status, 0);
  const struct {
    const char* args;
    const char* file;
    int width, height, images, delayMs;
  } cases[] = {{"walk.2da walk.webp --delay 70 --palette 3", "walk.webp", 320, 200, 4, 70},
               {"PIC.2DE pic.webp --scale 2", "pic.webp", 1280, 960, 2, 100}};
  for (const auto& c : cases) {
    ASSERT_EQ(Run(c.args).status, 0) << c.args;
    const std::string file = korvant_test::ReadFile(scratch_.path() / c.file);
    // Only points into file, which therefore has to live as long as the decoder.
    const WebPData data{reinterpret_cast<const std::uint8_t*>(file.data()), file.size()};
    WebPAnimDecoderOptions options;
    // Returns 0 when the header and the linked library do not fit together.
    ASSERT_NE(WebPAnimDecoderOptionsInit(&options), 0);
    // Fixes the byte order that the pixel comparison below takes apart.
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    ASSERT_NE(decoder, nullptr) << c.args;
    WebPAnimInfo info;
    ASSERT_NE(WebPAnimDecoderGetInfo(decoder, &info), 0);
    EXPECT_EQ(info.canvas_width, static_cast<std::uint32_t>(c.width)) << c.args;
    EXPECT_EQ(info.canvas_height, static_cast<std::uint32_t>(c.height)) << c.args;
    EXPECT_EQ(info.frame_count, static_cast<std::uint32_t>(c.images)) << c.args;
    EXPECT_EQ(info.loop_count, 0u) << "loops forever";
    // Ends early if frames run out; the frame count checked above already reports that case.
    for (int k = 0; k < c.images && WebPAnimDecoderHasMoreFrames(decoder) != 0; ++k) {
      // Will point into a buffer the decoder owns and reuses for the next frame, so it is neither
      // freed nor kept.
      std::uint8_t* rgba = nullptr;
      int timestamp = 0;
      ASSERT_NE(WebPAnimDecoderGetNext(decoder, &rgba, &timestamp), 0);
      // libwebp reports when a frame ends, not when it begins: at 70 ms the four images give 70,
      // 140, 210 and 280.
      EXPECT_EQ(timestamp, (k + 1) * c.delayMs) << c.args << " image " << k;
      // The width tells the two rows apart. The animation is checked against colours worked out
      // from its own bytes in palette 3, so no PNG is read for it.
      const RgbImage want =
          c.width == 320 ? RgbImage{} : PngExport("pics/PIC-000" + std::to_string(k + 1) + ".png");
      int differing = 0;
      for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
          // Four bytes a pixel, row after row: in the 1280-wide image (1, 1) starts at byte (1280
          // + 1) * 4 = 5124.
          const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * c.width + x) * 4;
          const std::uint32_t got = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
          const std::uint32_t expected =
              c.width == 320 ? SchemeColour(3, AnimationPixel(bytes, k, x, y)) : want.At(x, y);
          // A pixel that is not fully opaque counts as wrong even if its colour is right.
          differing += got != expected || p[3] != 255;
        }
      }
      EXPECT_EQ(differing, 0) << c.args << " image " << k;
    }
    WebPAnimDecoderDelete(decoder);
  }
}

TEST_F(ExportFormats, SvgIsXmlThatRasterisesToThePngExport) {
  SaveDrawing(Shapes(), "PIC.2DE");
  for (const char* args :
       {"PIC.2DE pngs", "PIC.2DE svgs --format svg", "PIC.2DE still.svg --frames 2",
        "PIC.2DE all.svg --delay 40", "PIC.2DE big.svg --frames 1 --scale 2",
        "PIC.2DE bigpngs --frames 1 --scale 2"}) {
    const Outcome run = Run(args);
    ASSERT_EQ(run.status, 0) << args << ": " << run.err;
  }
  // Compares the whole listing, so an extra file fails as well as a missing one.
  EXPECT_EQ(Names(scratch_.path() / "svgs"),
            (std::vector<std::string>{"PIC-0001.svg", "PIC-0002.svg"}));
  const struct {
    const char* svg;
    const char* png;  // what it shows: the still, or an animation's first frame
  } cases[] = {{"svgs/PIC-0001.svg", "pngs/PIC-0001.png"},
               {"svgs/PIC-0002.svg", "pngs/PIC-0002.png"},
               {"still.svg", "pngs/PIC-0002.png"},
               {"all.svg", "pngs/PIC-0001.png"},
               {"big.svg", "bigpngs/PIC-0001.png"}};
  for (const auto& c : cases) {
    const Outcome xml = Tool("xmllint", std::string("--noout ") + c.svg);
    EXPECT_EQ(xml.status, 0) << c.svg << ": " << xml.err;
    // Renders a still without running animations, so all.svg has to show its first frame and hide
    // the second from the outset.
    const Outcome raster = Tool("rsvg-convert", std::string(c.svg) + " -o shown.png");
    ASSERT_EQ(raster.status, 0) << c.svg << ": " << raster.err;
    const auto shown = korvant_test::ReadRgbPng(scratch_.path() / "shown.png");
    ASSERT_TRUE(shown) << c.svg;
    // No tolerance: a single smoothed edge pixel or a different size fails. Unlike the videos, SVG
    // output loses nothing.
    EXPECT_EQ(Differing(*shown, PngExport(c.png)), 0) << c.svg;
  }

  // Lines stay paths, points squares and fills images; only the animation animates.
  const std::string still = korvant_test::ReadFile(scratch_.path() / "still.svg");
  const std::string all = korvant_test::ReadFile(scratch_.path() / "all.svg");
  const std::string first = korvant_test::ReadFile(scratch_.path() / "svgs/PIC-0001.svg");
  EXPECT_NE(first.find("<path d=\"M"), std::string::npos);
  // The lone point of colour 9 in the first drawing, as a square of one pixel.
  EXPECT_NE(first.find("<rect x=\"400\" y=\"300\" width=\"1\" height=\"1\""), std::string::npos);
  EXPECT_NE(first.find("<image x="), std::string::npos);
  EXPECT_NE(first.find("shape-rendering=\"crispEdges\""), std::string::npos);
  EXPECT_EQ(still.find("<animate"), std::string::npos);
  // Counts occurrences by searching again one character after each hit.
  const auto count = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(count(all, "<g id=\"frame-"), 2u);
  // Both frames run on the full cycle of 2 x 40 = 80 ms; differing lengths would drift apart as
  // they repeat.
  EXPECT_EQ(count(all, "dur=\"80ms\" repeatCount=\"indefinite\""), 2u) << all.substr(0, 800);
}

TEST_F(ExportFormats, SvgNamesItsDrawingSafely) {
  SaveDrawing({{{10, 10, 3, KindEnd}}}, "R&D.2DE");
  // The single quotes keep the ampersand part of the file name.
  ASSERT_EQ(Run("'R&D.2DE' 'R&D.svg'").status, 0);
  const std::string svg = korvant_test::ReadFile(scratch_.path() / "R&D.svg");
  // The bare ampersand is not allowed in XML text, so the title needs the entity while the file
  // keeps its name.
  EXPECT_NE(svg.find("<title>R&amp;D.2DE</title>"), std::string::npos) << svg;
  EXPECT_EQ(Tool("xmllint", "--noout 'R&D.svg'").status, 0);
}

TEST_F(ExportFormats, ALongExportOnATerminalShowsABar) {
  scratch_.Write("long.2da", Animation(25));
  const std::string command =
      (fs::path(KORVANT_BIN_DIR) / "korvant-export").string() + " long.2da long.mp4";
  // script runs the command on a pseudo-terminal, which the captured output of a plain run is not.
  // -e passes on the exit status and /dev/null takes the recording.
  const Outcome run = Tool("script", "-qec '" + command + "' /dev/null");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  // Image 13 of 25 is 52%, which fills 5 of the 10 places. The carriage return redraws the bar
  // over the previous one.
  for (const char* bar : {"\rExporting 25 images to long.mp4  [#####-----] 52%",
                          "\rExporting 25 images to long.mp4  [##########] 100%"}) {
    EXPECT_NE(run.out.find(bar), std::string::npos) << run.out;
  }
  EXPECT_EQ(run.out.find("Done:"), std::string::npos) << "the bar, not the plain lines";
  EXPECT_TRUE(fs::exists(scratch_.path() / "long.mp4"));
}

}  // namespace
