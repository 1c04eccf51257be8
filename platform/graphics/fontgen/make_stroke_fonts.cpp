// Builds the stroked fonts' data from the Hershey fonts, at build time.
//
//   make_stroke_fonts OUTPUT SMALL_FACE USER_FACE GREEK_FACE
//
// The faces are Hershey .jhf files holding ASCII 32..127 in order. ASCII comes from the
// face; the rest of code page 437 is composed from face letters plus accents, taken from
// the Greek face, or drawn from the tables below. Shapes are designed in Hershey's own
// grid (x from the glyph's centre, y downwards: capitals from -12 to the baseline at 9,
// x-height -5, descenders to 16) and scaled to each font's units at the end.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/box_pieces.h"

namespace {

constexpr double kCapTop = -12;
constexpr double kXHeight = -5;
constexpr double kBaseline = 9;
constexpr double kDescender = 16;

struct Point {
  double x, y;
};
using Path = std::vector<Point>;

// One glyph in Hershey's grid: its left and right edges and its pen paths.
struct Shape {
  double left = 0, right = 0;
  std::vector<Path> paths;
};

[[noreturn]] void Fail(const std::string& message) {
  throw std::runtime_error(message);
}

// --- Hershey faces ---

// A face's 96 glyphs, ASCII 32..127. A record is a 5-character glyph number, a
// 3-character count of coordinate pairs (the first pair is the left and right edge), then
// the pairs, each coordinate a character offset from 'R'; " R" lifts the pen. Long
// records carry on over the following lines.
std::vector<Shape> ReadFace(const std::string& file) {
  std::ifstream in(file);
  if (!in) Fail("cannot read " + file);
  std::vector<Shape> face;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.size() < 10) Fail(file + ": short record: " + line);
    const std::size_t pairs = std::stoul(line.substr(5, 3));
    std::string data = line.substr(8);
    while (data.size() < 2 * pairs) {
      std::string more;
      if (!std::getline(in, more)) Fail(file + ": record cut short");
      if (!more.empty() && more.back() == '\r') more.pop_back();
      data += more;
    }
    auto at = [&](std::size_t i) { return static_cast<double>(data[i] - 'R'); };
    Shape shape{at(0), at(1), {}};
    Path path;
    for (std::size_t i = 1; i < pairs; ++i) {
      if (data[2 * i] == ' ' && data[2 * i + 1] == 'R') {
        if (!path.empty()) shape.paths.push_back(path);
        path.clear();
      } else {
        path.push_back({at(2 * i), at(2 * i + 1)});
      }
    }
    if (!path.empty()) shape.paths.push_back(path);
    face.push_back(shape);
  }
  if (face.size() < 96) Fail(file + ": expected 96 glyphs");
  return face;
}

const Shape& FaceGlyph(const std::vector<Shape>& face, char ch) {
  return face.at(static_cast<std::size_t>(ch - ' '));
}

// --- The fonts' frames ---

// How a font's units relate to Hershey's grid.
struct Frame {
  std::string name;    // the installed font name
  std::string symbol;  // prefix of the generated arrays' names
  int capTop;          // units of room above the capitals, for accents
  double capHeight;    // units from the capitals' top to the baseline
  double squeeze;      // horizontal scale relative to the vertical
  int cellAdvance;     // advance of the box-drawing and block cells, in units
  std::vector<Shape> face;

  double YScale() const { return capHeight / (kBaseline - kCapTop); }
  double XScale() const { return YScale() * squeeze; }
  // The Hershey y of the font's top line (unit 0) and lowest descender.
  double Top() const { return kCapTop - capTop / YScale(); }
  int Baseline() const { return capTop + static_cast<int>(std::lround(capHeight)); }
  int Descent() const { return static_cast<int>(std::lround((kDescender - Top()) * YScale())); }
  // Hershey coordinates of a point given in units, for shapes laid out on the cell.
  Point FromUnits(double x, double y) const { return {x / XScale(), Top() + y / YScale()}; }
};

// --- Filled regions ---

// Horizontal strokes, one per unit of height, filling the closed paths by the even-odd
// rule so that inner paths make holes.
std::vector<Path> Fill(const std::vector<Path>& outlines, const Frame& frame) {
  double top = 1e9, bottom = -1e9;
  for (const Path& p : outlines) {
    for (const Point& q : p) top = std::min(top, q.y), bottom = std::max(bottom, q.y);
  }
  const double scale = frame.YScale();
  std::vector<Path> strokes;
  for (double u = std::ceil((top - frame.Top()) * scale); u <= (bottom - frame.Top()) * scale;
       u += 1) {
    const double y = frame.Top() + u / scale;
    std::vector<double> crossings;
    for (const Path& p : outlines) {
      for (std::size_t i = 0; i < p.size(); ++i) {
        const Point a = p[i], b = p[(i + 1) % p.size()];
        if ((a.y <= y) == (b.y <= y)) continue;
        crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      strokes.push_back({{crossings[i], y}, {crossings[i + 1], y}});
    }
  }
  return strokes;
}

// --- Hand-drawn glyphs ---

// Stroke notation: "x,y x,y ..." is a pen path; "/" lifts the pen; "@x,y,r" is a circle;
// paths between "[" and "]" are closed and filled solid (inner paths cut holes).
Path Circle(double cx, double cy, double r) {
  const int sides = r < 2 ? 8 : 16;
  Path p;
  for (int i = 0; i <= sides; ++i) {
    const double a = 2 * std::numbers::pi * i / sides;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

std::vector<Path> ParseStrokes(std::string_view text, const Frame& frame) {
  std::vector<Path> paths, group;
  bool filling = false;
  Path path;
  auto finish = [&] {
    if (path.empty()) return;
    if (filling) {
      if (path.front().x != path.back().x || path.front().y != path.back().y) {
        path.push_back(path.front());
      }
      group.push_back(path);
    }
    paths.push_back(path);
    path.clear();
  };
  std::istringstream tokens{std::string(text)};
  std::string token;
  while (tokens >> token) {
    if (token == "/") {
      finish();
    } else if (token == "[") {
      finish();
      filling = true;
    } else if (token == "]") {
      finish();
      const std::vector<Path> strokes = Fill(group, frame);
      paths.insert(paths.end(), strokes.begin(), strokes.end());
      group.clear();
      filling = false;
    } else if (token[0] == '@') {
      finish();
      double cx = 0, cy = 0, r = 0;
      if (std::sscanf(token.c_str(), "@%lf,%lf,%lf", &cx, &cy, &r) != 3) Fail("bad " + token);
      path = Circle(cx, cy, r);
      finish();
    } else {
      double x = 0, y = 0;
      if (std::sscanf(token.c_str(), "%lf,%lf", &x, &y) != 2) Fail("bad point " + token);
      path.push_back({x, y});
    }
  }
  finish();
  if (filling) Fail("unclosed fill in " + std::string(text));
  return paths;
}

struct HandGlyph {
  int code;
  double left, right;
  const char* strokes;
};

// Pictures, symbols and letters that no face has. Arrows and triangles centre on the
// capitals' middle (-1.5) so that they line up with centred text.
constexpr HandGlyph kHandGlyphs[] = {
    // white face
    {1, -11, 11, "@0,-2,9 / -3,-6 -3,-4 / 3,-6 3,-4 / -5,1 -2,3.5 2,3.5 5,1"},
    // black face
    {2, -11, 11,
     "[ @0,-2,9 -5,-7 -1.5,-7 -1.5,-3.5 -5,-3.5 / 1.5,-7 5,-7 5,-3.5 1.5,-3.5 / "
     "-6,0.5 6,0.5 3,4 -3,4 ]"},
    // heart
    {3, -10, 10, "[ 0,7 -7,-1 -8,-4 -7,-7 -5,-8 -3,-8 -1,-7 0,-5 1,-7 3,-8 5,-8 7,-7 8,-4 7,-1 ]"},
    // diamond
    {4, -9, 9, "[ 0,-11 7,-2 0,7 -7,-2 ]"},
    // club
    {5, -10, 10,
     "[ @0,-7,3.5 ] [ @-4.5,-1,3.5 ] [ @4.5,-1,3.5 ] [ @0,-2,2 ] [ -1,-3 1,-3 2.5,7 -2.5,7 ]"},
    // spade
    {6, -10, 10,
     "[ 0,-11 -3,-7 -7,-3 -8,0 -7,2 -5,3 -3,3 -1,1 0,0 1,1 3,3 5,3 7,2 8,0 7,-3 3,-7 ] "
     "[ 0,0 2.5,7 -2.5,7 ]"},
    // bullet
    {7, -8, 8, "[ @0,-2,3 ]"},
    // inverse bullet
    {8, -10, 10, "[ -8,-14 8,-14 8,11 -8,11 @0,-1.5,4 ]"},
    // white circle
    {9, -9, 9, "@0,-2,6"},
    // inverse circle
    {10, -10, 10, "[ -8,-14 8,-14 8,11 -8,11 @0,-1.5,6.5 @0,-1.5,3.5 ]"},
    // male sign
    {11, -10, 10, "@-2,1,5.5 / 2,-3 8,-9 / 3,-9 8,-9 8,-4"},
    // female sign
    {12, -9, 9, "@0,-6,5.5 / 0,-0.5 0,9 / -4,5 4,5"},
    // note
    {13, -8, 8, "[ @-3,6,2.5 ] / -0.5,6 -0.5,-11 / -0.5,-11 3,-9 5,-6 5,-3"},
    // two notes
    {14, -10, 10,
     "[ @-5,6,2.5 ] [ @4,4,2.5 ] / -2.5,6 -2.5,-9 / 6.5,4 6.5,-11 / "
     "[ -2.5,-9 6.5,-11 6.5,-8 -2.5,-6 ]"},
    // sun
    {15, -11, 11,
     "@0,-2,4 / 0,-7 0,-11 / 0,3 0,7 / -5,-2 -9,-2 / 5,-2 9,-2 / -3.5,-5.5 -6.4,-8.4 / "
     "3.5,-5.5 6.4,-8.4 / -3.5,1.5 -6.4,4.4 / 3.5,1.5 6.4,4.4"},
    // right triangle
    {16, -9, 9, "[ -6,-9.5 7,-1.5 -6,6.5 ]"},
    // left triangle
    {17, -9, 9, "[ 6,-9.5 -7,-1.5 6,6.5 ]"},
    // up-down arrow
    {18, -8, 8, "0,-11 0,8 / -4,-7 0,-11 4,-7 / -4,4 0,8 4,4"},
    // double exclamation
    {19, -8, 8, "-3,-12 -3,2 / -3,7 -4,8 -3,9 -2,8 -3,7 / 3,-12 3,2 / 3,7 2,8 3,9 4,8 3,7"},
    // pilcrow
    {20, -9, 9,
     "[ 1,-12 -3,-12 -5,-11 -6,-9 -6,-7 -5,-5 -3,-4 1,-4 ] / 1,-12 1,9 / 5,-12 5,9 / "
     "1,-12 6,-12"},
    // section sign
    {21, -8, 8,
     "4,-10 3,-12 -1,-12 -3,-11 -3,-8 -1,-6 3,-4 4,-2 4,0 2,2 / -2,-6 -4,-4 -4,-2 -3,0 1,2 "
     "3,4 3,7 1,9 -3,9 -4,7"},
    // thick bar
    {22, -10, 10, "[ -8,0 8,0 8,6 -8,6 ]"},
    // up-down arrow on a base
    {23, -8, 8, "0,-11 0,6 / -4,-7 0,-11 4,-7 / -4,2 0,6 4,2 / -5,9 5,9"},
    // up arrow
    {24, -8, 8, "0,9 0,-11 / -5,-6 0,-11 5,-6"},
    // down arrow
    {25, -8, 8, "0,-11 0,9 / -5,4 0,9 5,4"},
    // right arrow
    {26, -10, 10, "-7,-1.5 7,-1.5 / 0,-8.5 7,-1.5 0,5.5"},
    // left arrow
    {27, -10, 10, "7,-1.5 -7,-1.5 / 0,-8.5 -7,-1.5 0,5.5"},
    // right angle
    {28, -10, 10, "-7,-5 -7,4 7,4"},
    // left-right arrow
    {29, -11, 11, "-9,-1.5 9,-1.5 / -5,-5.5 -9,-1.5 -5,2.5 / 5,-5.5 9,-1.5 5,2.5"},
    // up triangle
    {30, -10, 10, "[ 0,-8 8,5 -8,5 ]"},
    // down triangle
    {31, -10, 10, "[ -8,-8 8,-8 0,5 ]"},
    // house
    {127, -10, 10, "-7,9 -7,-3 0,-10 7,-3 7,9 -7,9"},
    // capital AE
    {146, -13, 12, "-11,9 -1,-12 9,-12 / -1,-12 -1,9 9,9 / -6.2,-1 6,-1"},
    // pound sign
    {156, -10, 10, "5,-9 4,-11 2,-12 -1,-12 -3,-11 -4,-9 -4,5 -5,7 -7,9 7,9 / -7,-2 3,-2"},
    // florin
    {159, -9, 9, "6,-11 5,-12 3,-12 1,-11 0,-8 -1,12 -2,15 -4,16 -6,15 / -5,-5 4,-5"},
    // reversed not sign
    {169, -10, 10, "-7,3 -7,-2 7,-2"},
    // not sign
    {170, -10, 10, "-7,-2 7,-2 7,3"},
    // left guillemets
    {174, -9, 9, "-1,-3 -6,2 -1,7 / 5,-3 0,2 5,7"},
    // right guillemets
    {175, -9, 9, "1,-3 6,2 1,7 / -5,-3 0,2 -5,7"},
    // sharp s
    {225, -10, 9,
     "-6,9 -6,-7 -5,-10 -3,-12 0,-12 2,-11 3,-9 3,-7 1,-5 -1,-4 2,-3 4,-1 5,2 5,5 4,7 2,9 "
     "0,9 -2,8"},
    // infinity
    {236, -11, 11,
     "0,1 -2,-2 -5,-3 -7,-2 -8,1 -7,4 -5,5 -2,4 0,1 2,-2 5,-3 7,-2 8,1 7,4 5,5 2,4 0,1"},
    // intersection
    {239, -9, 9, "-6,9 -6,-1 -5,-4 -3,-5 3,-5 5,-4 6,-1 6,9"},
    // identical to
    {240, -10, 10, "-8,-8 8,-8 / -8,-1.5 8,-1.5 / -8,5 8,5"},
    // plus-minus
    {241, -10, 10, "0,-11 0,1 / -7,-5 7,-5 / -7,6 7,6"},
    // greater or equal
    {242, -10, 10, "-7,-12 7,-6.5 -7,-1 / -7,4 7,4"},
    // less or equal
    {243, -10, 10, "7,-12 -7,-6.5 7,-1 / -7,4 7,4"},
    // integral top
    {244, -6, 6, "0,16 0,-9 1,-11 3,-12 4,-11"},
    // integral bottom
    {245, -6, 6, "0,-17 0,12 -1,14 -3,15 -4,14"},
    // division sign
    {246, -10, 10, "-8,-1.5 8,-1.5 / [ @0,-8,1.5 ] [ @0,5,1.5 ]"},
    // almost equal
    {247, -10, 10, "-8,-5 -5,-8 -2,-8 2,-5 5,-5 8,-8 / -8,4 -5,1 -2,1 2,4 5,4 8,1"},
    // degree sign
    {248, -6, 6, "@0,-9,3.5"},
    // bullet operator
    {249, -6, 6, "[ @0,-1.5,2 ]"},
    // middle dot
    {250, -5, 5, "[ @0,-1.5,1 ]"},
    // square root
    {251, -10, 10, "-8,0 -6,-1 -1,9 5,-13 8,-13"},
    // black square
    {254, -9, 9, "[ -6,-7 6,-7 6,4 -6,4 ]"},
};

// --- Accented letters ---

enum class Accent { kAcute, kGrave, kCircumflex, kDiaeresis, kRing, kTilde, kCedilla };

// Accents in a box of their own: x from the letter's centre in Hershey units, y from 0
// at the top of the room the accent gets to 4 at its bottom.
const char* AccentStrokes(Accent accent) {
  switch (accent) {
    case Accent::kAcute:
      return "-1.5,4 2,0";
    case Accent::kGrave:
      return "1.5,4 -2,0";
    case Accent::kCircumflex:
      return "-3.5,4 0,0 3.5,4";
    case Accent::kDiaeresis:
      return "-4,1.5 -4,2.5 / 4,1.5 4,2.5";
    case Accent::kRing:
      return "@0,2,2";
    case Accent::kTilde:
      return "-5,4 -3,0.5 -1,0.5 1,3.5 3,3.5 5,0";
    case Accent::kCedilla:
      return "0,0 0,1 2,2 1.5,3.5 -1.5,4";
  }
  return "";
}

struct AccentedLetter {
  int code;
  char base;
  Accent accent;
};

constexpr AccentedLetter kAccentedLetters[] = {
    {128, 'C', Accent::kCedilla},    {129, 'u', Accent::kDiaeresis},
    {130, 'e', Accent::kAcute},      {131, 'a', Accent::kCircumflex},
    {132, 'a', Accent::kDiaeresis},  {133, 'a', Accent::kGrave},
    {134, 'a', Accent::kRing},       {135, 'c', Accent::kCedilla},
    {136, 'e', Accent::kCircumflex}, {137, 'e', Accent::kDiaeresis},
    {138, 'e', Accent::kGrave},      {139, 'i', Accent::kDiaeresis},
    {140, 'i', Accent::kCircumflex}, {141, 'i', Accent::kGrave},
    {142, 'A', Accent::kDiaeresis},  {143, 'A', Accent::kRing},
    {144, 'E', Accent::kAcute},      {147, 'o', Accent::kCircumflex},
    {148, 'o', Accent::kDiaeresis},  {149, 'o', Accent::kGrave},
    {150, 'u', Accent::kCircumflex}, {151, 'u', Accent::kGrave},
    {152, 'y', Accent::kDiaeresis},  {153, 'O', Accent::kDiaeresis},
    {154, 'U', Accent::kDiaeresis},  {160, 'a', Accent::kAcute},
    {161, 'i', Accent::kAcute},      {162, 'o', Accent::kAcute},
    {163, 'u', Accent::kAcute},      {164, 'n', Accent::kTilde},
    {165, 'N', Accent::kTilde},
};

// Where accents go, in units: a capital's accent sits in the room above the capitals
// and the capital shrinks to keep a gap under it; a lowercase accent keeps over a pixel
// clear of the x-height at size 4.
constexpr double kCapitalAccentTop = -7.5, kCapitalAccentBottom = -3;  // from capTop
constexpr double kAccentedCapitalTop = 4.5;                            // from capTop
constexpr double kSmallAccentTop = -13, kSmallAccentBottom = -7;       // from x-height

Shape Accented(const AccentedLetter& letter, const Frame& frame) {
  Shape shape = FaceGlyph(frame.face, letter.base);
  const bool capital = letter.base >= 'A' && letter.base <= 'Z';
  const bool above = letter.accent != Accent::kCedilla;
  const double xHeight = (kXHeight - frame.Top()) * frame.YScale();
  double top = frame.Baseline(), bottom = frame.Descent();
  if (above && capital) {
    top = frame.capTop + kCapitalAccentTop, bottom = frame.capTop + kCapitalAccentBottom;
  } else if (above) {
    top = xHeight + kSmallAccentTop, bottom = xHeight + kSmallAccentBottom;
  }
  // Lowercase letters lose their own dots (i) under an accent.
  std::erase_if(shape.paths, [&](const Path& p) {
    return !capital && above &&
           std::all_of(p.begin(), p.end(), [](Point q) { return q.y < kXHeight - 1; });
  });
  const double shrunkTop = frame.FromUnits(0, frame.capTop + kAccentedCapitalTop).y;
  double low = 1e9, high = -1e9;
  for (Path& p : shape.paths) {
    for (Point& q : p) {
      low = std::min(low, q.x), high = std::max(high, q.x);
      if (capital && above) {
        q.y = kBaseline - (kBaseline - q.y) * (kBaseline - shrunkTop) / (kBaseline - kCapTop);
      }
    }
  }
  const double centre = (low + high) / 2;
  for (Path p : ParseStrokes(AccentStrokes(letter.accent), frame)) {
    for (Point& q : p) {
      q = {centre + q.x, frame.FromUnits(0, top + q.y / 4 * (bottom - top)).y};
      // Narrow letters (i) widen to keep the accent clear of their neighbours.
      shape.left = std::min(shape.left, q.x - 1), shape.right = std::max(shape.right, q.x + 1);
    }
    shape.paths.push_back(p);
  }
  return shape;
}

// --- Glyphs pieced from face glyphs ---

struct Piece {
  char source;  // a face glyph, or 0 for none
  double scaleX, scaleY, dx, dy;
};

struct PiecedGlyph {
  int code;
  std::array<Piece, 2> pieces;
  const char* strokes;  // drawn over the pieces
};

constexpr PiecedGlyph kPiecedGlyphs[] = {
    {145, {{{'a', 0.75, 1, -4.5, 0}, {'e', 0.75, 1, 4.5, 0}}}, ""},
    {155, {{{'c', 1, 1, 0, 0}, {}}}, "0.5,-8 0.5,12"},
    {157, {{{'Y', 1, 1, 0, 0}, {}}}, "-6,1 6,1 / -6,4.5 6,4.5"},
    {158, {{{'P', 0.8, 1, -4, 0}, {'t', 1, 1, 7, 0}}}, ""},
    {166, {{{'a', 0.6, 0.6, 0, -9}, {}}}, "-4,-1 4,-1"},
    {167, {{{'o', 0.6, 0.6, 0, -9}, {}}}, "-4,-1 4,-1"},
    {168, {{{'?', -1, -1, 0, -3}, {}}}, ""},
    {171, {{{'1', 0.5, 0.5, -5, -6}, {'2', 0.5, 0.5, 5, 4.5}}}, "4,-12 -4,9"},
    {172, {{{'1', 0.5, 0.5, -5, -6}, {'4', 0.5, 0.5, 5, 4.5}}}, "4,-12 -4,9"},
    {173, {{{'!', -1, -1, 0, -3}, {}}}, ""},
    {252, {{{'n', 0.55, 0.55, 0, -10.25}, {}}}, ""},
    {253, {{{'2', 0.5, 0.5, 0, -7}, {}}}, ""},
};

Shape Pieced(const PiecedGlyph& glyph, const Frame& frame) {
  Shape shape{1e9, -1e9, {}};
  for (const Piece& piece : glyph.pieces) {
    if (piece.source == 0) continue;
    const Shape& source = FaceGlyph(frame.face, piece.source);
    const double a = source.left * piece.scaleX + piece.dx;
    const double b = source.right * piece.scaleX + piece.dx;
    shape.left = std::min({shape.left, a, b});
    shape.right = std::max({shape.right, a, b});
    for (Path p : source.paths) {
      for (Point& q : p) q = {q.x * piece.scaleX + piece.dx, q.y * piece.scaleY + piece.dy};
      shape.paths.push_back(p);
    }
  }
  for (const Path& p : ParseStrokes(glyph.strokes, frame)) shape.paths.push_back(p);
  return shape;
}

// --- Greek letters and symbols from the Greek face ---

struct GreekGlyph {
  int code;
  char letter;  // where the Greek face keeps it
};

constexpr GreekGlyph kGreekGlyphs[] = {
    {224, 'a'}, {226, 'C'}, {227, 'p'}, {228, 'R'}, {229, 'r'}, {230, 'l'}, {231, 's'},
    {232, 'U'}, {233, 'H'}, {234, 'X'}, {235, 'd'}, {237, 'u'}, {238, 'e'},
};

// --- Box drawing and blocks, laid out on the cell ---

using graph::BoxLine;

// Half the gap between the lines of a double line, in units.
constexpr double kDoubleGap = 4;

// How far past the centre a line of an arm runs before it stops. `offset` is the line's
// place across the arm (0 for a single line, -/+kDoubleGap for a double one), `before`
// and `after` the arms across it on that side and the other, `through` whether the arm
// carries straight on to the other side.
double ArmReach(double offset, BoxLine before, BoxLine after, bool through) {
  if (offset == 0) {
    if (before != BoxLine::kDouble && after != BoxLine::kDouble) return 0;
    if (through) return 0;
    return before == BoxLine::kDouble && after == BoxLine::kDouble ? -kDoubleGap : kDoubleGap;
  }
  const BoxLine same = offset < 0 ? before : after;
  const BoxLine other = offset < 0 ? after : before;
  if (same == BoxLine::kDouble) return -kDoubleGap;
  if (same == BoxLine::kSingle) return 0;
  return other == BoxLine::kDouble && !through ? kDoubleGap : 0;
}

std::vector<double> ArmLines(BoxLine line) {
  if (line == BoxLine::kSingle) return {0};
  if (line == BoxLine::kDouble) return {-kDoubleGap, kDoubleGap};
  return {};
}

Shape Box(const graph::BoxPiece& box, const Frame& frame) {
  const double width = frame.cellAdvance, height = frame.Descent();
  const double cx = std::round(width / 2), cy = (frame.capTop + frame.Baseline()) / 2;
  Shape shape{0, width / frame.XScale(), {}};
  auto line = [&](double x0, double y0, double x1, double y1) {
    shape.paths.push_back({frame.FromUnits(x0, y0), frame.FromUnits(x1, y1)});
  };
  for (double o : ArmLines(box.left)) {
    line(0, cy + o, cx + ArmReach(o, box.up, box.down, box.right != BoxLine::kNone), cy + o);
  }
  for (double o : ArmLines(box.right)) {
    line(width, cy + o, cx - ArmReach(o, box.up, box.down, box.left != BoxLine::kNone), cy + o);
  }
  for (double o : ArmLines(box.up)) {
    line(cx + o, 0, cx + o, cy + ArmReach(o, box.left, box.right, box.down != BoxLine::kNone));
  }
  for (double o : ArmLines(box.down)) {
    line(cx + o, height, cx + o, cy - ArmReach(o, box.left, box.right, box.up != BoxLine::kNone));
  }
  return shape;
}

// Shades and blocks: a part of the cell (in fractions of it) hatched with diagonals
// `spacing` units apart, both ways if `crossed`, or filled solid if spacing is 0.
struct CellFill {
  int code;
  double x0, y0, x1, y1;
  double spacing;
  bool crossed;
};

constexpr CellFill kCellFills[] = {
    {176, 0, 0, 1, 1, 16, false},  {177, 0, 0, 1, 1, 8, false},   {178, 0, 0, 1, 1, 8, true},
    {219, 0, 0, 1, 1, 0, false},   {220, 0, 0.5, 1, 1, 0, false}, {221, 0, 0, 0.5, 1, 0, false},
    {222, 0.5, 0, 1, 1, 0, false}, {223, 0, 0, 1, 0.5, 0, false},
};

// Diagonals `spacing` units apart across the rectangle, running down to the right, or up
// to the right when `mirrored`.
void Hatch(double x0, double y0, double x1, double y1, double spacing, bool mirrored,
           const Frame& frame, Shape& shape) {
  const double w = x1 - x0, h = y1 - y0;
  // Each diagonal is u + v = c, u across from x0 and v up from y1 (down from y0 when
  // mirrored), taken from where it enters the rectangle to where it leaves.
  for (double c = spacing / 2; c < w + h; c += spacing) {
    auto point = [&](double u) {
      const double v = c - u;
      return frame.FromUnits(x0 + u, mirrored ? y0 + v : y1 - v);
    };
    shape.paths.push_back({point(std::max(0.0, c - h)), point(std::min(w, c))});
  }
}

Shape Cell(const CellFill& fill, const Frame& frame) {
  const double width = frame.cellAdvance, height = frame.Descent();
  const double x0 = fill.x0 * width, x1 = fill.x1 * width;
  const double y0 = std::round(fill.y0 * height), y1 = std::round(fill.y1 * height);
  Shape shape{0, width / frame.XScale(), {}};
  if (fill.spacing == 0) {
    for (double y = y0; y <= y1; ++y) {
      shape.paths.push_back({frame.FromUnits(x0, y), frame.FromUnits(x1, y)});
    }
    return shape;
  }
  Hatch(x0, y0, x1, y1, fill.spacing, false, frame, shape);
  if (fill.crossed) Hatch(x0, y0, x1, y1, fill.spacing, true, frame, shape);
  return shape;
}

// --- Dots ---

// The faces draw a dot as a tiny closed loop, which the small sizes round to a short
// dash. A dot becomes one point, one pixel at every size; the tail that a comma draws
// on from its dot starts at the dot's centre and reaches kTailDepth below it, so that
// it shows at size 4 too.
constexpr double kDotReach = 1.5;
constexpr double kTailDepth = 7;

// The number of leading points of `path` that make a dot (a loop back to its first
// point, every point within kDotReach of the loop's centre); 0 when it starts otherwise.
std::size_t DotLength(const Path& path, Point& centre) {
  for (std::size_t end = 1; end < path.size(); ++end) {
    if (path[end].x != path[0].x || path[end].y != path[0].y) continue;
    centre = {0, 0};
    for (std::size_t i = 0; i < end; ++i) centre.x += path[i].x, centre.y += path[i].y;
    centre.x /= static_cast<double>(end), centre.y /= static_cast<double>(end);
    for (std::size_t i = 0; i < end; ++i) {
      if (std::hypot(path[i].x - centre.x, path[i].y - centre.y) > kDotReach) return 0;
    }
    return end + 1;
  }
  return 0;
}

Shape WithPointDots(Shape shape) {
  for (Path& path : shape.paths) {
    Point centre{};
    const std::size_t dot = DotLength(path, centre);
    if (dot == 0) continue;
    Path tail(path.begin() + static_cast<std::ptrdiff_t>(dot - 1), path.end());
    path = {centre};
    if (tail.size() < 2) continue;
    double depth = 0;
    for (const Point& p : tail) depth = std::max(depth, p.y - tail[0].y);
    const double stretch = depth > 0 ? std::max(1.0, kTailDepth / depth) : 1.0;
    for (std::size_t i = 1; i < tail.size(); ++i) {
      path.push_back({centre.x + (tail[i].x - tail[0].x) * stretch,
                      centre.y + (tail[i].y - tail[0].y) * stretch});
    }
  }
  return shape;
}

// --- Building a font ---

std::array<std::optional<Shape>, 256> Shapes(const Frame& frame, const std::vector<Shape>& greek) {
  std::array<std::optional<Shape>, 256> shapes;
  auto set = [&](int code, Shape shape) {
    if (shapes.at(static_cast<std::size_t>(code)))
      Fail("code drawn twice: " + std::to_string(code));
    shapes[static_cast<std::size_t>(code)] = std::move(shape);
  };
  for (int code = 32; code < 127; ++code)
    set(code, WithPointDots(frame.face[static_cast<std::size_t>(code - 32)]));
  const Shape blank{frame.face[0].left, frame.face[0].right, {}};
  set(0, blank);
  set(255, blank);
  for (const HandGlyph& g : kHandGlyphs)
    set(g.code, {g.left, g.right, ParseStrokes(g.strokes, frame)});
  for (const AccentedLetter& a : kAccentedLetters) set(a.code, Accented(a, frame));
  for (const PiecedGlyph& p : kPiecedGlyphs) set(p.code, Pieced(p, frame));
  for (const GreekGlyph& g : kGreekGlyphs) set(g.code, FaceGlyph(greek, g.letter));
  for (const graph::BoxPiece& b : graph::kBoxPieces) set(b.code, Box(b, frame));
  for (const CellFill& c : kCellFills) set(c.code, Cell(c, frame));
  for (int code = 0; code < 256; ++code) {
    if (!shapes[static_cast<std::size_t>(code)]) Fail("no glyph for code " + std::to_string(code));
  }
  return shapes;
}

struct Move {
  int x, y;
  bool draw;
};

struct Glyph {
  std::size_t first, count;
  int advance;
};

int Round(double v) {
  return static_cast<int>(std::lround(v));
}

// Scales a shape to units and appends its pen moves.
Glyph Emit(const Shape& shape, const Frame& frame, std::vector<Move>& moves, int code) {
  Glyph glyph{moves.size(), 0, Round((shape.right - shape.left) * frame.XScale())};
  for (const Path& path : shape.paths) {
    bool first = true;
    for (const Point& p : path) {
      const Move m{Round((p.x - shape.left) * frame.XScale()),
                   Round((p.y - frame.Top()) * frame.YScale()), !first};
      if (m.x < 0 || m.x > 127 || m.y < 0 || m.y > frame.Descent()) {
        Fail(frame.name + ": code " + std::to_string(code) + " leaves the cell");
      }
      const bool same =
          moves.size() > glyph.first && moves.back().x == m.x && moves.back().y == m.y;
      if (first && same) {
        first = false;
        continue;
      }
      if (!first && same) continue;
      moves.push_back(m);
      first = false;
    }
    // A path that shrank to one point still marks a dot.
    if (moves.size() > glyph.first && !moves.back().draw) {
      moves.push_back({moves.back().x, moves.back().y, true});
    }
  }
  glyph.count = moves.size() - glyph.first;
  if (glyph.advance <= 0 || glyph.advance > 255) Fail("bad advance for " + std::to_string(code));
  return glyph;
}

void WriteFont(std::ostream& out, const Frame& frame, const std::vector<Shape>& greek) {
  const auto shapes = Shapes(frame, greek);
  std::vector<Move> moves;
  std::vector<Glyph> glyphs;
  for (int code = 0; code < 256; ++code) {
    glyphs.push_back(Emit(*shapes[static_cast<std::size_t>(code)], frame, moves, code));
  }
  if (moves.size() > 65535) Fail(frame.name + ": too many moves");

  out << "constexpr StrokeMove k" << frame.symbol << "Moves[] = {\n";
  for (int code = 0; code < 256; ++code) {
    const Glyph& g = glyphs[static_cast<std::size_t>(code)];
    if (g.count == 0) continue;
    out << "    // " << code << "\n   ";
    for (std::size_t i = 0; i < g.count; ++i) {
      const Move& m = moves[g.first + i];
      out << " {" << m.x << ", " << m.y << ", " << (m.draw ? "true" : "false") << "},";
      if (i % 6 == 5 && i + 1 < g.count) out << "\n   ";
    }
    out << "\n";
  }
  out << "};\n\n";
  out << "constexpr StrokeGlyph k" << frame.symbol << "Glyphs[256] = {\n";
  for (int code = 0; code < 256; ++code) {
    const Glyph& g = glyphs[static_cast<std::size_t>(code)];
    out << "    {" << g.first << ", " << g.count << ", " << g.advance << "},  // " << code << "\n";
  }
  out << "};\n\n";
}

void WriteData(std::ostream& out, const Frame& frame) {
  out << "const StrokeFontData k" << frame.symbol << "StrokeFont{\"" << frame.name << "\", "
      << frame.capTop << ", " << frame.Baseline() << ", " << frame.Descent() << ", k"
      << frame.symbol << "Glyphs, k" << frame.symbol << "Moves};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: make_stroke_fonts OUTPUT SMALL_FACE USER_FACE GREEK_FACE\n";
    return 2;
  }
  try {
    // Font 2: caps 6 pixels high at size 4, tight Hershey spacing.
    const Frame small{"LITT", "Small", 8, 24, 1.0, 20, ReadFace(argv[2])};
    // The toolkit's caption font: caps 8 pixels high, narrowed to about 5 pixels a letter.
    const Frame user{"OS2F8X5", "User", 8, 32, 0.85, 24, ReadFace(argv[3])};
    const std::vector<Shape> greek = ReadFace(argv[4]);

    std::ostringstream out;
    out << "// Generated by make_stroke_fonts from the Hershey fonts: see\n"
           "// assets/fonts/CREDITS.txt. Do not edit.\n"
           "#include \"platform/graphics/stroke_font_data.h\"\n\n"
           "namespace graph {\nnamespace {\n\n";
    WriteFont(out, small, greek);
    WriteFont(out, user, greek);
    out << "}  // namespace\n\n";
    WriteData(out, small);
    WriteData(out, user);
    out << "\n}  // namespace graph\n";

    std::ofstream file(argv[1]);
    file << out.str();
    if (!file) Fail(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::cerr << "make_stroke_fonts: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
