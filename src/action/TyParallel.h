#pragma once

#include <vector>

#include "action/TyAction.h"

// Runs its children side by side and ends when the last of them has ended, with the data
// of that last end. Owns its children.
class CTyParallel : public CTyAction {
 public:
  static CTyParallel* create() { return new CTyParallel(); }

  // Appends a child; a null one is ignored.
  void PushBack(CTyAction* pAction);
  // Starts every child in the order they were added; with no children it ends at once.
  void OnExecute(void* pData) override;
  // One child ended.
  void Notice(IActionCall* pSender, void* pData) override;
  // Releases every child, then the parallel.
  void Release() override;

  size_t GetCount() const { return m_Children.size(); }
  int GetFinished() const { return m_nFinished; }

 protected:
  CTyParallel() = default;
  ~CTyParallel() override = default;

 private:
  std::vector<CTyAction*> m_Children;
  int m_nFinished = 0;
};
