// libFuzzer target: the WAV decoder on the input, read through, rewound and read again.
#include "fuzz/audio/AudioInput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem =
      fuzz::checkAudio({reinterpret_cast<const char*>(data), size}, fuzz::AudioKind::Wav);
  if (!problem.empty()) {
    std::fprintf(stderr, "wav: %s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
