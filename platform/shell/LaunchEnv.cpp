#include "platform/shell/LaunchEnv.h"

#include "engine/core/Log.h"

#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Trace.h"
#include "engine/scene/Director.h"

#include <cstdlib>

namespace pipit::shell {

void prepareLaunch(const Options& options) {
  // Debug lines (a tap, a position) reach stderr only when asked for; the trace keeps them all.
  eng::setStderrLevel(options.verbose ? eng::LogLevel::Debug : eng::LogLevel::Info);
  eng::seedRandom(options.seed);
  eng::trace::setNow(0);
  eng::resetAssetErrors();
  eng::files::setWritableDir(options.data);
  eng::files::setAssetDir(options.assets);
  eng::files::setSearchPaths({});
  eng::files::makeDirs(options.data);
  eng::settings::open(options.data);
#if !defined(__EMSCRIPTEN__)
  // Mesa keeps compiled shaders in a cache of its own, under $HOME/.cache unless told: it goes
  // under the writable directory with everything else a run writes. Set before any GL context,
  // once a process (later launches only read it), and never over a place the user chose.
  if (!std::getenv("MESA_SHADER_CACHE_DIR"))
    ::setenv("MESA_SHADER_CACHE_DIR", eng::files::join(options.data, "shader-cache").c_str(), 0);
#endif
}

void traceStart(const GameHooks& hooks) {
  eng::Director& director = eng::Director::instance();
  eng::Size view = director.getFrameSize();
  eng::Size design = director.getWinSize();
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
