// The penguins: the cows' drifting clouds, pixel hit shapes, a looping idle that never runs out.
#include "Classes/characters/CharacterScenes.h"

namespace {

constexpr Decoration kDecorations[] = {
    cloud("pehguincloud1.png", {-300, 700}, Motion::CloudFromLeft),
    cloud("pehguincloud2.png", {1400, 670}, Motion::CloudFromRight),
};

// A penguin's hit sprite is placed from the penguin's final position, so moving a row moves its
// hit shape too: penguin 1 at y 274.68 gets its shape at 420.68.
constexpr CharacterRow kPenguins[] = {{.pos = {912.84f, 274.68f}},
                                      {.pos = {732.14f, 161.37f}, .zLater = 8},
                                      {.pos = {374.73f, 124.43f}, .zLater = 8},
                                      {.pos = {93.69f, 121.43f}, .zLater = 8},
                                      {.pos = {560.42f, 327.59f}},
                                      {.pos = {239.95f, 332.09f}}};

constexpr SceneSound kSounds[] = {
    {"Penguin1.mp3", 1.25f}, {"Penguin2.mp3", 1.78f}, {"Penguine.mp3", 0.99f}};

// Both idle fields are needed: a tap clears the first looping entry from the track, and the second
// puts a new one behind the tap animation.
constexpr SceneContent kPenguinScene{
    .background = "penguinbg.png",
    .decorations = kDecorations,
    .skeleton = {"Penguin_%d.json", "Penguin_%d.atlas"},
    .characters = kPenguins,
    .hit = {HitTest::Pixel, "Dumy_penguin%d.png", {0, 146}},
    .idle = {Idle::LoopingIdle2, Idle::LoopingIdle2},
    .sounds = kSounds,
    .logs = {.tapped = "Tap %d"},
};

} // namespace

Animation_Penguine::Animation_Penguine() : Screen(kPenguinScene) {}
