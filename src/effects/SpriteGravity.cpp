/*
 * Lets a sprite follow the tilt sensor around a stored base point. init registers a listener that
 * feeds each reading to didAccelerate, which asks TiltTarget for a goal, limits it to the shake
 * box and moves part of the way there. The base changes only through SetPosition.
 */
#include "effects/SpriteGravity.h"

#include <algorithm>

#include "effects/TiltMotion.h"
#include "engine/Director.h"
#include "engine/Texture.h"

CSpriteGravity* CSpriteGravity::create() {
  return ge::createNode<CSpriteGravity>();
}

CSpriteGravity* CSpriteGravity::create(const std::string& fileName) {
  ge::Texture2D* texture = ge::TextureCache::getInstance().addImage(fileName);
  if (!texture) return nullptr;
  CSpriteGravity* sprite = create();
  if (sprite) sprite->setTexture(texture);
  return sprite;
}

bool CSpriteGravity::init() {
  if (!ge::Sprite::init()) return false;
  auto* tilt = ge::EventListenerAcceleration::create(
      [this](ge::Acceleration* acc, ge::Event* e) { didAccelerate(acc, e); });
  ge::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(tilt, this);
  return true;
}

// The inherited setPosition moves the sprite alone and leaves the base as it was; didAccelerate
// relies on that, or the resting point would wander with each reading.
void CSpriteGravity::SetPosition(float x, float y) {
  setPosition(x, y);
  m_fBaseX = x;
  m_fBaseY = y;
}

// std::clamp in didAccelerate needs its low bound at or below its high one, which a negative size
// would turn round.
void CSpriteGravity::SetShakeSize(const ge::Size& size) {
  // A box has no negative half-extent; one given is taken as none.
  m_fShakeWidth = std::max(0.0f, size.width);
  m_fShakeHeight = std::max(0.0f, size.height);
}

void CSpriteGravity::didAccelerate(ge::Acceleration* pAcc, ge::Event* pEvent) {
  (void)pEvent;
  if (!pAcc) return;
  const ge::Vec2 base(m_fBaseX, m_fBaseY);
  ge::Vec2 target = TiltTarget(base, ge::Size(m_fShakeWidth, m_fShakeHeight), pAcc->x, pAcc->y);
  // TiltTarget does not limit a strong downward tilt: y = -2 asks for 1.5 shake heights below the
  // base, and the clamp stops it at one.
  target.x = std::clamp(target.x, base.x - m_fShakeWidth, base.x + m_fShakeWidth);
  target.y = std::clamp(target.y, base.y - m_fShakeHeight, base.y + m_fShakeHeight);
  setPosition(StepQuarterToward(getPosition(), target));
}
