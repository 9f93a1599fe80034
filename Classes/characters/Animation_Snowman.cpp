// The snowmen: stars drifting down from high above the window.
#include "Classes/characters/CharacterScenes.h"

namespace {

// The window's bottom contributes 0 to y, so the emitter sits at 940 whatever the window's height;
// only x follows the window, at half its width.
constexpr Decoration kDecorations[] = {
    particles("monster_bg_part2.plist", kWindowBottom, {0, 940})};

// Tall screens move the snowmen sideways only, as from x 295.36 to 265.36 for the first; every y
// stays the same.
constexpr CharacterRow kSnowmen[] = {
    {.pos = {295.36f, 299.64f}, .tallPos = {{265.36f, 299.64f}}},
    {.pos = {113.66f, 129.92f}, .tallPos = {{13.66f, 129.92f}}},
    {.pos = {781.06f, 71.02f}, .tallPos = {{871.06f, 71.02f}}, .zLater = 8},
    {.pos = {911.34f, 246.73f}, .tallPos = {{1011.34f, 246.73f}}},
    {.pos = {595.36f, 271.69f}, .tallPos = {{675.36f, 271.69f}}},
    {.pos = {463.08f, 112.45f}, .tallPos = {{453.08f, 112.45f}}}};

constexpr SceneSound kSounds[] = {{"Snow_Man1.mp3", 1.0f},
                                  {"Snow_Man2.mp3", 2.8f},
                                  {"Snow_Man3.mp3", 3.71f},
                                  {"Snow_Man4.mp3", 3.71f}};

// Neither `scale` nor `tallScale` is set, so the snowmen keep scale 1 on all screens.
constexpr SceneContent kSnowmanScene{
    .background = "snowmanbg.png",
    .decorations = kDecorations,
    .skeleton = {"Snowman_%d.json", "Snowman_%d.atlas"},
    .characters = kSnowmen,
    .sounds = kSounds,
    .logs = {.tapped = "Tap %d"},
};

} // namespace

Animation_Snowman::Animation_Snowman() : Screen(kSnowmanScene) {}
