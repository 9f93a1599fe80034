// mHelper's host-bridge half; the skeleton half is in Classes/widgets/SkeletonLoader.cpp.
#include "Classes/app/mHelper.h"

#include "Classes/app/GameApp.h"
#include "Classes/app/Screen.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"

void mHelper::showFullScreenAd() {}
void mHelper::SetMultiTouch(bool enable) { allowMultiTouch(enable); }
void mHelper::MoreApps() { GameApp::MoreApps(); }
void mHelper::Show_Banner() { GameApp::ShowBannerAd(); }
void mHelper::Hide_Banner() { GameApp::HideBannerAd(); }
void mHelper::shareImage() { GameApp::ShowShareDailog(); }
void mHelper::saveImageToCameraRoll() { GameApp::SaveImageToAlbum(); }

bool mHelper::hasInternetConnection() {
  std::optional<bool> answer =
      eng::host::callStaticBool("HostConnectivity", "isConnectedToInternet", "()Z");
  if (!answer) return false; // no such class or method: the engine's call facility logged it
  ENG_LOGD("mHelper", "is connected: %d", *answer ? 1 : 0);
  return *answer;
}
