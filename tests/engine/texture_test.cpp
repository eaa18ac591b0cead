// Pictures and the texture cache: PNG decoding, caching, dropping unused textures and
// background loads that complete on the engine thread.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <zlib.h>  // crc32, to forge PNG headers with valid checksums

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace {

// Writes a PNG with libpng itself, so the reader is checked against the reference writer.
bool WritePng(const std::string& path, int w, int h, png_uint_32 format, const std::vector<uint8_t>& pixels) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = format;
  return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// A 3 x 2 picture with a different colour and alpha in every pixel.
const std::vector<uint8_t> kPixels = {
    255, 0,  0,  255, 0,   255, 0,   128, 0, 0, 255, 0,  // top row
    10,  20, 30, 40,  200, 150, 100, 250, 1, 2, 3,   4,
};

class TextureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ge::Director::reset();
    ge::FileUtils::getInstance().setDefaultResourceRootPath(dir.Path());
    ASSERT_TRUE(WritePng(dir.File("rgba.png"), 3, 2, PNG_FORMAT_RGBA, kPixels));
  }
  void TearDown() override {
    ge::TextureCache::getInstance().waitForPendingDecodes();
    ge::Director::reset();
    ge::TextureCache::getInstance().removeAllTextures();
    ge::FileUtils::getInstance().reset();
  }
  glimmer_test::TempDir dir;
};

TEST_F(TextureTest, APngComesBackPixelForPixel) {
  ge::TextureCache& cache = ge::TextureCache::getInstance();
  ge::Texture2D* t = cache.addImage("rgba.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixelsWide(), 3);
  EXPECT_EQ(t->getPixelsHigh(), 2);
  EXPECT_EQ(t->getContentSize(), ge::Size(3, 2));
  EXPECT_EQ(t->getData(), kPixels);
  EXPECT_EQ(t->getPixel(1, 0), ge::Color4B(0, 255, 0, 128));
  EXPECT_EQ(t->getPixel(0, 1), ge::Color4B(10, 20, 30, 40));
  EXPECT_EQ(t->getPixel(3, 0), ge::Color4B(0, 0, 0, 0));  // outside
  EXPECT_EQ(t->getPath(), dir.File("rgba.png"));

  // Asked again, by name or by full path, it is the same texture.
  EXPECT_EQ(cache.addImage("rgba.png"), t);
  EXPECT_EQ(cache.addImage(dir.File("rgba.png")), t);
  EXPECT_EQ(cache.getTextureForKey("rgba.png"), t);
  EXPECT_EQ(cache.getTextureCount(), 1u);
}

TEST_F(TextureTest, PicturesWithoutAlphaBecomeOpaque) {
  ASSERT_TRUE(WritePng(dir.File("rgb.png"), 2, 1, PNG_FORMAT_RGB, {9, 8, 7, 1, 2, 3}));
  ASSERT_TRUE(WritePng(dir.File("grey.png"), 1, 1, PNG_FORMAT_GRAY, {77}));
  ge::Texture2D* rgb = ge::TextureCache::getInstance().addImage("rgb.png");
  ge::Texture2D* grey = ge::TextureCache::getInstance().addImage("grey.png");
  ASSERT_NE(rgb, nullptr);
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(rgb->getPixel(0, 0), ge::Color4B(9, 8, 7, 255));
  EXPECT_EQ(rgb->getPixel(1, 0), ge::Color4B(1, 2, 3, 255));
  EXPECT_EQ(grey->getPixel(0, 0).a, 255);
  EXPECT_EQ(grey->getPixel(0, 0).r, grey->getPixel(0, 0).b);
}

// A PNG header claiming a size, with a correct checksum so only the size is wrong.
std::string PngHeaderOnly(uint32_t w, uint32_t h) {
  auto be = [](uint32_t v) {
    return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                       static_cast<char>(v)};
  };
  std::string body = "IHDR" + be(w) + be(h) + std::string("\x08\x06\x00\x00\x00", 5);
  uint32_t crc = static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + body + be(crc);
}

TEST_F(TextureTest, BrokenPicturesFailCleanly) {
  std::string good = ReadFile(dir.File("rgba.png"));
  std::string corrupt = good;
  for (size_t i = 41; i < corrupt.size() - 12; ++i) corrupt[i] = static_cast<char>(corrupt[i] ^ 0x5a);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case kCases[] = {
      {"empty.png", ""},
      {"text.png", "hello, not a picture"},
      {"truncated.png", good.substr(0, good.size() / 2)},
      {"corrupt.png", corrupt},
      {"huge.png", PngHeaderOnly(100000, 100000)},
      {"zero.png", PngHeaderOnly(0, 4)},
  };
  ge::setLogSilenced(true);
  for (const Case& c : kCases) {
    WriteFile(dir.File(c.name), c.bytes);
    int errors = ge::errorCount();
    EXPECT_EQ(ge::TextureCache::getInstance().addImage(c.name), nullptr) << c.name;
    EXPECT_EQ(ge::errorCount(), errors + 1) << c.name;
  }
  int errors = ge::errorCount();
  EXPECT_EQ(ge::TextureCache::getInstance().addImage("missing.png"), nullptr);
  EXPECT_EQ(ge::Texture2D::createWithData({1, 2, 3}, 1, 1), nullptr);  // too few bytes
  EXPECT_EQ(ge::errorCount(), errors + 2);
  ge::setLogSilenced(false);
  EXPECT_EQ(ge::TextureCache::getInstance().getTextureCount(), 0u);
}

TEST_F(TextureTest, PicturesOver4096PixelsASideAreRefusedBeforeDecoding) {
  // Real pictures, one pixel row or column over the limit and exactly at it.
  struct Case {
    int w, h;
    bool loads;
  };
  const Case kCases[] = {{4096, 1, true}, {1, 4096, true}, {4097, 1, false}, {1, 4097, false}};
  ge::setLogSilenced(true);
  for (const Case& c : kCases) {
    const std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
    ASSERT_TRUE(WritePng(dir.File(name), c.w, c.h, PNG_FORMAT_RGBA,
                         std::vector<uint8_t>(static_cast<size_t>(c.w) * c.h * 4, 7)));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    std::string error;
    EXPECT_EQ(ge::Texture2D::decodePNG(ReadFile(dir.File(name)), rgba, w, h, error), c.loads) << name;
    if (!c.loads) {
      EXPECT_NE(error.find("outside 1..4096 per side"), std::string::npos) << error;
      EXPECT_TRUE(rgba.empty()) << "nothing was decoded";
    }
  }
  ge::setLogSilenced(false);
}

// What a picture hides of what lies under it: its largest rectangle of fully opaque texels.
TEST(TextureOpacityTest, TheOpaqueRectangleIsTheLargestOneOfFullyOpaqueTexels) {
  struct Hole {
    int x, y, w, h;
    uint8_t alpha;
  };
  struct Case {
    const char* what;
    int w, h;
    std::vector<Hole> holes;  // texels that let something through
    ge::Texture2D::TexelRect expected;
  };
  const Case cases[] = {
      {"opaque throughout, however small", 20, 10, {}, {0, 0, 20, 10}},
      {"nothing opaque", 40, 30, {{0, 0, 40, 30, 128}}, {}},
      {"alpha 254 is not opaque", 40, 30, {{0, 0, 40, 30, 254}}, {}},
      {"a see-through border",
       40,
       30,
       {{0, 0, 40, 3, 0}, {0, 27, 40, 3, 0}, {0, 0, 3, 30, 0}, {37, 0, 3, 30, 0}},
       {3, 3, 34, 24}},
      {"round corners: the taller of the two crosses",
       40,
       30,
       {{0, 0, 4, 4, 0}, {36, 0, 4, 4, 0}, {0, 26, 4, 4, 0}, {36, 26, 4, 4, 0}},
       {4, 0, 32, 30}},
      {"one see-through texel", 40, 40, {{25, 10, 1, 1, 100}}, {0, 11, 40, 29}},
      {"opaque only in a strip too narrow to count", 40, 40, {{0, 0, 30, 40, 0}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> px(static_cast<size_t>(c.w) * c.h * 4, 255);
    for (const Hole& hole : c.holes)
      for (int y = hole.y; y < hole.y + hole.h; ++y)
        for (int x = hole.x; x < hole.x + hole.w; ++x)
          px[(static_cast<size_t>(y) * c.w + x) * 4 + 3] = hole.alpha;
    ge::Texture2D* t = ge::Texture2D::createWithData(px, c.w, c.h);
    ASSERT_NE(t, nullptr);
    const ge::Texture2D::TexelRect& r = t->getOpaqueRect();
    EXPECT_EQ(r, c.expected) << "got " << r.x << "," << r.y << " " << r.w << "x" << r.h;
    EXPECT_EQ(t->isOpaque(), c.holes.empty());
  }
  ge::AutoreleasePool::current().clear();
}

TEST_F(TextureTest, UnusedTexturesAreDropped) {
  ge::TextureCache& cache = ge::TextureCache::getInstance();
  ASSERT_TRUE(WritePng(dir.File("other.png"), 1, 1, PNG_FORMAT_RGBA, {1, 2, 3, 4}));
  ge::Sprite* sprite = ge::Sprite::create("rgba.png");
  ASSERT_NE(sprite, nullptr);
  sprite->retain();
  ASSERT_NE(cache.addImage("other.png"), nullptr);
  ge::AutoreleasePool::current().clear();

  cache.removeUnusedTextures();
  EXPECT_EQ(cache.getTextureCount(), 1u);
  EXPECT_EQ(cache.getTextureForKey("rgba.png"), sprite->getTexture());
  EXPECT_EQ(cache.getTextureForKey("other.png"), nullptr);

  sprite->release();
  cache.removeUnusedTextures();
  EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST_F(TextureTest, APictureFromAFileLetsItsPixelsGoAndReadsThemAgain) {
  ge::Texture2D* t = ge::TextureCache::getInstance().addImage("rgba.png");
  ASSERT_NE(t, nullptr);
  std::weak_ptr<const void> life = t->getLifetime();
  EXPECT_TRUE(t->releasePixels());
  EXPECT_FALSE(t->hasPixelsInMemory());
  EXPECT_EQ(t->getPixelsWide(), 3);
  EXPECT_EQ(t->getPixelsHigh(), 2);
  // Asked for its pixels, the picture decodes its file again and keeps them.
  EXPECT_EQ(t->getPixel(1, 0), ge::Color4B(0, 255, 0, 128));
  EXPECT_TRUE(t->hasPixelsInMemory());
  EXPECT_TRUE(t->releasePixels());
  EXPECT_EQ(t->getData(), kPixels);

  // A picture made in memory has nowhere to read them again from: it keeps them.
  ge::Texture2D* made = ge::Texture2D::createWithData(kPixels, 3, 2);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(made->releasePixels());
  EXPECT_EQ(made->getData(), kPixels);

  EXPECT_FALSE(life.expired());
  ge::AutoreleasePool::current().clear();
  ge::TextureCache::getInstance().removeAllTextures();
  EXPECT_TRUE(life.expired()) << "the lifetime ends with the texture";
}

TEST_F(TextureTest, APictureWhoseFileChangedAfterItsPixelsWentReadsAsEmpty) {
  struct Case {
    const char* what;
    void (*change)(const std::string& path);
  };
  const Case cases[] = {
      {"deleted", [](const std::string& path) { std::remove(path.c_str()); }},
      {"now another size",
       [](const std::string& path) {
         ASSERT_TRUE(WritePng(path, 1, 1, PNG_FORMAT_RGBA, {1, 2, 3, 4}));
       }},
      {"no longer a PNG", [](const std::string& path) { WriteFile(path, "not a picture"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(WritePng(dir.File("changing.png"), 3, 2, PNG_FORMAT_RGBA, kPixels));
    ge::Texture2D* t = ge::TextureCache::getInstance().addImage("changing.png");
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->releasePixels());
    c.change(dir.File("changing.png"));
    ge::setLogSilenced(true);
    const int errors = ge::errorCount();
    EXPECT_TRUE(t->getData().empty());
    EXPECT_EQ(t->getPixel(0, 0), ge::Color4B(0, 0, 0, 0));
    EXPECT_EQ(ge::errorCount(), errors + 1) << "reported once, not tried again at every look";
    ge::setLogSilenced(false);
    EXPECT_EQ(t->getPixelsWide(), 3) << "the picture keeps its size";
    ge::TextureCache::getInstance().removeAllTextures();
  }
}

TEST_F(TextureTest, APictureStillHeldWhenUnusedOnesGoIsLetGoTwoFramesLater) {
  ge::Director* director = ge::Director::getInstance();
  ge::TextureCache& cache = ge::TextureCache::getInstance();
  // A renderer holds the pictures of the last frame it drew: taken off screen, a picture
  // is still held by it when its layout drops the unused ones.
  ge::RefPtr<ge::Texture2D> lastFrame(cache.addImage("rgba.png"));
  ASSERT_TRUE(lastFrame);
  ge::AutoreleasePool::current().clear();
  const size_t queued = director->getScheduler()->pendingFunctionCount();
  cache.removeUnusedTextures();
  cache.removeUnusedTextures();
  EXPECT_EQ(director->getScheduler()->pendingFunctionCount(), queued + 1) << "one second look at a time";
  EXPECT_EQ(cache.getTextureCount(), 1u);
  lastFrame = nullptr;  // the next frame drawn no longer shows it
  director->mainLoop(1.0f / 60);
  EXPECT_EQ(cache.getTextureCount(), 1u);
  director->mainLoop(1.0f / 60);
  EXPECT_EQ(cache.getTextureCount(), 0u);

  // A picture in use by then stays.
  ge::Sprite* sprite = ge::Sprite::create("rgba.png");
  ASSERT_NE(sprite, nullptr);
  sprite->retain();
  cache.removeUnusedTextures();
  director->mainLoop(1.0f / 60);
  director->mainLoop(1.0f / 60);
  EXPECT_EQ(cache.getTextureCount(), 1u);
  sprite->release();
}

TEST_F(TextureTest, AsyncLoadsCompleteOnTheEngineThreadInALaterFrame) {
  ge::Director* director = ge::Director::getInstance();
  ge::TextureCache& cache = ge::TextureCache::getInstance();
  std::vector<ge::Texture2D*> got;
  std::vector<std::string> order;
  cache.addImageAsync("rgba.png", [&](ge::Texture2D* t) {
    got.push_back(t);
    order.push_back("rgba");
  });
  ge::setLogSilenced(true);
  int errors = ge::errorCount();
  cache.addImageAsync("missing.png", [&](ge::Texture2D* t) {
    got.push_back(t);
    order.push_back("missing");
  });
  EXPECT_EQ(ge::errorCount(), errors + 1);
  ge::setLogSilenced(false);
  EXPECT_TRUE(got.empty());  // never inside the call

  cache.waitForPendingDecodes();
  EXPECT_TRUE(got.empty());  // decoded, but handed over only in a frame
  director->mainLoop(1.0f / 60);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(order, (std::vector<std::string>{"rgba", "missing"}));
  ASSERT_NE(got[0], nullptr);
  EXPECT_EQ(got[0]->getData(), kPixels);
  EXPECT_EQ(got[1], nullptr);
  EXPECT_EQ(cache.addImage("rgba.png"), got[0]);  // now cached

  // A cached picture still completes in a later frame, once.
  int calls = 0;
  cache.addImageAsync("rgba.png", [&](ge::Texture2D* t) { calls += t == got[0]; });
  EXPECT_EQ(calls, 0);
  director->mainLoop(1.0f / 60);
  director->mainLoop(1.0f / 60);
  EXPECT_EQ(calls, 1);
}

TEST_F(TextureTest, AResetDirectorDropsPendingCompletions) {
  bool called = false;
  ge::TextureCache::getInstance().addImageAsync("rgba.png", [&](ge::Texture2D*) { called = true; });
  ge::Director::reset();  // the worker may still be decoding
  ge::TextureCache::getInstance().waitForPendingDecodes();
  ge::Director::getInstance()->mainLoop(1.0f / 60);
  EXPECT_FALSE(called);
}

}  // namespace

// A cached picture is found by the name it was asked by without looking at the disk, but
// only while the search paths stay as they were: after a change the name is looked up
// afresh and may name another file.
TEST_F(TextureTest, ANameIsLookedUpAfreshOnceTheSearchPathsChange) {
  ge::FileUtils& files = ge::FileUtils::getInstance();
  ge::TextureCache& cache = ge::TextureCache::getInstance();
  ASSERT_EQ(::mkdir(dir.File("a").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(dir.File("b").c_str(), 0755), 0);
  ASSERT_TRUE(WritePng(dir.File("a/pic.png"), 1, 1, PNG_FORMAT_RGBA, {255, 0, 0, 255}));
  ASSERT_TRUE(WritePng(dir.File("b/pic.png"), 2, 1, PNG_FORMAT_RGBA, {0, 0, 255, 255, 0, 0, 255, 255}));

  files.setSearchPaths({"a"});
  ge::Texture2D* first = cache.addImage("pic.png");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getPixelsWide(), 1);
  // The file going away does not take the cached picture with it.
  ASSERT_EQ(std::remove(dir.File("a/pic.png").c_str()), 0);
  EXPECT_EQ(cache.addImage("pic.png"), first);

  files.setSearchPaths({"b"});
  ge::Texture2D* second = cache.addImage("pic.png");
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->getPixelsWide(), 2);
}
