// The one table from screen id to screen class: the only file that knows every screen.
#include "Classes/app/ScreenRegistry.h"
#include "Classes/characters/PlayArea.h"
#include "Classes/instruments/Instrument.h"
#include "Classes/navigation/LevelScreen.h"
#include "Classes/navigation/MainScreen.h"
#include "Classes/navigation/SplashScreen.h"
#include "Classes/songs/Song_View.h"
#include "Classes/sounds/Sound_View.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace {
// Rows are matched by id in a linear scan, so their order is free. If an id appeared twice,
// createScreenScene() would use its first row, while prepareScreen() would preload for both.
struct ScreenEntry {
  ScreenId id;
  eng::Scene* (*make)();
  std::vector<std::string> (*firstImages)() = nullptr; // what to decode ahead, if anything
};
// A row with only two values leaves firstImages null, so prepareScreen() does nothing for it.
constexpr ScreenEntry kScreens[] = {
    {ScreenId::Splash, &SplashScreen::createScene},
    {ScreenId::Main, &MainScreen::createScene},
    {ScreenId::Level, &LevelScreen::createScene},
    {ScreenId::Instrument, &Instrument::createScene, &Instrument::firstImages},
    {ScreenId::Songs, &Song_View::createScene},
    {ScreenId::Sounds, &Sound_View::createScene},
    {ScreenId::Characters, &PlayArea::createScene},
};
} // namespace

void prepareScreen(ScreenId id) {
  for (const ScreenEntry& e : kScreens)
    if (e.id == id && e.firstImages) eng::TextureCache::instance().preload(e.firstImages());
}

eng::Scene* createScreenScene(ScreenId id) {
  for (const ScreenEntry& e : kScreens)
    if (e.id == id) return e.make();
  // An id without a row still yields a scene, an empty one, so openScreen() has something to hand
  // to the director.
  return eng::Scene::create();
}
