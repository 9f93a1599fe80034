#include "Classes/characters/PlayArea.h"

#include "Classes/app/ScreenRegistry.h"
#include "Classes/app/mHelper.h"
#include "Classes/characters/CharacterScenes.h"
#include "engine/audio/Audio.h"

namespace {

// The scene of character n at n - 1; one button each.
constexpr BoardFactory kScenes[] = {
    &makeBoard<Animal_Monster>,  &makeBoard<Animation_Cat>,     &makeBoard<Animation_Frog>,
    &makeBoard<Animation_Panda>, &makeBoard<Animation_Cow>,     &makeBoard<Animation_Penguine>,
    &makeBoard<Animation_Santa>, &makeBoard<Animation_Snowman>,
};

// The row starts at x -50 with 10 between buttons; on tall screens at -100 with 25.
constexpr BoardMenuTable kMenu{
    .logTag = "PlayArea",
    .buttonOff = "Play_Button_Off%d.png",
    .buttonOn = "Play_Button_On%d.png",
    .startX = -50,
    .tallStartX = -100,
    .gap = 10,
    .tallExtraGap = 15,
    .menuPosition = {195, 687.5f},
    .pressStopsEffects = false, // the current character's sounds play on over the flash
    .boards = kScenes,
};

// A stand-alone screen whose touches come after every scene-graph listener's.
constexpr ScreenConfig kAfterTheScene{TouchInput::FixedPriority, 1, true};

} // namespace

const BoardMenuTable& PlayArea::menuTable() { return kMenu; }

PlayArea::PlayArea() : Screen(kAfterTheScene, kMenu) {}

void PlayArea::onKeyReleased(int, eng::Event*) {
  mHelper::showFullScreenAd();
  eng::audio::stopAllEffects();
  eng::audio::playEffect("tap.mp3");
  openScreen(ScreenId::Level);
}
