// Runs one screen in-process, without the driver, for tests that must move or read its nodes
// directly: a fresh director at 1024 x 768 under the design resolution, the launch flags, seed 1,
// the asset pack, headless audio and a trace sink; frames and touches are given by hand. Link
// the game and the engine (the `platform` library brings both).
#pragma once

#include "Classes/app/Globals.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <string>
#include <vector>

namespace pipit::test {

class InProcessScreen {
public:
  InProcessScreen() {
    auto& director = eng::Director::instance();
    director.reset();
    resetGlobalsForLaunch();
    eng::seedRandom(1);
    eng::files::setAssetDir(PIPIT_ASSET_DIR);
    eng::files::setSearchPaths({});
    eng::audio::init(eng::audio::Output::Headless);
    director.setFrameSize({1024, 768});
    director.setDesignResolutionSize(1024, 768);
    sink_ = eng::trace::addSink([this](const std::string& line) { trace.push_back(line); });
  }
  ~InProcessScreen() {
    eng::trace::removeSink(sink_);
    eng::Director::instance().reset();
    eng::audio::shutdown();
  }
  InProcessScreen(const InProcessScreen&) = delete;
  InProcessScreen& operator=(const InProcessScreen&) = delete;

  // A new screen of class S as the running scene, after its first frame; null when it cannot
  // be built.
  template <class S> S* show() {
    S* screen = S::create();
    if (!screen) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(screen);
    eng::Director::instance().runWithScene(scene);
    frames(1);
    return screen;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      eng::Director::instance().mainLoop(false);
  }
  // A touch at a design point, delivered in the next frame.
  void touch(eng::EventDispatcher::Phase phase, eng::Vec2 design) {
    auto& director = eng::Director::instance();
    director.queueTouch(phase, director.convertToUI(design));
    frames(1);
  }
  void tap(eng::Vec2 design) {
    touch(eng::EventDispatcher::Phase::Began, design);
    touch(eng::EventDispatcher::Phase::Ended, design);
  }
  // Trace lines containing `text`.
  size_t count(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : trace)
      n += line.find(text) != std::string::npos;
    return n;
  }

  std::vector<std::string> trace;

private:
  int sink_ = 0;
};

} // namespace pipit::test
