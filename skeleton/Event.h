// User events: named markers an animator keys in time, with optional values, reported by
// AnimationState when playback passes them.
#pragma once

#include <string>

namespace skel {

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue, audioPath;
  float volume = 1, balance = 0;
};

// One key of an event timeline: the event's defaults, overridden per key.
struct Event {
  const EventData* data = nullptr;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  float volume = 1, balance = 0;
};

} // namespace skel
