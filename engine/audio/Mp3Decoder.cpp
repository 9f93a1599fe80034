#include "engine/audio/Mp3Decoder.h"

#include "engine/core/Log.h"

#include <mpg123.h>

#include <cmath>
#include <cstdio>
#include <mutex>

namespace eng::audio {
namespace {

// mpg123 emits frames of at most 1152 samples; a shortfall larger than that is real truncation.
constexpr int64_t kMp3FrameSamples = 1152;

void initLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

} // namespace

ssize_t Mp3Decoder::readMemory(void* memory, void* buffer, size_t count) {
  auto* m = static_cast<Memory*>(memory);
  const std::vector<uint8_t>& b = *m->bytes;
  size_t n = m->cursor < b.size() ? std::min(count, b.size() - m->cursor) : 0;
  std::copy(b.data() + m->cursor, b.data() + m->cursor + n, static_cast<uint8_t*>(buffer));
  m->cursor += n;
  return ssize_t(n);
}

off_t Mp3Decoder::seekMemory(void* memory, off_t offset, int whence) {
  auto* m = static_cast<Memory*>(memory);
  const off_t size = off_t(m->bytes->size());
  off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? off_t(m->cursor) : size;
  off_t target = base + offset;
  if (target < 0 || target > size) return -1;
  m->cursor = size_t(target);
  return target;
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(Bytes bytes, std::string& error) {
  initLibrary();
  std::unique_ptr<Mp3Decoder> d(new Mp3Decoder());
  d->memory_.bytes = std::move(bytes);
  int err = MPG123_OK;
  d->handle_ = mpg123_new(nullptr, &err);
  if (!d->handle_) {
    error = eng::format("mpg123: %s", mpg123_plain_strerror(err));
    return nullptr;
  }
  mpg123_handle* h = d->handle_;
  // Quiet: mpg123 would otherwise print resync warnings for damaged files to stderr.
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
  // Float output at whatever rate and channel count the file has; resampling happens later.
  mpg123_format_none(h);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i)
    mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);

  // The decoder lives on the heap and never moves, so &memory_ stays valid for mpg123.
  if (mpg123_replace_reader_handle(h, readMemory, seekMemory, nullptr) != MPG123_OK ||
      mpg123_open_handle(h, &d->memory_) != MPG123_OK) {
    error = eng::format("mpg123: %s", mpg123_strerror(h));
    return nullptr;
  }
  long rate = 0;
  int channels = 0, encoding = 0;
  if (mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0) {
    error = "no MP3 frame found";
    return nullptr;
  }
  d->rate_ = int(rate);
  d->channels_ = channels;
  // The LAME/Xing header gives an exact sample count; only then can truncation be told apart
  // from a short file.
  long accurate = 0;
  if (mpg123_getstate(h, MPG123_ACCURATE, &accurate, nullptr) == MPG123_OK && accurate) {
    off_t length = mpg123_length(h);
    if (length > 0) d->expectedFrames_ = int64_t(length);
  }
  return d;
}

Mp3Decoder::~Mp3Decoder() {
  if (handle_) {
    mpg123_close(handle_);
    mpg123_delete(handle_);
  }
}

size_t Mp3Decoder::read(float* out, size_t maxFrames) {
  size_t got = 0;
  const size_t frameBytes = sizeof(float) * size_t(channels_);
  while (got < maxFrames && !ended_) {
    size_t done = 0;
    int rc = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out + got * size_t(channels_)),
                         (maxFrames - got) * frameBytes, &done);
    got += done / frameBytes;
    if (rc == MPG123_OK) continue;
    if (rc == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(handle_, &rate, &channels, &encoding);
      if (rate != rate_ || channels != channels_) {
        fail("the format changes in the middle of the stream");
        ended_ = true;
      }
      continue;
    }
    ended_ = true;
    if (rc != MPG123_DONE)
      fail(eng::format("mpg123: %s", mpg123_strerror(handle_)));
    else if (expectedFrames_ > 0 &&
             decodedFrames_ + int64_t(got) + kMp3FrameSamples < expectedFrames_)
      fail("the stream is truncated");
  }
  decodedFrames_ += int64_t(got);
  // A damaged frame can decode to NaN or huge values; keep them out of the mix.
  float* s = out;
  for (size_t i = 0, n = got * size_t(channels_); i < n; ++i)
    if (!std::isfinite(s[i])) s[i] = 0.0f;
  return got;
}

bool Mp3Decoder::rewind() {
  if (mpg123_seek(handle_, 0, SEEK_SET) < 0) return false;
  ended_ = false;
  decodedFrames_ = 0;
  return true;
}

int64_t Mp3Decoder::lengthFrames() {
  if (expectedFrames_ > 0) return expectedFrames_;
  // Scanning moves the read position; remember and restore it.
  off_t at = mpg123_tell(handle_);
  if (mpg123_scan(handle_) != MPG123_OK) return -1;
  off_t length = mpg123_length(handle_);
  mpg123_seek(handle_, at < 0 ? 0 : at, SEEK_SET);
  return length > 0 ? int64_t(length) : -1;
}

} // namespace eng::audio
