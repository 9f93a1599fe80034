// The game as a library a Java host loads: JNI_OnLoad and the native methods of
// org.pipit.game.Pipit, which run the headless driver inside the virtual machine with the host's
// Java classes as its host (engine/host/jni). Natives may be called from any Java thread; one run
// at a time.
#include "engine/core/Log.h"
#include "engine/host/Host.h"
#include "engine/host/jni/JniHost.h"
#include "platform/headless/Driver.h"
#include "platform/main/GameHooks.h"
#include "platform/main/Shell.h"
#include "platform/shell/CommandLine.h"
#include "platform/shell/Options.h"
#include "platform/shell/TraceOutput.h"

#include <jni.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {
using pipit::shell::Options;

constexpr const char* kPackage = "org.pipit.game"; // the package of HostActivity, HostConnectivity

// Held by every native for as long as it runs (a whole run() included), so calls from several
// Java threads take turns. The session lives from start() to finish(); no run() meanwhile.
std::mutex gCallMutex;

// A game started by start() and stepped by step() until finish().
struct Session {
  Options options;
  std::unique_ptr<pipit::shell::TraceOutput> trace;
  std::unique_ptr<pipit::headless::Driver> driver;
  jobject loader = nullptr; // global
};
std::unique_ptr<Session> gSession;

std::string text(JNIEnv* env, jstring s) {
  if (!s) return {};
  const char* chars = env->GetStringUTFChars(s, nullptr);
  if (!chars) {
    env->ExceptionClear(); // out of memory for the copy: taken as empty
    return {};
  }
  std::string out = chars;
  env->ReleaseStringUTFChars(s, chars);
  return out;
}

// The driver's command line ("--script FILE --trace FILE ..."), always headless. Returns the
// exit status of a bad command line (2, usage on stderr), 0 for --help (usage on stdout), or -1
// when the run may go on.
int parse(JNIEnv* env, jobjectArray args, Options& options) {
  std::vector<std::string> words = {"pipit", "--headless"};
  jsize n = args ? env->GetArrayLength(args) : 0;
  for (jsize i = 0; i < n; ++i) {
    auto word = static_cast<jstring>(env->GetObjectArrayElement(args, i));
    if (env->ExceptionCheck()) {
      env->ExceptionClear();
      return 2;
    }
    words.push_back(text(env, word));
    if (word) env->DeleteLocalRef(word);
  }
  std::vector<char*> argv;
  argv.reserve(words.size());
  for (std::string& w : words)
    argv.push_back(w.data());
  return pipit::shell::readCommandLine(int(argv.size()), argv.data(), PIPIT_DEFAULT_ASSETS,
                                       options);
}

// A global reference to the class loader of the Java class whose native was called: the
// application's loader, which sees the host's classes from any thread.
jobject loaderOf(JNIEnv* env, jclass cls) {
  jclass classClass = env->FindClass("java/lang/Class");
  if (env->ExceptionCheck() || !classClass) return env->ExceptionClear(), nullptr;
  jmethodID get = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  env->DeleteLocalRef(classClass);
  if (env->ExceptionCheck() || !get) return env->ExceptionClear(), nullptr;
  jobject loader = env->CallObjectMethod(cls, get);
  if (env->ExceptionCheck() || !loader) return env->ExceptionClear(), nullptr;
  jobject global = env->NewGlobalRef(loader);
  env->DeleteLocalRef(loader);
  return global;
}

// The game's hooks with the Java host in place of --host's.
pipit::shell::GameHooks hooksWith(jobject loader) {
  pipit::shell::GameHooks hooks = pipit::shell::gameHooks();
  hooks.makeHost = [loader]() -> std::unique_ptr<eng::host::Host> {
    return std::make_unique<eng::host::jni::JniHost>(eng::host::jni::env(), loader, kPackage);
  };
  return hooks;
}

// One whole run on the calling thread or, with `ownThread`, on a native thread of its own that
// the host calls attach to the VM.
jint runWhole(JNIEnv* env, jclass cls, jobjectArray args, bool ownThread) {
  Options options;
  int rc = parse(env, args, options);
  if (rc >= 0) return rc;
  std::lock_guard<std::mutex> lock(gCallMutex);
  if (gSession) {
    std::fprintf(stderr, "pipit: a game is running already (finish it first)\n");
    return 1;
  }
  jobject loader = loaderOf(env, cls);
  pipit::shell::GameHooks hooks = hooksWith(loader);
  if (ownThread) {
    std::thread engine([&] { rc = pipit::shell::runShell(options, hooks); });
    engine.join();
  } else {
    rc = pipit::shell::runShell(options, hooks);
  }
  if (loader) env->DeleteGlobalRef(loader);
  return rc;
}

// Runs `ask` with a Java host on the calling class's loader installed; false (and nothing run)
// while a game runs, whose host is not to be replaced.
template <class Ask> bool withJavaHost(JNIEnv* env, jclass self, Ask ask) {
  std::lock_guard<std::mutex> lock(gCallMutex);
  if (gSession) return false;
  jobject loader = loaderOf(env, self);
  {
    eng::host::jni::JniHost host(env, loader, kPackage);
    eng::host::setHost(&host);
    ask();
    eng::host::setHost(nullptr);
  }
  if (loader) env->DeleteGlobalRef(loader);
  return true;
}

// Ends the session's run; its exit status.
int endSession() {
  Session& s = *gSession;
  int rc = s.driver->end() ? 0 : 1;
  s.driver.reset();
  if (!s.trace->close()) {
    std::fprintf(stderr, "pipit: cannot write the trace to %s: %s\n", s.options.trace.c_str(),
                 s.trace->why().c_str());
    rc = 1;
  }
  if (JNIEnv* env = eng::host::jni::env(); env && s.loader) env->DeleteGlobalRef(s.loader);
  gSession.reset();
  return rc;
}
} // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
  eng::host::jni::setVm(vm);
  return JNI_VERSION_1_6;
}

// static native int run(String[] args): the whole run the command line asks for (a script, the
// monkey or the tour) on the calling thread, like `pipit --headless ARGS`; its exit status.
JNIEXPORT jint JNICALL Java_org_pipit_game_Pipit_run(JNIEnv* env, jclass cls, jobjectArray args) {
  return runWhole(env, cls, args, false);
}

// static native int runOnNativeThread(String[] args): the same on a native engine thread.
JNIEXPORT jint JNICALL Java_org_pipit_game_Pipit_runOnNativeThread(JNIEnv* env, jclass cls,
                                                                   jobjectArray args) {
  return runWhole(env, cls, args, true);
}

// static native int start(String[] args): starts the game (native entry, start-up, first frame)
// with the command line's options and keeps it for step() and finish(). 0, or the exit status.
JNIEXPORT jint JNICALL Java_org_pipit_game_Pipit_start(JNIEnv* env, jclass cls, jobjectArray args) {
  auto session = std::make_unique<Session>();
  int rc = parse(env, args, session->options);
  if (rc >= 0) return rc;
  std::lock_guard<std::mutex> lock(gCallMutex);
  if (gSession) {
    std::fprintf(stderr, "pipit: a game is running already (finish it first)\n");
    return 1;
  }
  session->trace = std::make_unique<pipit::shell::TraceOutput>(session->options.trace);
  if (!session->trace->ok()) {
    std::fprintf(stderr, "pipit: cannot write the trace to %s: %s\n",
                 session->options.trace.c_str(), session->trace->why().c_str());
    return 1;
  }
  session->loader = loaderOf(env, cls);
  session->driver =
      std::make_unique<pipit::headless::Driver>(session->options, hooksWith(session->loader));
  gSession = std::move(session);
  rc = gSession->driver->step("start\n");
  if (rc != 0) {
    std::fprintf(stderr, "pipit: start: %s\n", gSession->driver->error().c_str());
    endSession();
  }
  return rc;
}

// static native int step(String script): runs script lines on the started game ("wait 2",
// "tap 615 436", ...). 0, or 1 on a script error (the run goes on until finish()).
JNIEXPORT jint JNICALL Java_org_pipit_game_Pipit_step(JNIEnv* env, jclass, jstring script) {
  std::lock_guard<std::mutex> lock(gCallMutex);
  if (!gSession) {
    std::fprintf(stderr, "pipit: step: no game started\n");
    return 1;
  }
  int rc = gSession->driver->step(text(env, script));
  if (rc != 0) std::fprintf(stderr, "pipit: step: %s\n", gSession->driver->error().c_str());
  return rc;
}

// static native int finish(): ends the started game; the run's exit status.
JNIEXPORT jint JNICALL Java_org_pipit_game_Pipit_finish(JNIEnv*, jclass) {
  std::lock_guard<std::mutex> lock(gCallMutex);
  if (!gSession) {
    std::fprintf(stderr, "pipit: finish: no game started\n");
    return 1;
  }
  return endSession();
}

// static native String hostCall(String cls, String method, String signature): asks the host for
// one of its methods as the game does (a "()V" or "()Z" method of this package's class `cls`),
// for a host to check its classes: "not found", "called", or the answer "true" / "false". Null
// while a game runs.
JNIEXPORT jstring JNICALL Java_org_pipit_game_Pipit_hostCall(JNIEnv* env, jclass self, jstring cls,
                                                             jstring method, jstring signature) {
  std::string c = text(env, cls), m = text(env, method), sig = text(env, signature);
  std::string answer;
  bool ran = withJavaHost(env, self, [&] {
    if (sig == "()Z") {
      std::optional<bool> value = eng::host::callStaticBool(c, m, sig);
      answer = !value ? "not found" : *value ? "true" : "false";
    } else {
      answer = eng::host::callStatic(c, m, sig) ? "called" : "not found";
    }
  });
  if (!ran) return nullptr;
  jstring out = env->NewStringUTF(answer.c_str());
  if (env->ExceptionCheck()) return nullptr; // out of memory: the VM throws it to the caller
  return out;
}

// static native double hostCallNanos(String cls, String method, String signature, int times):
// the mean cost in nanoseconds of one host call through the engine's call facility after its
// first lookup; -1 when the method is not found, `times` is not positive or a game runs.
JNIEXPORT jdouble JNICALL Java_org_pipit_game_Pipit_hostCallNanos(JNIEnv* env, jclass self,
                                                                  jstring cls, jstring method,
                                                                  jstring signature, jint times) {
  std::string c = text(env, cls), m = text(env, method), sig = text(env, signature);
  double nanos = -1.0;
  if (times <= 0) return nanos;
  withJavaHost(env, self, [&] {
    if (!eng::host::callStatic(c, m, sig)) return; // the first call looks the method up
    auto begin = std::chrono::steady_clock::now();
    for (jint i = 0; i < times; ++i)
      eng::host::callStatic(c, m, sig);
    nanos =
        std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - begin).count() /
        double(times);
  });
  return nanos;
}

} // extern "C"
