// Host to native: the host reports a loaded banner advertisement. The game only notes it.
#include "Classes/app/BannerAdLoaded.h"

#include "engine/core/Log.h"

extern "C" JNIEXPORT void JNICALL Java_org_pipit_game_HostActivity_BannerAdLoaded(JNIEnv* env,
                                                                                  jobject,
                                                                                  jstring loaded) {
  // NOTE: any thread may call this, before the game starts or after it ends, so it reads nothing
  // of the game's and writes nothing: its line is posted, and the engine thread writes it at its
  // next frame. The text (modified UTF-8, of any length) is read and handed back untouched: it is
  // not logged, so no host string ever reaches the trace or a printf format.
  eng::postLog(eng::LogLevel::Debug, "main", "Banner Ad Loaded");
  if (!env || !env->functions || !loaded) return;
  if (!env->functions->GetStringUTFChars || !env->functions->ReleaseStringUTFChars) return;
  const char* text = env->functions->GetStringUTFChars(env, loaded, nullptr);
  if (!text) return; // the VM could not copy it (out of memory): nothing to release
  env->functions->ReleaseStringUTFChars(env, loaded, text);
}
