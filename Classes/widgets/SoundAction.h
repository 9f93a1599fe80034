// SoundAction: a timed action that plays one sound effect while it runs.
//
// It plays the effect once when it starts and stops that effect however it stops: its duration
// ran out, the node's actions were stopped, the node was removed with clean-up, or an enclosing
// sequence or repeat moved past it. A sound longer than the duration is cut off; a shorter one
// ends by itself while the action runs on. It does not look at the sound on/off flag.
#pragma once

#include "engine/actions/Action.h"

#include <cstdint>
#include <string>

class SoundAction : public eng::ActionInterval {
public:
  // Null only when the timed action cannot be initialised.
  static SoundAction* create(const std::string& fileName, float duration);
  bool init(const std::string& fileName, float duration);

  // The timed action's start, then the effect (no loop, pitch 1, pan 0, gain 1).
  void startWithTarget(eng::Node* target) override;
  // The timed action's stop, then the effect is stopped.
  void stop() override;
  // Nothing to apply over time: the sound plays on its own.
  void update(float t) override {}

  // Both are a fresh SoundAction of the same file and duration.
  SoundAction* clone() const override;
  SoundAction* reverse() const override;

  const std::string& getFileName() const { return fileName; }
  uint32_t getID() const { return soundID; }

private:
  std::string fileName;
  uint32_t soundID = 0; // the playing effect's id; 0 until the first start
};
