/*
 * Defers both building and showing a screen until its pack part is ready, after dropping the waits
 * of earlier requests.
 */
#include "Classes/app/ScreenRegistry.h"

#include "engine/core/PackParts.h"
#include "engine/scene/Director.h"

void openScreen(ScreenId id, float fadeSeconds) {
  eng::pack::cancelWaits();
  eng::pack::whenReady(screenPart(id), [id, fadeSeconds] {
    eng::Scene* next = createScreenScene(id);
    if (fadeSeconds > 0)
      eng::Director::instance().replaceScene(next, fadeSeconds);
    else
      eng::Director::instance().replaceScene(next);
  });
}
