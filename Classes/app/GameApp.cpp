#include "Classes/app/GameApp.h"

#include "Classes/app/Globals.h"
#include "Classes/app/ScreenRegistry.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/host/Host.h"
#include "engine/scene/Director.h"

namespace {
constexpr const char* kTag = "GameApp";
constexpr const char* kHostActivity = "HostActivity";
constexpr const char* kVoidSignature = "()V";
constexpr const char* kViewName = "SampleProject";
constexpr double kTallRatio = 0.7; // short side / long side at or below it: a tall screen
constexpr int32_t kTallShift = 167;
constexpr float kDesignLong = 1024.0f, kDesignShort = 768.0f;

// One host operation: the static method it calls, and whether a debug line marks the call.
struct HostOperation {
  const char* method;
  bool logged;
};

// Looks the method up and calls it; on success the host has already run it (the engine's call
// facility keeps no class reference for us to release), and the listed ones write their line.
void callHost(const HostOperation& op) {
  if (!eng::host::callStatic(kHostActivity, op.method, kVoidSignature)) return;
  if (op.logged) ENG_LOGD(kTag, "host %s called", op.method);
}

GameApp* gTheApp = nullptr;
} // namespace

GameApp::GameApp() = default;
GameApp::~GameApp() = default;

void GameApp::initGLContextAttrs() {
  eng::GLContextAttrs attrs;
  attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
  attrs.depthBits = 24;
  attrs.stencilBits = 8;
  eng::Application::setGLContextAttrs(attrs);
}

bool GameApp::applicationDidFinishLaunching() {
  eng::Director& director = eng::Director::instance();
  // 1-3: the view, no statistics, 60 frames a second.
  if (!director.hasView()) director.createView(kViewName);
  director.setDisplayStats(false);
  director.setAnimationInterval(1.0 / 60.0);
  // 4: the writable directory first; the engine keeps the asset pack behind it.
  eng::files::setSearchPaths({eng::files::writableDir()});
  // 5: left for the host; nothing in the game reads it.
  eng::settings::setFloat("AdScaleRatio", 1.0f);
  eng::settings::flush();
  // 6-7: the device class, from the screen in pixels (no design resolution is set yet). The
  // ratio is taken in single precision and compared in double, so exactly 0.7 counts as tall.
  eng::Size screen = director.getFrameSize();
  float ratio =
      screen.width > screen.height ? screen.height / screen.width : screen.width / screen.height;
  isIphone5 = double(ratio) <= kTallRatio;
  if (isIphone5) iphonPos = kTallShift;
  // 8: the design area fills the screen, each axis scaled on its own.
  float designWidth = screen.width < screen.height ? kDesignShort : kDesignLong;
  float designHeight = screen.width > screen.height ? kDesignShort : kDesignLong;
  director.setDesignResolutionSize(designWidth, designHeight);
  // 9-10
  eng::audio::playMusic("background_music.mp3", true);
  director.runWithScene(createScreenScene(ScreenId::Splash));
  return true;
}

void GameApp::applicationDidEnterBackground() {
  eng::Director::instance().stopAnimation();
  eng::audio::pauseMusic();
  eng::audio::pauseAllEffects();
}

void GameApp::applicationWillEnterForeground() {
  eng::Director::instance().startAnimation();
  eng::audio::resumeMusic();
  eng::audio::resumeAllEffects();
}

void GameApp::ShowFullAd() { callHost({"showFullAd", true}); }
void GameApp::ShowBannerAd() { callHost({"showBanner", false}); }
void GameApp::HideBannerAd() { callHost({"hideBanner", false}); }
void GameApp::ExitPopUp() { callHost({"showExitDialog", true}); }
void GameApp::MoreApps() { callHost({"moreApps", true}); }
void GameApp::rateus() { callHost({"rateus", true}); }
void GameApp::SaveImageToAlbum() { callHost({"SaveImageToAlbum", true}); }
void GameApp::ShowShareDailog() { callHost({"ShowShareDailog", true}); }
void GameApp::startPlaying() { callHost({"startPlaying", false}); }
void GameApp::stopPlaying() { callHost({"stopPlaying", false}); }
void GameApp::startRecording() { callHost({"startRecording", false}); }
void GameApp::stopRecording() { callHost({"stopRecording", false}); }

extern "C" void pipit_native_init(void* /*nativeEnv*/) {
  ENG_LOGD("main", "pipit_native_init");
  if (gTheApp) {
    ENG_LOGD("main", "pipit_native_init: the application exists already");
    return;
  }
  // Never deleted: the application lives as long as the process.
  gTheApp = new GameApp();
}
