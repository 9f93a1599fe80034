// The Santa figures: snow falling from above the top edge; larger on tall screens.
#include "Classes/characters/CharacterScenes.h"

namespace {

// 30 points above the top edge.
constexpr Decoration kDecorations[] = {particles("Snow.plist", kWindowTop, {0, 30})};

// Santa 3 joins at z-order 0 like the rest and is raised to 8 once all six are in. On tall screens
// Santas 4 and 5 change sides: x goes from 579.39 to 1033.96 and from 938.8 to 627.59.
constexpr CharacterRow kSantas[] = {
    {.pos = {81.21f, 156.37f}, .tallPos = {{-19.56f, 132.41f}}},
    {.pos = {396.69f, 148.39f}, .tallPos = {{420.21f, 169.55f}}},
    {.pos = {757.6f, 141.9f}, .tallPos = {{854.37f, 197.11f}}, .zLater = 8},
    {.pos = {579.39f, 272.68f}, .tallPos = {{1033.96f, 290.55f}}},
    {.pos = {938.8f, 265.2f}, .tallPos = {{627.59f, 310.92f}}},
    {.pos = {239.95f, 315.61f}, .tallPos = {{195.03f, 277.38f}}}};

constexpr SceneSound kSounds[] = {
    {"Level3_sound1.mp3", 2.56f}, {"Level3_sound2.mp3", 2.72f}, {"Level3_sound3.mp3", 2.06f}};

// With no `scale` given, the figures stand at 1 normally and at 1.12 on tall screens.
constexpr SceneContent kSantaScene{
    .background = "santabg.png",
    .decorations = kDecorations,
    .skeleton = {"Santa_%d.json", "Santa_%d.atlas"},
    .characters = kSantas,
    .tallScale = 1.12f,
    .sounds = kSounds,
    .logs = {.tapped = "Tap %d"},
};

} // namespace

Animation_Santa::Animation_Santa() : Screen(kSantaScene) {}
