/*
 * Searches a node tree by recursion; the first match is passed straight up, so later siblings of
 * its branch are not visited.
 */
#include "core/NodeSearch.h"

#include "engine/Node.h"
#include "engine/ui/Widget.h"

ge::Node* SeekNodeFromRootNode(ge::Node* pNode, const std::string& strName) {
  if (!pNode) return nullptr;
  if (pNode->getName() == strName) return pNode;
  for (ge::Node* pChild : pNode->getChildren()) {
    if (!pChild || !dynamic_cast<ge::ui::Widget*>(pChild)) continue;
    if (ge::Node* pFound = SeekNodeFromRootNode(pChild, strName)) return pFound;
  }
  return nullptr;
}
