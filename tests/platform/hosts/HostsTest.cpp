// The shells' host applications against the game's bridge: the desktop host has every static
// method the game asks for, and nothing else; the recording host has all of them and remembers
// each call.
#include "platform/hosts/Hosts.h"
#include "Classes/app/GameApp.h"
#include "Classes/app/mHelper.h"
#include "engine/host/Host.h"

#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pipit::shell::DesktopHost;
using pipit::shell::HostKind;
using pipit::shell::RecordingHost;

// Passes calls on to the desktop host and notes which were found.
class NotingHost : public eng::host::Host {
public:
  bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                  bool* result) override {
    bool found = desktop.callStatic(cls, method, signature, result);
    (found ? this->found : missing).push_back(cls + "." + method + signature);
    return found;
  }
  DesktopHost desktop;
  std::vector<std::string> found, missing;
};

struct Installed {
  explicit Installed(eng::host::Host* h) { eng::host::setHost(h); }
  ~Installed() { eng::host::setHost(nullptr); }
};

// Everything but the exit dialog, which on a machine with a display would wait for a person.
void callEveryBridgeFunction() {
  for (void (*op)() : {&GameApp::ShowFullAd, &GameApp::ShowBannerAd, &GameApp::HideBannerAd,
                       &GameApp::MoreApps, &GameApp::rateus, &GameApp::SaveImageToAlbum,
                       &GameApp::ShowShareDailog, &GameApp::startPlaying, &GameApp::stopPlaying,
                       &GameApp::startRecording, &GameApp::stopRecording})
    op();
  mHelper::hasInternetConnection();
}

TEST(DesktopHost, HasEveryMethodTheBridgeCalls) {
  NotingHost host;
  Installed installed(&host);
  callEveryBridgeFunction();
  EXPECT_TRUE(host.missing.empty()) << host.missing.front();
  EXPECT_EQ(host.found.size(), 12u);
  // The desktop has no connectivity service: it answers no.
  EXPECT_FALSE(mHelper::hasInternetConnection());
  // The exit dialog and the gate it opened drew with the texture cache: let it go.
  eng::Director::instance().reset();
}

TEST(DesktopHost, AnotherClassOrSignatureIsNotFound) {
  DesktopHost host;
  bool answer = true;
  EXPECT_FALSE(host.callStatic("HostActivity", "moreApps", "()Z", &answer));
  EXPECT_FALSE(host.callStatic("HostConnectivity", "moreApps", "()V", nullptr));
  EXPECT_FALSE(host.callStatic("HostActivity", "isConnectedToInternet", "()Z", &answer));
  EXPECT_FALSE(host.callStatic("HostActivity", "showExitDialog", "(I)V", nullptr));
  EXPECT_FALSE(host.callStatic("HostActivity", "quit", "()V", nullptr));
  EXPECT_TRUE(answer) << "a call that was not found wrote an answer";
}

TEST(RecordingHost, HasEveryMethodAnswersNoAndRemembersEachCall) {
  RecordingHost host;
  Installed installed(&host);
  callEveryBridgeFunction();
  ASSERT_EQ(host.calls().size(), 12u);
  EXPECT_EQ(host.calls().front().method, "showFullAd");
  EXPECT_EQ(host.calls().back().cls, "HostConnectivity");
  EXPECT_EQ(host.calls().back().signature, "()Z");
  EXPECT_FALSE(mHelper::hasInternetConnection());
}

TEST(Hosts, CreateHostGivesTheKindAskedFor) {
  EXPECT_NE(dynamic_cast<DesktopHost*>(pipit::shell::createHost(HostKind::Desktop).get()), nullptr);
  EXPECT_NE(dynamic_cast<RecordingHost*>(pipit::shell::createHost(HostKind::Recording).get()),
            nullptr);
  EXPECT_EQ(pipit::shell::createHost(HostKind::None), nullptr);
}

} // namespace
