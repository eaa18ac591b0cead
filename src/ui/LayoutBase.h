// Layouts: screen-level containers, one engine layer under the main scene holding a
// group of windows, with preloading before they show.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "engine/Ref.h"

namespace ge {
class Layer;
class Node;
class Texture2D;
}  // namespace ge

// What the rest of the game may do with a layout; the layout registry stores layouts
// as this.
class ILayoutBase {
 public:
  virtual bool LoadLayer(ge::Node* pParent, int nZOrder) = 0;
  virtual void FreeLayer() = 0;
  virtual bool Show(void* pData, int nSize) = 0;
  virtual void Hide() = 0;
  virtual ge::Layer* GetLayer() = 0;
  virtual bool IsVisible() = 0;
  virtual std::string GetName() = 0;

 protected:
  ~ILayoutBase() = default;
};

// The base of every layout. It gives each the same life cycle — create once, load its
// layer under the scene, show with an optional payload, preload, hide, free — and calls
// its hooks in order. One showing: OnPreLoad (the layout queues what it needs) → one
// OnPreLoading (done, total) per finished item → OnPreLoadEnd → OnShow. One hiding:
// OnHide, then every child of the layer is destroyed and the textures nothing uses any
// more are dropped, so a layout rebuilds what it shows at every showing.
//
// Preloading runs one item at a time, in a fixed order: sprite sheets (picture, then
// frame list), pictures and armature files load in the background and each next one
// starts when the engine reports the last done, whether or not it could be loaded;
// then the logic steps run one per frame (the first at once, each next one a frame after
// through the task manager's DelayOneFrame). With nothing queued, OnPreLoadEnd and
// OnShow run inside Show before the layer becomes visible; otherwise the layer shows at
// once and OnShow comes when the last item is done. Hiding a layout stops a preload in
// progress: what was still queued is dropped and a late completion is ignored.
//
// An exclusive layout hides every other visible exclusive layout (through CLayoutMgr)
// before its own OnPreLoad, so at most one of them shows.
//
//   class CMainLayout : public CLayoutBase {
//    public:
//     CMainLayout() { m_strName = "MainLayout"; m_bMutex = true; }
//     void OnPreLoad(void*, int) override { PreLoadLogic([this] { ...LoadWidget... }); }
//     void OnShow(void* pData, int nSize) override { ... }
//   };
class CLayoutBase : public ge::Ref, public ILayoutBase {
 public:
  CLayoutBase();
  CLayoutBase(const CLayoutBase&) = delete;
  CLayoutBase& operator=(const CLayoutBase&) = delete;

  // ---- hooks ----
  virtual bool OnCreate() { return true; }
  virtual void OnRelease() {}
  virtual bool OnLoadLayer() { return true; }
  virtual void OnFreeLayer() {}
  virtual void OnPreLoad(void* pData, int nSize) {}
  virtual void OnPreLoading(int nDone, int nTotal) {}
  virtual void OnPreLoadEnd() {}
  virtual void OnShow(void* pData, int nSize) {}
  virtual void OnHide() {}

  // ---- life cycle ----
  // Registers the layout (also as exclusive when it is) and answers OnCreate.
  virtual bool Create();
  // Frees the layer, unregisters and drops the creator's reference.
  virtual void Release();
  // Creates the layer under `pParent`, invisible; false without a parent or when a layer
  // exists already, else OnLoadLayer's answer.
  bool LoadLayer(ge::Node* pParent, int nZOrder) override;
  void FreeLayer() override;
  // Copies the payload (the caller may free its own at once) and starts the showing
  // described above. False without a layer; true without doing anything while visible.
  bool Show(void* pData, int nSize) override;
  void Hide() override;
  ge::Layer* GetLayer() override;
  bool IsVisible() override;
  std::string GetName() override;

  // ---- preloading (called from OnPreLoad) ----
  // A picture file.
  void PreLoadImage(const std::string& strFile);
  // An exported armature file (.ExportJson).
  void PreLoadAnimate(const std::string& strFile);
  // A sprite sheet by its base name: "<name>.png" and its frame list "<name>.plist".
  void PreLoadPlist(const std::string& strName);
  // A preparation step.
  void PreLoadLogic(std::function<void()> fnStep);
  // Starts the next item, or ends the preload when none is left.
  void ExPreLoad();

  // The completions of the items (engine thread).
  void PreLoadImagecCallBack(ge::Texture2D* pTexture);
  void PreLoadAnimateCallBack(float fProgress);
  void PreLoadPlistCallBack(ge::Texture2D* pTexture);
  void OnExLogicEnd(int nParam);

  bool IsMutex() const { return m_bMutex; }
  // Items queued since the last completed preload, and items still waiting.
  int32_t GetPreLoadTotal() const { return m_nPreLoadTotal; }
  int32_t GetPreLoadLeft() const;
  // The copy of the last Show's payload (null when it had none), and its size.
  const void* GetShowData() const { return m_ShowData.empty() ? nullptr : m_ShowData.data(); }
  int32_t GetShowSize() const { return m_nShowSize; }

 protected:
  ~CLayoutBase() override;

  std::string m_strName;
  bool m_bMutex = false;
  ge::Layer* m_pLayer = nullptr;  // held with a reference while set
  std::list<std::string> m_listImage;
  std::list<std::string> m_listAnimate;
  std::list<std::string> m_listPlist;
  std::list<std::function<void()>> m_listLogic;
  int32_t m_nPreLoadTotal = 0;
  std::vector<char> m_ShowData;
  int32_t m_nShowSize = 0;

 private:
  void ReportProgress();
  void LoadNextPlist();
  void LoadNextImage();
  void LoadNextAnimate();
  void RunFrontLogic();
  // Drops what is queued and makes the completions already asked for do nothing.
  void CancelPreLoad();
  // A completion belongs to the preload in progress when its number is still current.
  uint32_t m_nPreLoadSerial = 0;
};
