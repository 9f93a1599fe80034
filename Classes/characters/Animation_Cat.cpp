// The cats: found by the pixels of hidden hit shapes; wide-screen rows on tall screens.
#include "Classes/characters/CharacterScenes.h"

namespace {

// Cats 2 and 3 are mirrored. Hit sprite 1 sits 30 higher, hit sprite 6 20 further left.
constexpr CharacterRow kCats[] = {
    {.pos = {376.76f, 87.49f},
     .tallPos = {{310.42f, 98.87f}},
     .scale = {{0.4f, 0.4f}},
     .z = 9,
     .hitShift = {0, 30}},
    {.pos = {608.38f, 89.98f},
     .tallPos = {{639.19f, 112.05f}},
     .scale = {{-0.55f, 0.55f}},
     .z = 8,
     .zLater = 9},
    {.pos = {124.67f, 101.47f},
     .tallPos = {{-49.55f, 159.97f}},
     .scale = {{-0.32f, 0.32f}},
     .z = 7},
    {.pos = {916.84f, 91.98f}, .tallPos = {{1066.36f, 143.2f}}, .scale = {{0.4f, 0.4f}}, .z = 6},
    {.pos = {705.2f, 261.7f}, .tallPos = {{834.78f, 264.2f}}, .scale = {{0.4f, 0.4f}}, .z = 5},
    {.pos = {212.99f, 266.19f},
     .tallPos = {{159.23f, 288.16f}},
     .scale = {{0.35f, 0.35f}},
     .z = 4,
     .hitShift = {-20, 0}},
};

// Every cat sound guards the scene for the same time.
constexpr float kGuard = 0.99f;
constexpr SceneSound kSounds[] = {{"cat.mp3", kGuard},
                                  {"Cat2.mp3", kGuard},
                                  {"cat3.mp3", kGuard},
                                  {"cat1.mp3", kGuard},
                                  {"cat4.mp3", kGuard}};

constexpr SceneContent kCatScene{
    .background = "catbg.png",
    .skeleton = {"Cat_%d.json", "Cat_%d.atlas"},
    .characters = kCats,
    .hit = {HitTest::Pixel, "Dumy_cat%d.png", {0, 130}},
    .idle = {Idle::AlternatingIdle2, Idle::AlternatingIdle2},
    .sounds = kSounds,
    .listAnimations = true,
};

} // namespace

Animation_Cat::Animation_Cat() : Screen(kCatScene) {}
