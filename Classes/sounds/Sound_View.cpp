/*
 * Supplies the category menu's table and its own touch and back-key handling, while the row, the
 * flash and the swap run in BoardMenu, which reads kMenu by reference. Buttons and boards are tied
 * by position alone: entry n - 1 of kBoards belongs to the images numbered n, so reordering the
 * boards means renumbering the images.
 */
#include "Classes/sounds/Sound_View.h"

#include "Classes/app/ScreenRegistry.h"
#include "Classes/app/mHelper.h"
#include "Classes/sounds/BubbleBoard.h"
#include "Classes/sounds/GridBoard.h"
#include "Classes/sounds/PictureBoard.h"
#include "engine/audio/Audio.h"

namespace {

constexpr const char* kLogTag = "Sound_View";

// The board of category n at n - 1; one button each.
constexpr BoardFactory kBoards[] = {
    &makeBoard<Alphabet>, &makeBoard<Number_View>, &makeBoard<Color_View>,
    &makeBoard<Flag>,     &makeBoard<Shape_View>,  &makeBoard<Toy_view>,
    &makeBoard<Vehical>,  &makeBoard<Animal_View>, &makeBoard<Bird_View>,
};

// The row starts at x -40 with 2 between buttons; on tall screens at -155 with 17.
constexpr BoardMenuTable kMenu{
    .logTag = kLogTag,
    .buttonOff = "Sound_button_off%d.png",
    .buttonOn = "Sound_button_on%d.png",
    .startX = -40,
    .tallStartX = -155,
    .gap = 2,
    .tallExtraGap = 15,
    .menuPosition = {195, 690},
    .pressStopsEffects = true,
    .boards = kBoards,
};

} // namespace

const BoardMenuTable& Sound_View::menuTable() { return kMenu; }

Sound_View::Sound_View() : Screen(kStandAloneScreen, kMenu) {}

void Sound_View::onTouchEnded(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  logTouchLocation(kLogTag);
}

void Sound_View::onKeyReleased(int keyCode, eng::Event* event) {
  // Stopping comes first, because after playEffect it would cut off the tap as well.
  eng::audio::stopAllEffects();
  eng::audio::playEffect("tap.mp3");
  mHelper::showFullScreenAd();
  openScreen(ScreenId::Level);
}
