#include "platform/headless/Tour.h"

namespace pipit::headless {
namespace {
// One section per screen, in the order a child would reach them. Coordinates are design points.
constexpr const char* kSections[] = {
    // The splash, then the main screen after its entry animation.
    "start\n"
    "wait 0.5\n"
    "shot 01-splash.png\n"
    "wait 1.2\n",
};
} // namespace

std::string tourScript() {
  std::string script;
  for (const char* section : kSections) script += section;
  script += "quit\n";
  return script;
}

} // namespace pipit::headless
