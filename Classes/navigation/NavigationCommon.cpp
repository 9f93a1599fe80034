/*
 * Restarts the music once per raised flag, so later screens let it play on.
 */
#include "Classes/navigation/NavigationCommon.h"

#include "Classes/app/Globals.h"
#include "engine/audio/Audio.h"

void restartBackgroundMusicIfChanged() {
  if (!IsBgChange) return;
  IsBgChange = false;
  eng::audio::stopMusic();
  eng::audio::playMusic("background_music.mp3", true);
}
