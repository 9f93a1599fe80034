/*
 * Builds the next scene by id before replacing the running one, fading only for a positive time.
 */
#include "Classes/app/ScreenRegistry.h"

#include "engine/scene/Director.h"

void openScreen(ScreenId id, float fadeSeconds) {
  eng::Scene* next = createScreenScene(id);
  if (fadeSeconds > 0)
    eng::Director::instance().replaceScene(next, fadeSeconds);
  else
    eng::Director::instance().replaceScene(next);
}
