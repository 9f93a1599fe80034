/*
 * Formats printf-style messages and delivers them one at a time, under a lock, to the installed
 * sink or, when none is set, to stderr, copying each to the trace while that is enabled. Lines
 * queued by postLog go nowhere until writePostedLogs passes them through the same route. Asset
 * errors and failed assertions are logged this way too, the former once per file.
 */
#include "engine/core/Log.h"

#include "engine/core/Trace.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <vector>

namespace eng {
namespace {
LogSink gSink;
AssertHook gAssertHook;
LogLevel gStderrLevel = LogLevel::Debug;
std::mutex gReportedMutex; // asset errors may come from the audio decoder's thread
std::set<std::string> gReported;
std::mutex gLogMutex; // a host may call into the game, and log, from its own thread

// Lines posted from other threads, waiting for the engine thread.
struct PostedLog {
  LogLevel level;
  std::string tag, text;
};
std::mutex gPostedMutex;
std::vector<PostedLog> gPosted;
size_t gPostedDropped = 0;

// The level filter applies only here: a sink and the trace receive lines of every level.
void writeStderr(LogLevel level, const char* tag, const std::string& text) {
  if (level < gStderrLevel) return;
  std::fprintf(stderr, "[%s] %s: %s\n", logLevelName(level), tag, text.c_str());
}
} // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
  case LogLevel::Debug: return "debug";
  case LogLevel::Info: return "info";
  case LogLevel::Warn: return "warn";
  case LogLevel::Error: return "error";
  }
  return "?";
}

// Tries a stack buffer first and allocates only when the text needs it: 255 characters still fit,
// 256 take the second pass. Each pass consumes its va_list, so the first one works on a copy. A
// formatting error gives an empty string.
std::string vformat(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  if (n < 0) return {};
  if (size_t(n) < sizeof small) return std::string(small, size_t(n));
  // The extra byte is for vsnprintf's terminator; a 300-character text is written into 301 bytes,
  // then cut back to 300.
  std::string out(size_t(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, args);
  out.resize(size_t(n));
  return out;
}

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = vformat(fmt, args);
  va_end(args);
  return s;
}

// The sink runs with gLogMutex held, and that mutex is not recursive, so a sink must not call log
// or setLogSink itself.
void logv(LogLevel level, const char* tag, const char* fmt, va_list args) {
  std::string text = vformat(fmt, args);
  std::lock_guard<std::mutex> lock(gLogMutex);
  if (gSink)
    gSink(level, tag, text);
  else
    writeStderr(level, tag, text);
  if (trace::enabled())
    trace::Event("log").str("tag", tag).str("level", logLevelName(level)).str("text", text).emit();
}

void log(LogLevel level, const char* tag, const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  logv(level, tag, fmt, args);
  va_end(args);
}

void postLog(LogLevel level, const char* tag, std::string text) {
  std::lock_guard<std::mutex> lock(gPostedMutex);
  // NOTE: a host that calls back faster than frames run must not grow the queue without end.
  if (gPosted.size() >= kMaxPostedLogs) {
    ++gPostedDropped;
    return;
  }
  gPosted.push_back({level, tag ? tag : "", std::move(text)});
}

void writePostedLogs() {
  std::vector<PostedLog> lines;
  size_t dropped = 0;
  {
    // Only the swap happens under the lock; writing the lines after it is released keeps postLog
    // callers from waiting on a slow sink.
    std::lock_guard<std::mutex> lock(gPostedMutex);
    if (gPosted.empty() && gPostedDropped == 0) return;
    lines.swap(gPosted);
    std::swap(dropped, gPostedDropped);
  }
  for (const PostedLog& line : lines)
    log(line.level, line.tag.c_str(), "%s", line.text.c_str());
  if (dropped)
    log(LogLevel::Warn, "log", "%zu lines from other threads were dropped (more than %zu waited)",
        dropped, kMaxPostedLogs);
}

void setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  gSink = std::move(sink);
}

void setStderrLevel(LogLevel level) { gStderrLevel = level; }

void assertionFailed(const char* file, const char* function, int line, const char* message) {
  log(LogLevel::Error, "assert", "%s (%s:%d %s)", message, file, line, function);
  if (gAssertHook) gAssertHook(file, function, line, message);
}

void resetAssetErrors() {
  std::lock_guard<std::mutex> lock(gReportedMutex);
  gReported.clear();
}

void setAssertHook(AssertHook hook) { gAssertHook = std::move(hook); }

// Only the first error for a file is reported, even if a later one differs, until resetAssetErrors
// forgets them all.
void assetError(const std::string& file, const std::string& what) {
  {
    std::lock_guard<std::mutex> lock(gReportedMutex);
    if (!gReported.insert(file).second) return;
  }
  log(LogLevel::Error, "asset", "%s: %s", file.c_str(), what.c_str());
  if (trace::enabled()) trace::Event("asset_error").str("file", file).str("what", what).emit();
}

} // namespace eng
