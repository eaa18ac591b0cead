// The shipped assets against what the game loads: every file the game names is in the
// folder it is looked up in, every picture decodes (at the size the screens expect),
// both bitmap fonts load with the characters their texts need, every sound is a chain
// of MPEG audio frames, and every armature file parses with the movements, loop
// settings and frame events the animations wait for. Pictures named by the content
// tables and the layout files must exist too, so a renamed picture fails here rather
// than as an empty widget on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/ArmatureData.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace fs = std::filesystem;

namespace {

// The resource search paths of the game, in their order.
const std::vector<std::string> kSearchPaths = {"scp",   "res",      "UI",   "UIImage",       "Animation",
                                               "Music", "Levelmap", "Icon", "senceAnimation"};

std::string AssetsRoot() {
  return glimmer_test::SourcePath("assets");
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> FilesWithExtension(const std::string& extension) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::recursive_directory_iterator(AssetsRoot())) {
    if (entry.is_regular_file() && entry.path().extension() == extension) out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The folder of the search paths that holds a file, or "" when none does.
std::string FolderHolding(const std::string& name) {
  for (const auto& folder : kSearchPaths) {
    if (fs::is_regular_file(fs::path(AssetsRoot()) / folder / name)) return folder;
  }
  return "";
}

struct Picture {
  bool ok = false;
  std::string error;
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  int alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

Picture Decode(const fs::path& path) {
  Picture p;
  p.ok = ge::Texture2D::decodePNG(ReadFile(path), p.rgba, p.width, p.height, p.error);
  return p;
}

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ge::Director::reset();
    auto& files = ge::FileUtils::getInstance();
    files.setDefaultResourceRootPath(AssetsRoot());
    files.setSearchPaths(kSearchPaths);
  }
  void TearDown() override {
    ge::AutoreleasePool::current().clear();
    ge::BMFontConfiguration::purgeCachedData();
    ge::TextureCache::getInstance().removeAllTextures();
    ge::FileUtils::getInstance().reset();
    ge::Director::reset();
  }
};

// --- names the game asks for ------------------------------------------------------------

TEST_F(AssetsTest, EveryFileTheGameNamesIsInItsFolder) {
  struct Named {
    const char* folder;
    const char* name;
  };
  const Named kNamed[] = {
      // the star pictures by colour 1..5 (note the capital B)
      {"res", "Element_red.png"},
      {"res", "Element_yellow.png"},
      {"res", "Element_pink.png"},
      {"res", "Element_Blue.png"},
      {"res", "Element_green.png"},
      // bitmap fonts of the point labels, scores and texts
      {"res", "num.fnt"},
      {"res", "font.fnt"},
      // armature files of the board, the HUD and the reward window
      {"Animation", "Popup_prefect.ExportJson"},
      {"Animation", "Popup_good.ExportJson"},
      {"Animation", "starsExplode_blue.ExportJson"},
      {"Animation", "starsExplode_green.ExportJson"},
      {"Animation", "starsExplode_red.ExportJson"},
      {"Animation", "starsExplode_pink.ExportJson"},
      {"Animation", "starsExplode_yellow.ExportJson"},
      {"Animation", "Ani_pass.ExportJson"},
      {"Animation", "TeXiao_Tongyong_Baozha.ExportJson"},
      // sounds, by the base names the game plays (".mp3" is appended)
      {"Music", "click.mp3"},
      {"Music", "select.mp3"},
      {"Music", "snd_collect.mp3"},
      {"Music", "sound_bonus_time.mp3"},
      {"Music", "pass.mp3"},
      {"Music", "gameEndWin.mp3"},
      {"Music", "gameover.mp3"},
      {"Music", "UI_petskillup.mp3"},
      {"Music", "charm_star_burst.mp3"},
      {"Music", "broken.mp3"},
      {"Music", "sound_good.mp3"},
      {"Music", "sound_excellent.mp3"},
      {"Music", "boom.mp3"},
      {"Music", "bgm.mp3"},
      // the desktop program's icon
      {"Icon", "glimmer_16.png"},
      {"Icon", "glimmer_32.png"},
      {"Icon", "glimmer_48.png"},
      {"Icon", "glimmer_64.png"},
      {"Icon", "glimmer_128.png"},
      {"Icon", "glimmer_256.png"},
  };
  for (const auto& n : kNamed) {
    // The exact name in the exact folder: the search is case-sensitive on the desktop,
    // and a file found only in an earlier folder would shadow nothing but hide a mistake.
    EXPECT_EQ(FolderHolding(n.name), n.folder) << n.name;
  }
}

// Every quoted "*.png" in the content tables and in the layout files.
TEST_F(AssetsTest, PicturesNamedByTablesAndLayoutsExist) {
  const std::regex png(R"(([A-Za-z0-9_./-]+\.png))", std::regex::icase);
  std::vector<fs::path> sources;
  for (const char* folder : {"scp", "UI"}) {
    const fs::path dir = fs::path(AssetsRoot()) / folder;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      const auto ext = entry.path().extension();
      if (ext == ".csv" || ext == ".json") sources.push_back(entry.path());
    }
  }
  std::sort(sources.begin(), sources.end());
  int named = 0;
  for (const auto& source : sources) {
    const std::string text = ReadFile(source);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), png); it != std::sregex_iterator(); ++it) {
      const std::string name = (*it)[1];
      ++named;
      EXPECT_TRUE(ge::FileUtils::getInstance().isFileExist(name))
          << source.filename().string() << " names the missing picture " << name;
    }
  }
  // The goods table names the coin and diamond icons at least.
  EXPECT_GE(named, 2);
}

// --- pictures ------------------------------------------------------------------------------

TEST_F(AssetsTest, EveryPictureDecodes) {
  const auto pictures = FilesWithExtension(".png");
  ASSERT_GT(pictures.size(), 100u);
  for (const auto& path : pictures) {
    const Picture p = Decode(path);
    EXPECT_TRUE(p.ok) << path << ": " << p.error;
    // Generous bounds: nothing in the game is larger than a 640 x 1136 screen page, and
    // a 1-pixel picture is a generator gone wrong.
    EXPECT_GE(std::min(p.width, p.height), 8) << path;
    EXPECT_LE(std::max(p.width, p.height), 1136) << path;
  }
}

TEST_F(AssetsTest, PicturesHaveTheSizesTheScreensUse) {
  struct Sized {
    const char* path;
    int w, h;
  };
  const Sized kSized[] = {
      {"res/Element_red.png", 64, 64},       {"res/Element_yellow.png", 64, 64},
      {"res/Element_pink.png", 64, 64},      {"res/Element_Blue.png", 64, 64},
      {"res/Element_green.png", 64, 64},     {"UIImage/bg_main.png", 640, 1136},
      {"UIImage/bg_fight.png", 640, 1136},   {"UIImage/board_bg.png", 616, 616},
      {"UIImage/icon_coin.png", 64, 64},     {"UIImage/icon_diamond.png", 64, 64},
      {"UIImage/atlas_digits.png", 360, 48}, {"Icon/glimmer_16.png", 16, 16},
      {"Icon/glimmer_32.png", 32, 32},       {"Icon/glimmer_48.png", 48, 48},
      {"Icon/glimmer_64.png", 64, 64},       {"Icon/glimmer_128.png", 128, 128},
      {"Icon/glimmer_256.png", 256, 256},    {"Icon/glimmer_512.png", 512, 512},
  };
  for (const auto& s : kSized) {
    const Picture p = Decode(fs::path(AssetsRoot()) / s.path);
    ASSERT_TRUE(p.ok) << s.path << ": " << p.error;
    EXPECT_EQ(p.width, s.w) << s.path;
    EXPECT_EQ(p.height, s.h) << s.path;
  }
  // Buttons come in pairs of equal size, so pressing one never shifts the layout.
  for (const auto& path : FilesWithExtension(".png")) {
    const std::string name = path.filename().string();
    const auto at = name.find("_normal.png");
    if (at == std::string::npos) continue;
    const fs::path pressed = path.parent_path() / (name.substr(0, at) + "_pressed.png");
    ASSERT_TRUE(fs::exists(pressed)) << name << " has no pressed picture";
    const Picture a = Decode(path), b = Decode(pressed);
    EXPECT_EQ(a.width, b.width) << name;
    EXPECT_EQ(a.height, b.height) << name;
  }
}

// The stars sit centred in their cells with a transparent margin, and the five colours
// stay far apart, red and green also in lightness (the pair red-green colour blindness
// confuses).
TEST_F(AssetsTest, StarsAreCentredTilesInFiveDistinctColours) {
  const char* kFiles[] = {"Element_red.png", "Element_yellow.png", "Element_pink.png", "Element_Blue.png",
                          "Element_green.png"};
  struct Mean {
    double r = 0, g = 0, b = 0;
    double luma() const { return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255.0; }
  };
  std::vector<Mean> means;
  for (const char* file : kFiles) {
    const Picture p = Decode(fs::path(AssetsRoot()) / "res" / file);
    ASSERT_TRUE(p.ok) << file;
    EXPECT_EQ(p.alpha(0, 0), 0) << file;
    EXPECT_EQ(p.alpha(p.width - 1, 0), 0) << file;
    EXPECT_EQ(p.alpha(p.width / 2, 0), 0) << file << ": no margin above the tile";
    EXPECT_EQ(p.alpha(0, p.height / 2), 0) << file << ": no margin left of the tile";
    EXPECT_EQ(p.alpha(p.width / 2, p.height / 2), 255) << file;
    Mean m;
    int n = 0;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        if (p.alpha(x, y) != 255) continue;
        const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
        m.r += px[0];
        m.g += px[1];
        m.b += px[2];
        ++n;
      }
    }
    ASSERT_GT(n, p.width * p.height / 2) << file << ": the tile should fill most of its cell";
    m.r /= n;
    m.g /= n;
    m.b /= n;
    means.push_back(m);
  }
  for (size_t i = 0; i < means.size(); ++i) {
    for (size_t j = i + 1; j < means.size(); ++j) {
      const double d = std::sqrt(std::pow(means[i].r - means[j].r, 2) + std::pow(means[i].g - means[j].g, 2) +
                                 std::pow(means[i].b - means[j].b, 2));
      EXPECT_GE(d, 100.0) << kFiles[i] << " and " << kFiles[j] << " are too alike";
    }
  }
  EXPECT_GE(std::fabs(means[0].luma() - means[4].luma()), 0.15) << "red and green need different lightness";
  for (size_t i = 0; i < means.size(); ++i) {
    if (i != 1) {
      EXPECT_GT(means[1].luma(), means[i].luma()) << "yellow is the lightest star";
    }
  }
}

// --- fonts -----------------------------------------------------------------------------------

TEST_F(AssetsTest, BitmapFontsLoadWithTheCharactersTheirTextsNeed) {
  struct FontCase {
    const char* file;
    std::string chars;
  };
  std::string ascii;
  for (char c = 32; c < 127; ++c) ascii += c;
  const FontCase kFonts[] = {
      {"num.fnt", "0123456789+-x,"},  // points, scores with separators, counts as "x%d"
      {"font.fnt", ascii},
  };
  for (const auto& f : kFonts) {
    auto font = ge::BMFontConfiguration::load(f.file);
    ASSERT_NE(font, nullptr) << f.file;
    // font.fnt may take several pages once the translations need them (font_coverage_test).
    EXPECT_LE(font->getPageCount(), std::string(f.file) == "num.fnt" ? 1 : 8) << f.file;
    EXPECT_GT(font->getBase(), 0) << f.file;
    EXPECT_LT(font->getBase(), font->getLineHeight()) << f.file;
    for (char c : f.chars) {
      const auto* glyph = font->getGlyph(static_cast<unsigned char>(c));
      ASSERT_NE(glyph, nullptr) << f.file << " lacks '" << c << "'";
      EXPECT_GT(glyph->xAdvance, 0) << f.file << " '" << c << "'";
      if (c != ' ') {
        EXPECT_GT(glyph->width * glyph->height, 0) << f.file << " '" << c << "'";
      }
    }
  }
  // The font's kerning pairs are carried over, so "AV" sits tighter than "AA".
  auto font = ge::BMFontConfiguration::load("font.fnt");
  ASSERT_NE(font, nullptr);
  EXPECT_LT(font->getKerning('A', 'V'), 0);
}

// The end-of-level bonus text is shown at scale 0.7 in the middle of the screen: it must
// fit the 640-unit width with room to spare.
TEST_F(AssetsTest, TheBonusTextFitsTheScreen) {
  ge::Label* label = ge::Label::createWithBMFont("font.fnt", "REMAINING 9, BONUS: 1180 POINTS");
  ASSERT_NE(label, nullptr);
  const float width = label->getContentSize().width * 0.7f;
  EXPECT_GT(width, 200.0f);
  EXPECT_LT(width, 600.0f);
  ge::Label* points = ge::Label::createWithBMFont("num.fnt", "12,345");
  ASSERT_NE(points, nullptr);
  EXPECT_LT(points->getContentSize().width, 640.0f);
}

// --- sounds ---------------------------------------------------------------------------------

// Walks an MP3 file frame by frame (after an optional ID3v2 tag) and answers the audio
// length in seconds, or a negative number when the bytes are not a clean chain of
// MPEG-1 Layer III frames (a truncated or corrupt file).
double Mp3Seconds(const std::string& bytes, std::string& why) {
  static const int kBitrates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int kRates[4] = {44100, 48000, 32000, 0};
  size_t pos = 0;
  if (bytes.size() >= 10 && bytes.compare(0, 3, "ID3") == 0) {
    const auto b = [&](size_t i) { return static_cast<size_t>(static_cast<uint8_t>(bytes[i])); };
    pos = 10 + ((b(6) & 0x7F) << 21 | (b(7) & 0x7F) << 14 | (b(8) & 0x7F) << 7 | (b(9) & 0x7F));
  }
  size_t frames = 0;
  int rate = 0;
  while (pos + 4 <= bytes.size()) {
    const auto h = [&](size_t i) { return static_cast<uint8_t>(bytes[pos + i]); };
    if (h(0) == 'T' && h(1) == 'A' && h(2) == 'G') break;  // an ID3v1 tag ends the audio
    if (h(0) != 0xFF || (h(1) & 0xE0) != 0xE0) {
      why = "no frame sync at byte " + std::to_string(pos);
      return -1;
    }
    const int version = (h(1) >> 3) & 3, layer = (h(1) >> 1) & 3;
    const int bitrate = kBitrates[h(2) >> 4], sampleRate = kRates[(h(2) >> 2) & 3];
    if (version != 3 || layer != 1 || bitrate == 0 || sampleRate == 0) {
      why = "not an MPEG-1 Layer III frame at byte " + std::to_string(pos);
      return -1;
    }
    rate = sampleRate;
    pos += static_cast<size_t>(144000 * bitrate / sampleRate + ((h(2) >> 1) & 1));
    ++frames;
  }
  if (pos > bytes.size()) {
    why = "the last frame is cut short";
    return -1;
  }
  if (frames == 0) {
    why = "no audio frames";
    return -1;
  }
  return static_cast<double>(frames) * 1152.0 / rate;
}

TEST_F(AssetsTest, EverySoundIsAnMp3OfSensibleLength) {
  const auto sounds = FilesWithExtension(".mp3");
  ASSERT_GE(sounds.size(), 14u);
  for (const auto& path : sounds) {
    const std::string bytes = ReadFile(path);
    ASSERT_GE(bytes.size(), 4u) << path;
    const bool id3 = bytes.compare(0, 3, "ID3") == 0;
    const bool sync =
        static_cast<uint8_t>(bytes[0]) == 0xFF && (static_cast<uint8_t>(bytes[1]) & 0xE0) == 0xE0;
    EXPECT_TRUE(id3 || sync) << path << " starts with neither an ID3 tag nor an MPEG frame";
    std::string why;
    const double seconds = Mp3Seconds(bytes, why);
    EXPECT_GT(seconds, 0) << path << ": " << why;
    if (path.stem() == "bgm") {
      EXPECT_GE(seconds, 20.0) << "the background loop is too short to loop unnoticed";
    } else {
      EXPECT_GE(seconds, 0.1) << path;
      EXPECT_LE(seconds, 6.0) << path << ": effects are short";
    }
  }
}

TEST(Mp3Walker, RefusesTruncatedAndForeignBytes) {
  std::string why;
  const std::string real = ReadFile(fs::path(AssetsRoot()) / "Music" / "click.mp3");
  ASSERT_GT(Mp3Seconds(real, why), 0) << why;
  EXPECT_LT(Mp3Seconds(real.substr(0, real.size() - 7), why), 0);
  EXPECT_LT(Mp3Seconds(std::string("RIFF\0\0\0\0WAVE", 12), why), 0);
}

// --- armatures ---------------------------------------------------------------------------

TEST_F(AssetsTest, ArmatureFilesParseWithTheMovementsTheGamePlays) {
  struct Expect {
    const char* file;
    const char* armature;
    std::vector<const char*> movements;  // each must exist and play once
    const char* eventMovement;           // a movement that must carry `event`, or null
    const char* event;
  };
  const Expect kExpect[] = {
      {"Popup_prefect", "Popup_prefect", {"play"}, nullptr, nullptr},
      {"Popup_good", "Popup_good", {"play"}, nullptr, nullptr},
      {"starsExplode_blue", "starsExplode_blue", {"play"}, nullptr, nullptr},
      {"starsExplode_green", "starsExplode_green", {"play"}, nullptr, nullptr},
      {"starsExplode_red", "starsExplode_red", {"play"}, nullptr, nullptr},
      {"starsExplode_pink", "starsExplode_pink", {"play"}, nullptr, nullptr},
      {"starsExplode_yellow", "starsExplode_yellow", {"play"}, nullptr, nullptr},
      {"Ani_pass", "Ani_pass", {"play"}, nullptr, nullptr},
      {"TeXiao_Tongyong_Baozha",
       "TeXiao_Tongyong_Baozha",
       {"play_chang", "play_libao"},
       "play_libao",
       "show"},
  };
  for (const auto& e : kExpect) {
    const fs::path path = fs::path(AssetsRoot()) / "Animation" / (std::string(e.file) + ".ExportJson");
    ge::ArmatureFileData data;
    std::string error;
    ASSERT_TRUE(ge::parseArmatureFile(ReadFile(path), data, error)) << path << ": " << error;
    const ge::ArmatureData* armature = nullptr;
    for (const auto& a : data.armatures) {
      if (a->name == e.armature) armature = a.get();
    }
    ASSERT_NE(armature, nullptr) << e.file << " lacks the armature " << e.armature;
    for (const char* name : e.movements) {
      const ge::MovementData* m = armature->getMovement(name);
      ASSERT_NE(m, nullptr) << e.armature << " lacks the movement " << name;
      // Played once, so its end is reported: the board waits for every explosion's end.
      EXPECT_FALSE(m->loop) << e.armature << "/" << name;
      EXPECT_GT(m->getDuration(), 0.2) << e.armature << "/" << name;
      EXPECT_LT(m->getDuration(), 2.0) << e.armature << "/" << name << ": too slow for the board";
    }
    if (e.eventMovement) {
      const ge::MovementData* m = armature->getMovement(e.eventMovement);
      ASSERT_NE(m, nullptr);
      const auto has = std::any_of(m->events.begin(), m->events.end(),
                                   [&](const ge::FrameEventData& ev) { return ev.name == e.event; });
      EXPECT_TRUE(has) << e.armature << "/" << e.eventMovement << " lacks the frame event " << e.event;
    }
    // Every picture the file lists lies beside it and decodes.
    EXPECT_FALSE(data.pictures.empty()) << e.file;
    for (const auto& picture : data.pictures) {
      const Picture p = Decode(path.parent_path() / picture);
      EXPECT_TRUE(p.ok) << e.file << ": " << picture << ": " << p.error;
    }
  }
}

// The tilt layer plays a decoration's first movement and pauses it at frames 30 to 90
// (60 upright), so the decoration needs at least 91 frames there.
TEST_F(AssetsTest, TheDecorationCoversEveryTiltFrame) {
  const fs::path path = fs::path(AssetsRoot()) / "senceAnimation" / "hanging_stars.ExportJson";
  ge::ArmatureFileData data;
  std::string error;
  ASSERT_TRUE(ge::parseArmatureFile(ReadFile(path), data, error)) << error;
  ASSERT_EQ(data.armatures.size(), 1u);
  // The layer creates the armature named like the file.
  EXPECT_EQ(data.armatures[0]->name, "hanging_stars");
  EXPECT_GE(data.armatures[0]->movements.at(0).frameCount, 91);
  for (const auto& picture : data.pictures) {
    EXPECT_TRUE(Decode(path.parent_path() / picture).ok) << picture;
  }
}

}  // namespace
