// The game in the player's language, read from the state dump's "texts": the layouts'
// captions and a dialog's question and answers in German, the key texts for LANG=C and
// for a language without a catalogue, the video offer's focus in either, and the choice
// through the environment as the program makes it.
//
// The German texts expected are the catalogue's own (read from the same file the game
// reads), so the tests hold for any German catalogue: GLIMMER_TEST_CATALOGUES points them
// at another locale folder (tests/CMakeLists.txt; the fixture tests/fixtures/locale/de.po
// by default).
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameHost.h"
#include "HeadlessOptions.h"
#include "TestSupport.h"
#include "core/Catalogue.h"
#include "headless/HeadlessRunner.h"

namespace {

using glimmer_test::TempDir;

// The texts read: the menu's captions from its layout (widget, key), the quit question's
// from the code.
const std::pair<const char*, const char*> kMenuTexts[] = {
    {"Text_Play", "PLAY"}, {"Text_Level", "Levels"}, {"Text_Help", "Help"}};
const char* const kQuitKeys[] = {"Do you want to quit the game?", "Yes", "No"};
const char* const kQuitNames[] = {"Bmf_Tips", "Bmf_Bt1", "Bmf_Bt2"};

// Logs in, asks the quit question over the menu and dumps the state.
constexpr const char* kScript = "login\nwait 2\nkey back\nwait 1\ndump -\n";

std::string GermanCatalogue() {
  return i18n::CataloguePath(GLIMMER_TEST_CATALOGUES, "de");
}

// The texts of a dump as [name, text] pairs, front window first.
std::vector<std::pair<std::string, std::string>> Texts(const nlohmann::json& state) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& entry : state.at("texts")) out.emplace_back(entry.at(0), entry.at(1));
  return out;
}

// Whether the texts show `text` under `name`.
bool Shows(const std::vector<std::pair<std::string, std::string>>& texts, const std::string& name,
           const std::string& text) {
  for (const auto& t : texts)
    if (t.first == name && t.second == text) return true;
  return false;
}

// The quit question is in front: its three texts come first, in the given forms.
void ExpectQuitQuestionInFront(const std::vector<std::pair<std::string, std::string>>& texts,
                               const std::vector<std::string>& shown) {
  ASSERT_GE(texts.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(texts[i].first, kQuitNames[i]);
    EXPECT_EQ(texts[i].second, shown[i]);
  }
}

class LanguageTest : public ::testing::Test {
 protected:
  // Launches in `lang` and runs `script` (by default: the quit question over the menu).
  nlohmann::json Play(const std::string& lang,
                      const std::string& script = "login\nwait 2\nkey back\nwait 1\n") {
    RunOptions o = glimmer_test::HeadlessOptions(data_.Path(), 5);
    o.lang = lang;
    o.localeDir = GLIMMER_TEST_CATALOGUES;
    host_ = std::make_unique<GameHost>(o);
    std::string error, warning;
    EXPECT_TRUE(host_->Launch(error, warning)) << error;
    EXPECT_EQ(warning, "");
    runner_ = std::make_unique<HeadlessRunner>(*host_);
    std::istringstream in(script);
    EXPECT_EQ(runner_->Run(in, error), 0) << error;
    return nlohmann::json::parse(runner_->DumpState());
  }

  TempDir data_;
  std::unique_ptr<GameHost> host_;
  std::unique_ptr<HeadlessRunner> runner_;
};

TEST_F(LanguageTest, GermanShowsTheCataloguesTexts) {
  i18n::Catalogue german;
  std::string error;
  ASSERT_TRUE(german.Load(GermanCatalogue(), error)) << error;
  auto inGerman = [&german](const char* key) {
    const std::string* text = german.Find(key);
    EXPECT_NE(text, nullptr) << "the catalogue does not translate " << key;
    return text != nullptr ? *text : std::string(key);
  };
  const auto texts = Texts(Play("de"));
  ExpectQuitQuestionInFront(texts, {inGerman(kQuitKeys[0]), inGerman(kQuitKeys[1]), inGerman(kQuitKeys[2])});
  for (const auto& menu : kMenuTexts)
    EXPECT_TRUE(Shows(texts, menu.first, inGerman(menu.second))) << menu.first;
  // What the catalogue does not translate is shown as the key (the fixture leaves the
  // sign-in window's title out).
  const std::string* title = german.Find("Daily Rewards");
  EXPECT_TRUE(Shows(texts, "Text_Title", title != nullptr ? *title : "Daily Rewards"));
}

// The keyboard focus tells the video offer by its first answer's key, which stays "Watch"
// whatever the answer reads: the offer's focus starts on watching in any language, the
// quit question's on staying.
TEST_F(LanguageTest, TheVideoOfferIsToldByItsKeyInAnyLanguage) {
  i18n::Catalogue german;
  std::string error;
  ASSERT_TRUE(german.Load(GermanCatalogue(), error)) << error;
  ASSERT_NE(german.Find("Watch"), nullptr);
  for (const char* lang : {"de", "C"}) {
    SCOPED_TRACE(lang);
    nlohmann::json offer = Play(lang, "login\nwait 2\nkey escape\nwait 0.5\ntap Bt_Ad\nwait 0.5\n");
    const auto texts = Texts(offer);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1].second, std::string(lang) == "de" ? *german.Find("Watch") : "Watch");
    EXPECT_EQ(offer.at("focus"), "Bt_Sure1");
    runner_.reset();
    host_.reset();
    EXPECT_EQ(Play(lang).at("focus"), "Bt_Sure2");
    runner_.reset();
    host_.reset();
  }
}

TEST_F(LanguageTest, KeyTextsForCAndForALanguageWithoutACatalogue) {
  for (const char* lang : {"C", "C.UTF-8", "POSIX", "xx", "xx_YY.UTF-8@euro"}) {
    SCOPED_TRACE(lang);
    const auto texts = Texts(Play(lang));
    ExpectQuitQuestionInFront(texts, {kQuitKeys[0], kQuitKeys[1], kQuitKeys[2]});
    for (const auto& menu : kMenuTexts) EXPECT_TRUE(Shows(texts, menu.first, menu.second)) << menu.first;
    runner_.reset();
    host_.reset();
  }
}

// The program itself, its language from the environment: a case of environment variables
// and options, and whether the German or the key texts show.
struct EnvCase {
  const char* what;
  std::vector<std::string> env;
  std::vector<std::string> args;
  bool german;
};

void PrintTo(const EnvCase& c, std::ostream* os) {
  *os << c.what;
}

class LanguageProgramTest : public ::testing::TestWithParam<EnvCase> {};

TEST_P(LanguageProgramTest, ChoosesAsDesktopProgramsDo) {
  const EnvCase& c = GetParam();
  TempDir data, logs;
  const std::string script = logs.File("script.txt");
  { std::ofstream(script) << kScript; }
  std::vector<std::string> args = {
      "--headless", "--script", script, "--data-dir", data.Path(), "--locale-dir", GLIMMER_TEST_CATALOGUES};
  args.insert(args.end(), c.args.begin(), c.args.end());
  std::vector<std::string> env = c.env;
  env.push_back("HOME=" + data.Path());
  const glimmer_test::ProgramRun run =
      glimmer_test::RunProgram(GLIMMER_TEST_PROGRAM, args, logs, "/dev/null", &env);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto texts = Texts(nlohmann::json::parse(run.out));
  ASSERT_GE(texts.size(), 3u);
  i18n::Catalogue german;
  std::string error;
  ASSERT_TRUE(german.Load(GermanCatalogue(), error)) << error;
  const std::string* yes = german.Find("Yes");
  ASSERT_NE(yes, nullptr);
  EXPECT_EQ(texts[1].second, c.german ? *yes : std::string("Yes"));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, LanguageProgramTest,
    ::testing::Values(EnvCase{"LANG", {"LANG=de_DE.UTF-8"}, {}, true},
                      EnvCase{"LANG=C", {"LANG=C"}, {}, false}, EnvCase{"nothing set", {}, {}, false},
                      EnvCase{"an unknown language", {"LANG=xx_YY.UTF-8"}, {}, false},
                      EnvCase{"LANGUAGE before LANG", {"LANGUAGE=xx:de", "LANG=C.UTF-8"}, {}, true},
                      EnvCase{"LC_ALL=C over LANG", {"LC_ALL=C", "LANG=de_DE.UTF-8"}, {}, false},
                      EnvCase{"LC_MESSAGES", {"LC_MESSAGES=de_AT.UTF-8@euro", "LANG=C"}, {}, true},
                      EnvCase{"--lang over LANG", {"LANG=C"}, {"--lang", "de"}, true},
                      EnvCase{"--lang C over LANG", {"LANG=de_DE.UTF-8"}, {"--lang", "C"}, false}),
    [](const ::testing::TestParamInfo<EnvCase>& tested) {
      std::string name;
      for (char ch : std::string(tested.param.what))
        name += (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ? ch : '_';
      return name;
    });

// The program in the desktop's language: German, corrected English, and the key texts, read
// from the video offer the menu asks (a text the English catalogue words anew).
struct LangCase {
  const char* lang;       // LANG
  const char* catalogue;  // the language shown, or null for the key texts
};

void PrintTo(const LangCase& c, std::ostream* os) {
  *os << "LANG=" << c.lang;
}

class DesktopLanguageTest : public ::testing::TestWithParam<LangCase> {};

TEST_P(DesktopLanguageTest, TheVideoOfferReadsInTheDesktopsLanguage) {
  const LangCase& c = GetParam();
  TempDir data, logs;
  const std::string script = logs.File("script.txt");
  { std::ofstream(script) << "login\nwait 2\nkey escape\nwait 0.5\ntap Bt_Ad\nwait 0.5\ndump -\n"; }
  std::vector<std::string> env = {std::string("LANG=") + c.lang, "HOME=" + data.Path()};
  const glimmer_test::ProgramRun run = glimmer_test::RunProgram(
      GLIMMER_TEST_PROGRAM,
      {"--headless", "--script", script, "--data-dir", data.Path(), "--locale-dir", GLIMMER_TEST_CATALOGUES},
      logs, "/dev/null", &env);
  ASSERT_EQ(run.status, 0) << run.err;
  const auto texts = Texts(nlohmann::json::parse(run.out));
  const std::string key = "Watch a shot vedio and get more coins!";
  std::string expected = key;
  if (c.catalogue != nullptr) {
    i18n::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.Load(i18n::CataloguePath(GLIMMER_TEST_CATALOGUES, c.catalogue), error)) << error;
    ASSERT_NE(catalogue.Find(key), nullptr);
    expected = *catalogue.Find(key);
    EXPECT_NE(expected, key) << "the catalogue words it anew";
  }
  EXPECT_TRUE(Shows(texts, "Bmf_Tips", expected)) << expected;
}

INSTANTIATE_TEST_SUITE_P(Desktops, DesktopLanguageTest,
                         ::testing::Values(LangCase{"de_DE.UTF-8", "de"}, LangCase{"en_US.UTF-8", "en"},
                                           LangCase{"C", nullptr}),
                         [](const ::testing::TestParamInfo<LangCase>& tested) {
                           std::string name;
                           for (char ch : std::string(tested.param.lang))
                             name += (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ? ch : '_';
                           return name;
                         });

}  // namespace
