#include "platform/headless/Monkey.h"

#include "engine/input/Input.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace pipit::headless {
namespace {
Command make(Command::Kind kind, double x = 0, double y = 0, unsigned long long n = 0,
             int finger = 0) {
  Command c;
  c.kind = kind;
  c.x = x;
  c.y = y;
  c.n = n;
  c.finger = finger;
  return c;
}

void collect(const eng::Node* n, float width, float height, std::vector<Monkey::Box>& out) {
  if (!n->isVisible()) return;
  if (Monkey::Box box; onScreenBox(n, width, height, box)) out.push_back(box);
  for (const eng::Node* c : n->getChildren())
    collect(c, width, height, out);
}
} // namespace

std::vector<Monkey::Box> Monkey::targets(const eng::Node* root, float width, float height) {
  std::vector<Box> out;
  if (root) collect(root, width, height, out);
  return out;
}

void Monkey::point(const std::vector<Box>& boxes, float width, float height, double& x, double& y) {
  if (!boxes.empty() && below(4) != 0) {
    const Box& b = boxes[size_t(below(int(boxes.size())))];
    // Mostly near the middle of the box, where a child would aim; sometimes right at its edge.
    if (below(5) == 0) {
      x = below(2) ? b.x : b.x + b.w;
      y = b.y + uniform(0, b.h);
    } else {
      x = b.x + b.w * (0.5 + (uniform(0, 1) - 0.5) * 0.8);
      y = b.y + b.h * (0.5 + (uniform(0, 1) - 0.5) * 0.8);
    }
  } else {
    x = uniform(0, width);
    y = uniform(0, height);
  }
}

void Monkey::next(const eng::Node* scene, float width, float height, std::vector<Command>& out) {
  std::vector<Box> boxes = targets(scene, width, height);
  double x = 0, y = 0;
  int roll = below(1000);
  if (roll < 330) { // a tap
    point(boxes, width, height, x, y);
    out.push_back(make(Command::Tap, x, y));
  } else if (roll < 430) { // a rapid double (or triple) tap on one spot
    point(boxes, width, height, x, y);
    for (int i = 0, n = 2 + below(2); i < n; ++i)
      out.push_back(make(Command::Tap, x, y));
  } else if (roll < 520) { // a glide from one point to another, a move each frame
    double x1 = 0, y1 = 0;
    point(boxes, width, height, x, y);
    point(boxes, width, height, x1, y1);
    int steps = 2 + below(14);
    out.push_back(make(Command::Down, x, y));
    for (int i = 1; i <= steps; ++i) {
      out.push_back(make(Command::Frames, 0, 0, 1));
      double f = double(i) / steps;
      out.push_back(make(Command::Move, x + (x1 - x) * f, y + (y1 - y) * f));
    }
    out.push_back(make(Command::Up, x1, y1));
  } else if (roll < 560) { // a long press
    point(boxes, width, height, x, y);
    out.push_back(make(Command::Down, x, y));
    out.push_back(make(Command::Frames, 0, 0, 20 + unsigned(below(60))));
    out.push_back(make(Command::Up, x, y));
  } else if (roll < 600) { // the back key
    out.push_back(make(Command::Key, 0, 0, 6));
  } else if (roll < 612) { // background and back, with or without time passing between
    out.push_back(make(Command::Background));
    if (below(2)) out.push_back(make(Command::Frames, 0, 0, unsigned(below(120))));
    out.push_back(make(Command::Foreground));
  } else if (roll < 640) { // a touch off the screen, near it or far away
    double far = below(4) == 0 ? 1e6 : 200;
    x = below(2) ? uniform(-far, 0) : uniform(width, width + far);
    y = below(2) ? uniform(-far, height + far) : uniform(0, height);
    if (below(2)) std::swap(x, y);
    out.push_back(make(Command::Tap, x, y));
  } else if (roll < 650) { // a move or a lift with no touch down before it
    point(boxes, width, height, x, y);
    out.push_back(make(below(2) ? Command::Move : Command::Up, x, y));
  } else if (roll < 660) { // a touch left down while other things happen
    point(boxes, width, height, x, y);
    out.push_back(make(Command::Down, x, y));
  } else if (roll < 700) { // a chord: two or three fingers down in one frame, lifted one by one
    int count = 2 + below(2);
    int fingers[3];
    fingers[0] = below(eng::kFingerCount);
    for (int i = 1; i < count; ++i)
      fingers[i] = (fingers[i - 1] + 1 + below(3)) % eng::kFingerCount;
    double xs[3], ys[3];
    for (int i = 0; i < count; ++i) {
      point(boxes, width, height, xs[i], ys[i]);
      out.push_back(make(Command::Down, xs[i], ys[i], 0, fingers[i]));
    }
    for (int i = 0; i < count; ++i) {
      out.push_back(make(Command::Frames, 0, 0, unsigned(below(10))));
      out.push_back(make(Command::Up, xs[i], ys[i], 0, fingers[i]));
    }
  } else if (roll < 720) { // two fingers gliding at once, each on its own path
    double from[2][2], to[2][2];
    for (auto& p : from)
      point(boxes, width, height, p[0], p[1]);
    for (auto& p : to)
      point(boxes, width, height, p[0], p[1]);
    int steps = 2 + below(14);
    for (int f = 0; f < 2; ++f)
      out.push_back(make(Command::Down, from[f][0], from[f][1], 0, f));
    for (int i = 1; i <= steps; ++i) {
      out.push_back(make(Command::Frames, 0, 0, 1));
      double k = double(i) / steps;
      for (int f = 0; f < 2; ++f)
        out.push_back(make(Command::Move, from[f][0] + (to[f][0] - from[f][0]) * k,
                           from[f][1] + (to[f][1] - from[f][1]) * k, 0, f));
    }
    for (int f = 0; f < 2; ++f)
      out.push_back(make(Command::Up, to[f][0], to[f][1], 0, f));
  } else { // time passing: mostly short, now and then long enough for animations to end
    unsigned frames = below(16) == 0 ? 30 + unsigned(below(150)) : 1 + unsigned(below(12));
    out.push_back(make(Command::Frames, 0, 0, frames));
    return;
  }
  // Input is delivered with the next frame; let a few pass before the next event.
  out.push_back(make(Command::Frames, 0, 0, unsigned(below(4))));
}

} // namespace pipit::headless
