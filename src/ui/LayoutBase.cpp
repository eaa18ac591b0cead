#include "ui/LayoutBase.h"

#include <utility>

#include "core/AsyncManage.h"
#include "core/Services.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "ui/LayoutMgr.h"

CLayoutBase::CLayoutBase() = default;

CLayoutBase::~CLayoutBase() {
  // A layout that goes without Release must not stay reachable by its name.
  if (CLayoutMgr* pMgr = CLayoutMgr::peekInstance())
    if (pMgr->GetLayout(m_strName) == this) pMgr->RemoveLayout(m_strName);
  if (m_pLayer) {
    m_pLayer->removeFromParentAndCleanup(true);
    m_pLayer->release();
    m_pLayer = nullptr;
  }
}

// ---- life cycle ----

bool CLayoutBase::Create() {
  CLayoutMgr* pMgr = CLayoutMgr::getInstance();
  pMgr->AddLayout(this, m_strName);
  if (m_bMutex) pMgr->AddMutexLayout(this, m_strName);
  return OnCreate();
}

void CLayoutBase::Release() {
  FreeLayer();
  OnRelease();
  if (CLayoutMgr* pMgr = CLayoutMgr::peekInstance())
    if (pMgr->GetLayout(m_strName) == this) pMgr->RemoveLayout(m_strName);
  release();
}

bool CLayoutBase::LoadLayer(ge::Node* pParent, int nZOrder) {
  if (!pParent || m_pLayer) return false;
  ge::Layer* pLayer = ge::Layer::create();
  if (!pLayer) return false;
  pLayer->retain();
  m_pLayer = pLayer;
  pParent->addChild(pLayer, nZOrder);
  pLayer->setVisible(false);
  return OnLoadLayer();
}

void CLayoutBase::FreeLayer() {
  if (!m_pLayer) return;
  CancelPreLoad();
  OnFreeLayer();
  if (!m_pLayer) return;  // freed by the hook already
  m_pLayer->removeFromParentAndCleanup(true);
  m_pLayer->release();
  m_pLayer = nullptr;
}

bool CLayoutBase::Show(void* pData, int nSize) {
  if (!m_pLayer) return false;
  if (m_pLayer->isVisible()) return true;
  ge::RefPtr<CLayoutBase> keep(this);  // a hook may release the layout
  if (m_bMutex) CLayoutMgr::getInstance()->OnMutexShow(this);

  // The layout keeps its own copy, so the caller may free the payload at once.
  if (pData && nSize > 0) {
    const char* pBytes = static_cast<const char*>(pData);
    m_ShowData.assign(pBytes, pBytes + nSize);
    m_nShowSize = nSize;
  } else {
    m_ShowData.clear();
    m_nShowSize = 0;
  }

  CancelPreLoad();  // nothing of an earlier showing may run into this one
  const uint32_t nSerial = m_nPreLoadSerial;
  OnPreLoad(m_ShowData.empty() ? nullptr : m_ShowData.data(), m_nShowSize);
  if (nSerial != m_nPreLoadSerial || !m_pLayer) return true;  // hidden from inside its hook
  ExPreLoad();
  // A layout hidden from inside its own OnShow stays hidden.
  if (nSerial == m_nPreLoadSerial && m_pLayer) m_pLayer->setVisible(true);
  return true;
}

void CLayoutBase::Hide() {
  if (!m_pLayer) return;
  ge::RefPtr<CLayoutBase> keep(this);  // a hook may release the layout
  CancelPreLoad();
  if (m_pLayer->isVisible()) {
    m_pLayer->setVisible(false);
    OnHide();
    // Every window tree and node the layout put under its layer goes.
    if (m_pLayer) m_pLayer->removeAllChildren();
  }
  ge::TextureCache::getInstance().removeUnusedTextures();
}

ge::Layer* CLayoutBase::GetLayer() {
  return m_pLayer;
}

bool CLayoutBase::IsVisible() {
  return m_pLayer && m_pLayer->isVisible();
}

std::string CLayoutBase::GetName() {
  return m_strName;
}

// ---- preloading ----

void CLayoutBase::PreLoadImage(const std::string& strFile) {
  m_listImage.push_back(strFile);
  ++m_nPreLoadTotal;
}

void CLayoutBase::PreLoadAnimate(const std::string& strFile) {
  m_listAnimate.push_back(strFile);
  ++m_nPreLoadTotal;
}

void CLayoutBase::PreLoadPlist(const std::string& strName) {
  m_listPlist.push_back(strName);
  ++m_nPreLoadTotal;
}

void CLayoutBase::PreLoadLogic(std::function<void()> fnStep) {
  m_listLogic.push_back(std::move(fnStep));
  ++m_nPreLoadTotal;
}

int32_t CLayoutBase::GetPreLoadLeft() const {
  return static_cast<int32_t>(m_listImage.size() + m_listAnimate.size() + m_listPlist.size() +
                              m_listLogic.size());
}

void CLayoutBase::CancelPreLoad() {
  m_listImage.clear();
  m_listAnimate.clear();
  m_listPlist.clear();
  m_listLogic.clear();
  m_nPreLoadTotal = 0;
  ++m_nPreLoadSerial;
}

void CLayoutBase::ExPreLoad() {
  if (!m_listPlist.empty()) return LoadNextPlist();
  if (!m_listImage.empty()) return LoadNextImage();
  if (!m_listAnimate.empty()) return LoadNextAnimate();
  if (!m_listLogic.empty()) return RunFrontLogic();
  m_nPreLoadTotal = 0;
  const uint32_t nSerial = m_nPreLoadSerial;
  OnPreLoadEnd();
  if (nSerial != m_nPreLoadSerial) return;  // hidden from inside the hook
  OnShow(m_ShowData.empty() ? nullptr : m_ShowData.data(), m_nShowSize);
}

void CLayoutBase::ReportProgress() {
  OnPreLoading(m_nPreLoadTotal - GetPreLoadLeft(), m_nPreLoadTotal);
}

// Each completion holds the layout until it has run, and does nothing when the preload
// it belongs to was stopped meanwhile (the layout hid, or showed anew).

void CLayoutBase::LoadNextPlist() {
  ge::RefPtr<CLayoutBase> self(this);
  const uint32_t nSerial = m_nPreLoadSerial;
  ge::TextureCache::getInstance().addImageAsync(m_listPlist.front() + ".png",
                                                [self, nSerial](ge::Texture2D* pTexture) {
                                                  if (self->m_nPreLoadSerial == nSerial)
                                                    self->PreLoadPlistCallBack(pTexture);
                                                });
}

void CLayoutBase::LoadNextImage() {
  ge::RefPtr<CLayoutBase> self(this);
  const uint32_t nSerial = m_nPreLoadSerial;
  ge::TextureCache::getInstance().addImageAsync(m_listImage.front(),
                                                [self, nSerial](ge::Texture2D* pTexture) {
                                                  if (self->m_nPreLoadSerial == nSerial)
                                                    self->PreLoadImagecCallBack(pTexture);
                                                });
}

void CLayoutBase::LoadNextAnimate() {
  ge::RefPtr<CLayoutBase> self(this);
  const uint32_t nSerial = m_nPreLoadSerial;
  ge::ArmatureDataManager::getInstance()->addArmatureFileInfoAsync(
      m_listAnimate.front(), [self, nSerial](float fProgress) {
        if (self->m_nPreLoadSerial == nSerial) self->PreLoadAnimateCallBack(fProgress);
      });
}

void CLayoutBase::RunFrontLogic() {
  ge::RefPtr<CLayoutBase> self(this);
  const uint32_t nSerial = m_nPreLoadSerial;
  std::function<void()> fnStep = m_listLogic.front();  // the step may change the queue
  if (fnStep) fnStep();
  if (nSerial != m_nPreLoadSerial) return;  // the step hid the layout
  std::function<void(int)> fnEnd = [self, nSerial](int nParam) {
    if (self->m_nPreLoadSerial == nSerial) self->OnExLogicEnd(nParam);
  };
  if (IAsyncManage* pAsync = services::Tasks()) {
    pAsync->DelayOneFrame(std::move(fnEnd), 0);
  } else {
    // Without the task manager the engine's own queue keeps the pace of one step a frame.
    ge::Director::getInstance()->getScheduler()->runOnEngineThread([fnEnd] { fnEnd(0); });
  }
}

void CLayoutBase::PreLoadPlistCallBack(ge::Texture2D* pTexture) {
  if (m_listPlist.empty()) return;
  const uint32_t nSerial = m_nPreLoadSerial;
  // A sheet whose picture could not be loaded still counts as done; its frames are not
  // registered (the engine has reported the picture).
  if (pTexture)
    ge::SpriteFrameCache::getInstance().addSpriteFramesWithFile(m_listPlist.front() + ".plist", pTexture);
  m_listPlist.pop_front();
  ReportProgress();
  if (nSerial != m_nPreLoadSerial) return;
  if (!m_listPlist.empty())
    LoadNextPlist();
  else
    ExPreLoad();
}

void CLayoutBase::PreLoadImagecCallBack(ge::Texture2D*) {
  if (m_listImage.empty()) return;
  const uint32_t nSerial = m_nPreLoadSerial;
  m_listImage.pop_front();
  ReportProgress();
  if (nSerial != m_nPreLoadSerial) return;
  if (!m_listImage.empty())
    LoadNextImage();
  else
    ExPreLoad();
}

void CLayoutBase::PreLoadAnimateCallBack(float) {
  if (m_listAnimate.empty()) return;
  const uint32_t nSerial = m_nPreLoadSerial;
  m_listAnimate.pop_front();
  ReportProgress();
  if (nSerial != m_nPreLoadSerial) return;
  if (!m_listAnimate.empty())
    LoadNextAnimate();
  else
    ExPreLoad();
}

void CLayoutBase::OnExLogicEnd(int) {
  if (m_listLogic.empty()) return;
  const uint32_t nSerial = m_nPreLoadSerial;
  m_listLogic.pop_front();  // it ran already
  ReportProgress();
  if (nSerial != m_nPreLoadSerial) return;
  if (m_listLogic.empty())
    ExPreLoad();
  else
    RunFrontLogic();
}
