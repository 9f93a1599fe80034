/*
 * Forwards the free audio functions to one shared AudioSystem, which holds all the state; nothing
 * is kept here. The instance is made by whichever call comes first, so volumes can be set and
 * effects asked for before init().
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSystem.h"

namespace eng::audio {
namespace {
// Looked up on every call rather than held in a namespace-scope variable, so there is no
// dependence on the order in which static objects are initialised.
AudioSystem& sys() { return AudioSystem::instance(); }
} // namespace

bool init(Output output) { return sys().init(output); }
void shutdown() { sys().shutdown(); }
void advance(double seconds) { sys().advance(seconds); }
bool startWav(const std::string& path) { return sys().startWav(path); }
bool finishWav() { return sys().finishWav(); }

void playMusic(const std::string& file, bool loop) { sys().playMusic(file, loop); }
void stopMusic() { sys().stopMusic(); }
void pauseMusic() { sys().pauseMusic(); }
void resumeMusic() { sys().resumeMusic(); }
void setMusicVolume(float volume) { sys().setMusicVolume(volume); }
float musicVolume() { return sys().musicVolume(); }
bool isMusicPlaying() { return sys().isMusicPlaying(); }

// The arguments go into VoiceParams by position, so their order here must match its declaration;
// pitch, pan and gain are all floats, and a swap would compile unnoticed.
uint32_t playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  return sys().playEffect(file, VoiceParams{loop, pitch, pan, gain});
}
void preloadEffect(const std::string& file) { sys().preloadEffect(file); }
void stopEffect(uint32_t id) { sys().stopEffect(id); }
void stopAllEffects() { sys().stopAllEffects(); }
void pauseAllEffects() { sys().pauseAllEffects(); }
void resumeAllEffects() { sys().resumeAllEffects(); }
void setEffectsVolume(float volume) { sys().setEffectsVolume(volume); }
float effectsVolume() { return sys().effectsVolume(); }
void setLoudnessControl(bool on) { sys().setLoudnessControl(on); }
bool isEffectPlaying(uint32_t id) { return sys().isEffectPlaying(id); }
double durationOf(const std::string& file) { return sys().durationOf(file); }

} // namespace eng::audio
