// Finding a widget by name in a tree the layout reader built: the windows look up their
// parts this way and the board unit its layers.
#pragma once

#include <string>

namespace ge {
class Node;
}

// The first node named `strName` in a depth-first, pre-order walk from `pNode` (the
// starting node included), or null. Children are visited in the engine's child order;
// only widgets are matched and descended into, so a widget placed under a plain node (a
// sprite, an armature) is not found — unless the plain node is the starting node.
ge::Node* SeekNodeFromRootNode(ge::Node* pNode, const std::string& strName);
