/*
 * Puts the engine's process-wide state in order from the options before the game starts, so a
 * second launch in one process begins from the same seed and clock, and afterwards traces the
 * sizes the director settled on.
 */
#include "platform/app/LaunchEnv.h"

#include "engine/core/Log.h"

#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Trace.h"
#include "engine/scene/Director.h"

namespace pipit::shell {

void prepareLaunch(const Options& options) {
  eng::seedRandom(options.seed);
  eng::trace::setNow(0);
  eng::resetAssetErrors();
  eng::files::setWritableDir(options.data);
  eng::files::setAssetDir(options.assets);
  eng::files::setSearchPaths({});
  // The directory is made before the settings store is opened in it.
  eng::files::makeDirs(options.data);
  eng::settings::open(options.data);
}

void traceStart(const GameHooks& hooks) {
  eng::Director& director = eng::Director::instance();
  eng::Size view = director.getFrameSize();
  eng::Size design = director.getWinSize();
  // Event takes the pair as raw JSON, so the array is built here as [width,height].
  std::string pair = "[";
  eng::trace::appendJsonNumber(pair, double(design.width));
  pair += ',';
  eng::trace::appendJsonNumber(pair, double(design.height));
  pair += ']';
  eng::trace::Event("start")
      .integer("w", (long long)view.width)
      .integer("h", (long long)view.height)
      .raw("design", pair)
      .flag("tall", hooks.isTall ? hooks.isTall() : false)
      .emit();
}

} // namespace pipit::shell
