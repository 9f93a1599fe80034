#include "platform/headless/Tour.h"

namespace pipit::headless {
namespace {
// One section per screen, in the order a child would reach them. Coordinates are design points.
constexpr const char* kSections[] = {
    // The splash, then the main screen once its entry animation has settled.
    "start\n"
    "wait 0.5\n"
    "shot 01-splash.png\n"
    "wait 3.5\n"
    "shot 02-main.png\n",
    // The bee, the rabbit and the title react to taps.
    "tap 781 140\n"
    "tap 317 120\n"
    "wait 0.6\n"
    "shot 03-main-tapped.png\n",
    // The play button leads to the level screen; its cards fly in.
    "tap 615 436\n"
    "wait 2.5\n"
    "shot 04-level.png\n",
};
} // namespace

std::string tourScript() {
  std::string script;
  for (const char* section : kSections) script += section;
  script += "quit\n";
  return script;
}

} // namespace pipit::headless
