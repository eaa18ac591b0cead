/*
 * Collects the root nodes of the visible windows, then walks the running scene in drawing order,
 * so the last root reached is the front window. The drawn check climbs the other way, from a node
 * up to that same scene. A key's tap goes through the engine's touch dispatcher.
 */
#include "port/FrontWindow.h"

#include <map>

#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace desktop_keys {
namespace {

// Walks the tree in drawing order (children behind, the node, children in front), skipping
// what is not drawn, and keeps the last window root reached: the front-most window.
void FindFront(ge::Node* node, const std::map<ge::Node*, CUIBase*>& roots, CUIBase*& front) {
  if (node == nullptr || !node->isVisible()) return;
  auto root = roots.find(node);
  if (root != roots.end()) {
    // Each later root overwrites this: of two sibling windows at orders 1 and 5, listed that way,
    // the one at 5 stays.
    front = root->second;
    return;  // windows hold no windows
  }
  for (ge::Node* child : node->getChildren()) {
    // Stopping here counts on negative orders being listed first; a negative child after this
    // point would be visited by neither loop.
    if (child->getLocalZOrder() >= 0) break;
    FindFront(child, roots, front);
  }
  for (ge::Node* child : node->getChildren())
    if (child->getLocalZOrder() >= 0) FindFront(child, roots, front);
}

}  // namespace

CUIBase* FrontWindow() {
  ge::Director* director = ge::Director::peekInstance();
  ge::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  CUIMgr* windows = CUIMgr::peekInstance();
  if (scene == nullptr || windows == nullptr) return nullptr;
  std::map<ge::Node*, CUIBase*> roots;
  for (const auto& entry : windows->GetAllWnd())
    if (entry.second != nullptr && entry.second->IsVisible())
      if (ge::Node* root = entry.second->GetRootNode()) roots[root] = entry.second;
  CUIBase* front = nullptr;
  FindFront(scene, roots, front);
  return front;
}

bool IsDrawn(const ge::Node* node) {
  ge::Director* director = ge::Director::peekInstance();
  ge::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  for (; node != nullptr; node = node->getParent()) {
    if (!node->isVisible()) return false;
    if (node == scene) return true;
  }
  // The climb ended without meeting the running scene: the node is detached, null, or no scene
  // runs.
  return false;
}

void KeyTap(const ge::Vec2& point) {
  ge::EventDispatcher* dispatcher = ge::Director::getInstance()->getEventDispatcher();
  dispatcher->dispatchTouchBegan(kKeyTouchId, point);
  dispatcher->dispatchTouchEnded(kKeyTouchId, point);
}

}  // namespace desktop_keys
