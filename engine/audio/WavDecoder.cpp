/*
 * Parses a WAVE file held in memory and converts its samples to float as they are read. open()
 * walks the chunks, checks the format and settles the sample type, offset and frame count; read()
 * relies on those checks and does no parsing of its own. The position moves only through read()
 * and rewind().
 */
#include "engine/audio/WavDecoder.h"

#include "engine/core/Log.h"

#include <cmath>
#include <cstring>

namespace eng::audio {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Beyond these the header is surely garbage; SDL's resampler would refuse them anyway.
constexpr int kMaxChannels = 256;
constexpr uint32_t kMaxRate = 1000000;

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Each byte is widened to unsigned before shifting, so a high top byte cannot reach the sign bit
// of an int.
uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
bool tagIs(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

} // namespace

bool WavDecoder::looksLikeWav(const std::vector<uint8_t>& b) {
  // The size test comes first because the tag tests read up to byte 12.
  return b.size() >= 12 && tagIs(b.data(), "RIFF") && tagIs(b.data() + 8, "WAVE");
}

std::unique_ptr<WavDecoder> WavDecoder::open(Bytes bytes, std::string& error) {
  const std::vector<uint8_t>& b = *bytes;
  if (!looksLikeWav(b)) {
    error = "not a WAVE file";
    return nullptr;
  }
  std::unique_ptr<WavDecoder> d(new WavDecoder());
  bool haveFormat = false, haveData = false, truncated = false;
  uint16_t format = 0, bits = 0;
  size_t dataBytes = 0;
  // Chunks are walked with 64-bit offsets so a huge declared size cannot wrap around.
  uint64_t offset = 12;
  // Eight bytes must remain for a chunk header, which also keeps the subtraction for available
  // from going below zero. The fmt and data chunks may come in either order.
  while (offset + 8 <= b.size() && !(haveFormat && haveData)) {
    const uint8_t* head = b.data() + offset;
    uint64_t size = le32(head + 4);
    uint64_t body = offset + 8;
    uint64_t available = b.size() - body;
    if (tagIs(head, "fmt ")) {
      if (size < 16 || available < 16) {
        error = "fmt chunk too short";
        return nullptr;
      }
      const uint8_t* f = b.data() + body;
      format = le16(f);
      d->channels_ = le16(f + 2);
      // Clamped to one above the limit, so a rate too big for an int stays positive and still
      // fails the range check below.
      d->rate_ = int(std::min<uint32_t>(le32(f + 4), kMaxRate + 1));
      bits = le16(f + 14);
      if (format == kFormatExtensible) {
        // The real format code is the first two bytes of the sub-format GUID.
        if (size < 40 || available < 40) {
          error = "extensible fmt chunk too short";
          return nullptr;
        }
        format = le16(f + 24);
      }
      haveFormat = true;
    } else if (tagIs(head, "data")) {
      d->dataOffset_ = size_t(body);
      // Only bytes really present are counted, so read() stays inside the buffer even when the
      // header declares more.
      dataBytes = size_t(std::min(size, available));
      truncated = size > available;
      haveData = true;
    }
    // A 5-byte chunk at offset 36 has its body at 44, and the next chunk starts at 50. An
    // oversized chunk moves the offset past the end and so ends the walk.
    offset = body + size + (size & 1); // chunks are padded to even sizes
  }
  if (!haveFormat || !haveData) {
    error = haveFormat ? "no data chunk" : "no fmt chunk";
    return nullptr;
  }
  if (d->channels_ < 1 || d->channels_ > kMaxChannels) {
    error = eng::format("unsupported channel count %d", d->channels_);
    return nullptr;
  }
  if (d->rate_ < 1 || uint32_t(d->rate_) > kMaxRate) {
    error = eng::format("unsupported sample rate %d", d->rate_);
    return nullptr;
  }
  if (format == kFormatPcm && bits == 8)
    d->sample_ = Sample::U8;
  else if (format == kFormatPcm && bits == 16)
    d->sample_ = Sample::S16;
  else if (format == kFormatPcm && bits == 24)
    d->sample_ = Sample::S24;
  else if (format == kFormatPcm && bits == 32)
    d->sample_ = Sample::S32;
  else if (format == kFormatFloat && bits == 32)
    d->sample_ = Sample::F32;
  else if (format == kFormatFloat && bits == 64)
    d->sample_ = Sample::F64;
  else {
    error = eng::format("unsupported sample format %u with %u bits", format, bits);
    return nullptr;
  }
  d->bytesPerSample_ = bits / 8;
  // Division drops an incomplete last frame: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
  // frames.
  d->frames_ = dataBytes / (d->bytesPerSample_ * size_t(d->channels_));
  d->bytes_ = std::move(bytes);
  if (truncated) d->fail("data chunk is truncated");
  return d;
}

// Integer types are divided by half their range, so the lowest value gives exactly -1 and the
// highest lands at or just under 1. For U8, 0 becomes -1, 128 becomes 0 and 255 about 0.992.
float WavDecoder::sampleAt(const uint8_t* p) const {
  switch (sample_) {
  case Sample::U8: return (float(p[0]) - 128.0f) / 128.0f;
  case Sample::S16: return float(int16_t(le16(p))) / 32768.0f;
  case Sample::S24: {
    // The three bytes go into the top of the word so that shifting back down extends the sign: FF
    // FF FF becomes FFFFFF00, then -1.
    int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
    return float(v) / 8388608.0f;
  }
  case Sample::S32: return float(double(int32_t(le32(p))) / 2147483648.0);
  case Sample::F32: {
    uint32_t bitsLe = le32(p);
    float v;
    std::memcpy(&v, &bitsLe, 4);
    return v;
  }
  case Sample::F64: {
    uint64_t bitsLe = uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
    double v;
    std::memcpy(&v, &bitsLe, 8);
    return float(v);
  }
  }
  return 0.0f;
}

size_t WavDecoder::read(float* out, size_t maxFrames) {
  // position_ never passes frames_, so this cannot wrap; at the end n is 0, which tells the caller
  // the data is used up.
  size_t n = std::min(maxFrames, frames_ - position_);
  size_t frameBytes = bytesPerSample_ * size_t(channels_);
  const uint8_t* p = bytes_->data() + dataOffset_ + position_ * frameBytes;
  size_t count = n * size_t(channels_);
  for (size_t i = 0; i < count; ++i, p += bytesPerSample_) {
    float v = sampleAt(p);
    // Float files can hold NaN or infinities; they would poison the whole mix.
    out[i] = std::isfinite(v) ? v : 0.0f;
  }
  position_ += n;
  return n;
}

bool WavDecoder::rewind() {
  position_ = 0;
  return true;
}

} // namespace eng::audio
