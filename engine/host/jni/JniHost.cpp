#include "engine/host/jni/JniHost.h"

#include "engine/core/Log.h"

#include <atomic>

namespace eng::host::jni {
namespace {
constexpr const char* kTag = "host";
std::atomic<JavaVM*> gVm{nullptr};

// A thread this library attached: detached again when the thread ends, so the VM does not keep a
// Java thread object for a native thread that is gone.
struct Attachment {
  JavaVM* vm = nullptr;
  Attachment() = default;
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;
  ~Attachment() {
    if (vm) vm->DetachCurrentThread();
  }
};
thread_local Attachment tAttachment;

// "org.pipit.game" + "HostActivity" -> "org.pipit.game.HostActivity" (or the "/" form).
std::string qualified(const std::string& package, const std::string& cls, char separator) {
  std::string name = package.empty() ? cls : package + "." + cls;
  if (separator != '.')
    for (char& c : name)
      if (c == '.') c = separator;
  return name;
}
// Clears a pending exception; returns whether there was one. Every JNI call that can throw is
// followed by one of these, so no later call is made with an exception pending.
bool failed(JNIEnv* env) {
  if (!env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

// The throwable's toString(), or "an exception" when that cannot be had (it throws in turn).
std::string describe(JNIEnv* env, jthrowable thrown) {
  std::string text = "an exception";
  if (!thrown) return text;
  jclass throwable = env->FindClass("java/lang/Throwable");
  if (failed(env) || !throwable) return text;
  jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;");
  env->DeleteLocalRef(throwable);
  if (failed(env) || !toString) return text;
  auto description = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
  if (failed(env) || !description) return text;
  const char* chars = env->GetStringUTFChars(description, nullptr);
  if (!failed(env) && chars) {
    text = chars;
    env->ReleaseStringUTFChars(description, chars);
  }
  env->DeleteLocalRef(description);
  return text;
}
} // namespace

void setVm(JavaVM* vm) { gVm.store(vm); }
JavaVM* vm() { return gVm.load(); }

JNIEnv* env() {
  JavaVM* machine = vm();
  if (!machine) return nullptr;
  void* found = nullptr;
  jint rc = machine->GetEnv(&found, JNI_VERSION_1_6);
  if (rc == JNI_OK) return static_cast<JNIEnv*>(found);
  if (rc != JNI_EDETACHED) return nullptr;
  char name[] = "pipit-engine";
  JavaVMAttachArgs args{JNI_VERSION_1_6, name, nullptr};
  JNIEnv* attached = nullptr;
  if (machine->AttachCurrentThread(reinterpret_cast<void**>(&attached), &args) != JNI_OK) {
    ENG_LOGE(kTag, "cannot attach this thread to the Java virtual machine");
    return nullptr;
  }
  tAttachment.vm = machine;
  return attached;
}

bool clearException(JNIEnv* env, const std::string& what) {
  if (!env->ExceptionCheck()) return false;
  jthrowable thrown = env->ExceptionOccurred();
  env->ExceptionDescribe(); // its stack trace on the VM's error stream; this also clears it
  env->ExceptionClear();
  std::string text = describe(env, thrown);
  if (thrown) env->DeleteLocalRef(thrown);
  ENG_LOGW(kTag, "%s threw %s", what.c_str(), text.c_str());
  return true;
}

JniHost::JniHost(JNIEnv* env, jobject loader, std::string package) : package_(std::move(package)) {
  if (!env || !loader) return;
  jclass loaderClass = env->FindClass("java/lang/ClassLoader");
  if (failed(env) || !loaderClass) return;
  loadClass_ = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
  env->DeleteLocalRef(loaderClass);
  if (failed(env) || !loadClass_) {
    loadClass_ = nullptr;
    return;
  }
  loader_ = env->NewGlobalRef(loader);
}

JniHost::~JniHost() {
  JNIEnv* e = env();
  if (!e) return; // the VM is gone, and its references with it
  for (auto& [name, cls] : classes_)
    if (cls) e->DeleteGlobalRef(cls);
  if (loader_) e->DeleteGlobalRef(loader_);
}

jclass JniHost::findClass(JNIEnv* env, const std::string& cls) {
  auto known = classes_.find(cls);
  if (known != classes_.end()) return known->second;
  jclass local = nullptr;
  if (loader_) {
    jstring name = env->NewStringUTF(qualified(package_, cls, '.').c_str());
    if (!failed(env) && name) {
      local = static_cast<jclass>(env->CallObjectMethod(loader_, loadClass_, name));
      env->DeleteLocalRef(name);
    }
  } else {
    local = env->FindClass(qualified(package_, cls, '/').c_str());
  }
  // A missing class throws ClassNotFoundException or NoClassDefFoundError: that is the answer
  // "not found" (logged by the caller), not a fault to describe.
  if (failed(env) && local) {
    env->DeleteLocalRef(local);
    local = nullptr;
  }
  jclass global = local ? static_cast<jclass>(env->NewGlobalRef(local)) : nullptr;
  if (local) env->DeleteLocalRef(local);
  classes_[cls] = global;
  return global;
}

bool JniHost::callStatic(const std::string& cls, const std::string& method,
                         const std::string& signature, bool* result) {
  if (result) *result = false;
  bool returnsBool = signature == "()Z";
  if (!returnsBool && signature != "()V") return false; // arguments are never passed
  JNIEnv* e = env();
  if (!e) return false;
  std::string key = cls + "." + method + signature;
  auto known = methods_.find(key);
  jmethodID id = nullptr;
  jclass owner = findClass(e, cls);
  if (known != methods_.end()) {
    id = known->second;
  } else {
    if (owner) {
      id = e->GetStaticMethodID(owner, method.c_str(), signature.c_str());
      if (failed(e)) id = nullptr; // NoSuchMethodError: not found, as for a class
    }
    methods_[key] = id;
  }
  if (!owner || !id) return false;
  if (returnsBool) {
    jboolean answer = e->CallStaticBooleanMethod(owner, id);
    if (!clearException(e, key) && result) *result = answer == JNI_TRUE;
  } else {
    e->CallStaticVoidMethod(owner, id);
    clearException(e, key);
  }
  return true;
}

} // namespace eng::host::jni
