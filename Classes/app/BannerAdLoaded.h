// The native method the host's activity class declares: `native void BannerAdLoaded(String)` on
// org.pipit.game.HostActivity, exported under the standard JNI name for that class. It writes
// the debug line "Banner Ad Loaded", reads and releases the string, and changes no state.
#pragma once

#include "Classes/app/HostJni.h"

extern "C" JNIEXPORT void JNICALL Java_org_pipit_game_HostActivity_BannerAdLoaded(JNIEnv* env,
                                                                                  jobject thiz,
                                                                                  jstring loaded);
