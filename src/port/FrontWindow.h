// What the keys reach: the front-most window, whether a node is drawn, and a key's tap.
// The key table and the keyboard focus both go through these, so a key presses exactly
// what is in front of the player.
#pragma once

#include "engine/Types.h"

class CUIBase;
namespace ge {
class Node;
}

namespace desktop_keys {

// Key presses tap with a touch id of their own, so a mouse button held meanwhile keeps its
// touch, and the focus can tell a key's tap from the pointer's.
constexpr int kKeyTouchId = 9;

// The window drawn in front of every other one that shows, or null before the game has
// windows (the login screen).
CUIBase* FrontWindow();
// Drawn: it and every node above it visible, up to the running scene.
bool IsDrawn(const ge::Node* node);
// A touch down and up at a design point, with the keys' touch id.
void KeyTap(const ge::Vec2& point);

}  // namespace desktop_keys
