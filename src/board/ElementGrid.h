// The grid a star sits in, as the star sees it: where its id comes from, the live star in a
// cell, and the star's own place in the grid, which it takes, moves to and leaves. The grid
// (CElementMgr) is one: it hands these callables down when it is made, so that a star
// reaches its grid without knowing it, and only the grid asks the star for its cell.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "board/BoardDefine.h"

class CElement;

class CElementGrid {
 public:
  CElementGrid(const CElementGrid&) = delete;
  CElementGrid& operator=(const CElementGrid&) = delete;

 protected:
  // What the grid does for a star, each as the grid's operation of the same name does it.
  struct sHooks {
    std::function<int32_t()> fnGenerateID;
    std::function<CElement*(const sCoord&)> fnGetNode;
    std::function<bool(CElement*)> fnInsertNode;
    std::function<void(CElement*)> fnRemoveNode;
    std::function<bool(CElement*, int32_t, int32_t)> fnUpdateElementCoord;
  };

  explicit CElementGrid(sHooks hooks) : m_Hooks(std::move(hooks)) {}
  ~CElementGrid() = default;

 private:
  // The star calls through them; everyone else calls the grid's own operations.
  friend class CElement;
  sHooks m_Hooks;
};
