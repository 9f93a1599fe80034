#include "Classes/navigation/LevelScreen.h"

#include "Classes/app/Feedback.h"
#include "Classes/app/Globals.h"
#include "Classes/app/Layout.h"
#include "Classes/app/ScreenRegistry.h"
#include "Classes/navigation/NavigationCommon.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

namespace {
// Where each card starts: odd cards above the screen, even ones below it. On tall screens the
// cards sit 30, 20, 10 points left and 20 points right of their normal x.
struct CardStart {
  eng::Vec2 pos;
  eng::Vec2 tallPos;
};
constexpr CardStart kCardStarts[5] = {
    {},
    {{150.6f, 1159.55f}, {120.6f, 1159.55f}},
    {{412.67f, -375}, {392.67f, -375}},
    {{643.28f, 1159.55f}, {633.28f, 1159.55f}},
    {{883.89f, -375}, {903.89f, -375}},
};
constexpr float kCardScale = 0.15f;
constexpr float kFlyDistance = 500;
constexpr float kFirstFlyDelay = 0.2f, kFlyStagger = 0.25f;
constexpr float kHomeScale = 0.8f;
using Row = kit::NodeRow<LevelScreen>;
constexpr Row kBackground[] = {{.file = "mainlevel.png",
                                .place = kit::Place::WindowCentre,
                                .fit = true,
                                .sprite = &LevelScreen::Level_Background}};
// Built after the cards, so it is drawn over them.
constexpr Row kHome[] = {{.file = "Home.png",
                          .pos = {46.27f, 722.96f},
                          .edge = kit::Edge::Left,
                          .scale = {kHomeScale, kHomeScale},
                          .sprite = &LevelScreen::Home_Button}};
constexpr int32_t kHomeMode = 5;
// What each choice opens: cards 1..4, then home.
constexpr ScreenId kModeScreens[] = {ScreenId::Level,  ScreenId::Instrument, ScreenId::Songs,
                                     ScreenId::Sounds, ScreenId::Characters, ScreenId::Main};
} // namespace

bool LevelScreen::buildScreen() {
  restartBackgroundMusicIfChanged();
  eng::Vec2 fit = fitScale();
  kit::buildRows(this, kBackground);
  kit::decodeAhead(this, {"test2.mp3", "tap.mp3"});

  for (int n = 1; n <= 4; ++n) {
    bool odd = n % 2 == 1;
    eng::Sprite* card = eng::Sprite::create(eng::format("Level_Thumb%d.png", n));
    card->setScale(fit.x * kCardScale, fit.y * kCardScale);
    addChild(card, 0);
    card->setAnchorPoint({0.5f, odd ? 0.9f : 0.1f});
    eng::Vec2 start = kit::tallAware(kCardStarts[n].pos, kCardStarts[n].tallPos);
    card->setPosition(start);
    eng::Vec2 rest{start.x, odd ? start.y - kFlyDistance : start.y + kFlyDistance};
    card->runAction(eng::Sequence::create(
        eng::DelayTime::create(kFirstFlyDelay + kFlyStagger * float(n - 1)),
        eng::Spawn::create(eng::MoveTo::create(0.45f, rest), eng::ScaleTo::create(0.45f, 1, 1)),
        eng::ScaleTo::create(0.15f, 1, 0.8f), eng::ScaleTo::create(0.15f, 1, 1)));
    Mode_Cards[size_t(n)] = card;
  }

  kit::buildRows(this, kHome);
  return true;
}

void LevelScreen::onTouchEnded(eng::Touch* touch, eng::Event*) {
  storeTouchLocation(touch);
  for (int n = 1; n <= 4; ++n) {
    eng::Sprite* card = Mode_Cards[size_t(n)];
    if (Chosen_Mode != 0 || !card->getBoundingBox().containsPoint(Touch_Location)) continue;
    eng::audio::playEffect("test2.mp3");
    Chosen_Mode = n;
    prepareScreen(kModeScreens[size_t(n)]); // its pictures decode while the card pulses
    card->runAction(kit::pressPulse({0.8f, 0.8f}, {1, 1}, 0.3f, [this] { GotoPlay(); }));
    if (eng::ParticleSystem* burst = eng::ParticleSystem::create("Letter_Tap.plist")) {
      eng::Size size = card->getContentSize();
      burst->setPosition(size.width / 2, size.height / 2);
      card->addChild(burst);
    }
  }
  if (Chosen_Mode == 0 && Home_Button->getBoundingBox().containsPoint(Touch_Location)) {
    eng::audio::playEffect("tap.mp3");
    Chosen_Mode = kHomeMode;
    Home_Button->runAction(
        kit::pressPulse({0.6f, 0.6f}, {kHomeScale, kHomeScale}, 0.3f, [this] { GotoPlay(); }));
  }
}

void LevelScreen::onKeyReleased(int, eng::Event*) {
  eng::audio::stopAllEffects();
  eng::audio::playEffect("tap.mp3");
  leaving_ = true;
  openScreen(ScreenId::Main);
}

void LevelScreen::GotoPlay() {
  // NOTE: a choice whose 0.6 s ran out in the very frame the back key was read must not win
  // over the main screen the back key already asked for.
  if (leaving_ || Chosen_Mode < 1 || Chosen_Mode > kHomeMode) return;
  openScreen(kModeScreens[size_t(Chosen_Mode)]);
}
