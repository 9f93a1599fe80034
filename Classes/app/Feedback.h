// The feedback kit: how the game's buttons and items answer a tap, written once.
//
// The press pulse (scale to a peak and back, optionally acting at its end), the busy test every
// tap guard uses, guard delays (a plain delay that keeps a node busy), and the mapping of the
// shared sound and music flags to volumes. Depends on engine/actions, engine/audio and the global
// flags. Engine thread only.
#pragma once

#include "engine/actions/Actions.h"
#include "engine/core/Math.h"
#include "engine/scene/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// A node is busy while it runs at least one action; busy nodes ignore taps. Null is not busy.
bool isBusy(const eng::Node* node);

// Keeps `node` busy for `seconds` (a plain delay beside whatever else it runs).
void guard(eng::Node* node, float seconds);

// The press of a button: down to 0.8 of its rest scale and back, 0.2 s each way.
constexpr float kPressFactor = 0.8f, kPressSeconds = 0.2f;

// Scale to `peak`, then back to `rest`, each step `seconds` long; `then` runs at the end.
eng::FiniteTimeAction* pressPulse(eng::Vec2 peak, eng::Vec2 rest, float seconds,
                                  std::function<void()> then = {});
// The same around the fit scale: peak `factor` × the mean of the fit scale's axes (uniform),
// back to the fit scale.
eng::FiniteTimeAction* fitPulse(float factor, float seconds, std::function<void()> then = {});

// Decodes the effects a screen names ahead of their first play, one a frame from the next frame
// on, so neither the build nor a tap pays for a decode. Stops with `owner` (its scheduler).
void decodeAhead(eng::Node* owner, std::vector<std::string> effects);

// Effects volume for the sound flag: 0 when muted, else 1.
float effectsVolume();
// Music volume for the music flag: 0 when muted, else `whenOn`.
float musicVolume(float whenOn);
// Sets the engine's music volume to musicVolume(whenOn).
void setMusicVolume(float whenOn);
// Sets the engine's music volume to `volume` while the music flag is on; while it is off the
// volume stays as the switch left it (0), untouched and untraced.
void adjustMusicVolume(float volume);
// Sets the engine's effects volume, and its music volume to musicVolume(musicWhenOn).
void applyVolumes(float musicWhenOn);

} // namespace kit
