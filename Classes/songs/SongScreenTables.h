// The song screen's layout, sounds and timings: the numbers its three source files share.
// Internal to Classes/songs.
#pragma once

#include "Classes/songs/SongCatalogue.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <array>
#include <string>

namespace songs::screen {

constexpr const char* kLogTag = "Song_View";
constexpr const char* kTap = "tap.mp3";
constexpr const char* kFont = "Courier Prime Sans Bold.ttf";

// Z-orders on the screen layer.
constexpr int kDimmerZ = 3;
constexpr int kChooserZ = 5;
constexpr int kCelebrationZ = 5; // over the dimmer
constexpr int kSettingsZ = 30;

// The animals, one per key, left to right.
struct AnimalRow {
  const char* json;
  const char* atlas;
  const char* sound;
  float x;
};
constexpr std::array<AnimalRow, kNoteCount> kAnimals{{
    {"Panda.json", "Panda.atlas", "panda_1.mp3", 94},
    {"Song_Lion.json", "Song_Lion.atlas", "Animal_v_Sound5.mp3", 215},
    {"Hippo.json", "Hippo.atlas", "hippo_1.mp3", 336},
    {"leopard.json", "leopard.atlas", "leopard7.mp3", 457},
    {"Fox.json", "Fox.atlas", "fox1.mp3", 578},
    {"Tiger.json", "Tiger.atlas", "Tiger.mp3", 699},
    {"Monkey.json", "Monkey.atlas", "monkey.mp3", 820},
    {"Cat_s.json", "Cat_s.atlas", "cat.mp3", 941},
}};
constexpr float kAnimalY = 450;
constexpr float kAnimalScale = 0.6f;
constexpr int kIdleQueueLength = 700;
// A tapped animal bobs down and back.
constexpr float kBobSeconds = 0.15f, kBobDepth = 80;

// The strip: keys edge to edge from the first centre, labels at (w / 2 - 2, 100) in the key.
constexpr float kFirstKeyX = 78.22f, kKeyY = 252.22f;
constexpr float kLabelInsetX = 2, kLabelY = 100;
constexpr float kSolfegeSize = 45, kLetterSize = 55;
constexpr float kMarkerDrop = 230; // the marker falls from this far above its key
constexpr eng::Vec2 kMarkerAnchor{0.5f, 0.1f};

// The label toggle: its tag is the label mode.
constexpr int kShowSolfege = 0, kShowLetters = 1;
constexpr float kLabelSwitch = 0.3f;

// The button row: 1 chooser, 2 autoplay, 3..6 instruments.
constexpr int kButtonCount = 6;
constexpr int kChooserButton = 1, kAutoPlayButton = 2, kFirstInstrumentButton = 3;
constexpr float kButtonStartX = 214.54f, kButtonGap = 8;
constexpr float kButtonTallStartX = 214.54f - 70, kButtonTallGap = 8 + 35;
constexpr float kButtonY = 694.49f;
constexpr uint8_t kSelectedOpacity = 254;
inline std::string buttonImage(int p, bool on) {
  return eng::format(on ? "Song_button_On%d.png" : "Song_button_Off%d.png", p);
}

// The note sound of each instrument button.
struct SoundSet {
  int button;
  const char* pattern;
};
constexpr SoundSet kSoundSets[] = {
    {3, "Piano_white%d.mp3"},
    {4, "Guitar_%d.mp3"},
    {5, "Trumpet_%d.mp3"},
    {6, "Level_key%d.mp3"},
};

// The chooser: ten name panels in two columns of five, titles in a 380-point box.
constexpr float kChooserSwing = 1.2f, kChooserDelay = 0.4f, kChooserGuard = 0.4f;
constexpr float kNameSize = 41, kNameBoxWidth = 380;
inline eng::Vec2 namePanelPosition(int m) {
  return m <= 5 ? eng::Vec2(280, float(583 - 100 * (m - 1)))
                : eng::Vec2(750, float(583 - 100 * (m - 6)));
}
constexpr eng::Vec2 kTitlePos{481.05f, 440};
constexpr float kTitleSize = 45;
constexpr eng::Color4B kTitleOutline{161, 69, 4, 255};
constexpr int kTitleOutlineWidth = 3;

// Play-along: a right tap moves the marker on after this; a key is busy for two 0.15 s frames.
constexpr float kAdvanceDelay = 0.2f;
constexpr float kTapFrame = 0.15f, kTapFade = 0.15f;
constexpr float kTapHop = 0.25f, kTapHopHeight = 35;
constexpr float kAnimalGuard = 1.33f;
constexpr float kLabelBounce = 0.15f, kLabelBounceDepth = 15;
constexpr uint8_t kKeyFadedOpacity = 100;
constexpr float kMarkerFall = 0.1f, kMarkerJumpHeight = 150;

// Autoplay: one note every 0.5 s, slower flashes and a lower, longer hop.
constexpr float kAutoPlayInterval = 0.5f;
constexpr float kAutoFrame = 0.25f, kAutoFade = 0.35f;
constexpr float kAutoHopHeight = 19;
constexpr float kAutoMarkerFall = 0.25f;

// The celebration: darkness at once for 4 s, clearing in 0.5 s; the end of a song waits 0.1 s.
constexpr float kSongEndDelay = 0.1f;
constexpr float kCelebrationDark = 4, kCelebrationClear = 0.5f;
struct Burst {
  const char* plist;
  eng::Vec2 pos;
};
constexpr Burst kCelebration[] = {
    {"Pain_Complet.plist", {512, 384}}, {"Flowers.plist", {170, 560}},
    {"Flowers.plist", {900, 600}},      {"Flowers.plist", {200, 200}},
    {"Flowers.plist", {900, 230}},
};

// Scheduler keys.
constexpr const char* kSetMusicKey = "SetMusic";
constexpr const char* kAutoPlayKey = "AutoPlay";

} // namespace songs::screen
