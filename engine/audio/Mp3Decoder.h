// MP3 reader on mpg123, fed from memory through a reader handle (so it can seek for loops and
// length scans). Gapless: the encoder's delay and padding are removed when the file records
// them, so a loop cut on whole periods loops without a seam. Internal to engine/audio.
#pragma once

#include "engine/audio/Decoder.h"

#include <sys/types.h>

struct mpg123_handle_struct;

namespace eng::audio {

class Mp3Decoder : public Decoder {
public:
  // Null with `error` when no MP3 frame can be found or the format cannot be read.
  static std::unique_ptr<Mp3Decoder> open(Bytes bytes, std::string& error);
  ~Mp3Decoder() override;

  int rate() const override { return rate_; }
  int channels() const override { return channels_; }
  size_t read(float* out, size_t maxFrames) override;
  bool rewind() override;
  // Scans the whole file once (frame headers only) for the exact length.
  int64_t lengthFrames() override;

private:
  Mp3Decoder() = default;
  // mpg123's reader callbacks; the handle is &memory_.
  static ssize_t readMemory(void* memory, void* buffer, size_t count);
  static off_t seekMemory(void* memory, off_t offset, int whence);
  // What mpg123's reader callbacks see: the file and a read position in it.
  struct Memory {
    Bytes bytes;
    size_t cursor = 0;
  };

  Memory memory_;
  mpg123_handle_struct* handle_ = nullptr;
  int rate_ = 0;
  int channels_ = 0;
  int64_t expectedFrames_ = -1; // from the file's own header (Xing/LAME), when it has one
  int64_t decodedFrames_ = 0;   // since the last rewind
  bool ended_ = false;
};

} // namespace eng::audio
