/*
 * Builds the actions that answer a tap and turns the two mute flags into volumes. The pulses and
 * the guard delay are ordinary actions, so a node running one counts as busy until it ends. The
 * volume functions read the flags at each call, so a flag changed later reaches the engine only
 * through another call.
 */
#include "Classes/app/Feedback.h"

#include "Classes/app/Globals.h"
#include "Classes/app/Screen.h"
#include "engine/audio/Audio.h"

namespace kit {

bool isBusy(const eng::Node* node) { return node && node->getNumberOfRunningActions() > 0; }

void guard(eng::Node* node, float seconds) {
  if (node) node->runAction(eng::DelayTime::create(seconds));
}

eng::FiniteTimeAction* pressPulse(eng::Vec2 peak, eng::Vec2 rest, float seconds,
                                  std::function<void()> then) {
  eng::FiniteTimeAction* down = eng::ScaleTo::create(seconds, peak.x, peak.y);
  eng::FiniteTimeAction* up = eng::ScaleTo::create(seconds, rest.x, rest.y);
  // Without a callback the sequence ends at the rest scale, and no empty function is wrapped in a
  // CallFunc.
  if (!then) return eng::Sequence::create(down, up);
  return eng::Sequence::create(down, up, eng::CallFunc::create(std::move(then)));
}

eng::FiniteTimeAction* fitPulse(float factor, float seconds, std::function<void()> then) {
  eng::Vec2 fit = fitScale();
  // With factor 0.8 and a fit of (1.2, 1.0) the peak is 0.8 * 2.2 / 2 = 0.88 on both axes.
  float peak = factor * (fit.x + fit.y) / 2;
  return pressPulse({peak, peak}, fit, seconds, std::move(then));
}

void decodeAhead(eng::Node* owner, std::vector<std::string> effects) {
  if (!owner || effects.empty()) return;
  // The list and the index sit behind shared pointers because the callback outlives this call, and
  // copies of it must advance the same index.
  auto queue = std::make_shared<std::vector<std::string>>(std::move(effects));
  auto next = std::make_shared<size_t>(0);
  owner->schedule([queue, next](float) { eng::audio::preloadEffect((*queue)[(*next)++]); },
                  "kit.decodeAhead", 0.0f, unsigned(queue->size()));
}

float effectsVolume() { return isSoundOnOff ? 0.0f : 1.0f; }

float musicVolume(float whenOn) { return isMusicOnOff ? 0.0f : whenOn; }

void setMusicVolume(float whenOn) { eng::audio::setMusicVolume(musicVolume(whenOn)); }

void adjustMusicVolume(float volume) {
  if (!isMusicOnOff) eng::audio::setMusicVolume(volume);
}

void applyVolumes(float musicWhenOn) {
  eng::audio::setEffectsVolume(effectsVolume());
  setMusicVolume(musicWhenOn);
}

} // namespace kit
