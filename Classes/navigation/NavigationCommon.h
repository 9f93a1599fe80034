// What the navigation screens share beyond the screen contract.
#pragma once

// When a rhythm track replaced the background music (IsBgChange): clears the flag and starts
// "background_music.mp3" again from the beginning, looping.
void restartBackgroundMusicIfChanged();
