#include "platform/desktop/SessionRecorder.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>

namespace pipit::shell {
namespace {
constexpr uint64_t kFlushEvery = 60; // frames
} // namespace

bool SessionRecorder::open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    why_ = std::strerror(errno);
    return false;
  }
  return true;
}

void SessionRecorder::begin(int width, int height, uint64_t seed, const std::string& host) {
  line("# A window session of pipit; play it back with");
  line("#   pipit --headless --host " + host + " --script FILE");
  line(eng::format("size %d %d", width, height));
  line(eng::format("seed %llu", (unsigned long long)seed));
  line("start");
  // `start` runs the first frame: what the window queues after its frame k is delivered in frame
  // k + 1, which the script reaches once it has run k frames.
  frames_ = 0;
  written_ = 1;
}

void SessionRecorder::input(const eng::Director::InputEvent& e) {
  using Phase = eng::EventDispatcher::Phase;
  using Kind = eng::Director::InputEvent::Kind;
  if (e.kind == Kind::KeyDown) return; // the game hears key releases only
  if (e.kind == Kind::KeyUp) {
    event(eng::format("key %d", e.key));
    return;
  }
  if (e.phase == Phase::Cancelled) return; // no shell queues one
  const char* verb = e.phase == Phase::Began ? "down" : e.phase == Phase::Moved ? "move" : "up";
  // Enough digits that the design point comes back to the same view pixel.
  eng::Vec2 at = eng::Director::instance().convertToGL(e.view);
  event(eng::format("%s %.9g %.9g %d", verb, double(at.x), double(at.y), e.key));
}

void SessionRecorder::frameDone() {
  ++frames_;
  if (frames_ > written_ && frames_ - written_ >= kFlushEvery) {
    catchUp();
    if (file_ && std::fflush(file_) != 0) fail();
  }
}

void SessionRecorder::catchUp() {
  if (frames_ <= written_) return;
  uint64_t n = frames_ - written_;
  written_ = frames_;
  line(eng::format("frames %llu", (unsigned long long)n));
}

void SessionRecorder::event(const std::string& text) {
  catchUp();
  line(text);
}

void SessionRecorder::line(const std::string& text) {
  if (!file_ || failed_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
      std::fputc('\n', file_) == EOF)
    fail();
}

void SessionRecorder::fail() {
  if (!failed_) why_ = std::strerror(errno);
  failed_ = true;
}

bool SessionRecorder::close() {
  if (!file_) return !failed_;
  catchUp();
  line("quit");
  if (std::fflush(file_) != 0) fail();
  if (std::fclose(file_) != 0) fail();
  file_ = nullptr;
  return !failed_;
}

} // namespace pipit::shell
