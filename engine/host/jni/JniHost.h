// The host over JNI: the library runs inside a Java virtual machine, and every static method the
// game asks for is a static method of a Java class of the host's package.
//
// The virtual machine is kept when the library is loaded (setVm, from JNI_OnLoad). Classes are
// found through the application's class loader, given when the host is made (a thread the VM did
// not start would find only the system loader's classes with FindClass), each once, and held as
// global references; method ids are looked up once per name and signature. A missing class or
// method is remembered and answers "not found". A Java exception thrown by a host method is
// described, cleared and logged; none is ever left pending. Calls run on the calling thread,
// which is attached to the VM first when it is not (and detached when it ends).
#pragma once

#include "engine/host/Host.h"

#include <jni.h>

#include <map>
#include <string>

namespace eng::host::jni {

// The virtual machine the library was loaded into; null before JNI_OnLoad.
void setVm(JavaVM* vm);
JavaVM* vm();
// The calling thread's environment, attaching the thread (named "pipit-engine") when the VM does
// not know it yet; such a thread is detached when it ends. Null without a VM or when attaching
// fails.
JNIEnv* env();

// When an exception is pending: describes it on the VM's error stream, clears it and logs one
// warning line "`what` threw TEXT". Returns whether there was one.
bool clearException(JNIEnv* env, const std::string& what);

class JniHost : public Host {
public:
  // `loader`: the application's class loader (any reference; the host keeps its own global one),
  // or null to use FindClass from the calling thread. `package`: the Java package of the host's
  // classes, dotted ("org.pipit.game").
  JniHost(JNIEnv* env, jobject loader, std::string package);
  ~JniHost() override; // releases the global references (on the destroying thread's environment)
  JniHost(const JniHost&) = delete;
  JniHost& operator=(const JniHost&) = delete;

  // Only methods without arguments returning void ("()V") or boolean ("()Z").
  bool callStatic(const std::string& cls, const std::string& method, const std::string& signature,
                  bool* result) override;

private:
  jclass findClass(JNIEnv* env, const std::string& cls);

  jobject loader_ = nullptr;      // global
  jmethodID loadClass_ = nullptr; // ClassLoader.loadClass(String)
  std::string package_;
  std::map<std::string, jclass> classes_;    // global references; null: no such class
  std::map<std::string, jmethodID> methods_; // "cls.name(sig)"; null: no such method
};

} // namespace eng::host::jni
