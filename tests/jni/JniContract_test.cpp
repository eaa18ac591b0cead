// The JNI contract: a real JVM embedded in this program (one per process, so every JNI
// test lives here), with a Java class of the app's bridge class name that records each
// call and calls the native callbacks back. The VM runs with -Xcheck:jni, and everything
// it prints is captured, so a JNI misuse (a leaked local reference, an exception left
// unchecked) fails the test that caused it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../host/HostTestSupport.h"
#include "GameHost.h"
#include "JniHost.h"
#include "TestSupport.h"
#include "app/ClientGlobal.h"
#include "host/HostBridge.h"

// The VM catches its own SIGSEGVs (null checks, safepoints): the address sanitizer must
// leave that signal to it. Its few allocations that live until exit are not leaks of ours.
extern "C" const char* __asan_default_options() {
  return "handle_segv=0:allow_user_segv_handler=1";
}
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\n";
}

namespace {

std::mutex g_outputMutex;
std::string g_output;

// Everything the VM prints (its warnings included) comes here instead of the terminal.
jint JNICALL CaptureVmOutput(FILE* stream, const char* format, va_list args) {
  (void)stream;
  char buffer[4096];
  int n = vsnprintf(buffer, sizeof buffer, format, args);
  if (n > 0) {
    std::lock_guard<std::mutex> lock(g_outputMutex);
    g_output.append(buffer, std::min(static_cast<size_t>(n), sizeof buffer - 1));
  }
  return n;
}

std::string TakeVmOutput() {
  std::lock_guard<std::mutex> lock(g_outputMutex);
  std::string out;
  out.swap(g_output);
  return out;
}

// The start of what the VM said, enough to see what went wrong.
std::string Head(const std::string& text) {
  return text.size() > 600 ? text.substr(0, 600) + "..." : text;
}

JavaVM* g_vm = nullptr;

JavaVM* Vm() {
  if (g_vm) return g_vm;
  std::string classPath = std::string("-Djava.class.path=") + GLIMMER_CONTRACT_CLASSES;
  JavaVMOption options[] = {
      {const_cast<char*>(classPath.c_str()), nullptr},
      {const_cast<char*>("-Xcheck:jni"), nullptr},
      {const_cast<char*>("-Xrs"), nullptr},  // the VM leaves this program's signals alone
      {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
      {const_cast<char*>("-XX:-UsePerfData"), nullptr},
      {const_cast<char*>("-Xmx64m"), nullptr},
      {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&CaptureVmOutput)},
  };
  JavaVMInitArgs args;
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(sizeof options / sizeof options[0]);
  args.options = options;
  args.ignoreUnrecognized = JNI_FALSE;
  JNIEnv* env = nullptr;
  if (JNI_CreateJavaVM(&g_vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) g_vm = nullptr;
  return g_vm;
}

JNIEnv* Env() {
  JNIEnv* env = nullptr;
  if (!g_vm || g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) != JNI_OK) return nullptr;
  return env;
}

std::u16string JavaText(JNIEnv* env, jstring s) {
  const jchar* chars = env->GetStringChars(s, nullptr);
  std::u16string out(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(env->GetStringLength(s)));
  env->ReleaseStringChars(s, chars);
  return out;
}

class JniContractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(Vm(), nullptr) << "the JVM could not be created";
    env = Env();
    ASSERT_NE(env, nullptr);
    GlimmerJni_Attach(g_vm);
    ASSERT_TRUE(GlimmerJni_RegisterNatives(env));
    Calls();
    TakeVmOutput();
  }
  void TearDown() override {
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(Head(TakeVmOutput()), "") << "the VM reported a problem";
    GlimmerJni_Detach();
  }

  // The calls the Java side recorded since the last look, each "name␟arg␟arg".
  std::vector<std::u16string> Calls() {
    std::vector<std::u16string> out;
    env->PushLocalFrame(8);
    jclass util = env->FindClass(kJniBridgeClass);
    jmethodID take = env->GetStaticMethodID(util, "takeCalls", "()[Ljava/lang/String;");
    auto calls = static_cast<jobjectArray>(env->CallStaticObjectMethod(util, take));
    if (env->ExceptionCheck() || !calls) {
      env->ExceptionClear();
      env->PopLocalFrame(nullptr);
      ADD_FAILURE() << "takeCalls failed";
      return out;
    }
    jsize n = env->GetArrayLength(calls);
    for (jsize i = 0; i < n; ++i) {
      auto s = static_cast<jstring>(env->GetObjectArrayElement(calls, i));
      out.push_back(JavaText(env, s));
      env->DeleteLocalRef(s);
    }
    env->PopLocalFrame(nullptr);
    return out;
  }

  // Calls a static driver method of the Java class.
  void Drive(const char* name, const char* signature, jint a = 0, jint b = 0) {
    env->PushLocalFrame(4);
    jclass util = env->FindClass(kJniBridgeClass);
    jmethodID id = env->GetStaticMethodID(util, name, signature);
    ASSERT_NE(id, nullptr) << name;
    if (std::string(signature) == "()V") {
      env->CallStaticVoidMethod(util, id);
    } else {
      env->CallStaticVoidMethod(util, id, a, b);
    }
    EXPECT_FALSE(env->ExceptionCheck()) << name;
    env->ExceptionClear();
    env->PopLocalFrame(nullptr);
  }

  int PartialCalls() {
    env->PushLocalFrame(4);
    jclass partial = env->FindClass("com/tallowbay/glimmer/contract/Partial");
    jfieldID field = partial ? env->GetStaticFieldID(partial, "calls", "I") : nullptr;
    jint n = field ? env->GetStaticIntField(partial, field) : -1;
    env->ExceptionClear();
    env->PopLocalFrame(nullptr);
    return n;
  }

  JNIEnv* env = nullptr;
};

std::u16string Call(std::initializer_list<std::u16string> parts) {
  std::u16string out;
  for (const std::u16string& p : parts) out += (out.empty() ? u"" : u"\x1f") + p;
  return out;
}

TEST_F(JniContractTest, EveryWrapperCallsItsMethodWithItsArguments) {
  Helper_OssEvent("Level_Enter", "Level_Enter", "Level_12");
  Helper_OssLevel(7, -3);
  Helper_PlayAd(2, 3);
  Helper_HideAd(5, 9);
  Helper_Notify("Good News", "cool! Have More than% 34.517Player,passed level 12,");
  Helper_Discoud();
  // Any text the game has arrives whole: accents, signs outside the basic plane, and
  // bytes that are no UTF-8 at all (as the replacement character).
  Helper_Notify("Caf\xc3\xa9 \xe2\x98\x85", "\xf0\x9f\x8e\x89 gift \xff\xc3 end");
  Helper_OssEvent("", nullptr, "x");
  EXPECT_EQ(Calls(),
            (std::vector<std::u16string>{
                Call({u"ossEvent", u"Level_Enter", u"Level_Enter", u"Level_12"}),
                Call({u"ossLevel", u"7", u"-3"}),
                Call({u"playAd", u"2", u"3"}),
                Call({u"hideAd", u"5", u"9"}),
                Call({u"notifyBack", u"Good News", u"cool! Have More than% 34.517Player,passed level 12,"}),
                Call({u"goDdiscuss"}),
                Call({u"notifyBack", u"Caf\u00e9 \u2605", u"\U0001F389 gift \uFFFD\uFFFD end"}),
                Call({u"ossEvent", u"", u"", u"x"}),
            }));
}

TEST_F(JniContractTest, AMethodThatCannotBeFoundMakesItsCallDoNothing) {
  CJniHostBridge missingClass(g_vm, "com/tallowbay/glimmer/NoSuchClass");
  CJniHostBridge olderApp(g_vm, "com/tallowbay/glimmer/contract/Partial");
  for (IHostBridge* host : std::vector<IHostBridge*>{&missingClass, &olderApp}) {
    host->OssEvent("a", "b", "c");
    host->OssLevel(1, 2);
    host->PlayAd(1, 5);
    host->HideAd(5, 9);
    host->NotifyBack("t", "x");
    host->GoDdiscuss();
    EXPECT_FALSE(env->ExceptionCheck()) << "the failed lookups leave nothing pending";
  }
  EXPECT_EQ(PartialCalls(), 0) << "playAd(long, long) is not playAd(int, int)";
  EXPECT_TRUE(Calls().empty());
  Helper_PlayAd(1, 5);  // the real class still answers
  EXPECT_EQ(Calls(), (std::vector<std::u16string>{Call({u"playAd", u"1", u"5"})}));
}

TEST_F(JniContractTest, TheDeviceLanguageIsAskedOfAnOptionalMethod) {
  CJniHostBridge bridge(g_vm);
  jclass util = env->FindClass(kJniBridgeClass);
  jfieldID field = env->GetStaticFieldID(util, "language", "Ljava/lang/String;");
  ASSERT_NE(field, nullptr);
  struct Case {
    const char* answer;  // null: the method answers null
    const char* language;
  };
  const Case cases[] = {{"pt_BR", "pt_BR"}, {"de", "de"}, {"zh_CN_#Hans", "zh_CN_#Hans"},
                        {nullptr, ""},      {"", ""},     {"../../etc", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer ? c.answer : "null");
    jstring answer = c.answer ? env->NewStringUTF(c.answer) : nullptr;
    env->SetStaticObjectField(util, field, answer);
    if (answer) env->DeleteLocalRef(answer);
    EXPECT_EQ(bridge.DeviceLanguage(), c.language);
  }
  jstring back = env->NewStringUTF("pt_BR");
  env->SetStaticObjectField(util, field, back);
  env->DeleteLocalRef(back);
  env->DeleteLocalRef(util);
  // An older app without the method: no language, and nothing left pending.
  CJniHostBridge olderApp(g_vm, "com/tallowbay/glimmer/contract/Partial");
  EXPECT_EQ(olderApp.DeviceLanguage(), "");
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniContractTest, ThePagesAreAnsweredWithoutAJavaCall) {
  // The app shows its more-games page for ad kind 4 and opens no page the game ships, so
  // the menu keeps "More" and leaves the privacy line to config.ini's address.
  EXPECT_TRUE(Helper_HasMoreGamesPage());
  EXPECT_FALSE(Helper_OpensShippedPages());
  EXPECT_FALSE(Helper_OpenShippedPage("res/privacy.html"));
  EXPECT_TRUE(Calls().empty());
  EXPECT_FALSE(env->ExceptionCheck());
}

TEST_F(JniContractTest, AHostThatThrowsIsClearedAndTheNextCallGoesThrough) {
  Helper_OssEvent("Level_Enter", "throw", "Level_1");
  EXPECT_FALSE(env->ExceptionCheck());
  Helper_PlayAd(3, 1);
  EXPECT_EQ(Calls(), (std::vector<std::u16string>{Call({u"ossEvent", u"Level_Enter", u"throw", u"Level_1"}),
                                                  Call({u"playAd", u"3", u"1"})}));
}

TEST_F(JniContractTest, TenThousandCallsLeaveNoLocalReferenceBehind) {
  // First, that a leak would show: far more local references than a frame was promised
  // (the checking VM allows 32 beyond) make it complain, and the complaint reaches this test.
  env->PushLocalFrame(4);
  for (int i = 0; i < 40; ++i) env->NewStringUTF("leaked");
  env->GetVersion();
  env->PopLocalFrame(nullptr);
  EXPECT_NE(TakeVmOutput().find("JNI local refs"), std::string::npos) << "the VM's warnings are heard";

  // Now the wrappers, on this thread's own frame, which nothing ever pops.
  for (int i = 0; i < 10000; ++i) {
    switch (i % 6) {
      case 0:
        Helper_OssEvent("Level_Enter", "Level_Enter", "Level_5");
        break;
      case 1:
        Helper_OssLevel(i, 1);
        break;
      case 2:
        Helper_PlayAd(6, 8);
        break;
      case 3:
        Helper_HideAd(5, 9);
        break;
      case 4:
        Helper_Notify("Good News", "text");
        break;
      case 5:
        Helper_Discoud();
        break;
    }
  }
  env->GetVersion();  // one more checked call to report on the frame as it is now
  EXPECT_EQ(Head(TakeVmOutput()), "");
  EXPECT_EQ(Calls().size(), 10000u);
}

TEST_F(JniContractTest, TheNativeCallbacksAreExportedUnderTheirJniNames) {
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "Java_com_tallowbay_glimmer_Util_Util_adCallback"),
            reinterpret_cast<void*>(&Java_com_tallowbay_glimmer_Util_Util_adCallback));
  EXPECT_EQ(dlsym(RTLD_DEFAULT, "Java_com_tallowbay_glimmer_Util_Util_loginCallback"),
            reinterpret_cast<void*>(&Java_com_tallowbay_glimmer_Util_Util_loginCallback));
  EXPECT_NE(dlsym(RTLD_DEFAULT, "JNI_OnLoad"), nullptr);
}

TEST_F(JniContractTest, AnAdResultFromJavaPaysTheCoinsOnTheEngineThread) {
  host_test::HostHub hub("[FIGHT]\r\nFIGHT_GOOD_AD_COIN=8\r\n");
  ASSERT_TRUE(hub.MakePlayer());
  EXPECT_EQ(Calls(), (std::vector<std::u16string>{Call({u"playAd", u"6", u"8"})})) << "the player's banner";
  auto* window = new host_test::RewardWindowStandIn(hub.Scene());
  host_test::AdResultRecorder results(&hub.Events());

  Drive("reportAd", "(II)V", 5, 1);
  EXPECT_EQ(hub.Coins(), 0) << "nothing happens off the engine thread's frame";
  hub.Frame();
  EXPECT_EQ(hub.Coins(), 8);
  ASSERT_EQ(window->shown.size(), 1u);
  EXPECT_EQ(window->shown[0].goods, (std::map<int32_t, int32_t>{{1000, 8}}));
  EXPECT_EQ(results.results, (std::vector<std::pair<int32_t, int32_t>>{{5, 1}}));

  // An ad SDK reporting from a thread of its own: handed over the same way.
  Drive("reportAdFromThread", "(II)V", 3, 2);
  hub.Frame();
  EXPECT_EQ(results.results, (std::vector<std::pair<int32_t, int32_t>>{{5, 1}, {3, 2}}));
  EXPECT_EQ(hub.Coins(), 8);
  window->Release();
}

TEST_F(JniContractTest, TheLoginFromJavaCreatesTheHub) {
  glimmer_test::TempDir data;
  RunOptions options;
  options.headless = true;
  options.dataDir = data.Path();
  options.assetDir = glimmer_test::SourcePath("assets");
  options.hasSeed = true;
  options.seed = 7;
  {
    GameHost host(options);
    std::string error, warning;
    ASSERT_TRUE(host.Launch(error, warning)) << error;
    host.Advance(1);
    ASSERT_EQ(GetClientGlobal(), nullptr);
    Drive("reportLogin", "()V");
    EXPECT_EQ(GetClientGlobal(), nullptr) << "it arrives with the next frame";
    host.StepFrame();
    EXPECT_NE(GetClientGlobal(), nullptr);
    EXPECT_LT(host.Time(), 1.1) << "long before the fallback";
  }
  EXPECT_EQ(GetClientGlobal(), nullptr);
}

}  // namespace
