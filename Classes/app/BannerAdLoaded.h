// The native method the host's activity class declares: `native void BannerAdLoaded(String)` on
// org.pipit.game.HostActivity, exported under the standard JNI name for that class. It posts
// the debug line "Banner Ad Loaded" (written at the engine's next frame), reads and releases the
// string, and changes no state. Any thread, at any time.
#pragma once

#include "Classes/app/HostJni.h"

extern "C" JNIEXPORT void JNICALL Java_org_pipit_game_HostActivity_BannerAdLoaded(JNIEnv* env,
                                                                                  jobject thiz,
                                                                                  jstring loaded);
