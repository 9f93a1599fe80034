// Logging, the assertion hook and the trace of events.
//
// `log()` takes printf-style formats. Every line goes to the sink (stderr by default, replaceable)
// and, as a `log` event, to the trace. The assertion hook logs an error line naming the source
// file, function and line, and then lets the program go on.
// Lines are written under a lock, but the sinks behind them (a test's, the trace's readers) are
// the engine thread's: a thread of someone else's (a host's callback) posts its line instead.
// postLog() queues it and the engine thread writes it at its next frame.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>

namespace eng {

enum class LogLevel { Debug, Info, Warn, Error };
const char* logLevelName(LogLevel level);

// printf-style; the text must not end with a newline (the sink adds it).
void log(LogLevel level, const char* tag, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));
void logv(LogLevel level, const char* tag, const char* fmt, va_list args);

#define ENG_LOGD(tag, ...) ::eng::log(::eng::LogLevel::Debug, tag, __VA_ARGS__)
#define ENG_LOGI(tag, ...) ::eng::log(::eng::LogLevel::Info, tag, __VA_ARGS__)
#define ENG_LOGW(tag, ...) ::eng::log(::eng::LogLevel::Warn, tag, __VA_ARGS__)
#define ENG_LOGE(tag, ...) ::eng::log(::eng::LogLevel::Error, tag, __VA_ARGS__)

// From any thread: queues one line (the text as given, not a format) for the engine thread.
// At most kMaxPostedLogs wait at a time; a line beyond that is counted, and the count is written
// with the next lines instead of the lines themselves.
void postLog(LogLevel level, const char* tag, std::string text);
inline constexpr size_t kMaxPostedLogs = 4096;
// Engine thread, once a frame (the director does it): writes the lines posted since the last time,
// in the order they came.
void writePostedLogs();

using LogSink = std::function<void(LogLevel, const char* tag, const std::string& text)>;
// Replaces where lines go (null restores stderr). The trace still receives every line.
void setLogSink(LogSink sink);
// Lines below this level are dropped by the default stderr sink (not by the trace).
void setStderrLevel(LogLevel level);

// printf into a std::string.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args);

// Reports a failed assertion: one error line "assert: MESSAGE (FILE:LINE FUNCTION)". Continues.
void assertionFailed(const char* file, const char* function, int line, const char* message);
using AssertHook =
    std::function<void(const char* file, const char* function, int line, const char* message)>;
// Tests may watch assertions; the hook runs after the error line was logged.
void setAssertHook(AssertHook hook);

#define ENG_ASSERT(cond, msg)                                                                      \
  do {                                                                                             \
    if (!(cond)) ::eng::assertionFailed(__FILE__, __func__, __LINE__, msg);                        \
  } while (0)

// Reports a missing or unreadable asset: one error line and the trace event `asset_error`, the
// first time a file is reported in a run; later reports of the same file are dropped, so a bad
// file used on every screen, or by every system made from it, is one line.
void assetError(const std::string& file, const std::string& what);
// Starts a new run: every file may be reported once more.
void resetAssetErrors();

} // namespace eng
