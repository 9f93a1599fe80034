// What the game benchmarks share: a 1024 x 768 renderer under the director, and the game's state
// as the shells set it at launch.
#pragma once

#include "Classes/app/Globals.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

#include <memory>

namespace gamebench {

// A software or GL ES renderer under a reset director, 1024 x 768 pixels and design points.
inline std::unique_ptr<eng::Renderer> useRenderer(eng::RenderBackendKind kind) {
  eng::setStderrLevel(eng::LogLevel::Error);
  auto& director = eng::Director::instance();
  director.reset();
  eng::RendererConfig config;
  config.backend = kind;
  config.viewWidth = 1024;
  config.viewHeight = 768;
  std::unique_ptr<eng::Renderer> renderer = eng::createRenderer(config);
  renderer->setDesignSize(1024, 768);
  director.setRenderer(renderer.get());
  director.setFrameSize({1024, 768});
  director.setDesignResolutionSize(1024, 768);
  return renderer;
}

// Launch flags, the seed, the asset pack and headless audio, as a run starts.
inline void launchGame() {
  resetGlobalsForLaunch();
  eng::seedRandom(1);
  eng::files::setAssetDir(PIPIT_ASSET_DIR);
  eng::files::setSearchPaths({});
  eng::audio::init(eng::audio::Output::Headless);
}

} // namespace gamebench
