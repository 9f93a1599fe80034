// The monsters: the scene the character menu shows first.
#include "Classes/characters/CharacterScenes.h"

namespace {

// These are built top to bottom before any character. The particles and the front layer take their
// place from the window size, so a 1024-wide window puts them at x 512, while the planets stand at
// fixed design points. Each planet has its own motion.
constexpr Decoration kDecorations[] = {
    particles("monster_bg_part3.plist", kWindowCentre),
    particles("monster_bg_part2.plist", kWindowCentre),
    frontLayer("Monster_front.png"),
    planet("planet1.png", {931.31f, 550.23f}, Motion::Planet1),
    planet("planet2.png", {528.47f, 587.66f}, Motion::Planet2),
    planet("planet3.png", {107.17f, 538.25f}, Motion::Planet3),
};

// The span in SceneContent has a fixed extent of six, so a row more or less does not compile. No
// row has a wide position. Monsters 1 and 3 start at z-order 0 like the rest and go to 8 once all
// six exist.
constexpr CharacterRow kMonsters[] = {{.pos = {366.74f, 131.42f}, .zLater = 8},
                                      {.pos = {113.16f, 152.38f}},
                                      {.pos = {912.84f, 109.45f}, .zLater = 8},
                                      {.pos = {836.97f, 335.08f}},
                                      {.pos = {317.32f, 364.53f}},
                                      {.pos = {602.85f, 160.87f}}};

constexpr SceneSound kSounds[] = {{"Monstar_Sound1.mp3", 0.46f}, {"Monstar_Sound2.mp3", 2.06f},
                                  {"Monstar_Sound3.mp3", 1.58f}, {"Monstar_Sound4.mp3", 1.39f},
                                  {"Monstar_Sound5.mp3", 1.39f}, {"Monstar_Sound6.mp3", 1.39f}};

constexpr SceneContent kMonsterScene{
    .background = "monsterbg.png",
    .decorations = kDecorations,
    .skeleton = {"Monster_%d.json", "Monster_%d.atlas"},
    .characters = kMonsters,
    .idle = {Idle::Coin, Idle::AlternatingIdle2},
    .sounds = kSounds,
    .logs = {.tapped = "Tap %d"},
};

} // namespace

Animal_Monster::Animal_Monster() : Screen(kMonsterScene) {}
