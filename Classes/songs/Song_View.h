// The song screen: eight animals over a strip of eight coloured keys, a marker that hops onto the
// key to play next, a row of six buttons (song chooser, autoplay, four instruments), a label
// toggle, and the song chooser that opens over a dimmed screen.
//
// Play-along: a right key sounds its note in the chosen instrument, makes its animal hop and moves
// the marker on 0.2 s later; a wrong key only flashes. Autoplay plays the song by itself, one
// note every 0.5 s, from the marked note. After the last note the screen darkens, claps and
// bursts flowers, then the same song starts over. The dimmer is the screen's lock: while it runs
// an action no touch is claimed.
//
// Depends on the screen contract, the layout and feedback kits, the settings panel (z-order 30),
// the skeleton loader, the song catalogue and the engine's sprites, labels, particles, actions,
// scheduler and audio. Arrays are indexed from 0 (key n at n - 1, song m at m - 1). Engine thread
// only; every node belongs to the scene graph, the screen only points at them.
#pragma once

#include "Classes/app/Screen.h"
#include "Classes/songs/SongCatalogue.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class Label;
class Layer;
class Sprite;
} // namespace eng
namespace skel {
class SkeletonNode;
}
class Setting_panel;

class Song_View : public Screen<Song_View> {
public:
  Song_View() : Screen(kMultiTouchScreen) {}

  // The images the screen shows first (the meadow, the board, the keys, the buttons, the
  // chooser over its dimmer, the animals' atlas pages), decoded ahead while the card pulses.
  static std::vector<std::string> firstImages();

  // Declines the touch while the dimmer moves; claims it for the chooser while it is open;
  // otherwise judges every key under the finger against the marked note.
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  // The chooser's buttons, then (chooser closed) the toggle, the animals and the button row; for
  // the first finger only (each finger's key was judged as it went down).
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;
  // Back key: the full-screen ad call, stop the effects, "tap.mp3", the level screen. Autoplay
  // and any pending step end here, not a frame later.
  void onKeyReleased(int keyCode, eng::Event* event) override;

  // Loads Notes for Selectd_Song (empty outside 1..10); touches nothing else.
  void SetSong();
  // Marks the next note with the marker, or, after the last one, starts the celebration.
  void SetMusic();
  // One autoplay step: plays the note at Note_Pos and moves on; the last step ends autoplay and
  // starts the celebration.
  void AutoPlay();
  // The celebration: clap, a 4.5 s darkening with flowers, then the song from note 1.
  void Song_Complt();
  // Closes the chooser and starts the song Selectd_Song.
  void Close_Panel();

  // --- the strip
  // ----------------------------------------------------------------------------------
  std::vector<int32_t> Notes; // the loaded song; empty until a song is chosen
  int32_t Note_Pos = 0;       // 1-based position of the marked note (0: none)
  std::array<eng::Sprite*, songs::kNoteCount> Keys{};
  std::array<std::string, songs::kNoteCount> Solfege_Names{};
  std::array<std::string, songs::kNoteCount> Letter_Names{};
  std::array<eng::Color3B, songs::kNoteCount> Label_Colours{};
  std::array<eng::Label*, songs::kNoteCount> Solfege_Labels{};
  std::array<eng::Label*, songs::kNoteCount> Letter_Labels{};
  eng::Sprite* Note_Marker = nullptr;

  // --- play
  // ---------------------------------------------------------------------------------------
  int32_t Instrument_Button = 3; // the selected instrument button, 3..6
  bool Is_Auto_Play = false;

  // --- the screen
  // ---------------------------------------------------------------------------------
  Setting_panel* Setting_Layer = nullptr;
  eng::Sprite* Background = nullptr;
  std::array<skel::SkeletonNode*, songs::kNoteCount> Animals{};
  std::array<std::string, songs::kNoteCount> Animal_Sounds{};
  eng::Sprite* Key_Panel = nullptr;
  eng::Sprite* Name_Toggle = nullptr; // tag 0: solfege labels shown, 1: letters
  std::array<eng::Sprite*, 6> Song_Buttons{};
  eng::Label* Title_Label = nullptr;
  eng::Sprite* Dimmer = nullptr; // opacity 255 while the chooser is open or the celebration runs
  eng::Layer* Chooser_Layer = nullptr;
  eng::Sprite* Chooser_Panel = nullptr;
  eng::Sprite* Close_Button = nullptr;
  std::array<eng::Sprite*, songs::kSongCount> Name_Panels{};
  std::array<eng::Label*, songs::kSongCount> Name_Labels{};
  std::array<std::string, songs::kSongCount> Song_Titles{};

protected:
  bool buildScreen() override;

private:
  // Building.
  void buildAnimals();
  void buildStrip();
  void buildButtons();
  void buildMarker();
  void buildChooser();
  void makeTitle(const std::string& title);

  // Touch-up branches.
  bool chooserTapped(eng::Vec2 design);
  bool toggleTapped();
  void animalsTapped();
  void buttonsTapped();
  void openChooser();
  void startAutoPlay();
  void stopAutoPlay();
  void selectInstrument(int p);

  // Play.
  void rightTap(int n);
  void wrongTap(int n);
  void hop(int n, float seconds, float height);
  void flash(int n, float frameSeconds, float fadeSeconds);
  void bounceLabels(int n, bool solfegeFirst);
  void playNote(int n);
  void finishAutoPlay();
  void endAutoPlaySchedule();
  // Runs the idle loop of the screen's animals on `animal`, behind whatever it has queued.
  static void queueIdle(skel::SkeletonNode* animal);

  // A right tap's marker move is pending (SetMusic scheduled, 0.2 s).
  bool advancePending() const;
};
