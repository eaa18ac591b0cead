#include "TestScenes.h"

#include <algorithm>
#include <random>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace {

// The board fills the design width: ten columns of 64 units, the stars' picture size.
constexpr int kColumns = 10, kRows = 10;
constexpr float kCell = 64;
// Room below the board, as the board screen leaves for its tool bar.
constexpr float kBoardBottom = 160;
const char* const kStarPictures[5] = {"Element_red.png", "Element_yellow.png", "Element_pink.png",
                                      "Element_Blue.png", "Element_green.png"};

ge::Scene* MakeBoard(unsigned seed, std::string& error) {
  ge::Scene* scene = ge::Scene::create();
  ge::Layer* layer = ge::Layer::create();
  scene->addChild(layer);
  const ge::Size visible = ge::Director::getInstance()->getVisibleSize();
  if (ge::Sprite* bg = ge::Sprite::create("bg_fight.png")) {
    bg->setPosition(visible.width / 2, visible.height / 2);
    // Covers the visible area whatever the fit policy made of it.
    const ge::Size size = bg->getContentSize();
    if (size.width > 0 && size.height > 0)
      bg->setScale(std::max(visible.width / size.width, visible.height / size.height));
    layer->addChild(bg, -1);
  }
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> colour(0, 4);
  const float left = (visible.width - kColumns * kCell) / 2;
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kColumns; ++col) {
      ge::Sprite* star = ge::Sprite::create(kStarPictures[colour(random)]);
      if (!star) {
        error = "the star pictures are missing from the assets";
        return nullptr;
      }
      star->setPosition(left + kCell * (col + 0.5f), kBoardBottom + kCell * (row + 0.5f));
      layer->addChild(star);
    }
  return scene;
}

}  // namespace

const char* TestSceneNames() {
  return "board";
}

ge::Scene* MakeTestScene(const std::string& name, unsigned seed, std::string& error) {
  if (name == "board") return MakeBoard(seed, error);
  error = "unknown test scene '" + name + "' (known: " + TestSceneNames() + ")";
  return nullptr;
}
