#include "platform/app/DesktopShell.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/host/Host.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "platform/app/FrameProfile.h"
#include "platform/app/LaunchEnv.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/hosts/Hosts.h"

#include <memory>
#include <random>

namespace pipit::shell {

int runDesktop(const Options& options, const GameHooks& hooks) {
  prepareLaunch(options);
  desktop::DesktopWindow window;
  // Leaving through the host's exit dialog closes the window, as its close button does.
  // The gate's numbers differ from launch to launch, so a child cannot learn where to tap.
  auto gateRandom = std::make_shared<std::mt19937>(std::random_device{}());
  std::unique_ptr<eng::host::Host> host = createHost(
      options.host, [&window] { window.requestQuit(); },
      [gateRandom] { return uint32_t((*gateRandom)()); });
  eng::host::setHost(host.get());

  desktop::WindowConfig config;
  config.width = options.width;
  config.height = options.height;
  config.backend = options.renderer == RendererKind::Gl ? eng::RenderBackendKind::Gl
                                                        : eng::RenderBackendKind::Software;
  // NOTE: a WAV file is written only headless, where the mixer runs on the frame clock; the
  // window's audio device pulls the mixer at its own pace.
  if (!options.wav.empty())
    ENG_LOGW("shell", "--wav is written only with --headless; %s is not written",
             options.wav.c_str());
  std::unique_ptr<FrameProfile> profile;
  if (options.profile) profile = std::make_unique<FrameProfile>(hooks.subScreen);
  uint64_t frames = 0;
  config.onStart = [&](eng::Renderer&) {
    eng::audio::init(eng::audio::Output::Device);
    if (hooks.nativeInit) hooks.nativeInit(nullptr);
    eng::Application* app = eng::Application::getInstance();
    if (!app) {
      ENG_LOGE("shell", "the game created no application");
      return false;
    }
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    traceStart(hooks);
    return true;
  };
  config.onFrame = [&] {
    ++frames;
    eng::trace::setNow(double(frames) / 60.0);
    if (profile)
      profile->frame();
    else
      eng::Director::instance().mainLoop(true);
    // Music is decoded ahead and finished voices are freed on this thread.
    eng::audio::advance(1.0 / 60.0);
  };
  config.onEnterBackground = [] {
    if (auto* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
  };
  config.onEnterForeground = [] {
    if (auto* app = eng::Application::getInstance()) app->applicationWillEnterForeground();
  };
  config.onQuit = [&] {
    if (profile) profile->report();
    eng::Director::instance().reset();
    eng::audio::shutdown();
  };
  int rc = window.run(config);
  eng::host::setHost(nullptr);
  return rc;
}

} // namespace pipit::shell
