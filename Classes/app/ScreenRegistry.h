// The screen registry: screens open one another by id, never by naming each other's classes.
//
// The table from id to factory lives in one file at the top of Classes/ (Screens.cpp), the only
// file that includes every screen's header; so no folder of Classes/ depends on another in a
// circle. Engine thread only.
#pragma once

namespace eng {
class Scene;
}

enum class ScreenId {
  Splash,
  Main,
  Level,
  Instrument, // the level screen's card 1
  Songs,      // card 2
  Sounds,     // card 3
  Characters, // card 4
};

// A new scene holding the screen `id`; never null (a screen that cannot be built leaves its
// scene empty, with one error line).
eng::Scene* createScreenScene(ScreenId id);

// The part of the asset pack that holds the play modes' files: a browser fetches it after the
// first frame (engine/core/PackParts.h).
inline constexpr const char* kPlayPart = "play";
// The part holding the files of the screen `id` ("" for the screens every host has at once).
const char* screenPart(ScreenId id);

// Starts decoding the images the screen `id` shows first (on the texture cache's workers), so
// that building it soon after finds them ready: called as the animation leading to it starts.
// Nothing is decoded while the screen's part of the pack has not arrived.
void prepareScreen(ScreenId id);

// Replaces the running scene with the screen `id`, at once or through a fade of `fadeSeconds`.
// When the screen's part of the pack has not arrived, the host's wait shows and the screen opens
// on its arrival; another screen opened meanwhile drops that wait.
void openScreen(ScreenId id, float fadeSeconds = 0);
