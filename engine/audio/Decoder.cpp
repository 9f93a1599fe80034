#include "engine/audio/Decoder.h"

#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/WavDecoder.h"

namespace eng::audio {

std::unique_ptr<Decoder> Decoder::open(Bytes bytes, std::string& error) {
  if (!bytes || bytes->empty()) {
    error = "empty file";
    return nullptr;
  }
  // By content, not by name: an artist's pack may hold WAV data under an .mp3 name.
  if (WavDecoder::looksLikeWav(*bytes)) return WavDecoder::open(std::move(bytes), error);
  return Mp3Decoder::open(std::move(bytes), error);
}

} // namespace eng::audio
