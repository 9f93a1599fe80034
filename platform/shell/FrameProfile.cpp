/*
 * Times the director's update and draw separately on the steady clock and collects the samples by
 * screen until they are reported. frame() adds to one series per screen name and notes each new
 * name in a separate list, because the map sorts its keys and would lose the order of appearance.
 * report() walks that list, then empties both together so they keep naming the same screens.
 */
#include "platform/shell/FrameProfile.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace pipit::shell {
namespace {
// [p50, p95, max] in milliseconds, nearest rank.
std::string percentiles(std::vector<double> v) {
  // The code below needs at least one sample: size() - 1 would wrap and back() would have nothing
  // to return.
  if (v.empty()) return "[0,0,0]";
  // v is a copy, so the caller's series stays in frame order and report() can still take its front
  // as the first frame.
  std::sort(v.begin(), v.end());
  auto at = [&](double q) {
    // With 10 samples, q = 0.5 gives 4.5, which lround takes to index 5, and q = 0.95 gives 8.55,
    // so index 9, the largest.
    return v[std::min(v.size() - 1, size_t(std::lround(q * double(v.size() - 1))))];
  };
  return eng::format("[%.3f,%.3f,%.3f]", at(0.5), at(0.95), v.back());
}

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
} // namespace

std::string runningScreenName() {
  eng::Scene* s = eng::Director::instance().getRunningScene();
  if (!s) return "";
  return s->getChildren().empty() ? s->typeName() : s->getChildren().front()->typeName();
}

void FrameProfile::frame() {
  auto& director = eng::Director::instance();
  if (!director.isAnimating()) return;
  auto t0 = std::chrono::steady_clock::now();
  director.mainLoop(false);
  double update = msSince(t0);
  auto t1 = std::chrono::steady_clock::now();
  director.drawScene();
  double draw = msSince(t1);
  // Read after both timings, so a frame during which the running screen changes counts toward the
  // new one.
  std::string screen = runningScreenName();
  if (std::string part = subScreen_ ? subScreen_() : std::string(); !part.empty())
    screen += "/" + part;
  auto [it, added] = screens_.try_emplace(screen);
  if (added) order_.push_back(screen);
  it->second.update.push_back(update);
  it->second.draw.push_back(draw);
  it->second.frame.push_back(update + draw);
}

void FrameProfile::report() {
  std::fprintf(stderr, "%-20s %8s %26s %26s\n", "screen", "frames", "update ms p50/p95/max",
               "draw ms p50/p95/max");
  for (const auto& name : order_) {
    const Series& s = screens_[name];
    std::string u = percentiles(s.update), d = percentiles(s.draw);
    eng::trace::Event("profile")
        .str("screen", name)
        .integer("frames", (long long)s.update.size())
        .raw("update_ms", u)
        .raw("draw_ms", d)
        .raw("frame_ms", percentiles(s.frame))
        // The screen's first frame: the one that built it (and drew it first).
        .raw("build_ms", eng::format("%.3f", s.frame.empty() ? 0.0 : s.frame.front()))
        .emit();
    std::fprintf(stderr, "%-20s %8zu %26s %26s\n", name.c_str(), s.update.size(), u.c_str(),
                 d.c_str());
  }
  screens_.clear();
  order_.clear();
}

} // namespace pipit::shell
