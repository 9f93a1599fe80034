/*
 * Builds each trace event as one line of JSON text and hands the finished line to the installed
 * sinks. An Event opens the object with time and name, its chained calls append members to the
 * same string, and emit() closes it and passes it on. Whether a sink exists is decided once, in
 * the constructor, so an event begun without one stays inert through the whole chain.
 */
#include "engine/core/Trace.h"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>

namespace eng::trace {
namespace {
struct SinkEntry {
  int id;
  Sink sink;
};
std::vector<SinkEntry> gSinks;
// Events come from the engine thread, but a host may call into the game (and so log) from a
// thread of its own: sinks are added, removed and written under one lock.
std::recursive_mutex gSinkMutex;
// Ids count up and are not reused, so removing twice with the same id cannot take out a sink added
// later.
int gNextId = 1;
double gNow = 0.0;

// Length of the valid UTF-8 sequence at s[i], or 0 when it is not valid.
size_t utf8Length(std::string_view s, size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so n is 3. A stray continuation
  // byte such as 0x80 fits no case and gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  // A sequence cut off by the end of the text is refused here, before the loop could read past it.
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  if (n == 2 && c < 0xC2) return 0; // overlong
  return n;
}
} // namespace

int addSink(Sink sink) {
  std::lock_guard<std::recursive_mutex> lock(gSinkMutex);
  gSinks.push_back({gNextId, std::move(sink)});
  return gNextId++;
}

void removeSink(int id) {
  std::lock_guard<std::recursive_mutex> lock(gSinkMutex);
  for (auto it = gSinks.begin(); it != gSinks.end(); ++it)
    if (it->id == id) {
      gSinks.erase(it);
      return;
    }
}

bool enabled() { return !gSinks.empty(); }
void setNow(double seconds) { gNow = seconds; }
double now() { return gNow; }

void appendJsonString(std::string& out, std::string_view s) {
  out += '"';
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
      ++i;
    } else if (c == '\n' || c == '\t' || c == '\r') {
      out += c == '\n' ? "\\n" : c == '\t' ? "\\t" : "\\r";
      ++i;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
      ++i;
    } else if (c < 0x80) {
      out += char(c);
      ++i;
    } else if (size_t n = utf8Length(s, i)) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      // Only one byte is skipped, so a bad lead byte does not swallow its neighbour: 0xC3 followed
      // by 'A' gives U+FFFD and then A.
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  out += '"';
}

void appendJsonNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  // Whole numbers keep all their digits: 1234567890 prints as it is, where %.9g would give
  // 1.23456789e+09.
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", v);
  } else {
    std::snprintf(buf, sizeof buf, "%.9g", v);
  }
  out += buf;
}

Event::Event(const char* name) : live_(enabled()) {
  if (!live_) return;
  char t[48];
  std::snprintf(t, sizeof t, "{\"t\":%.3f,\"ev\":", gNow);
  line_ = t;
  appendJsonString(line_, name);
}

void Event::key(const char* k) {
  line_ += ',';
  appendJsonString(line_, k);
  line_ += ':';
}

Event& Event::str(const char* k, std::string_view value) {
  if (live_) {
    key(k);
    appendJsonString(line_, value);
  }
  return *this;
}

Event& Event::num(const char* k, double value) {
  if (live_) {
    key(k);
    appendJsonNumber(line_, value);
  }
  return *this;
}

Event& Event::integer(const char* k, long long value) {
  if (live_) {
    key(k);
    line_ += std::to_string(value);
  }
  return *this;
}

Event& Event::flag(const char* k, bool value) {
  if (live_) {
    key(k);
    line_ += value ? "true" : "false";
  }
  return *this;
}

Event& Event::raw(const char* k, std::string_view json) {
  if (live_) {
    key(k);
    line_.append(json);
  }
  return *this;
}

void Event::emit() {
  if (!live_) return;
  line_ += '}';
  // The mutex is recursive so that a sink may emit an event or change the sink list from inside
  // its own call without deadlocking.
  std::lock_guard<std::recursive_mutex> lock(gSinkMutex);
  // A sink may add or remove sinks; iterate over a copy.
  auto sinks = gSinks;
  for (auto& s : sinks)
    s.sink(line_);
  // A second emit() on the same event does nothing.
  live_ = false;
}

} // namespace eng::trace
