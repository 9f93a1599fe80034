// IsBgChange: the main and level screens, when built after a rhythm track replaced the music,
// clear the flag and start the background music again from the beginning.
#include "Classes/app/Globals.h"
#include "Classes/navigation/LevelScreen.h"
#include "Classes/navigation/MainScreen.h"
#include "engine/audio/Audio.h"
#include "engine/core/Files.h"
#include "engine/core/Ref.h"
#include "engine/core/Trace.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> musicEventsWhileBuilding(const std::function<eng::Node*()>& build) {
  std::vector<std::string> lines;
  int sink = eng::trace::addSink([&](const std::string& line) {
    if (line.find("\"ev\":\"music") != std::string::npos) lines.push_back(line);
  });
  eng::Node* screen = build();
  EXPECT_NE(screen, nullptr);
  eng::trace::removeSink(sink);
  eng::ReleasePool::instance().drain();
  return lines;
}

TEST(BackgroundMusicChange, MainAndLevelScreensRestartTheMusicOnceWhenFlagged) {
  eng::Director::instance().reset();
  eng::files::setAssetDir(PIPIT_ASSET_DIR);
  resetGlobalsForLaunch();
  const std::vector<std::function<eng::Node*()>> screens = {[] { return MainScreen::create(); },
                                                            [] { return LevelScreen::create(); }};
  for (const auto& build : screens) {
    IsBgChange = true;
    std::vector<std::string> flagged = musicEventsWhileBuilding(build);
    EXPECT_FALSE(IsBgChange);
    ASSERT_GE(flagged.size(), 2u);
    EXPECT_NE(flagged[0].find("\"op\":\"stop\""), std::string::npos) << flagged[0];
    EXPECT_NE(flagged[1].find("\"file\":\"background_music.mp3\",\"loop\":true"), std::string::npos)
        << flagged[1];
    // Not flagged: the music goes on untouched (the main screen only sets its volume).
    for (const auto& line : musicEventsWhileBuilding(build))
      EXPECT_NE(line.find("music_volume"), std::string::npos) << line;
  }
  eng::audio::stopMusic();
  eng::Director::instance().reset();
}

} // namespace
