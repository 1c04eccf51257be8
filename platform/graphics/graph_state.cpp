// Start-up, modes, registration and errors.
#include "platform/graphics/graph_state.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/pc.h"

namespace graph {
namespace {

// A reference, so the assignment in ResetGraphics replaces the shared graphState that the other
// drawing files use, not a copy.
GraphState& state = graphState;

// Passing both end iterators makes names of different lengths unequal, so "LITT" does not match
// "LITTLE". The casts matter because toupper is undefined for negative char values.
bool SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char p, char q) {
    return std::toupper(static_cast<unsigned char>(p)) ==
           std::toupper(static_cast<unsigned char>(q));
  });
}

// Stores the code for GraphResult, replacing one not yet read, and hands it back so that a caller
// can return it where a positive number was expected.
int Fail(int code) {
  state.error = code;
  return code;
}

// The driver kind that `driver` stands for, if its image has been registered.
const LinkedImage* RegisteredDriver(int driver) {
  if (driver == kDetect || driver == kVgaDriver) {
    return state.vgaRegistered ? &kEgaVgaDriverImage : nullptr;
  }
  // User drivers are numbered from 10 by their place in the list: 12 gives index 2, and 5 gives
  // -5, which is refused. An entry that was installed but never registered still yields null.
  const int index = driver - GraphState::kFirstUserDriver;
  if (index < 0 || index >= static_cast<int>(state.userDrivers.size())) return nullptr;
  return state.userDrivers[index].image;
}

}  // namespace

// Leaves registrations, the error code and the made glyphs alone, so these outlast a mode set.
void GraphState::ResetDrawing(int maxColour) {
  colour = fillColour = maxColour;
  fillPattern = kSolidFill;
  lineStyle = kSolidLn;
  linePattern = 0xFFFF;
  writeMode = kCopyPut;
  x = y = 0;
  font = kDefaultFont;
  direction = kHorizDir;
  size = 1;
  horizontal = kLeftText;
  vertical = kTopText;
}

// The maximum is 15 or 255, all ones in binary, so it serves as a mask: colour 17 becomes 1 in 16
// colours and stays 17 in 256.
std::uint8_t ColourBits(int colour) {
  return static_cast<std::uint8_t>(colour & GetMaxColor());
}

// The number returned encodes the list position, so entries are only appended, never reordered.
// Installing a name again gives its first number; ten names fill 10 to 19 and another new one
// fails with grError.
int InstallUserDriver(std::string_view name) {
  for (std::size_t i = 0; i < state.userDrivers.size(); ++i) {
    if (SameName(state.userDrivers[i].name, name)) {
      return GraphState::kFirstUserDriver + static_cast<int>(i);
    }
  }
  if (state.userDrivers.size() == GraphState::kMaxUserEntries) return Fail(grError);
  state.userDrivers.push_back({std::string(name), nullptr});
  return GraphState::kFirstUserDriver + static_cast<int>(state.userDrivers.size()) - 1;
}

// A driver image serves every user driver installed under its name; the 16-colour
// image also makes the built-in VGA driver usable.
int RegisterDriver(const LinkedImage& image) {
  // The address of the image is kept, not a copy, so the image must outlive its registration.
  if (image.signature != LinkedImage::kSignature || image.kind == LinkedImage::Kind::StrokeFont) {
    return Fail(grInvalidDriver);
  }
  int number = -1;
  for (std::size_t i = 0; i < state.userDrivers.size(); ++i) {
    if (SameName(state.userDrivers[i].name, image.name)) {
      state.userDrivers[i].image = &image;
      if (number < 0) number = GraphState::kFirstUserDriver + static_cast<int>(i);
    }
  }
  if (image.kind == LinkedImage::Kind::Driver16) {
    state.vgaRegistered = true;
    // A user driver's number takes precedence; 9 is the answer only when no installed name
    // matches.
    if (number < 0) number = kVgaDriver;
  }
  // The 256-colour image has no built-in number, so its name must be installed before it is
  // registered, or this fails.
  return number >= 0 ? number : Fail(grInvalidDriver);
}

// Works as InstallUserDriver does, with numbers from 11 to 20 and grInvalidFontNum when the list
// is full.
int InstallUserFont(std::string_view name) {
  for (std::size_t i = 0; i < state.userFonts.size(); ++i) {
    if (SameName(state.userFonts[i].name, name)) {
      return GraphState::kFirstUserFont + static_cast<int>(i);
    }
  }
  if (state.userFonts.size() == GraphState::kMaxUserEntries) return Fail(grInvalidFontNum);
  state.userFonts.push_back({std::string(name), nullptr});
  return GraphState::kFirstUserFont + static_cast<int>(state.userFonts.size()) - 1;
}

// The small font image becomes font 2; any other font image serves the user font
// installed under the name it carries.
int RegisterFont(const LinkedImage& image) {
  if (image.signature != LinkedImage::kSignature || image.kind != LinkedImage::Kind::StrokeFont ||
      image.font == nullptr) {
    return Fail(grInvalidFont);
  }
  if (SameName(image.name, "LITT")) {
    state.smallFont = image.font;
    return kSmallFont;
  }
  for (std::size_t i = 0; i < state.userFonts.size(); ++i) {
    // The name compared here is the one inside the font data, not the image's own name, which is
    // only tested for the small font above.
    if (SameName(state.userFonts[i].name, image.font->name)) {
      state.userFonts[i].data = image.font;
      return GraphState::kFirstUserFont + static_cast<int>(i);
    }
  }
  return Fail(grInvalidFont);
}

// Both arguments may be changed: detection fills in driver and mode, and a failure puts the
// negative error code in driver. Each failure returns before SetMode, so the screen and drawing
// settings stay as they were.
void InitGraph(int& driver, int& mode, std::string_view /*path*/) {
  if (driver == kDetect) driver = kVgaDriver, mode = kVgaHiMode;
  const LinkedImage* image = RegisteredDriver(driver);
  if (image == nullptr) {
    // With no image registered the driver file would be looked for on the disk.
    driver = grFileNotFound;
    Fail(grFileNotFound);
    return;
  }
  platform::VideoMode videoMode = platform::VideoMode::Text;
  // Kind and mode must agree: mode 2 goes only with a 16-colour image and mode 0 only with a
  // 256-colour one.
  if (image->kind == LinkedImage::Kind::Driver16 && mode == kVgaHiMode) {
    videoMode = platform::VideoMode::Planar16;
  } else if (image->kind == LinkedImage::Kind::Driver256 && mode == kSvga320x200) {
    videoMode = platform::VideoMode::Linear256;
  } else {
    driver = grInvalidMode;
    Fail(grInvalidMode);
    return;
  }
  platform::Pc& pc = platform::ThePc();
  // The mode is set first because SurfaceOf reads the size, pixels and colour mask from the
  // adapter. PutPixel works from the copy stored in drawnScreen, so that has to be refilled after
  // the mode changes.
  pc.vga.SetMode(videoMode);
  const Surface screen = SurfaceOf(pc.vga);
  platform::drawnScreen = {&pc.vga, screen.pixels, screen.width, screen.height, screen.allBits};
  pc.mouse.SetScreenSize(pc.vga.Width(), pc.vga.Height());
  // Must precede ResetDrawing: while inactive, GetMaxColor answers 15, which would give a
  // 256-colour mode the wrong starting colour.
  state.active = true;
  state.ResetDrawing(GetMaxColor());
  state.error = grOk;
}

void CloseGraph() {
  if (!state.active) return;
  Screen().SetMode(platform::VideoMode::Text);
  state.active = false;
}

int GraphResult() {
  return std::exchange(state.error, grOk);
}

std::string GraphErrorMsg(int code) {
  switch (code) {
    case grOk:
      return "No error";
    case grNoInitGraph:
      return "Graphics not initialized";
    case grNotDetected:
      return "Graphics hardware not detected";
    case grFileNotFound:
      return "Device driver file not found";
    case grInvalidDriver:
      return "Invalid device driver file";
    case grNoLoadMem:
      return "Not enough memory to load driver";
    case grNoFloodMem:
      return "Out of memory in flood fill";
    case grFontNotFound:
      return "Font file not found";
    case grInvalidMode:
      return "Invalid graphics mode for selected driver";
    case grError:
      return "Graphics error";
    case grInvalidFont:
      return "Invalid font file";
    case grInvalidFontNum:
      return "Invalid font number";
    default:
      return "Graphics error (" + std::to_string(code) + ")";
  }
}

bool GraphicsActive() {
  return state.active;
}
int GetMaxX() {
  return state.active ? Screen().Width() - 1 : 0;
}
int GetMaxY() {
  return state.active ? Screen().Height() - 1 : 0;
}
// Answers 15 when graphics is inactive, where GetMaxX and GetMaxY answer 0.
int GetMaxColor() {
  return state.active && Screen().Mode() == platform::VideoMode::Linear256 ? 255 : 15;
}

// Clearing drawnScreen leaves its adapter pointer null, which is how PutPixel knows to report
// grNoInitGraph. Installed names go too, so they must be installed again before their images are
// registered.
void ResetGraphics() {
  state = GraphState{};
  platform::drawnScreen = {};
}

}  // namespace graph
