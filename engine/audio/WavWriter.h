// Writes 16-bit stereo 48 kHz WAV files from float frames; the RIFF and data sizes are written
// as placeholders and fixed up by finish(). Internal to engine/audio.
#pragma once

#include "engine/core/Log.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace eng::audio {

class WavWriter {
public:
  WavWriter() = default;
  ~WavWriter() {
    if (!finish()) ENG_LOGE("audio", "%s: could not write the whole WAV file", path_.c_str());
  }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }
  // Appends stereo frames, clamped to -1..1 and rounded to 16 bits.
  void write(const float* frames, size_t count);
  // Fixes up the header and closes the file; nothing when none is open. False when any write
  // since open() failed, so the file does not hold everything written.
  bool finish();
  uint64_t framesWritten() const { return frames_; }

private:
  std::FILE* file_ = nullptr;
  std::string path_;
  uint64_t frames_ = 0;
  bool full_ = false;
  bool failed_ = false;
};

} // namespace eng::audio
