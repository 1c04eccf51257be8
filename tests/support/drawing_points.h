// The editor's points as plain values that tests compare and print.
#pragma once

#include <ostream>
#include <vector>

#include "animator/model/drawing.h"

namespace korvant_test {

// The defaulted comparison takes in all four members, so points at one place still differ by
// colour or kind.
struct Point {
  int x, y, colour, kind;
  bool operator==(const Point&) const = default;
};
inline void PrintTo(const Point& p, std::ostream* out) {
  *out << "(" << p.x << ", " << p.y << ", colour " << p.colour << ", kind " << p.kind << ")";
}
using Frame = std::vector<Point>;

// Follows the list from `first`, so drawing order counts when two Frames are compared; `frame`
// must not be null.
inline Frame PointsOf(const animator::FrameNode* frame) {
  Frame points;
  for (const animator::PointNode* p = frame->first; p; p = p->next) {
    points.push_back({p->x, p->y, p->colour, p->kind});
  }
  return points;
}

inline Frame CurrentPoints() {
  return PointsOf(animator::editor.currentFrame);
}

}  // namespace korvant_test
