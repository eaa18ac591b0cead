/*
 * Carries calls between the game and the app's Java class over JNI. An outgoing call takes the
 * thread's environment from Env, resolves class and method with Lookup, hands its local references
 * to a LocalRefs and then invokes the static method; a step that fails drops the call. Text on its
 * way out passes through Utf8ToUtf16. The one bridge object lives in g_bridge, which
 * GlimmerJni_Attach replaces and installs as the host. The native callbacks use no bridge state
 * and pass straight on to HostCallback.h.
 */
#include "JniHost.h"

#include <cctype>
#include <memory>

#include "host/HostCallback.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Owns the bridge, while SetHostBridge is given just the raw pointer, so the host must be
// withdrawn before this is reset.
std::unique_ptr<CJniHostBridge> g_bridge;

bool IsContinuation(unsigned char c) {
  // Continuation bytes have the form 10xxxxxx. The terminating zero fails this test, which keeps
  // the decoder from running past the end of the string.
  return (c & 0xC0) == 0x80;
}

// Local references made by one call, deleted however the call ends.
class LocalRefs {
 public:
  explicit LocalRefs(JNIEnv* env) : env_(env) {}
  ~LocalRefs() {
    for (int i = 0; i < count_; ++i) env_->DeleteLocalRef(refs_[i]);
  }
  // A copy would delete the same references a second time.
  LocalRefs(const LocalRefs&) = delete;
  LocalRefs& operator=(const LocalRefs&) = delete;
  // Passes the reference through so that creation and keeping fit in one expression. A null takes
  // no slot and comes back for the caller to test. Beyond kMax a reference is still returned but
  // not recorded, so a call that makes more of them needs a larger kMax.
  template <class T>
  T Keep(T ref) {
    if (ref && count_ < kMax) refs_[count_++] = ref;
    return ref;
  }

 private:
  static constexpr int kMax = 4;  // the class and up to three strings
  JNIEnv* env_;
  jobject refs_[kMax] = {};
  int count_ = 0;
};

// Calls a static void method and clears whatever it threw: a host that fails must not
// take the game down, and the next JNI call must not run with an exception pending.
template <class... A>
void CallStaticVoid(JNIEnv* env, jclass cls, jmethodID id, A... args) {
  env->CallStaticVoidMethod(cls, id, args...);
  if (env->ExceptionCheck()) env->ExceptionClear();
}

}  // namespace

std::u16string Utf8ToUtf16(const char* utf8) {
  std::u16string out;
  if (!utf8) return out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    unsigned char c = *p;
    if (c < 0x80) {
      out.push_back(c);
      ++p;
      continue;
    }
    int extra = 0;
    // min is the smallest code point that needs the chosen length; E0 80 80 decodes to 0, which is
    // below 0x800, and is rejected as overlong.
    char32_t cp = 0, min = 0;
    // C0 and C1 could start only overlong forms of ASCII, so two-byte leads begin at C2.
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, cp = c & 0x1F, min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, cp = c & 0x0F, min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
      out.push_back(kReplacement);  // a stray continuation byte or a lead that no text uses
      ++p;
      continue;
    }
    int taken = 0;
    // Each continuation byte adds six bits: E2 82 AC starts with 0x2, grows to 0x82 and ends as
    // 0x20AC.
    while (taken < extra && IsContinuation(p[1 + taken])) {
      cp = (cp << 6) | (p[1 + taken] & 0x3F);
      ++taken;
    }
    // Skips the lead and just the continuation bytes that matched, so the byte that broke a
    // sequence is decoded on its own: E2 82 41 gives U+FFFD and then 'A'.
    p += 1 + taken;
    if (taken < extra || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      continue;
    }
    if (cp >= 0x10000) {
      // Splits into a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits 0x3D and lower bits
      // 0x200 give D83D DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

jstring NewJavaStringFromUtf8(JNIEnv* env, const char* utf8) {
  std::u16string units = Utf8ToUtf16(utf8);
  static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is a UTF-16 unit");
  // A null utf8 has become empty text by now and yields an empty Java string, so a null result
  // here means failure.
  jstring s = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  if (!s && env->ExceptionCheck()) env->ExceptionClear();
  return s;
}

JNIEnv* CJniHostBridge::Env() const {
  if (!vm_) return nullptr;
  JNIEnv* env = nullptr;
  jint rc = vm_->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (rc == JNI_EDETACHED) {
    // The thread stays attached afterwards; as a daemon it does not hold up the VM's shutdown.
    if (vm_->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
  } else if (rc != JNI_OK) {
    return nullptr;
  }
  // An exception left pending by earlier native code would make every JNI call below
  // undefined; it is cleared so that the host keeps hearing from the game.
  if (env && env->ExceptionCheck()) env->ExceptionClear();
  return env;
}

bool CJniHostBridge::Lookup(JNIEnv* env, const sJniHostMethod& method, jclass& cls, jmethodID& id) const {
  cls = env->FindClass(className_.c_str());
  if (!cls) {
    env->ExceptionClear();
    return false;
  }
  id = env->GetStaticMethodID(cls, method.name, method.signature);
  if (!id) {
    env->ExceptionClear();
    // The callers return on false before they set up a LocalRefs, so the class reference has to be
    // deleted here.
    env->DeleteLocalRef(cls);
    cls = nullptr;
    return false;
  }
  return true;
}

void CJniHostBridge::CallInts(const sJniHostMethod& method, int32_t a, int32_t b) const {
  JNIEnv* env = Env();
  jclass cls = nullptr;
  jmethodID id = nullptr;
  if (!env || !Lookup(env, method, cls, id)) return;
  LocalRefs refs(env);
  refs.Keep(cls);
  CallStaticVoid(env, cls, id, static_cast<jint>(a), static_cast<jint>(b));
}

void CJniHostBridge::OssEvent(const char* pszEventId, const char* pszLabel, const char* pszValue) {
  JNIEnv* env = Env();
  jclass cls = nullptr;
  jmethodID id = nullptr;
  if (!env || !Lookup(env, kJniOssEvent, cls, id)) return;
  LocalRefs refs(env);
  refs.Keep(cls);
  jstring eventId = refs.Keep(NewJavaStringFromUtf8(env, pszEventId));
  // Each string is made only if the one before it succeeded, so testing the last one covers all
  // three.
  jstring label = eventId ? refs.Keep(NewJavaStringFromUtf8(env, pszLabel)) : nullptr;
  jstring value = label ? refs.Keep(NewJavaStringFromUtf8(env, pszValue)) : nullptr;
  if (!value) return;
  CallStaticVoid(env, cls, id, eventId, label, value);
}

void CJniHostBridge::OssLevel(int32_t nA, int32_t nB) {
  CallInts(kJniOssLevel, nA, nB);
}

void CJniHostBridge::PlayAd(int32_t nAdType, int32_t nCode) {
  CallInts(kJniPlayAd, nAdType, nCode);
}

void CJniHostBridge::HideAd(int32_t nAdType, int32_t nCode) {
  CallInts(kJniHideAd, nAdType, nCode);
}

void CJniHostBridge::NotifyBack(const char* pszTitle, const char* pszText) {
  JNIEnv* env = Env();
  jclass cls = nullptr;
  jmethodID id = nullptr;
  if (!env || !Lookup(env, kJniNotifyBack, cls, id)) return;
  LocalRefs refs(env);
  refs.Keep(cls);
  jstring title = refs.Keep(NewJavaStringFromUtf8(env, pszTitle));
  jstring text = title ? refs.Keep(NewJavaStringFromUtf8(env, pszText)) : nullptr;
  if (!text) return;
  CallStaticVoid(env, cls, id, title, text);
}

void CJniHostBridge::GoDdiscuss() {
  JNIEnv* env = Env();
  jclass cls = nullptr;
  jmethodID id = nullptr;
  if (!env || !Lookup(env, kJniGoDdiscuss, cls, id)) return;
  LocalRefs refs(env);
  refs.Keep(cls);
  CallStaticVoid(env, cls, id);
}

std::string CJniHostBridge::DeviceLanguage() const {
  JNIEnv* env = Env();
  jclass cls = nullptr;
  jmethodID id = nullptr;
  if (!env || !Lookup(env, kJniDeviceLanguage, cls, id)) return "";
  LocalRefs refs(env);
  refs.Keep(cls);
  auto text = static_cast<jstring>(refs.Keep(env->CallStaticObjectMethod(cls, id)));
  // Must come before the string is read, because GetStringUTFChars may not run with an exception
  // pending.
  if (env->ExceptionCheck()) {
    env->ExceptionClear();
    return "";
  }
  if (!text) return "";
  const char* chars = env->GetStringUTFChars(text, nullptr);
  if (!chars) {
    env->ExceptionClear();
    return "";
  }
  // Copied because the characters are no longer valid once released.
  std::string code = chars;
  env->ReleaseStringUTFChars(text, chars);
  // A language code: letters, digits, '_', '-', '.', '@', '#' (Java's script suffix), short.
  if (code.size() > 64) return "";
  for (char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.' && c != '@' &&
        c != '#')
      return "";
  return code;
}

void GlimmerJni_Attach(JavaVM* vm) {
  // Runs before the old bridge is destroyed below, so the host pointer never dangles. A host
  // installed by someone else is not withdrawn here.
  if (GetHostBridge() == g_bridge.get()) SetHostBridge(nullptr);
  // With a null vm the old bridge is destroyed and no new one is made, which is how
  // GlimmerJni_Detach works.
  g_bridge = vm ? std::make_unique<CJniHostBridge>(vm) : nullptr;
  if (g_bridge) SetHostBridge(g_bridge.get());
}

void GlimmerJni_Detach() {
  GlimmerJni_Attach(nullptr);
}

bool GlimmerJni_RegisterNatives(JNIEnv* env, const char* className) {
  if (!env || !className) return false;
  jclass cls = env->FindClass(className);
  if (!cls) {
    env->ExceptionClear();
    return false;
  }
  const JNINativeMethod methods[] = {
      {const_cast<char*>("adCallback"), const_cast<char*>("(II)V"),
       reinterpret_cast<void*>(&Java_com_tallowbay_glimmer_Util_Util_adCallback)},
      {const_cast<char*>("loginCallback"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&Java_com_tallowbay_glimmer_Util_Util_loginCallback)},
  };
  // The count must match the number of entries in the table above.
  bool ok = env->RegisterNatives(cls, methods, 2) == JNI_OK;
  if (!ok) env->ExceptionClear();
  env->DeleteLocalRef(cls);
  return ok;
}

extern "C" {

JNIEXPORT void JNICALL Java_com_tallowbay_glimmer_Util_Util_adCallback(JNIEnv* env, jclass cls, jint code,
                                                                       jint adType) {
  (void)env;
  (void)cls;
  // The code comes first and the ad kind second, the reverse of PlayAd and HideAd.
  PostHostAdCallback(static_cast<int32_t>(code), static_cast<int32_t>(adType));
}

JNIEXPORT void JNICALL Java_com_tallowbay_glimmer_Util_Util_loginCallback(JNIEnv* env, jclass cls) {
  (void)env;
  (void)cls;
  PostHostLoginCallback();
}

// Weak, so that an app whose engine brings its own JNI_OnLoad keeps it (and calls
// GlimmerJni_Attach from there).
JNIEXPORT __attribute__((weak)) jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved) {
  (void)reserved;
  GlimmerJni_Attach(vm);
  // The same version that Env requests from the VM.
  return JNI_VERSION_1_6;
}

}  // extern "C"
