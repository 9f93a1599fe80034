// The flags every screen shares. Plain globals, touched on the engine thread only, never stored:
// each launch starts from the values resetGlobalsForLaunch() puts back (sound and music on).
#pragma once

#include <cstdint>

// The screen is tall (short side / long side <= 0.7); decided once at start-up.
extern bool isIphone5;
// Design points by which edge items move outward on tall screens: 167 there, else 0.
extern int32_t iphonPos;
// True means muted: effects volume 0.0 (false: 1.0).
extern bool isSoundOnOff;
// True means the background music is muted (volume 0.0).
extern bool isMusicOnOff;
// A rhythm track replaced the background music; the main and level screens restart it.
extern bool IsBgChange;
// The chosen song, 1-based.
extern int32_t Selectd_Song;

// Puts every flag back to its launch value. The headless driver calls it before each in-process
// launch, so a run never sees the flags of the run before.
void resetGlobalsForLaunch();
