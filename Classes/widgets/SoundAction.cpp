/*
 * Ties one sound effect to the life of a timed action: starting the action plays the effect and
 * records its id, which stopping then uses to silence it.
 */
#include "Classes/widgets/SoundAction.h"

#include "engine/audio/Audio.h"

SoundAction* SoundAction::create(const std::string& fileName, float duration) {
  return eng::makeAutoreleased<SoundAction>(fileName, duration);
}

bool SoundAction::init(const std::string& file, float duration) {
  if (!initWithDuration(duration)) return false;
  fileName = file;
  return true;
}

void SoundAction::startWithTarget(eng::Node* target) {
  eng::ActionInterval::startWithTarget(target);
  soundID = eng::audio::playEffect(fileName, false, 1.0f, 0.0f, 1.0f);
}

void SoundAction::stop() {
  // NOTE: may run from the target's destructor; it touches only the audio engine.
  eng::ActionInterval::stop();
  eng::audio::stopEffect(soundID);
}

// The copy is built from file and duration alone, so its soundID begins at 0 and stopping it
// leaves this action's effect playing.
SoundAction* SoundAction::clone() const { return create(getFileName(), getDuration()); }

SoundAction* SoundAction::reverse() const { return create(getFileName(), getDuration()); }
