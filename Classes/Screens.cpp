// The one table from screen id to screen class: the only file that knows every screen.
#include "Classes/app/ScreenRegistry.h"
#include "Classes/characters/PlayArea.h"
#include "Classes/instruments/Instrument.h"
#include "Classes/navigation/LevelScreen.h"
#include "Classes/navigation/MainScreen.h"
#include "Classes/navigation/SplashScreen.h"
#include "Classes/songs/Song_View.h"
#include "Classes/sounds/Sound_View.h"
#include "engine/scene/Scene.h"

namespace {
struct ScreenEntry {
  ScreenId id;
  eng::Scene* (*make)();
};
constexpr ScreenEntry kScreens[] = {
    {ScreenId::Splash, &SplashScreen::createScene},
    {ScreenId::Main, &MainScreen::createScene},
    {ScreenId::Level, &LevelScreen::createScene},
    {ScreenId::Instrument, &Instrument::createScene},
    {ScreenId::Songs, &Song_View::createScene},
    {ScreenId::Sounds, &Sound_View::createScene},
    {ScreenId::Characters, &PlayArea::createScene},
};
} // namespace

eng::Scene* createScreenScene(ScreenId id) {
  for (const ScreenEntry& e : kScreens)
    if (e.id == id) return e.make();
  return eng::Scene::create();
}
