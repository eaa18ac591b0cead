/*
 * Polls the queue of save notices once per frame and, while none is on screen, takes the oldest
 * and shows it. m_strShowing is the gate: Show fills it, the action sequence on the strip ends in
 * Done, and Done empties it so that a later update may take the next notice. A notice leaves the
 * queue when it is taken, not when it has faded.
 */
#include "screens/SaveNoticeBanner.h"

#include "engine/Action.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ui/Layout.h"
#include "player/SaveNotice.h"

namespace {

constexpr float kMargin = 16.0f;
constexpr float kPadding = 14.0f;
constexpr float kFontScale = 0.55f;

}  // namespace

CSaveNoticeBanner* CSaveNoticeBanner::create() {
  return ge::createNode<CSaveNoticeBanner>();
}

bool CSaveNoticeBanner::init() {
  if (!ge::Node::init()) return false;
  setName(kName);
  m_pStrip = ge::ui::Layout::create();
  m_pStrip->setBackGroundColorType(ge::ui::Layout::BackGroundColorType::SOLID);
  m_pStrip->setBackGroundColor(ge::Color3B(24, 28, 48));
  m_pStrip->setBackGroundColorOpacity(230);
  m_pStrip->setTouchEnabled(false);
  m_pStrip->setCascadeOpacityEnabled(true);
  m_pStrip->setVisible(false);
  addChild(m_pStrip);
  // Without the font (a broken install) the strip still shows, empty: the standard error
  // line says the rest.
  m_pText = ge::Label::createWithBMFont("font.fnt", "", ge::TextHAlignment::LEFT);
  if (m_pText) {
    m_pText->setAnchorPoint(ge::Vec2(0, 1));
    m_pText->setScale(kFontScale);
    m_pText->setColor(ge::Color3B(255, 236, 170));
    m_pStrip->addChild(m_pText);
  }
  scheduleUpdate();
  return true;
}

void CSaveNoticeBanner::update(float) {
  if (!m_strShowing.empty()) return;
  std::string text;
  if (TakeSaveNotice(text)) Show(text);
}

void CSaveNoticeBanner::Show(const std::string& text) {
  m_strShowing = text;
  ge::Director* director = ge::Director::getInstance();
  const ge::Size visible = director->getVisibleSize();
  const ge::Vec2 origin = director->getVisibleOrigin();
  const float width = visible.width - 2 * kMargin;
  // Used as it is only without a label: 2 * 14 + 40 = 68.
  float height = 2 * kPadding + 40;
  if (m_pText) {
    // The label wraps in its own unscaled units, hence the division: a visible width of 640 gives
    // a strip of 608, 580 inside the padding, and 580 / 0.55 is about 1054.
    m_pText->setMaxLineWidth((width - 2 * kPadding) / kFontScale);
    m_pText->setString(text);
    // Must follow setString, since the wrapped text decides the height.
    height = m_pText->getContentSize().height * kFontScale + 2 * kPadding;
    m_pText->setPosition(kPadding, height - kPadding);
  }
  m_pStrip->setContentSize(ge::Size(width, height));
  m_pStrip->setPosition(origin.x + kMargin, origin.y + visible.height - kMargin - height);
  m_pStrip->stopAllActions();
  // The previous notice's fade left the opacity at 0; without this a second notice would stay
  // invisible.
  m_pStrip->setOpacity(255);
  m_pStrip->setVisible(true);
  m_pStrip->runAction(ge::Sequence::create(ge::DelayTime::create(kShowSeconds),
                                           ge::FadeOut::create(kFadeSeconds),
                                           ge::CallFunc::create([this] { Done(); })));
}

void CSaveNoticeBanner::Done() {
  m_pStrip->setVisible(false);
  m_strShowing.clear();
}
