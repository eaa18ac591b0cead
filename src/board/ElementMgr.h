#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/BoardDefine.h"
#include "board/ElementGrid.h"

namespace ge {
class Node;
}

class CElement;

// A named grid of stars with a second index by star id, reachable from anywhere through a
// process-wide registry of managers by name ("BGEMgr" holds the stars of the board,
// "EffectEMgr" only carries the layer the board animations draw on). The registry owns the
// managers. A manager does not free its stars on its own: stars free themselves through
// their Release, and Clear asks every live star to do so. Closed stars are invisible to
// every lookup. A star reaches its manager only through the grid's hooks, which the manager
// fills with its own operations; the manager alone reads the star.
class CElementMgr : public CElementGrid {
 public:
  // The registered manager of that name; a new empty one is made and registered when
  // there is none.
  static CElementMgr* GetElementMgr(const std::string& name);
  // Releases every registered manager and empties the registry.
  static void ClearAllMgr();
  // The registered manager of that name, or null; makes nothing.
  static CElementMgr* FindElementMgr(const std::string& name);

  // Sizes the grid (size.x columns of size.y rows), every cell empty. A grid made before is
  // cleared first.
  virtual bool Create(const sCoord& size);
  // Clears the grid, unregisters the manager and deletes it.
  virtual void Release();
  // Releases every live star (without a death event) and forgets the layer.
  virtual void Clear();

  void SetLayer(ge::Node* pLayer) { m_pLayer = pLayer; }
  ge::Node* GetLayer() const { return m_pLayer; }
  const std::string& GetName() const { return m_strName; }
  int32_t GetWidth() const { return m_nWidth; }
  int32_t GetHeight() const { return m_nHeight; }

  // The next id: the first star of a manager gets 1, and ids are never reused.
  int32_t GenerateID() { return ++m_nIdCounter; }
  bool isInArea(const sCoord& coord) const { return isInArea(coord.x, coord.y); }
  bool isInArea(int32_t x, int32_t y) const { return x >= 0 && x < m_nWidth && y >= 0 && y < m_nHeight; }

  // The live star in a cell, or null outside the grid, for an empty cell and for a closed star.
  CElement* GetNode(const sCoord& coord) const { return GetNode(coord.x, coord.y); }
  CElement* GetNode(int32_t x, int32_t y) const;
  // The live star of that id, or null.
  CElement* GetNode(int32_t nId) const;
  // Replaces the content of `ids` with the ids of all live stars, ascending; answers their number.
  int32_t GetAllNode(std::vector<int32_t>& ids) const;
  // Stores a star in its cell and under its id (replacing an entry of the same id). False
  // for a null star and for a cell that is occupied or outside the grid.
  bool InsertNode(CElement* pElement);
  // Takes a star out of both indexes (its cell only when the cell holds this very star).
  CElement* RemoveNode(CElement* pElement);
  // Moves a star to (x, y) in the model, overwriting whatever was there; false (nothing
  // changed) outside the grid. The star's own coordinate is not changed.
  bool UpdateElementCoord(CElement* pElement, int32_t x, int32_t y);

  // Every star in the id index, closed ones included (for inspection).
  size_t GetElementCount() const { return m_Elements.size(); }

 protected:
  explicit CElementMgr(const std::string& name);
  virtual ~CElementMgr() = default;
  CElementMgr(const CElementMgr&) = delete;
  CElementMgr& operator=(const CElementMgr&) = delete;

 private:
  // The hooks through which a star reaches this manager: its own operations.
  static sHooks HooksOf(CElementMgr* pMgr);
  // Frees the grid (stars are not touched).
  void FreeGrid();
  CElement*& Cell(int32_t x, int32_t y) { return m_Grid[static_cast<size_t>(x)][static_cast<size_t>(y)]; }

  static std::map<std::string, CElementMgr*> s_mapMgr;

  std::map<int32_t, CElement*> m_Elements;
  std::vector<std::vector<CElement*>> m_Grid;  // column x, then row y; null = empty
  int32_t m_nIdCounter = 0;
  int32_t m_nWidth = 0;
  int32_t m_nHeight = 0;
  ge::Node* m_pLayer = nullptr;  // not owned
  std::string m_strName;
};
