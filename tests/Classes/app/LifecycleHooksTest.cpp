// GameApp's own hooks, called the way a shell calls them, against the headless mixer: the
// native entry, what the start-up hook sets up, what really pauses and resumes, and the view
// attributes. "Guitar_main.mp3" lasts 3.0 s.
#include "Classes/app/GameApp.h"
#include "Classes/app/Globals.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Settings.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "support/ScriptRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LifecycleHooksTest : public ::testing::Test {
protected:
  void SetUp() override {
    eng::files::setAssetDir(PIPIT_ASSET_DIR);
    eng::audio::init(eng::audio::Output::Headless);
    eng::Director::instance().reset();
    pipit_native_init(nullptr); // the process's one GameApp (made once, kept)
    app = eng::Application::getInstance();
    ASSERT_NE(app, nullptr);
  }
  void TearDown() override {
    eng::audio::stopMusic();
    eng::audio::shutdown();
    eng::Director::instance().reset();
  }
  // The mixer keeps its own clock: it advances in the background too, as the driver's does.
  void advance(double seconds) {
    for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i)
      eng::audio::advance(1.0 / 60.0);
  }

  eng::Application* app = nullptr;
};

// A paused effect does not run on: after 5 s in the background a 3 s sound is still there, and
// it ends 2.5 s after coming back (0.5 s had played before).
TEST_F(LifecycleHooksTest, BackgroundPausesAPlayingEffectAndForegroundResumesIt) {
  eng::audio::playMusic("background_music.mp3", true);
  uint32_t id = eng::audio::playEffect("Guitar_main.mp3");
  advance(0.5);
  ASSERT_TRUE(eng::audio::isEffectPlaying(id));

  app->applicationDidEnterBackground();
  EXPECT_FALSE(eng::Director::instance().isAnimating());
  advance(5.0);
  EXPECT_TRUE(eng::audio::isEffectPlaying(id)) << "the effect ran on in the background";
  EXPECT_TRUE(eng::audio::isMusicPlaying());

  app->applicationWillEnterForeground();
  EXPECT_TRUE(eng::Director::instance().isAnimating());
  advance(2.3);
  EXPECT_TRUE(eng::audio::isEffectPlaying(id));
  advance(0.4);
  EXPECT_FALSE(eng::audio::isEffectPlaying(id));
  EXPECT_TRUE(eng::audio::isMusicPlaying());
}

TEST_F(LifecycleHooksTest, TheNativeEntryMakesOneApplicationForTheProcess) {
  pipit_native_init(nullptr);
  EXPECT_EQ(eng::Application::getInstance(), app);
  EXPECT_NE(dynamic_cast<GameApp*>(app), nullptr);
}

// Start-up puts back what a shell or an earlier run left otherwise: a view (one the shell made is
// kept), no statistics, 1/60 s a frame, the writable directory as the only search path ahead of
// the pack, and "AdScaleRatio" 1.0 flushed to the store's file.
TEST_F(LifecycleHooksTest, StartUpSetsUpTheViewTheLoopTheSearchPathsAndTheStoredRatio) {
  for (bool shellMadeAView : {false, true}) {
    SCOPED_TRACE(shellMadeAView ? "view given" : "no view");
    auto& director = eng::Director::instance();
    director.reset();
    resetGlobalsForLaunch();
    const std::string data = pipit::test::freshTempDir("startup-hook");
    eng::files::setWritableDir(data);
    eng::settings::open(data);
    eng::settings::setFloat("AdScaleRatio", 0.25f);
    if (shellMadeAView) director.createView("shell view");
    director.setDisplayStats(true);
    director.setAnimationInterval(1.0 / 30.0);
    eng::files::setSearchPaths({"/nonexistent", data + "/other"});

    EXPECT_TRUE(app->applicationDidFinishLaunching());
    EXPECT_TRUE(director.hasView());
    if (shellMadeAView) {
      EXPECT_EQ(director.viewName(), "shell view");
    }
    EXPECT_FALSE(director.isDisplayStats());
    EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60.0);
    // searchPaths() lists the pack last.
    EXPECT_EQ(eng::files::searchPaths(), (std::vector<std::string>{data, eng::files::assetDir()}));
    EXPECT_FLOAT_EQ(eng::settings::getFloat("AdScaleRatio"), 1.0f);
    // Flushed: a store opened afresh from the file reads it back.
    eng::settings::open(data);
    EXPECT_FLOAT_EQ(eng::settings::getFloat("AdScaleRatio"), 1.0f);
    resetGlobalsForLaunch();
  }
}

TEST_F(LifecycleHooksTest, ViewAttributesAreRgba8888Depth24Stencil8) {
  eng::GLContextAttrs other;
  other.redBits = other.greenBits = other.blueBits = other.alphaBits = 5;
  other.depthBits = other.stencilBits = 0;
  eng::Application::setGLContextAttrs(other);
  app->initGLContextAttrs();
  eng::GLContextAttrs attrs = eng::Application::getGLContextAttrs();
  EXPECT_EQ(attrs.redBits, 8);
  EXPECT_EQ(attrs.greenBits, 8);
  EXPECT_EQ(attrs.blueBits, 8);
  EXPECT_EQ(attrs.alphaBits, 8);
  EXPECT_EQ(attrs.depthBits, 24);
  EXPECT_EQ(attrs.stencilBits, 8);
}

} // namespace
