// The penguins: the cows' drifting clouds, pixel hit shapes, a looping idle that never runs out.
#include "Classes/characters/CharacterScenes.h"

namespace {

constexpr Decoration kDecorations[] = {
    {DecorationKind::Image,
     "pehguincloud1.png",
     {-300, 700},
     {},
     {0.5f, 0.5f},
     false,
     Motion::CloudFromLeft},
    {DecorationKind::Image,
     "pehguincloud2.png",
     {1400, 670},
     {},
     {0.5f, 0.5f},
     false,
     Motion::CloudFromRight},
};

constexpr CharacterRow kPenguins[] = {
    {.pos = {912.84f, 274.68f}},
    {.pos = {732.14f, 161.37f}, .zLater = 8},
    {.pos = {374.73f, 124.43f}, .zLater = 8},
    {.pos = {93.69f, 121.43f}, .zLater = 8},
    {.pos = {560.42f, 327.59f}},
    {.pos = {239.95f, 332.09f}},
};

constexpr SceneSound kSounds[] = {
    {"Penguin1.mp3", 1.25f},
    {"Penguin2.mp3", 1.78f},
    {"Penguine.mp3", 0.99f},
};

constexpr SceneContent kPenguinScene{
    .background = "penguinbg.png",
    .decorations = kDecorations,
    .json = "Penguin_%d.json",
    .atlas = "Penguin_%d.atlas",
    .characters = kPenguins,
    .hit = HitTest::Pixel,
    .hitSprite = "Dumy_penguin%d.png",
    .hitOffset = {0, 146},
    .initialIdle = Idle::LoopingIdle2,
    .tapIdle = Idle::LoopingIdle2,
    .sounds = kSounds,
    .logs = {.tapped = "Tap %d"},
};

} // namespace

Animation_Penguine::Animation_Penguine() : Screen(kPenguinScene) {}
