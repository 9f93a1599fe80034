#include "Classes/songs/Song_View.h"

#include "Classes/app/Feedback.h"
#include "Classes/app/Geometry.h"
#include "Classes/app/Globals.h"
#include "Classes/app/Layout.h"
#include "Classes/app/ScreenRegistry.h"
#include "Classes/app/mHelper.h"
#include "Classes/songs/SongScreenTables.h"
#include "Classes/widgets/Setting_panel.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/nodes/Animate.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "skeleton/node/SkeletonNode.h"

// [SECTION] building  [SECTION] the chooser  [SECTION] touch-up  [SECTION] the back key
// The strip, SetSong and SetMusic: SongStrip.cpp. Touch-down, autoplay, celebration: SongPlay.cpp.

using namespace songs::screen;

namespace {

using Row = kit::NodeRow<Song_View>;
// Behind everything: the meadow.
const Row kBackdrop[] = {
    {.file = "songbg.png",
     .place = kit::Place::WindowCentre,
     .fit = true,
     .sprite = &Song_View::Background},
};
// In front of the animals: the board under the keys and the label toggle.
const Row kBoard[] = {
    {.file = "song_Panel.png",
     .pos = {512, 0},
     .anchor = {0.5f, 0},
     .fit = true,
     .sprite = &Song_View::Key_Panel},
    {.file = "songcde.png",
     .pos = {970.25f, 454.38f},
     .fit = true,
     .tag = kShowSolfege,
     .sprite = &Song_View::Name_Toggle},
};
// Over the strip and under the chooser.
const Row kCover[] = {
    {.file = "Black.png",
     .place = kit::Place::WindowCentre,
     .z = kDimmerZ,
     .sprite = &Song_View::Dimmer},
};

} // namespace

// --- [SECTION] building -------------------------------------------------------------------------

std::vector<std::string> Song_View::firstImages() {
  std::vector<std::string> images = {"songpanel.png", "songnamepanel.png", "Popup_close.png",
                                     "1musicnote1.png", "Setting.png"};
  for (const Row* row : {&kBackdrop[0], &kBoard[0], &kBoard[1], &kCover[0]})
    images.emplace_back(row->file);
  for (int n = 1; n <= songs::kNoteCount; ++n)
    images.push_back(eng::format("songkey%doff.png", n));
  // Every button off, then the chooser's and the selected instrument's on.
  for (int p = 1; p <= kButtonCount; ++p)
    images.push_back(buttonImage(p, false));
  for (int p : {kChooserButton, kFirstInstrumentButton})
    images.push_back(buttonImage(p, true));
  // Each animal's atlas has one page, named as the atlas is.
  for (const auto& animal : kAnimals) {
    std::string page = animal.atlas;
    images.push_back(page.substr(0, page.rfind('.')) + ".png");
  }
  return images;
}

bool Song_View::buildScreen() {
  Setting_Layer = Setting_panel::create();
  if (Setting_Layer) addChild(Setting_Layer, kSettingsZ);
  kit::buildRows(this, kBackdrop);
  Instrument_Button = kFirstInstrumentButton;
  for (size_t i = 0; i < kAnimals.size(); ++i)
    Animal_Sounds[i] = kAnimals[i].sound;
  buildAnimals();
  kit::buildRows(this, kBoard);
  buildStrip();
  buildButtons();
  buildMarker();
  kit::buildRows(this, kCover);
  if (Dimmer) Dimmer->setOpacity(255);
  buildChooser();
  makeTitle(Song_Titles[0]);
  // Input and the tall-screen squeeze come with the screen contract.
  return Background && Key_Panel && Name_Toggle && Dimmer && Chooser_Layer && Title_Label;
}

void Song_View::buildAnimals() {
  // All eight are loaded before any is placed, so their listings come in the loader's order.
  for (size_t i = 0; i < kAnimals.size(); ++i)
    Animals[i] = mHelper::createAnimation(kAnimals[i].json, kAnimals[i].atlas, 1.0f);
  mHelper::printAllAnimation(Animals.back());
  for (size_t i = 0; i < kAnimals.size(); ++i) {
    skel::SkeletonNode* animal = Animals[i];
    if (!animal) continue;
    animal->setPosition(kAnimals[i].x, kAnimalY);
    animal->setScale(kAnimalScale);
    addChild(animal, 0);
    ENG_LOGD(kLogTag, "Animal %d", int(i + 1));
    mHelper::printAllAnimation(animal);
    queueIdle(animal);
  }
}

void Song_View::buildButtons() {
  float x = isIphone5 ? kButtonTallStartX : kButtonStartX;
  float gap = isIphone5 ? kButtonTallGap : kButtonGap;
  for (int p = 1; p <= kButtonCount; ++p) {
    eng::Sprite* button = eng::Sprite::create(buttonImage(p, false));
    button->setPosition(x, kButtonY);
    addChild(button, 0);
    Song_Buttons[size_t(p - 1)] = button;
    x += button->getContentSize().width + gap;
  }
  eng::Sprite* selected = Song_Buttons[size_t(Instrument_Button - 1)];
  selected->setOpacity(kSelectedOpacity);
  selected->setTexture(buttonImage(Instrument_Button, true));
}

void Song_View::makeTitle(const std::string& title) {
  Title_Label = eng::Label::create(eng::format("%s", title.c_str()), kFont, kTitleSize);
  if (!Title_Label) return;
  Title_Label->setPosition(kTitlePos);
  Title_Label->enableOutline(kTitleOutline, kTitleOutlineWidth);
  addChild(Title_Label, 0);
}

// --- [SECTION] the chooser ----------------------------------------------------------------------

void Song_View::buildChooser() {
  eng::Vec2 win = kit::windowSize();
  Chooser_Layer = eng::Layer::create();
  Chooser_Layer->setPosition(0, 0);
  addChild(Chooser_Layer, kChooserZ);
  Chooser_Panel = eng::Sprite::create("songpanel.png");
  Chooser_Panel->setPosition(win.x / 2, win.y / 2);
  Chooser_Layer->addChild(Chooser_Panel);
  // The panel's upper right corner, 35 points in and 5 down.
  eng::Size panel = Chooser_Panel->getContentSize();
  Close_Button = eng::Sprite::create("Popup_close.png");
  Close_Button->setPosition(win.x / 2 + panel.width / 2 - 35, win.y / 2 + panel.height / 2 - 5);
  Chooser_Layer->addChild(Close_Button);

  auto catalogue = songs::songCatalogue();
  for (size_t m = 0; m < catalogue.size(); ++m)
    Song_Titles[m] = catalogue[m].title;
  for (int m = 1; m <= songs::kSongCount; ++m) {
    eng::Sprite* panelM = eng::Sprite::create("songnamepanel.png");
    panelM->setPosition(namePanelPosition(m));
    Chooser_Layer->addChild(panelM);
    eng::Label* label =
        eng::Label::create(Song_Titles[size_t(m - 1)], kFont, kNameSize, kNameBoxWidth,
                           eng::TextHAlign::Center, eng::TextVAlign::Center);
    if (label) {
      eng::Size size = panelM->getContentSize();
      label->setPosition(size.width / 2, size.height / 2);
      panelM->addChild(label);
    }
    Name_Panels[size_t(m - 1)] = panelM;
    Name_Labels[size_t(m - 1)] = label;
  }
}

void Song_View::Close_Panel() {
  Song_Buttons[0]->setTexture(buttonImage(kChooserButton, false));
  Note_Pos = 0;
  Notes.clear();
  SetSong();
  eng::Vec2 win = kit::windowSize();
  Chooser_Layer->runAction(eng::Sequence::create(
      eng::EaseBackInOut::create(eng::MoveTo::create(kChooserSwing, eng::Vec2(0, 2 * win.x)))));
  // As the screen clears, the song's first note is marked.
  Dimmer->runAction(eng::Sequence::create(eng::FadeTo::create(kChooserSwing, 0),
                                          eng::CallFunc::create([this] { SetMusic(); })));
  if (Title_Label) removeChild(Title_Label, true);
  bool known = Selectd_Song >= 1 && Selectd_Song <= songs::kSongCount;
  makeTitle(known ? Song_Titles[size_t(Selectd_Song - 1)] : std::string());
}

void Song_View::openChooser() {
  stopAutoPlay();
  // NOTE: a right tap's marker move still pending would drop the marker, or start the
  // celebration under the opening chooser; the chooser abandons the song, so it goes too.
  unschedule(kSetMusicKey);
  // NOTE: an autoplay step's move may still be growing the marker; it stays hidden.
  Note_Marker->stopAllActions();
  Note_Marker->setVisible(true);
  Note_Marker->setScale(0);
  Song_Buttons[0]->setTexture(buttonImage(kChooserButton, true));
  Chooser_Layer->runAction(eng::Sequence::create(
      eng::DelayTime::create(kChooserDelay),
      eng::EaseBackInOut::create(eng::MoveTo::create(kChooserSwing, eng::Vec2(0, 0)))));
  Dimmer->runAction(eng::Sequence::create(eng::DelayTime::create(kChooserDelay),
                                          eng::FadeTo::create(kChooserSwing, 255)));
}

bool Song_View::chooserTapped(eng::Vec2 design) {
  eng::Vec2 p = Chooser_Layer->convertToNodeSpace(design);
  if (kit::contains(Close_Button, p) && !kit::isBusy(Dimmer)) {
    // Closing without choosing starts the current Selectd_Song.
    eng::audio::playEffect(kTap);
    kit::guard(Dimmer, kChooserGuard);
    Close_Button->runAction(
        kit::fitPulse(kit::kPressFactor, kit::kPressSeconds, [this] { Close_Panel(); }));
  }
  for (int m = 1; m <= songs::kSongCount; ++m) {
    eng::Sprite* panel = Name_Panels[size_t(m - 1)];
    if (!kit::contains(panel, p) || kit::isBusy(Dimmer)) continue;
    kit::guard(Dimmer, kChooserGuard);
    eng::audio::playEffect(kTap);
    Selectd_Song = m;
    panel->runAction(
        kit::fitPulse(kit::kPressFactor, kit::kPressSeconds, [this] { Close_Panel(); }));
    break;
  }
  return true;
}

// --- [SECTION] touch-up -------------------------------------------------------------------------

void Song_View::onTouchEnded(eng::Touch* touch, eng::Event*) {
  storeTouchLocation(touch);
  // Each finger's key is judged as it goes down; the chooser, the toggle, the animals and the
  // buttons follow the first finger only, so nothing opens twice.
  if (!isFirstFinger(touch)) return;
  eng::Vec2 design = eng::Director::instance().convertToGL(touch->getLocationInView());
  if (Dimmer->getOpacity() != 0) {
    chooserTapped(design);
  } else {
    // A toggle tap is never also an animal or a button tap.
    if (toggleTapped()) return;
    animalsTapped();
    buttonsTapped();
  }
  if (Title_Label)
    ENG_LOGD(kLogTag, "Vec2(%0.2f,%0.2f)", double(Title_Label->getPositionX()),
             double(Title_Label->getPositionY()));
}

bool Song_View::toggleTapped() {
  if (!kit::contains(Name_Toggle, Touch_Location)) return false;
  eng::audio::playEffect(kTap);
  Name_Toggle->runAction(kit::fitPulse(kit::kPressFactor, kit::kPressSeconds));
  bool toLetters = Name_Toggle->getTag() == kShowSolfege;
  Name_Toggle->setTag(toLetters ? kShowLetters : kShowSolfege);
  Name_Toggle->runAction(
      eng::Animate::create({toLetters ? "songdoreme.png" : "songcde.png"}, kLabelSwitch));
  auto later = [](bool show) {
    return eng::Sequence::create(eng::DelayTime::create(kLabelSwitch),
                                 show ? static_cast<eng::FiniteTimeAction*>(eng::Show::create())
                                      : static_cast<eng::FiniteTimeAction*>(eng::Hide::create()));
  };
  for (eng::Label* label : Solfege_Labels)
    if (label) label->runAction(later(!toLetters));
  for (eng::Label* label : Letter_Labels)
    if (label) label->runAction(later(toLetters));
  return true;
}

void Song_View::animalsTapped() {
  // Every animal under the finger answers: overlapping ones both bob.
  for (size_t i = 0; i < Animals.size(); ++i) {
    skel::SkeletonNode* animal = Animals[i];
    if (!kit::contains(animal, Touch_Location) || kit::isBusy(animal)) continue;
    animal->runAction(eng::Sequence::create(
        eng::MoveBy::create(kBobSeconds, eng::Vec2(0, -kBobDepth)),
        eng::EaseBackOut::create(eng::MoveBy::create(kBobSeconds, eng::Vec2(0, kBobDepth)))));
    eng::audio::playEffect(eng::format("%s", Animal_Sounds[i].c_str()));
  }
}

void Song_View::buttonsTapped() {
  for (int p = 1; p <= kButtonCount; ++p) {
    eng::Sprite* button = Song_Buttons[size_t(p - 1)];
    // The selected instrument does nothing, not even the click.
    if (!kit::contains(button, Touch_Location) || p == Instrument_Button) continue;
    button->runAction(kit::fitPulse(kit::kPressFactor, kit::kPressSeconds));
    eng::audio::playEffect(kTap);
    if (p == kChooserButton)
      openChooser();
    else if (p == kAutoPlayButton && Is_Auto_Play) {
      // Back to play-along at note 1.
      Note_Pos = 0;
      SetMusic();
      Note_Marker->setVisible(true);
      stopAutoPlay();
    } else if (p == kAutoPlayButton)
      startAutoPlay();
    else
      selectInstrument(p);
  }
}

void Song_View::selectInstrument(int p) {
  if (Song_Buttons[size_t(p - 1)]->getOpacity() != 255) return;
  for (int q = kFirstInstrumentButton; q <= kButtonCount; ++q) {
    Song_Buttons[size_t(q - 1)]->setOpacity(255);
    Song_Buttons[size_t(q - 1)]->setTexture(buttonImage(q, false));
  }
  Instrument_Button = p;
  Song_Buttons[size_t(p - 1)]->setOpacity(kSelectedOpacity);
  Song_Buttons[size_t(p - 1)]->setTexture(buttonImage(p, true));
}

// --- [SECTION] the back key ---------------------------------------------------------------------

void Song_View::onKeyReleased(int, eng::Event*) {
  mHelper::showFullScreenAd();
  // NOTE: the screen is replaced after this frame's update; an autoplay step, a marker move or
  // the celebration due in this frame would still sound on the way out.
  unscheduleAllCallbacks();
  Dimmer->stopAllActions();
  Is_Auto_Play = false;
  eng::audio::stopAllEffects();
  eng::audio::playEffect(kTap);
  openScreen(ScreenId::Level);
}
