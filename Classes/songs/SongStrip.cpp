// The note strip of the song screen: the keys with their labels, the marker, SetSong and
// SetMusic.
#include "Classes/app/Feedback.h"
#include "Classes/app/Globals.h"
#include "Classes/songs/SongScreenTables.h"
#include "Classes/songs/Song_View.h"
#include "engine/actions/Actions.h"
#include "engine/core/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

using namespace songs::screen;

void Song_View::buildStrip() {
  auto notes = songs::noteTable();
  for (size_t i = 0; i < notes.size(); ++i) {
    Solfege_Names[i] = notes[i].solfege;
    Letter_Names[i] = notes[i].letter;
    Label_Colours[i] = notes[i].colour;
  }
  // Each key is centred one key width to the right of the one before.
  float x = kFirstKeyX;
  for (int n = 1; n <= songs::kNoteCount; ++n) {
    size_t i = size_t(n - 1);
    eng::Sprite* key = eng::Sprite::create(eng::format("songkey%doff.png", n));
    key->setPosition(x, kKeyY);
    addChild(key, 0);
    Keys[i] = key;
    float w = key->getContentSize().width;
    auto label = [&](const std::string& text, float size, bool shown) {
      eng::Label* l = eng::Label::create(text, kFont, size);
      if (!l) return l;
      l->setPosition(w / 2 - kLabelInsetX, kLabelY);
      eng::Color3B c = Label_Colours[i];
      l->setTextColor({c.r, c.g, c.b, 255});
      l->setVisible(shown);
      key->addChild(l);
      return l;
    };
    Solfege_Labels[i] = label(Solfege_Names[i], kSolfegeSize, true);
    Letter_Labels[i] = label(Letter_Names[i], kLetterSize, false);
    x += w;
  }
}

void Song_View::buildMarker() {
  // Added after the keys, so drawn over them; invisible at scale 0 until a note is marked.
  Note_Marker = eng::Sprite::create("1musicnote1.png");
  Note_Marker->setAnchorPoint(kMarkerAnchor);
  Note_Marker->setScale(0);
  addChild(Note_Marker, 0);
}

void Song_View::SetSong() {
  ENG_LOGD(kLogTag, "Selectd_Song %d", int(Selectd_Song));
  Notes.clear();
  auto notes = songs::songNotes(Selectd_Song);
  Notes.assign(notes.begin(), notes.end());
}

void Song_View::SetMusic() {
  ENG_LOGD(kLogTag, "BitCount %d", int(Note_Pos));
  // NOTE: no song, nothing to mark and nothing to celebrate.
  if (Notes.empty()) return;
  if (Note_Pos < 0) Note_Pos = 0;
  if (size_t(Note_Pos) >= Notes.size()) {
    // The last note has been played.
    Note_Pos = 0;
    Dimmer->runAction(eng::Sequence::create(eng::DelayTime::create(kSongEndDelay),
                                            eng::CallFunc::create([this] { Song_Complt(); })));
    return;
  }
  ++Note_Pos;
  int n = Notes[size_t(Note_Pos - 1)];
  eng::Sprite* key = Keys[size_t(n - 1)];
  // The marker drops onto the key from above while it grows from nothing.
  Note_Marker->stopAllActions();
  Note_Marker->setTexture(eng::format("1musicnote%d.png", n));
  Note_Marker->setScale(0);
  Note_Marker->setPosition(key->getPositionX(), key->getPositionY() + kMarkerDrop);
  eng::Vec2 fit = fitScale();
  Note_Marker->runAction(
      eng::Spawn::create(eng::JumpTo::create(kMarkerFall, key->getPosition(), kMarkerJumpHeight, 1),
                         eng::ScaleTo::create(kMarkerFall, fit.x, fit.y)));
}
