// Effects decoded off the engine thread: one worker decodes, in the order asked, the sounds the
// game is about to play. take() gives the result, waiting for the worker when it has started
// that sound and decoding on the calling thread when it has not, so a sound is never decoded
// twice and a play never queues behind the decodes of other sounds. Internal to engine/audio.
#pragma once

#include "engine/audio/Pcm.h"

#include <memory>
#include <string>

namespace eng::audio {

struct DecodedEffect {
  std::shared_ptr<const Pcm> pcm;
  std::string error; // set when the data is damaged or cannot be decoded (see Pcm::decode)
};

class PendingEffect {
public:
  PendingEffect() = default;
  explicit PendingEffect(Bytes bytes);
  bool valid() const { return job_ != nullptr; }
  // True once the result can be taken without waiting or decoding.
  bool ready() const;
  DecodedEffect take();
  // Drops the decode: skipped when the worker has not started it, its result dropped otherwise.
  void cancel();
  // False where there is no worker thread (a browser build without threads): take() decodes.
  static bool decodesAhead();

private:
  struct Job;
  std::shared_ptr<Job> job_;
};

} // namespace eng::audio
