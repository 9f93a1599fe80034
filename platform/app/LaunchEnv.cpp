#include "platform/app/LaunchEnv.h"

#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/core/Trace.h"

namespace pipit::shell {

void prepareLaunch(const Options& options) {
  eng::seedRandom(options.seed);
  eng::trace::setNow(0);
  eng::files::setWritableDir(options.data);
  eng::files::setAssetDir(options.assets);
  eng::files::setSearchPaths({});
  eng::files::makeDirs(options.data);
  eng::settings::open(options.data);
}

} // namespace pipit::shell
