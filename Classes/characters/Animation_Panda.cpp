// The pandas: five sounds; the drawn sound's number is logged before the panda's.
#include "Classes/characters/CharacterScenes.h"

namespace {

// Panda 1 goes to 7 before the positions, pandas 3 and 5 to 9 after them: the same calls in
// the same row order, so one later z-order each says it.
constexpr CharacterRow kPandas[] = {
    {.pos = {428.64f, 73.51f}, .tallPos = {{378.64f, 73.51f}}, .zLater = 7},
    {.pos = {573.4f, 323.6f}, .tallPos = {{563.4f, 323.6f}}},
    {.pos = {126.14f, 69.52f}, .tallPos = {{6.14f, 69.52f}}, .zLater = 9},
    {.pos = {280.88f, 286.16f}, .tallPos = {{210.88f, 286.16f}}},
    {.pos = {733.14f, 58.04f}, .tallPos = {{803.14f, 58.04f}}, .zLater = 9},
    {.pos = {917.33f, 260.7f}, .tallPos = {{1007.33f, 260.7f}}}};

constexpr SceneSound kSounds[] = {{"panda_1.mp3", 1.72f},
                                  {"Panda1.mp3", 1.45f},
                                  {"Panda2.mp3", 0.57f},
                                  {"Panda3.mp3", 1.5f},
                                  {"Panda4.mp3", 1.45f}};

constexpr SceneContent kPandaScene{
    .background = "pandabg.png",
    .skeleton = {"Panda_%d.json", "Panda_%d.atlas"},
    .characters = kPandas,
    .sounds = kSounds,
    .logs = {.sound = "Sound %d", .tappedAfterSound = "Pand %d"},
    .listAnimations = true,
};

} // namespace

Animation_Panda::Animation_Panda() : Screen(kPandaScene) {}
