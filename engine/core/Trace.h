// The trace: one JSON object per line, each with the simulated time `t` and the event name `ev`.
//
// Events are built with a small fluent writer and handed to every installed sink:
//   trace::Event("effect").str("file", name).num("id", id).flag("loop", loop).emit();
// Nothing is formatted when no sink is installed. Sinks are written under one lock, so a line
// logged from a host's own thread does not interleave with the engine thread's events.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::trace {

using Sink = std::function<void(const std::string& line)>;
// Returns an id for removeSink.
int addSink(Sink sink);
void removeSink(int id);
bool enabled();

// The simulated time that stamps events (seconds); the director advances it every frame.
void setNow(double seconds);
double now();

// Appends `s` to `out` as a JSON string literal (quotes included); invalid UTF-8 becomes U+FFFD.
void appendJsonString(std::string& out, std::string_view s);
// Shortest round-trip form for numbers; NaN and infinities become null.
void appendJsonNumber(std::string& out, double v);

class Event {
public:
  explicit Event(const char* name);
  Event& str(const char* key, std::string_view value);
  Event& num(const char* key, double value);
  Event& integer(const char* key, long long value);
  Event& flag(const char* key, bool value);
  // A raw JSON value (array, object), written as given.
  Event& raw(const char* key, std::string_view json);
  void emit();

private:
  void key(const char* k);
  std::string line_;
  bool live_;
};

} // namespace eng::trace
