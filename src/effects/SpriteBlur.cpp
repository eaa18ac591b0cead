/*
 * Builds a backdrop that covers what lies below and takes its touches. Depending on a player
 * property, init either captures the last frame or loads a panel layout. The captured pixels go
 * from ExCaptureScreen to OncaptureScreen, which shrinks, blurs and enlarges them into a sprite
 * that didAccelerate then shifts with the tilt. The capture is synchronous, so the sprite, if it
 * could be made, is already a child when init goes on.
 */
#include "effects/SpriteBlur.h"

#include <vector>

#include "core/Services.h"
#include "effects/StackBlur.h"
#include "effects/TiltMotion.h"
#include "engine/Action.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "player/EntitySystem.h"
#include "player/PlayerProp.h"
#include "player/SLObject.h"

namespace {

// Shared by all layers and set for the whole capture, callback included.
bool g_bCapturing = false;

// The backdrop comes in as a grey veil: tinted to 180 grey while it fades in.
const ge::Color3B kVeilTint(180, 180, 180);
constexpr float kTintSeconds = 0.15f;
constexpr float kFadeSeconds = 0.2f;

void FadeInAsVeil(ge::Node* node) {
  // Fully transparent before the actions start, so the node does not flash up at full strength.
  // Both actions run together: the tint is done after 0.15 seconds, the fade after 0.2.
  node->setOpacity(0);
  node->runAction(
      ge::Spawn::create(ge::TintTo::create(kTintSeconds, kVeilTint), ge::FadeIn::create(kFadeSeconds)));
}

bool BlurSwitchedOn() {
  // Without a main player the answer is false, and init takes the panel instead.
  ISL_Player* player = GetMainPlayer();
  return player && player->GetNumProp(PROP_BLUR_SCREEN) == 1;
}

}  // namespace

CSpriteBlur* CSpriteBlur::create() {
  return ge::createNode<CSpriteBlur>();
}

bool CSpriteBlur::IsCapturing() {
  return g_bCapturing;
}

bool CSpriteBlur::init() {
  if (!ge::Layer::init()) return false;
  ge::EventDispatcher* dispatcher = ge::Director::getInstance()->getEventDispatcher();

  if (BlurSwitchedOn()) {
    ExCaptureScreen(
        [this](bool ok, const uint8_t* pixels, int w, int h) { OncaptureScreen(ok, pixels, w, h); },
        "screenShot.png");
    auto* touch = ge::EventListenerTouchOneByOne::create();
    // Together with the true from onTouchBegan this stops touches from reaching what lies below
    // the backdrop. The panel branch needs no such listener, as its root widget does this.
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](ge::Touch* t, ge::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [this](ge::Touch* t, ge::Event* e) { onTouchMoved(t, e); };
    touch->onTouchEnded = [this](ge::Touch* t, ge::Event* e) { onTouchEnded(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(touch, this);
    auto* tilt = ge::EventListenerAcceleration::create(
        [this](ge::Acceleration* acc, ge::Event* e) { didAccelerate(acc, e); });
    dispatcher->addEventListenerWithSceneGraphPriority(tilt, this);
    return true;
  }

  // The panel: its root takes the touches (a touch-enabled widget swallows them), and
  // both are stretched over the whole visible area, which may be taller or wider than
  // the layout's design size.
  ge::ui::Widget* root = ge::ui::LayoutReader::loadFile(kLayoutFile);
  // A missing layout does not fail the layer: it is created, but stays empty.
  if (!root) return true;
  addChild(root);
  const ge::Size visible = getContentSize();
  root->setContentSize(visible);
  if (ge::ui::Widget* block = ge::ui::seekWidgetByName(root, kBlockPanel)) {
    block->setContentSize(visible);
    FadeInAsVeil(block);
  }
  return true;
}

void CSpriteBlur::ExCaptureScreen(const CaptureCallback& callback, const std::string& name) {
  (void)name;
  // Calling an empty std::function would throw.
  if (!callback) return;
  // A request made from inside a capture callback ends here and is told of the failure at once, so
  // each request with a callback gets exactly one answer.
  if (g_bCapturing) {
    callback(false, nullptr, 0, 0);
    return;
  }
  g_bCapturing = true;
  ge::Director* director = ge::Director::peekInstance();
  ge::GLView* view = director ? director->getOpenGLView() : nullptr;
  // The view hands the last frame over with its top row first, the order pictures are
  // kept in, so no rows need turning round here.
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  // The size must match exactly, four bytes a pixel, because OncaptureScreen copies width * height
  // * 4 bytes from a bare pointer.
  bool ok = view && view->readPixels(pixels, width, height) && width > 0 && height > 0 &&
            pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (ok) {
    // The pixels live in a local vector, so the callback must copy what it wants to keep.
    callback(true, pixels.data(), width, height);
  } else {
    callback(false, nullptr, 0, 0);
  }
  g_bCapturing = false;
}

void CSpriteBlur::OncaptureScreen(bool bSuccess, const uint8_t* pPixels, int nWidth, int nHeight) {
  if (!bSuccess || !pPixels || nWidth <= 0 || nHeight <= 0) return;

  // Half size first: the blur costs a quarter, and a blurred picture loses nothing by it.
  std::vector<uint8_t> source(pPixels, pPixels + static_cast<size_t>(nWidth) * nHeight * 4);
  TPicRegion full{source.data(), nWidth, nHeight};
  const int halfW = nWidth / 2, halfH = nHeight / 2;
  // A picture one pixel wide or high halves to 0 and cannot be scaled.
  if (halfW <= 0 || halfH <= 0) return;
  std::vector<uint8_t> half(static_cast<size_t>(halfW) * halfH * 4);
  TPicRegion halfRegion{half.data(), halfW, halfH};
  // The destination comes first. A frame of 1280 x 720 shrinks to 640 x 360, from 3686400 bytes to
  // 921600.
  PicZoom2(halfRegion, full);
  stackblur(half.data(), static_cast<unsigned>(halfW), static_cast<unsigned>(halfH), kBlurRadius, 1);

  const ge::Size visible = ge::Director::getInstance()->getVisibleSize();
  // The picture is larger than the visible area by kShakeSize. Centred, it reaches half of that
  // past each edge, which leaves room to shift it without baring the edge.
  const int picW = static_cast<int>(visible.width + kShakeSize);
  const int picH = static_cast<int>(visible.height + kShakeSize);
  if (picW <= 0 || picH <= 0) return;
  std::vector<uint8_t> picture(static_cast<size_t>(picW) * picH * 4);
  PicZoom2(TPicRegion{picture.data(), picW, picH}, halfRegion);

  ge::Texture2D* texture = ge::Texture2D::createWithData(std::move(picture), picW, picH);
  ge::Sprite* sprite = texture ? ge::Sprite::createWithTexture(texture) : nullptr;
  if (!sprite) return;
  // Replaced only after the new sprite exists, so a failure on the way keeps the old backdrop.
  if (m_pSprite) m_pSprite->removeFromParent();
  m_pSprite = sprite;
  m_fBaseX = visible.width / 2;
  m_fBaseY = visible.height / 2;
  sprite->setPosition(m_fBaseX, m_fBaseY);
  addChild(sprite);
  m_fShakeWidth = kShakeSize;
  m_fShakeHeight = kShakeSize;
  FadeInAsVeil(sprite);
}

void CSpriteBlur::didAccelerate(ge::Acceleration* pAcc, ge::Event* pEvent) {
  (void)pEvent;
  if (!m_pSprite || !pAcc) return;
  // The target is worked out from the fixed base point, not from the present position, so shifts
  // do not add up over many reports.
  const ge::Vec2 target =
      TiltTarget(ge::Vec2(m_fBaseX, m_fBaseY), ge::Size(m_fShakeWidth, m_fShakeHeight), pAcc->x, pAcc->y);
  m_pSprite->setPosition(StepQuarterToward(m_pSprite->getPosition(), target));
}

bool CSpriteBlur::onTouchBegan(ge::Touch* pTouch, ge::Event* pEvent) {
  (void)pTouch;
  (void)pEvent;
  return true;
}
