#pragma once

#include <vector>

#include "action/TyAction.h"

// Runs its children one after another. The children form a chain: each child's end starts
// the next with the same data, and the last child's end ends the serial. Owns its children.
class CTySerial : public CTyAction {
 public:
  CTySerial() = default;

  // Appends a child; a null one is ignored.
  void PushBack(CTyAction* pAction);
  // With no children it ends at once; otherwise it starts the first child.
  void OnExecute(void* pData) override;
  // The last child ended.
  void Notice(IActionCall* pSender, void* pData) override;
  // Releases every child, started or not, then the serial.
  void Release() override;

  size_t GetCount() const { return m_Children.size(); }

 protected:
  ~CTySerial() override = default;

 private:
  std::vector<CTyAction*> m_Children;
};
