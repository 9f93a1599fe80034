/*
 * Streams float stereo frames to disk as 16-bit WAV. open() puts a header with a zero data size in
 * front, write() converts and appends frames while counting those that were accepted, and finish()
 * seeks back to rewrite the header from that count. A short write is remembered in failed_ until
 * finish() reports it.
 */
#include "engine/audio/WavWriter.h"

#include "engine/audio/Format.h"
#include "engine/core/Log.h"

#include <cmath>
#include <vector>

namespace eng::audio {
namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kFrameBytes = 4; // 16-bit stereo
// RIFF sizes are 32-bit: stop before the data would overflow them (about 6 hours).
constexpr uint64_t kMaxFrames = (0xFFFFFFFFull - kHeaderBytes) / kFrameBytes;

// Low byte first, as RIFF expects, whatever the host's byte order; p is left just past what was
// stored.
void put16(uint8_t*& p, uint16_t v) {
  *p++ = uint8_t(v);
  *p++ = uint8_t(v >> 8);
}
void put32(uint8_t*& p, uint32_t v) {
  put16(p, uint16_t(v));
  put16(p, uint16_t(v >> 16));
}
void putTag(uint8_t*& p, const char* tag) {
  for (int i = 0; i < 4; ++i)
    *p++ = uint8_t(tag[i]);
}

void header(uint8_t* out, uint32_t dataBytes) {
  uint8_t* p = out;
  putTag(p, "RIFF");
  // The RIFF size leaves out the 8 bytes of its own tag and size: 400 data bytes give 436.
  put32(p, dataBytes + kHeaderBytes - 8);
  putTag(p, "WAVE");
  putTag(p, "fmt ");
  put32(p, 16);
  put16(p, 1); // PCM
  put16(p, kChannels);
  put32(p, kRate);
  put32(p, kRate * kFrameBytes);
  put16(p, kFrameBytes);
  put16(p, 16);
  putTag(p, "data");
  put32(p, dataBytes);
}

int16_t toS16(float x) {
  // The negated test also catches NaN, for which >= is false; it becomes silence instead of
  // reaching lrint. Full scale maps to -32767..32767, so -32768 is never produced.
  if (!(x >= -1.0f)) x = std::isnan(x) ? 0.0f : -1.0f;
  if (x > 1.0f) x = 1.0f;
  return int16_t(std::lrint(x * 32767.0f));
}

} // namespace

bool WavWriter::open(const std::string& path) {
  finish();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  path_ = path;
  frames_ = 0;
  full_ = false;
  failed_ = false;
  uint8_t h[kHeaderBytes];
  header(h, 0);
  if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) {
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

void WavWriter::write(const float* frames, size_t count) {
  if (!file_) return;
  if (frames_ + count > kMaxFrames) {
    if (!full_)
      ENG_LOGW("audio", "%s: WAV size limit reached, later audio is not written", path_.c_str());
    full_ = true;
    // Once the limit is reached this leaves 0 frames, so later calls append nothing.
    count = size_t(kMaxFrames - frames_);
  }
  std::vector<uint8_t> bytes(count * kFrameBytes);
  uint8_t* p = bytes.data();
  for (size_t i = 0; i < count * kChannels; ++i)
    put16(p, uint16_t(toS16(frames[i])));
  size_t written = std::fwrite(bytes.data(), kFrameBytes, count, file_);
  frames_ += written;
  if (written != count) failed_ = true;
}

bool WavWriter::finish() {
  if (!file_) return true;
  uint8_t h[kHeaderBytes];
  header(h, uint32_t(frames_ * kFrameBytes));
  // The buffered data goes out before the seek: a full disk shows up here or at fclose.
  bool ok = !failed_ && std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0 &&
            std::fwrite(h, 1, sizeof h, file_) == sizeof h;
  // fclose stands first in the condition so that the file is closed even after an earlier step
  // failed.
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  return ok;
}

} // namespace eng::audio
