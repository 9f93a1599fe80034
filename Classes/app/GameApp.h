// The application frame: the game's side of the engine's application interface, its start-up
// and lifecycle, and the host operations that each call one static method of the host's
// activity class. Depends on engine/scene, engine/audio, engine/core, engine/host and the screens.
// Engine thread only. The one instance is made by pipit_native_init and lives with the process.
#pragma once

#include "engine/scene/Application.h"

class GameApp : public eng::Application {
public:
  GameApp();
  ~GameApp() override;

  // Start-up in its ten steps; always true.
  bool applicationDidFinishLaunching() override;
  // Stops the frame loop, pauses the music and every effect.
  void applicationDidEnterBackground() override;
  // Restarts the frame loop, resumes the music and the effects.
  void applicationWillEnterForeground() override;
  // RGBA 8-8-8-8, depth 24, stencil 8.
  void initGLContextAttrs() override;

  // Host operations: each looks up one static method of "HostActivity" ("()V") and calls it;
  // a host without it makes the call a no-op.
  static void ShowFullAd();
  static void ShowBannerAd();
  static void HideBannerAd();
  static void ExitPopUp();
  static void MoreApps();
  static void rateus();
  static void SaveImageToAlbum();
  static void ShowShareDailog();
  static void startPlaying();
  static void stopPlaying();
  static void startRecording();
  static void stopRecording();
};

// The native initialisation entry. Creates the one GameApp the first time (it registers itself
// as the engine's application); later calls only log. The host's environment is ignored.
extern "C" void pipit_native_init(void* nativeEnv);
