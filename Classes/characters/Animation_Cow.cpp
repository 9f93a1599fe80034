// The cows: two drifting clouds; larger on tall screens; a longer guard before "Tap2".
#include "Classes/characters/CharacterScenes.h"

#include "Classes/app/CloudDrift.h"

namespace {

// Each y is also handed to the drift: motionOf() reads it back from the placed cloud, giving 700
// and 670.
constexpr Decoration kDecorations[] = {
    cloud("cow_cowcloud1.png", {kit::kCloudLeftX, 700}, Motion::CloudFromLeft),
    cloud("cow_cloud2.png", {kit::kCloudRightX, 670}, Motion::CloudFromRight),
};

// Where two cows' boxes overlap, the tap goes to the lower row that is not busy.
constexpr CharacterRow kCows[] = {{.pos = {432.63f, 201.8f}, .tallPos = {{362.01f, 274.98f}}},
                                  {.pos = {764.09f, 204.8f}, .tallPos = {{816.78f, 325.3f}}},
                                  {.pos = {931.81f, 105.46f}, .tallPos = {{1017.16f, 140.8f}}},
                                  {.pos = {604.85f, 112.45f}, .tallPos = {{598.39f, 133.61f}}},
                                  {.pos = {94.19f, 216.78f}, .tallPos = {{-18.36f, 266.59f}}},
                                  {.pos = {267.4f, 109.95f}, .tallPos = {{170.03f, 122.83f}}}};

constexpr SceneSound kSounds[] = {{"Cow1.mp3", 1.88f}, {"Cow2.mp3", 2.57f}, {"cow.mp3", 0.99f}};

constexpr SceneContent kCowScene{
    .background = "cowbg.png",
    .decorations = kDecorations,
    .skeleton = {"Cow_%d.json", "Cow_%d.atlas"},
    .characters = kCows,
    .scale = 0.53f,
    .tallScale = 0.63f,
    .idle = {Idle::AlternatingIdle, Idle::AlternatingIdle},
    .sounds = kSounds,
    .tap2Guard = 1.5f,
    .logTouch = true,
    .listAnimations = true,
};

} // namespace

// The base keeps a reference to this table, not a copy, so it must outlive the scene.
Animation_Cow::Animation_Cow() : Screen(kCowScene) {}
