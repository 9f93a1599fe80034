// The frogs: drawn at 0.43 on every screen.
#include "Classes/characters/CharacterScenes.h"

namespace {

// With no wide positions, the same coordinates serve every screen shape. Only frog 1 changes its
// z-order, after all six are in.
constexpr CharacterRow kFrogs[] = {{.pos = {421.65f, 98.47f}, .zLater = 8},
                                   {.pos = {242.45f, 259.21f}},
                                   {.pos = {705.68f, 198.81f}},
                                   {.pos = {521.49f, 302.63f}},
                                   {.pos = {897.37f, 92.48f}},
                                   {.pos = {110.16f, 89.49f}}};

constexpr SceneSound kSounds[] = {{"Frog_sound.mp3", 1.0f},
                                  {"Frog_Sound1.mp3", 2.06f},
                                  {"Frog_Sound2.mp3", 2.06f},
                                  {"Frog_Sound3.mp3", 2.06f}};

// Leaving out the hit and idle fields selects the bounding-box test and coin idles, both at the
// start and after a tap. The tapped line logs the bare index.
constexpr SceneContent kFrogScene{
    .background = "frogbg.png",
    .skeleton = {"Frog_%d.json", "Frog_%d.atlas"},
    .characters = kFrogs,
    .scale = 0.43f,
    .sounds = kSounds,
    .logs = {.tapped = "%d"},
    .listAnimations = true,
};

} // namespace

Animation_Frog::Animation_Frog() : Screen(kFrogScene) {}
