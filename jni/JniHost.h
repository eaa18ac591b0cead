// The app's Java side as the game's host (see src/host/HostBridge.h), through JNI. These
// two files are the only ones of the game that include <jni.h>: the game library builds
// and runs without a JVM, and the Android build links this library on top of it.
//
// Calls out: static void methods of the app's bridge class, looked up by name and
// signature at every call (the app may be updated under a running game, and a missing
// method must only silence its call). A failed lookup, a failed string and an exception
// thrown by the Java method are all cleared and the call is dropped; every local
// reference a call makes is deleted before it returns, so the engine thread can call the
// host forever without filling its local reference table.
//
// Calls in: the native methods `adCallback(int, int)` and `loginCallback()` of the same
// class, exported under their JNI names, hand over to the engine thread (HostCallback.h).
#pragma once

#include <jni.h>

#include <cstdint>
#include <string>

#include "host/HostBridge.h"

// The app's bridge class: the host methods the game calls and the native callbacks.
constexpr const char* kJniBridgeClass = "com/tallowbay/glimmer/Util/Util";

// The Java methods the game calls, with their signatures.
struct sJniHostMethod {
  const char* name;
  const char* signature;
};
constexpr sJniHostMethod kJniOssEvent = {"ossEvent",
                                         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};
constexpr sJniHostMethod kJniOssLevel = {"ossLevel", "(II)V"};
constexpr sJniHostMethod kJniPlayAd = {"playAd", "(II)V"};
constexpr sJniHostMethod kJniHideAd = {"hideAd", "(II)V"};
constexpr sJniHostMethod kJniNotifyBack = {"notifyBack", "(Ljava/lang/String;Ljava/lang/String;)V"};
constexpr sJniHostMethod kJniGoDdiscuss = {"goDdiscuss", "()V"};
// Optional: an app may not have it, and the game then chooses no language of its own.
constexpr sJniHostMethod kJniDeviceLanguage = {"deviceLanguage", "()Ljava/lang/String;"};

// The host bridge over one VM and one class. Engine thread only: the JNI environment is
// the calling thread's (a thread the VM does not know yet is attached as a daemon).
class CJniHostBridge : public IHostBridge {
 public:
  explicit CJniHostBridge(JavaVM* vm, const char* className = kJniBridgeClass)
      : vm_(vm), className_(className) {}

  void OssEvent(const char* pszEventId, const char* pszLabel, const char* pszValue) override;
  void OssLevel(int32_t nA, int32_t nB) override;
  void PlayAd(int32_t nAdType, int32_t nCode) override;
  void HideAd(int32_t nAdType, int32_t nCode) override;
  void NotifyBack(const char* pszTitle, const char* pszText) override;
  void GoDdiscuss() override;
  // The app shows its more-games page for ad kind 4, and opens no page the game ships
  // (its privacy page is config.ini's address): answered here, without a call into Java.
  bool HasMoreGamesPage() override { return true; }
  bool OpensShippedPages() override { return false; }
  bool OpenShippedPage(const char* pszAssetPath) override {
    (void)pszAssetPath;
    return false;
  }
  // The device's language as the app reports it (its optional static String
  // deviceLanguage(), e.g. "pt_BR"), for the launch to choose the catalogue by
  // (i18n::LanguagesToTry); "" when the app has no such method, answers null or something
  // that is no language code, or throws.
  std::string DeviceLanguage() const;

 private:
  JNIEnv* Env() const;
  // The class and the static method, or false (nothing left behind) when either is missing.
  bool Lookup(JNIEnv* env, const sJniHostMethod& method, jclass& cls, jmethodID& id) const;
  void CallInts(const sJniHostMethod& method, int32_t a, int32_t b) const;

  JavaVM* vm_;
  std::string className_;
};

// A Java string of UTF-8 text, built from UTF-16 so that any text survives (the VM's own
// "modified UTF-8" refuses characters outside the basic plane and malformed bytes, which
// become U+FFFD here). Null, with nothing pending, when the VM is out of memory.
jstring NewJavaStringFromUtf8(JNIEnv* env, const char* utf8);
// The UTF-16 units of UTF-8 text, as above.
std::u16string Utf8ToUtf16(const char* utf8);

// Makes the app's Java side the game's host. The library's JNI_OnLoad calls it when the
// app loads the game; an app whose own JNI_OnLoad wins calls it from there.
void GlimmerJni_Attach(JavaVM* vm);
// Uninstalls the host (the VM is going away).
void GlimmerJni_Detach();
// Binds the two native callbacks on a class by hand, for hosts that link the game into
// their own program instead of loading it as a library. True on success (nothing pending).
bool GlimmerJni_RegisterNatives(JNIEnv* env, const char* className = kJniBridgeClass);

extern "C" {
// The host reports an ad that paid out: the code it was started with and its kind.
JNIEXPORT void JNICALL Java_com_tallowbay_glimmer_Util_Util_adCallback(JNIEnv* env, jclass cls, jint code,
                                                                       jint adType);
// The host's own start-up (login, splash) is done.
JNIEXPORT void JNICALL Java_com_tallowbay_glimmer_Util_Util_loginCallback(JNIEnv* env, jclass cls);
}
