// The host bridge: GameApp's host operations, mHelper's host functions and the host-to-native
// banner callback, against fake hosts and a fake JNI environment.
#include "Classes/app/BannerAdLoaded.h"
#include "Classes/app/GameApp.h"
#include "Classes/app/Globals.h"
#include "Classes/app/mHelper.h"
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records every call; has only the methods it is given ("cls.method"), answering `answer`.
class FakeHost : public eng::host::Host {
public:
  explicit FakeHost(std::set<std::string> methods, bool answer = false)
      : methods_(std::move(methods)), answer_(answer) {}
  bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                  bool* result) override {
    // Recorded before the lookup, so a call to a method this host lacks still shows in calls. The
    // signature is part of the record but not of the lookup.
    calls.push_back(cls + "." + method + signature);
    if (!methods_.count(cls + "." + method)) return false;
    // The answer is written only for a found method and a non-null pointer; otherwise the caller's
    // value stays as it was.
    if (result) *result = answer_;
    return true;
  }
  std::vector<std::string> calls;

private:
  std::set<std::string> methods_;
  bool answer_;
};

// Captures debug lines while alive.
class LogCapture {
public:
  LogCapture() {
    eng::setLogSink(
        [this](eng::LogLevel, const char*, const std::string& text) { lines.push_back(text); });
  }
  // Clears the sink rather than restoring an earlier one, so captures must not be nested. The sink
  // holds this object's address and has to go before lines does.
  ~LogCapture() { eng::setLogSink(nullptr); }
  // Counts lines equal to the whole text, not lines that merely contain it.
  size_t count(const std::string& text) const {
    size_t n = 0;
    for (const auto& l : lines)
      n += l == text;
    return n;
  }
  std::vector<std::string> lines;
};

// Installs a host for one scope without owning it. Declared after the FakeHost it points to, it is
// destroyed first, so the global pointer is cleared while the host still exists.
struct HostHost {
  explicit HostHost(eng::host::Host* h) { eng::host::setHost(h); }
  ~HostHost() { eng::host::setHost(nullptr); }
};

struct Operation {
  void (*call)();
  const char* method;
  // True if the call is expected to write exactly one log line when the host has the method, false
  // if it must write none.
  bool logged;
};

const Operation kOperations[] = {
    {&GameApp::ShowFullAd, "showFullAd", true},
    {&GameApp::ShowBannerAd, "showBanner", false},
    {&GameApp::HideBannerAd, "hideBanner", false},
    {&GameApp::ExitPopUp, "showExitDialog", true},
    {&GameApp::MoreApps, "moreApps", true},
    {&GameApp::rateus, "rateus", true},
    {&GameApp::SaveImageToAlbum, "SaveImageToAlbum", true},
    {&GameApp::ShowShareDailog, "ShowShareDailog", true},
    {&GameApp::startPlaying, "startPlaying", false},
    {&GameApp::stopPlaying, "stopPlaying", false},
    {&GameApp::startRecording, "startRecording", false},
    {&GameApp::stopRecording, "stopRecording", false},
};

TEST(HostBridge, EachOperationCallsItsStaticMethodAndLogsWhenListed) {
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.method);
    FakeHost host({std::string("HostActivity.") + op.method});
    HostHost installed(&host);
    LogCapture log;
    op.call();
    // Comparing the whole list also rules out a second call or a call to another class.
    EXPECT_EQ(host.calls,
              std::vector<std::string>{std::string("HostActivity.") + op.method + "()V"});
    EXPECT_EQ(log.lines.size(), op.logged ? 1u : 0u);
  }
}

TEST(HostBridge, AHostWithoutTheMethodMakesEveryCallANoOp) {
  for (eng::host::Host* hostOrNone :
       {static_cast<eng::host::Host*>(nullptr), static_cast<eng::host::Host*>(new FakeHost({}))}) {
    HostHost installed(hostOrNone);
    LogCapture log;
    for (const Operation& op : kOperations)
      op.call();
    mHelper::MoreApps();
    mHelper::Show_Banner();
    mHelper::Hide_Banner();
    mHelper::shareImage();
    mHelper::saveImageToCameraRoll();
    mHelper::showFullScreenAd();
    mHelper::preloadFullScreenAd();
    mHelper::openParentalGate();
    mHelper::SetMultiTouch(true);
    EXPECT_FALSE(mHelper::hasInternetConnection());
    // No operation's own line: a missing method is only the call facility's business.
    for (const auto& line : log.lines)
      EXPECT_EQ(line.find("called"), std::string::npos) << line;
    // A false that comes from a missing method is not logged as an answer; only a host that really
    // answers false gives this line.
    EXPECT_EQ(log.count("is connected: 0"), 0u);
    // Null on the first pass, where delete does nothing.
    delete hostOrNone;
  }
}

TEST(HostBridge, MHelperForwardsToTheHostOperations) {
  struct Case {
    void (*call)();
    const char* expected;
  };
  const Case cases[] = {
      {&mHelper::MoreApps, "HostActivity.moreApps()V"},
      {&mHelper::Show_Banner, "HostActivity.showBanner()V"},
      {&mHelper::Hide_Banner, "HostActivity.hideBanner()V"},
      {&mHelper::shareImage, "HostActivity.ShowShareDailog()V"},
      {&mHelper::saveImageToCameraRoll, "HostActivity.SaveImageToAlbum()V"},
  };
  for (const Case& c : cases) {
    // No methods are needed here: FakeHost records the attempt before it reports the method
    // missing.
    FakeHost host({});
    HostHost installed(&host);
    c.call();
    EXPECT_EQ(host.calls, std::vector<std::string>{c.expected});
  }
  FakeHost host({});
  HostHost installed(&host);
  mHelper::showFullScreenAd(); // asks the host for nothing
  EXPECT_TRUE(host.calls.empty());
}

TEST(HostBridge, InternetConnectionIsTheConnectivityClassAnswer) {
  // Both answers are tried, so neither a fixed result nor the false of a failed lookup can pass.
  for (bool answer : {true, false}) {
    FakeHost host({"HostConnectivity.isConnectedToInternet"}, answer);
    HostHost installed(&host);
    LogCapture log;
    EXPECT_EQ(mHelper::hasInternetConnection(), answer);
    EXPECT_EQ(host.calls, std::vector<std::string>{"HostConnectivity.isConnectedToInternet()Z"});
    EXPECT_EQ(log.count(answer ? "is connected: 1" : "is connected: 0"), 1u);
  }
  // The class exists but not the method (another class's method of that name does not count).
  FakeHost other({"HostActivity.isConnectedToInternet"}, true);
  // This host would answer true, so a false result can only mean that the lookup under
  // HostConnectivity failed.
  HostHost installed(&other);
  EXPECT_FALSE(mHelper::hasInternetConnection());
}

// --- BannerAdLoaded -----------------------------------------------------------------------------

// A JNI environment whose strings are plain C strings; it checks that each one handed out comes
// back exactly once.
struct FakeJni {
  // Zeroed, so every JNI function not filled in below is a null pointer, and a callback that used
  // one would crash the test.
  JNINativeInterface_ table{};
  JNIEnv env{};
  std::vector<const char*> out, back;

  FakeJni() {
    // The table takes plain function pointers, so these lambdas cannot capture; they reach the
    // object through fromEnv instead.
    table.GetStringUTFChars = [](JNIEnv* e, jstring s, jboolean* isCopy) -> const char* {
      FakeJni* self = fromEnv(e);
      if (isCopy) *isCopy = 0;
      // The jstring is really a char pointer cast by the test. It is handed out uncopied, so out
      // and back can be compared by address.
      const char* text = reinterpret_cast<const char*>(s);
      self->out.push_back(text);
      return text;
    };
    table.ReleaseStringUTFChars = [](JNIEnv* e, jstring, const char* chars) {
      fromEnv(e)->back.push_back(chars);
    };
    env.functions = &table;
    current = this;
  }
  ~FakeJni() { current = nullptr; }
  static FakeJni* fromEnv(JNIEnv*) { return current; }
  // Only one FakeJni may be alive at a time, as fromEnv ignores its argument and returns this one.
  // It is not thread-local, so calls from a host thread find it too.
  static inline FakeJni* current = nullptr;
};

TEST(BannerAdLoaded, AnyStringOnlyLogsAndIsReleased) {
  std::string big(1 << 20, 'x');
  // The %s and %n would take effect if the text were ever used as a printf format.
  const std::string invalidUtf8 = "\xC0\x80\xFF\xFE\xED\xA0\x80 %s %n";
  const std::string texts[] = {"true", "", big, invalidUtf8, "false"};
  for (const std::string& text : texts) {
    // The length is enough to name the case: 4, 0, 1048576, 13 and 5 all differ, and a failure
    // does not print a megabyte of text.
    SCOPED_TRACE(text.size());
    resetGlobalsForLaunch();
    FakeJni jni;
    LogCapture log;
    Java_org_pipit_game_HostActivity_BannerAdLoaded(
        &jni.env, nullptr, reinterpret_cast<jstring>(const_cast<char*>(text.c_str())));
    EXPECT_TRUE(log.lines.empty()); // posted: the engine thread writes it at its next frame
    eng::writePostedLogs();
    EXPECT_EQ(log.lines, std::vector<std::string>{"Banner Ad Loaded"});
    ASSERT_EQ(jni.out.size(), 1u);
    // Same pointers in the same order: the one string taken was released once, with the address
    // that was handed out.
    EXPECT_EQ(jni.back, jni.out);
    // No state changes.
    EXPECT_FALSE(isIphone5 || isSoundOnOff || isMusicOnOff || IsBgChange);
    EXPECT_EQ(iphonPos, 0);
    EXPECT_EQ(Selectd_Song, 1);
  }
}

TEST(BannerAdLoaded, NullStringOrACopyTheVmCouldNotMakeIsNotReleased) {
  FakeJni jni;
  LogCapture log;
  Java_org_pipit_game_HostActivity_BannerAdLoaded(&jni.env, nullptr, nullptr);
  // With a null string the callback must not even ask for the characters.
  EXPECT_TRUE(jni.out.empty());
  // Takes effect at once because env.functions points at this table, not at a copy.
  jni.table.GetStringUTFChars = [](JNIEnv*, jstring, jboolean*) -> const char* { return nullptr; };
  char text[] = "true";
  Java_org_pipit_game_HostActivity_BannerAdLoaded(&jni.env, nullptr,
                                                  reinterpret_cast<jstring>(text));
  EXPECT_TRUE(jni.back.empty());
  eng::writePostedLogs();
  // One line for each of the two calls: having no text to read does not stop the logging.
  EXPECT_EQ(log.count("Banner Ad Loaded"), 2u);
}

// The host calls back from a thread of its own while the engine thread runs its frames: every
// line is written, once, by the engine thread (the sink runs there only). Run under
// ThreadSanitizer too: the callback shares nothing with the engine thread but the line queue.
TEST(BannerAdLoaded, FromAHostThreadWhileFramesRunEachLineIsWrittenByTheEngineThread) {
  FakeJni jni;
  std::vector<std::thread::id> writers;
  std::vector<std::string> lines;
  // Installed before the host thread starts. The two vectors need no lock as long as the sink runs
  // on this thread alone, which the writers check below confirms.
  eng::setLogSink([&](eng::LogLevel, const char*, const std::string& text) {
    writers.push_back(std::this_thread::get_id());
    lines.push_back(text);
  });
  constexpr int kCalls = 1000;
  std::atomic<bool> done{false};
  std::thread host([&] {
    char text[] = "true";
    for (int i = 0; i < kCalls; ++i)
      Java_org_pipit_game_HostActivity_BannerAdLoaded(&jni.env, nullptr,
                                                      reinterpret_cast<jstring>(text));
    // Set after the last call, so once the loop sees it every line has been posted, though some
    // may still be waiting in the queue.
    done = true;
  });
  while (!done) {
    // Logged directly by the engine thread, so its own lines mix with the posted ones in the same
    // sink.
    ENG_LOGD("engine", "frame");
    eng::Director::instance().mainLoop(false);
  }
  host.join();
  // One more frame writes what was posted after the loop's last one; without it the count could
  // fall short of 1000.
  eng::Director::instance().mainLoop(false);
  // The sink refers to local vectors, so it must be removed before the test returns.
  eng::setLogSink(nullptr);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Banner Ad Loaded"), kCalls);
  // Covers the "frame" lines as well: each line that reached the sink has this thread's id.
  EXPECT_EQ(std::count(writers.begin(), writers.end(), std::this_thread::get_id()),
            std::ptrdiff_t(writers.size()));
  // Only the host thread appends to back, so reading it here relies on the join above.
  EXPECT_EQ(jni.back.size(), size_t(kCalls));
}

} // namespace
