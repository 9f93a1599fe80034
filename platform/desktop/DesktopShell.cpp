#include "platform/desktop/DesktopShell.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/host/Host.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/SessionRecorder.h"
#include "platform/hosts/Hosts.h"
#include "platform/shell/FrameProfile.h"
#include "platform/shell/LaunchEnv.h"

#include <cstdio>
#include <memory>
#include <random>

namespace pipit::shell {

int runDesktop(const Options& options, const GameHooks& hooks) {
  // NOTE: the session is written as it happens rather than renamed into place at the end, so a
  // run that crashes still leaves what led up to the crash.
  SessionRecorder session;
  if (!options.recordSession.empty() && !session.open(options.recordSession)) {
    std::fprintf(stderr, "pipit: cannot write the session to %s: %s\n",
                 options.recordSession.c_str(), session.why().c_str());
    return 1;
  }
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
  // A tap is heard within a few milliseconds only if no present holds it back (WindowConfig).
  config.vsync = false;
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
    if (session.isOpen()) {
      eng::Size frame = eng::Director::instance().getFrameSize();
      session.begin(int(frame.width), int(frame.height), options.seed, hostName(options.host));
    }
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    traceStart(hooks);
    if (session.isOpen())
      eng::Director::instance().setInputObserver(
          [&session](const eng::Director::InputEvent& e) { session.input(e); });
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
    session.frameDone();
  };
  config.onEnterBackground = [&session] {
    session.background();
    if (auto* app = eng::Application::getInstance()) app->applicationDidEnterBackground();
  };
  config.onEnterForeground = [&session] {
    session.foreground();
    if (auto* app = eng::Application::getInstance()) app->applicationWillEnterForeground();
  };
  config.onQuit = [&] {
    if (profile) profile->report();
    eng::Director::instance().reset();
    eng::audio::shutdown();
  };
  int rc = window.run(config);
  eng::host::setHost(nullptr);
  if (!options.recordSession.empty() && !session.close()) {
    std::fprintf(stderr, "pipit: cannot write the session to %s: %s\n",
                 options.recordSession.c_str(), session.why().c_str());
    return 1;
  }
  return rc;
}

} // namespace pipit::shell
