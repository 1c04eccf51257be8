// korvant-export end to end: drawings drawn as the editor draws them, animations as
// GIFs and PNGs, what --info tells, and bad input that leaves every output as it was.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "animator/model/drawing.h"
#include "animator/model/drawing_files.h"
#include "platform/dos/dos_files.h"
#include "platform/dos/dos_paths.h"
#include "platform/video/vga.h"
#include "tests/support/drawing_points.h"
#include "tests/support/editor_script.h"
#include "tests/support/export_run.h"
#include "tests/support/image_read.h"
#include "tests/support/program_run.h"
#include "tests/support/test_machine.h"
#include "toolkit/core/desktop.h"
#include "toolkit/core/settings.h"
#include "tools/rpd_format.h"

namespace {

namespace fs = std::filesystem;
using animator::KindEnd, animator::KindFill, animator::KindLine;
using korvant_test::AnimationPixel, korvant_test::Animation, korvant_test::SchemeColour;
using korvant_test::Frame;
using korvant_test::kEditorExit;
using korvant_test::Outcome;

// Runs korvant-export as a separate program on files written to a scratch folder, then judges it
// by its exit status, its two output streams and what the folder holds afterwards. Expected pixels
// come from the editor's own screen dumps for drawings and from the input bytes for animations.
// Input that cannot be exported must give status 1, and a command line that cannot be obeyed
// status 2. The failure tests put old files in place first, because a failed run must leave them
// byte for byte and add nothing beside them.
class Export : public korvant_test::ExportFixture {};

// Two renderings of one file are compared: the exporter's PNGs and the screens the editor dumps
// while it shows the same frames. No expected picture is stored, so a change to the editor's
// drawing must be matched in the exporter.
TEST_F(Export, DrawingFramesEqualTheEditorsScreen) {
  // A filled box, a line that leaves the screen, single pixels, a kind the editor draws
  // as a pixel; the second frame another filled shape.
  const Frame box = {{100, 100, 12, KindLine}, {300, 100, 12, KindLine}, {300, 250, 12, KindLine},
                     {100, 250, 12, KindLine}, {100, 100, 12, KindEnd},  {200, 180, 12, KindFill},
                     {50, 60, 3, KindLine},    {700, 420, 3, KindEnd},   {400, 300, 9, KindEnd},
                     {410, 300, 10, 7},        {-20, 600, 5, KindEnd}};
  // The last point puts a pixel of colour 1 on the spot where the fill started. The colour probe
  // further down therefore looks at (380, 350), not at (380, 300).
  const Frame triangle = {{350, 50, 14, KindLine},  {600, 400, 14, KindLine},
                          {200, 400, 14, KindLine}, {350, 50, 14, KindEnd},
                          {380, 300, 14, KindFill}, {380, 300, 1, KindEnd}};
  SaveDrawing({box, triangle}, "PIC.2DE");
  // The dump taken straight after opening is named "second" and the one after key v "first", so
  // the test relies on the editor showing the last frame when a file is opened. The name is typed
  // in small letters although the file was saved in capitals.
  const Outcome editor = Editor("key f\nwait 300\nkey o\n" + korvant_test::ChooseName("pic.2de") +
                                "dump second\nkey v\nwait 300\ndump first\n" + kEditorExit);
  ASSERT_EQ(editor.status, 0) << editor.err;
  const Outcome run = Run("PIC.2DE frames");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Names(scratch_.path() / "frames"),
            (std::vector<std::string>{"PIC-0001.png", "PIC-0002.png"}));

  // Between the menu bar and the panels the editor's screen is the drawing alone.
  constexpr int kTop = 30, kBottom = 440;
  // Each probe lies well inside its shape: (250, 200) within the box from (100, 100) to (300,
  // 250), and (380, 350) within the triangle, which at that height runs from about x = 221 to 564.
  // Without the probes two equally blank pictures would pass.
  const struct {
    const char* png;
    const char* dump;
    int x, y, inside;  // a pixel inside the frame's filled shape, and its colour
  } frames[] = {{"PIC-0001.png", "first", 250, 200, 12}, {"PIC-0002.png", "second", 380, 350, 14}};
  for (const auto& frame : frames) {
    const auto png = korvant_test::ReadIndexedPng(scratch_.path() / "frames" / frame.png);
    const std::vector<std::uint8_t> dump =
        korvant_test::ReadDump(scratch_.path() / (std::string(frame.dump) + ".pgm"));
    ASSERT_TRUE(png) << frame.png;
    // The loop below indexes the dump directly, so an empty one has to end the test here.
    ASSERT_FALSE(dump.empty()) << frame.dump;
    ASSERT_EQ(png->width, 640);
    ASSERT_EQ(png->height, 480);
    // Differences are counted and checked once per frame. An expectation for each of the 640 x 411
    // pixels could bury the log in failures.
    int differing = 0;
    for (int y = kTop; y <= kBottom; ++y) {
      for (int x = 0; x < 640; ++x) differing += png->At(x, y) != dump[y * 640u + x];
    }
    EXPECT_EQ(differing, 0) << frame.png;
    EXPECT_EQ(png->At(frame.x, frame.y), frame.inside) << frame.png;
    // Row 470 lies below kBottom, so the comparison above did not cover it.
    EXPECT_EQ(png->At(5, 470), 0) << "no panels, colour 0 all round";
    ASSERT_EQ(png->palette.size(), 16u);
    // No --palette was given, so this also fixes scheme 6 as the default for drawings.
    for (int c = 0; c < 16; ++c) EXPECT_EQ(png->palette[c], SchemeColour(6, c)) << c;
  }
}

TEST_F(Export, AnimationGivesAGifOfEveryImageWithTheDelayAndPalette) {
  const std::string bytes = Animation(3);
  scratch_.Write("walk.2da", bytes);
  // GIF stores delays in hundredths of a second, so 250 ms becomes 25 and 40 ms becomes 4. The
  // case without options fixes the defaults: 10, which is 100 ms, and scheme 6. The cases share
  // one output name, so each later run must also replace the GIF before it.
  const struct {
    std::string options;
    int delayCs, scheme;
  } cases[] = {{"--delay 250", 25, 6}, {"", 10, 6}, {"--palette 2 --delay 40", 4, 2}};
  for (const auto& c : cases) {
    const Outcome run = Run("walk.2da walk.gif " + c.options);
    ASSERT_EQ(run.status, 0) << c.options << run.err;
    const auto gif = korvant_test::ReadGif(scratch_.path() / "walk.gif");
    ASSERT_TRUE(gif) << c.options;
    // The images are indexed next, so a wrong count must stop the test and not merely be noted.
    ASSERT_EQ(gif->size(), 3u) << c.options;
    for (int k = 0; k < 3; ++k) {
      const korvant_test::IndexedImage& image = (*gif)[static_cast<std::size_t>(k)];
      EXPECT_EQ(image.delayCs, c.delayCs) << c.options;
      ASSERT_EQ(image.width, 320);
      ASSERT_EQ(image.height, 200);
      int differing = 0;
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) differing += image.At(x, y) != AnimationPixel(bytes, k, x, y);
      }
      EXPECT_EQ(differing, 0) << "image " << k;
      // The colour table has 256 entries, but only the first 16 are compared with the scheme.
      ASSERT_EQ(image.palette.size(), 256u);
      for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(image.palette[colour], SchemeColour(c.scheme, colour)) << c.options;
      }
    }
  }
}

TEST_F(Export, ScaleMakesEveryPixelASquareBlock) {
  const std::string bytes = Animation(2);
  scratch_.Write("walk.2da", bytes);
  ASSERT_EQ(Run("walk.2da big --scale 3").status, 0);
  // File names count from 1 and AnimationPixel from 0, so walk-0002.png is compared with image 1.
  const auto png = korvant_test::ReadIndexedPng(scratch_.path() / "big" / "walk-0002.png");
  ASSERT_TRUE(png);
  ASSERT_EQ(png->width, 960);
  ASSERT_EQ(png->height, 600);
  int differing = 0;
  // Integer division leads each output pixel back to its source: columns 0 to 2 give 0, and column
  // 959 gives 319, the last one of 320.
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 960; ++x)
      differing += png->At(x, y) != AnimationPixel(bytes, 1, x / 3, y / 3);
  }
  EXPECT_EQ(differing, 0);

  ASSERT_EQ(Run("walk.2da big.gif --scale 2").status, 0);
  const auto gif = korvant_test::ReadGif(scratch_.path() / "big.gif");
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->size(), 2u);
  EXPECT_EQ((*gif)[0].width, 640);
  EXPECT_EQ((*gif)[0].height, 400);
  // 641 % 640 is 1, so this reads (1, 3). At scale 2 that pixel belongs to the block of source
  // pixel (0, 1). Taking it from the second image shows that later images are scaled too.
  EXPECT_EQ((*gif)[1].At(641 % 640, 3), AnimationPixel(bytes, 1, 0, 1));
}

TEST_F(Export, FramesPicksARangeAndTellsWhenTheFileHasFewer) {
  scratch_.Write("walk.2da", Animation(3));
  // The files keep the numbers the images have in the animation: a range that starts at 2 gives
  // walk-0002.png first, not walk-0001.png.
  ASSERT_EQ(Run("walk.2da some --frames 2-3").status, 0);
  EXPECT_EQ(Names(scratch_.path() / "some"),
            (std::vector<std::string>{"walk-0002.png", "walk-0003.png"}));
  ASSERT_EQ(Run("walk.2da one.gif --frames 3").status, 0);
  const auto gif = korvant_test::ReadGif(scratch_.path() / "one.gif");
  ASSERT_TRUE(gif);
  ASSERT_EQ(gif->size(), 1u);
  // A count of one would also fit the wrong image; the corner's colour tells which one was kept.
  EXPECT_EQ((*gif)[0].At(0, 0), 2);

  // A range that starts inside the file but ends past it is refused whole. It is not shortened to
  // 2-3, and no GIF of the images that do exist is left.
  const Outcome beyond = Run("walk.2da more.gif --frames 2-4");
  EXPECT_EQ(beyond.status, 1);
  EXPECT_NE(beyond.err.find("walk.2da: has 3 images"), std::string::npos) << beyond.err;
  EXPECT_FALSE(fs::exists(scratch_.path() / "more.gif"));
}

TEST_F(Export, LongExportsShowTheirProgress) {
  scratch_.Write("long.2da", Animation(25));
  // A delay of 0 is accepted here because the output is a GIF; for out.mp4 the same value is
  // refused as a bad command line.
  const Outcome run = Run("long.2da long.gif --delay 0");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Exporting 25 images to long.gif"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Done: 25 images"), std::string::npos) << run.out;
  // Progress belongs on standard output, so that anything on the error stream means trouble.
  EXPECT_EQ(run.err, "");
}

TEST_F(Export, InfoTellsWhatAFileHolds) {
  // The empty middle frame must still be counted and listed: 2 + 0 + 1 points make 3 points in 3
  // frames.
  SaveDrawing({{{1, 2, 3, KindLine}, {4, 5, 3, KindEnd}}, {}, {{7, 8, 9, KindEnd}}}, "INFO.2DE");
  scratch_.Write("walk.2da", Animation(3));
  // One second of sound: mono 8-bit samples take one byte each, so 11025 bytes at 11025 a second
  // last 1.000 s.
  std::string sound(rpd::kHeaderSize + 11025, '\x80');
  const auto header = rpd::EncodeHeader({rpd::kPlay8Bit, false, 11025});
  // As many characters are replaced as are put in, so the string keeps its length and the sound
  // data its 11025 bytes.
  sound.replace(0, header.size(), reinterpret_cast<const char*>(header.data()), header.size());
  scratch_.Write("beep.rpd", sound);
  const struct {
    const char* file;
    std::vector<std::string> lines;
  } cases[] = {
      {"INFO.2DE",
       {"INFO.2DE: drawing: 3 frames, 3 points", "frame 1: 2 points", "frame 2: 0 points",
        "frame 3: 1 point"}},
      {"walk.2da", {"walk.2da: animation: 3 images of 320 x 200"}},
      {"beep.rpd",
       {"play command: 0x14 (8-bit samples)", "channels:     mono",
        "sample rate:  11025 (11025 frames a second)", "sound data:   11025 bytes, 1.000 s"}},
  };
  for (const auto& c : cases) {
    const Outcome run = Run(std::string("--info ") + c.file);
    ASSERT_EQ(run.status, 0) << c.file << run.err;
    for (const std::string& line : c.lines) {
      // The added line end pins down where the text stops: "frame 3: 1 point" would otherwise also
      // be found in "frame 3: 1 points".
      EXPECT_NE(run.out.find(line + "\n"), std::string::npos) << c.file << ": " << run.out;
    }
  }
}

TEST_F(Export, BadInputSaysWhatIsWrongAndLeavesEveryOutputAsItWas) {
  // The lengths are given because the signature begins with a zero byte, at which a string built
  // from the bare literal would end, leaving it empty.
  const std::string signature("\x00\x7D", 2), marker("\x9A\x02", 2);
  enum class Make { File, Missing, Pipe, Device, Folder };
  // A point takes 8 bytes. cut.2de stops after 6 of them, odd.2de after a single byte, and
  // early.2de has a whole point where the frame marker is due. cut.2da holds one complete image
  // and 10 bytes of the next, so its fault shows only after something could already have been
  // exported.
  const struct {
    const char* name;
    std::string bytes;
    const char* what;
    Make make = Make::File;
  } cases[] = {
      {"empty.2de", "", "is empty"},
      {"text.2de", "hello", "is not a drawing file"},
      {"cut.2de", signature + marker + std::string(6, '\x01'), "is cut short in frame 1"},
      {"odd.2de", signature + marker + "\x05", "is cut short"},
      {"early.2de", signature + std::string(8, '\x01'), "points come before the first frame"},
      {"empty.2da", "", "is empty"},
      {"cut.2da", std::string(animator::kImageBytes + 10, '\x01'), "is cut short"},
      {"sound.rpd", std::string(60, '\x01'), "is a sound; only --info reads sounds"},
      {"picture.bmp", "BM", "is not a drawing (.2de) or an animation (.2da)"},
      {"missing.2de", "", "cannot be opened", Make::Missing},
      // Reading these would wait for ever, or never end.
      {"pipe.2de", "", "is not a regular file", Make::Pipe},
      {"zero.2da", "", "is not a regular file", Make::Device},
      {"folder.2de", "", "is a folder", Make::Folder},
  };
  const std::vector<std::string> files = {"out.gif", "out.mp4", "out.webm", "out.webp", "out.svg"};
  for (const std::string& file : files) scratch_.Write(file, "the old " + file);
  // This is the name the first image of cut.2de or cut.2da would get, so an exporter that wrote
  // images before it had checked the whole input would destroy it.
  scratch_.Write("kept/cut-0001.png", "the old PNG");
  for (const auto& c : cases) {
    const fs::path input = scratch_.path() / c.name;
    if (c.make == Make::File) scratch_.Write(c.name, c.bytes);
    if (c.make == Make::Pipe) {
      ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
    }
    // The input is a link, so the program has to judge what the link leads to; the link itself is
    // no device.
    if (c.make == Make::Device) fs::create_symlink("/dev/zero", input);
    if (c.make == Make::Folder) fs::create_directory(input);
    // One folder does not exist and must not be created; the other exists and must keep its one
    // file.
    std::vector<std::string> outputs = {"pngs", "kept"};
    for (const std::string& file : files) {
      // An animation as SVG is refused by the command line, before the input is read.
      if (!(file == "out.svg" && std::string(c.name).ends_with(".2da"))) outputs.push_back(file);
    }
    for (const std::string& output : outputs) {
      const Outcome run = Run(std::string(c.name) + " " + output);
      EXPECT_EQ(run.status, 1) << c.name << " " << output;
      // Position 0 means the message starts with the program's name and the input's, with nothing
      // printed before it.
      EXPECT_EQ(run.err.find(std::string("korvant-export: ") + c.name + ": "), 0u) << run.err;
      EXPECT_NE(run.err.find(c.what), std::string::npos) << c.name << ": " << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    for (const std::string& file : files) {
      EXPECT_EQ(korvant_test::ReadFile(scratch_.path() / file), "the old " + file) << c.name;
    }
    EXPECT_FALSE(fs::exists(scratch_.path() / "pngs")) << c.name;
    EXPECT_EQ(Names(scratch_.path() / "kept"), std::vector<std::string>{"cut-0001.png"}) << c.name;
    EXPECT_EQ(korvant_test::ReadFile(scratch_.path() / "kept" / "cut-0001.png"), "the old PNG");
    for (const std::string& name : Names(scratch_.path())) {
      EXPECT_NE(name[0], '.') << c.name << ": a temporary " << name << " is left";
    }
  }
  // cut.2de is still there from the loop. --info has to reject it too, although it exports
  // nothing.
  const Outcome info = Run("--info cut.2de");
  EXPECT_EQ(info.status, 1);
  EXPECT_NE(info.err.find("cut.2de: is cut short"), std::string::npos) << info.err;
}

TEST_F(Export, BadCommandLinesAreRefusedBeforeAnythingIsRead) {
  scratch_.Write("walk.2da", Animation(1));
  // The input is a valid animation, so only the arguments can be at fault. Status 2 sets these
  // refusals apart from the status 1 of bad input.
  const struct {
    const char* args;
    const char* what;
  } cases[] = {
      {"walk.2da out.gif --palette 9", "--palette wants a whole number from 1 to 8"},
      {"walk.2da out.gif --scale 0", "--scale wants a whole number from 1 to 16"},
      {"walk.2da out.gif --frames 3-2", "--frames wants A-B"},
      {"walk.2da out.gif --delay", "--delay needs a value"},
      {"walk.2da out.gif --speed 2", "unknown option --speed"},
      {"walk.2da", "give an INPUT and an OUTPUT"},
      {"walk.2da out.avi",
       "out.avi: no known format ends so; give a name ending in .gif, .mp4, .webm, .webp or "
       ".svg, or a folder"},
      {"walk.2da out.PNG", "no known format ends so"},
      {"walk.2da out --format bmp", "--format wants png or svg, not \"bmp\""},
      {"walk.2da out.gif --format svg", "--format is for a folder OUTPUT"},
      {"walk.2da out.mp4 --delay 0", "--delay 0 is for GIF only; out.mp4 wants 1 ms or more"},
      {"walk.2da out.svg", "walk.2da: an animation holds images, not shapes"},
      {"walk.2da out --format svg", "SVG is for drawings"},
  };
  for (const auto& c : cases) {
    const Outcome run = Run(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.err.find(c.what), std::string::npos) << c.args << ": " << run.err;
    // Every output is looked for after every case, so a file made under another case's name is
    // caught as well.
    for (const char* output : {"out.gif", "out.avi", "out.PNG", "out", "out.mp4", "out.svg"}) {
      EXPECT_FALSE(fs::exists(scratch_.path() / output)) << c.args;
    }
  }
  const Outcome help = Run("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--delay", "--palette", "--scale", "--frames", "--format", "--square-pixels", "--info",
        "--help", ".mp4", ".webm", ".webp", ".svg", "raster by nature"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
}

TEST_F(Export, TemporariesNeverWriteThroughAFileOrALinkOfTheirName) {
  // Names a temporary once had, taken by a file of the user's and by a link to another.
  scratch_.Write("walk.2da", Animation(2));
  scratch_.Write("victim", "not to be written");
  scratch_.Write("walk.mp4.tmp", "the user's own file");
  for (const char* name : {"walk.gif.tmp", "first.png.tmp", "first.pgm.tmp"}) {
    // A program that opened one of these names for writing would follow the link and overwrite
    // victim.
    fs::create_symlink(scratch_.path() / "victim", scratch_.path() / name);
  }
  ASSERT_EQ(Run("walk.2da walk.gif").status, 0);
  ASSERT_EQ(Run("walk.2da walk.mp4").status, 0);
  // The editor's shot and dump write first.png and first.pgm, which puts its own way of saving to
  // the same test as the exporter's.
  const Outcome editor = Editor("shot first\ndump first\n" + std::string(kEditorExit));
  ASSERT_EQ(editor.status, 0) << editor.err;

  EXPECT_EQ(korvant_test::ReadFile(scratch_.path() / "victim"), "not to be written");
  EXPECT_EQ(korvant_test::ReadFile(scratch_.path() / "walk.mp4.tmp"), "the user's own file");
  for (const char* name : {"walk.gif.tmp", "first.png.tmp", "first.pgm.tmp"}) {
    // The links must also survive as links: removing or replacing one would leave victim unharmed
    // but still take away a file of the user's.
    EXPECT_TRUE(fs::is_symlink(scratch_.path() / name)) << name;
  }
  EXPECT_TRUE(korvant_test::ReadGif(scratch_.path() / "walk.gif"));
  EXPECT_TRUE(fs::file_size(scratch_.path() / "first.png") > 0);
  EXPECT_EQ(korvant_test::ReadDump(scratch_.path() / "first.pgm").size(), 640u * 480u);
  // The whole folder is listed, so a temporary left under any other name fails here.
  EXPECT_EQ(
      Names(scratch_.path()),
      (std::vector<std::string>{"first.pgm", "first.pgm.tmp", "first.png", "first.png.tmp",
                                "script.txt", "stderr.txt", "stdout.txt", "victim", "walk.2da",
                                "walk.gif", "walk.gif.tmp", "walk.mp4", "walk.mp4.tmp"}));
}

TEST_F(Export, AFolderExportThatFailsPartWayKeepsEveryOldFile) {
  scratch_.Write("walk.2da", Animation(3));
  scratch_.Write("kept/walk-0001.png", "the old first");
  // Writing a file below kept/walk-0002.png makes that name a folder with something in it, so the
  // second image cannot take its place. The first name is free to be replaced, which makes this a
  // failure in the middle of the set.
  scratch_.Write("kept/walk-0002.png/inside", "a folder of the second's name");
  const Outcome failed = Run("walk.2da kept");
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("walk-0002.png: it is not a plain file"), std::string::npos)
      << failed.err;
  // walk-0003.png must be missing as well: the export puts all its images in place or none.
  EXPECT_EQ(Names(scratch_.path() / "kept"),
            (std::vector<std::string>{"walk-0001.png", "walk-0002.png"}));
  EXPECT_EQ(korvant_test::ReadFile(scratch_.path() / "kept/walk-0001.png"), "the old first");
  EXPECT_TRUE(fs::exists(scratch_.path() / "kept/walk-0002.png/inside"));

  // Once the way is clear the old file is replaced and nothing of the staging is left.
  fs::remove_all(scratch_.path() / "kept/walk-0002.png");
  ASSERT_EQ(Run("walk.2da kept").status, 0);
  EXPECT_EQ(Names(scratch_.path() / "kept"),
            (std::vector<std::string>{"walk-0001.png", "walk-0002.png", "walk-0003.png"}));
  const auto first = korvant_test::ReadIndexedPng(scratch_.path() / "kept/walk-0001.png");
  ASSERT_TRUE(first);
  // Reading the file as a PNG already rules out the old text; the pixel shows that it holds
  // picture data.
  EXPECT_EQ(first->At(25, 0), 1);
}

}  // namespace
