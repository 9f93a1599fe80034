// The few JNI types the host-to-native callback needs.
//
// With a JDK installed (PIPIT_HAVE_JNI, set by Classes/CMakeLists.txt) this is the JDK's own
// jni.h. Without one it declares the same layout ourselves: the environment is a pointer to a
// function table, and the two string functions sit at slots 169 and 170 as in every JNI version,
// so the exported callback keeps the standard native signature either way.
#pragma once

#if defined(PIPIT_HAVE_JNI)
#include <jni.h>
#else

#include <cstddef>
#include <cstdint>

#define JNIEXPORT __attribute__((visibility("default")))
#define JNICALL

using jboolean = unsigned char;
using jint = int32_t;
class _jobject {};
class _jclass : public _jobject {};
class _jstring : public _jobject {};
using jobject = _jobject*;
using jclass = _jclass*;
using jstring = _jstring*;

struct JNIEnv_;
using JNIEnv = JNIEnv_;

struct JNINativeInterface_ {
  // Slots 0-168: the functions we never call, kept only for the layout.
  void* reserved[169];
  const char*(JNICALL* GetStringUTFChars)(JNIEnv* env, jstring str, jboolean* isCopy);
  void(JNICALL* ReleaseStringUTFChars)(JNIEnv* env, jstring str, const char* chars);
};

struct JNIEnv_ {
  const JNINativeInterface_* functions;
};

// The slots every JNI version has them in; a layout slip here would call the wrong function.
static_assert(offsetof(JNINativeInterface_, GetStringUTFChars) == 169 * sizeof(void*));
static_assert(offsetof(JNINativeInterface_, ReleaseStringUTFChars) == 170 * sizeof(void*));

#endif
