// The one table from screen id to screen class: the only file that knows every screen.
#include "Classes/app/ScreenRegistry.h"
#include "Classes/characters/PlayArea.h"
#include "Classes/instruments/Instrument.h"
#include "Classes/navigation/LevelScreen.h"
#include "Classes/navigation/MainScreen.h"
#include "Classes/navigation/SplashScreen.h"
#include "Classes/songs/Song_View.h"
#include "Classes/sounds/Sound_View.h"
#include "engine/core/PackParts.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace {
// The part of the pack a screen's files are in (see engine/core/PackParts.h): the splash, main
// and level screens' files come first; the play modes' (and the screens they open) are in the
// part named kPlayPart, which a browser fetches after the first frame.
constexpr const char* kFirstPart = "";
struct ScreenEntry {
  ScreenId id;
  eng::Scene* (*make)();
  const char* part;
  std::vector<std::string> (*firstImages)() = nullptr; // what to decode ahead, if anything
};
constexpr ScreenEntry kScreens[] = {
    {ScreenId::Splash, &SplashScreen::createScene, kFirstPart},
    {ScreenId::Main, &MainScreen::createScene, kFirstPart},
    {ScreenId::Level, &LevelScreen::createScene, kFirstPart},
    {ScreenId::Instrument, &Instrument::createScene, kPlayPart, &Instrument::firstImages},
    {ScreenId::Songs, &Song_View::createScene, kPlayPart, &Song_View::firstImages},
    {ScreenId::Sounds, &Sound_View::createScene, kPlayPart},
    {ScreenId::Characters, &PlayArea::createScene, kPlayPart},
};
} // namespace

const char* screenPart(ScreenId id) {
  for (const ScreenEntry& e : kScreens)
    if (e.id == id) return e.part;
  return kFirstPart;
}

void prepareScreen(ScreenId id) {
  for (const ScreenEntry& e : kScreens)
    if (e.id == id && e.firstImages && eng::pack::ready(e.part))
      eng::TextureCache::instance().preload(e.firstImages());
}

eng::Scene* createScreenScene(ScreenId id) {
  for (const ScreenEntry& e : kScreens)
    if (e.id == id) return e.make();
  // An id without a row still yields a scene, an empty one, so openScreen() has something to hand
  // to the director.
  return eng::Scene::create();
}
