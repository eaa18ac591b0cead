// The scene graph: nodes, scenes and layers.
//
// A node holds state only (position, anchor, size, scale, rotation, opacity, tint,
// visibility, children); a renderer back end walks the tree and draws it. Parents own
// their children (they retain them). Children are kept in local z-order, then in the
// order they were added. The tree is guarded while it is walked: children added or
// removed during a visit do not disturb it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/NodeMemory.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace ge {

class Action;
class DrawList;
class Node;
// A node's children, kept where the frame's walk finds them quickly (see NodeMemory.h).
using NodeList = std::vector<Node*, nodememory::ListAllocator<Node*>>;
class Scheduler;

// Makes an object of type T, runs its init(args...), and autoreleases it; null when init fails.
template <typename T, typename... A>
T* createNode(A&&... args) {
  T* obj = new T();
  if (!obj->init(std::forward<A>(args)...)) {
    delete obj;
    return nullptr;
  }
  obj->autorelease();
  return obj;
}

class Node : public Ref {
 public:
  static void* operator new(std::size_t size) { return nodememory::allocateNode(size); }
  static void operator delete(void* p, std::size_t size) noexcept { nodememory::releaseNode(p, size); }
  static constexpr int INVALID_TAG = -1;

  static Node* create();
  virtual bool init();

  // ---- children ----
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildren();
  void removeAllChildrenWithCleanup(bool cleanup);
  void removeFromParent();
  void removeFromParentAndCleanup(bool cleanup);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  // Children in drawing order (z-order, then insertion).
  const NodeList& getChildren() const;
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }

  void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }

  // ---- geometry ----
  virtual void setPosition(const Vec2& p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  Vec2 getAnchorPointInPoints() const;
  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return contentSize_; }
  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
  }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  // The x scale (the common scale when both are equal).
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise on screen.
  void setRotation(float degrees) { rotation_ = degrees; }
  float getRotation() const { return rotation_; }

  // The transform from this node's space to its parent's.
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToWorldSpace(const Vec2& local) const;
  Vec2 convertToNodeSpace(const Vec2& world) const;
  // The content rectangle in the parent's space (axis-aligned hull).
  Rect getBoundingBox() const;

  // ---- appearance ----
  virtual void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  virtual void setOpacity(uint8_t o);
  uint8_t getOpacity() const { return opacity_; }
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  void setCascadeOpacityEnabled(bool on);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  virtual void setColor(const Color3B& c);
  const Color3B& getColor() const { return color_; }
  const Color3B& getDisplayedColor() const { return displayedColor_; }
  void setCascadeColorEnabled(bool on);
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  // Recomputes displayed opacity and colour from the parent's (the cascade).
  void updateDisplayedOpacity(uint8_t parentOpacity);
  void updateDisplayedColor(const Color3B& parentColor);

  // ---- identity ----
  void setName(const std::string& name);
  const std::string& getName() const;
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }

  // ---- actions ----
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // ---- scheduling ----
  // Calls update(dt) every frame while the node is running.
  void scheduleUpdate();
  void unscheduleUpdate();
  virtual void update(float dt) {}
  // Whether update(dt) has work in the next frame. A node that only waits (an armature
  // whose movement is over) says no, so a window with nothing to do can sleep.
  virtual bool hasUpdateWork() const { return true; }
  void schedule(std::function<void(float)> func, float interval, const std::string& key);
  void scheduleOnce(std::function<void(float)> func, float delay, const std::string& key);
  void unschedule(const std::string& key);
  void unscheduleAllCallbacks();
  // Pauses and resumes this node's actions, schedules and scene-graph listeners.
  void pause();
  void resume();

  // ---- life cycle ----
  // Called when the node joins (leaves) a running scene; children follow.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExit();
  // Stops actions and schedules, recursively.
  virtual void cleanup();
  bool isRunning() const { return running_; }

  // ---- drawing ----
  // Walks the subtree in drawing order and asks each visible node to add its drawing.
  void visit(DrawList& list, const AffineTransform& parentTransform, bool parentDirty = true);
  // Adds this node's own drawing (nothing for a plain node). `transform` maps node space to
  // the design space of the screen.
  virtual void draw(DrawList& list, const AffineTransform& transform) {}
  // Called by the walk on a visible node with children before it walks them: the last
  // moment to bring them up to date for this frame.
  virtual void willWalkChildren() {}
  // The order in which the last visit reached this node (front-most = highest); touch
  // dispatch by scene-graph priority uses it.
  unsigned getVisitOrder() const { return visitOrder_; }

  Node();
  ~Node() override;

 private:
  friend class ActionManager;

 protected:
  struct WalkTransform;
  void walk(DrawList& list, const WalkTransform& parentWorld);
  // True when draw() is known to add nothing, so the walk need not work out the transform.
  bool drawsNothing() const;
  void sortChildren() const;
  void insertChild(Node* child, int z);

  // What draw() does, so the walk can leave out the transform of a node that draws
  // nothing: set only by classes whose draw() is final, so no subclass can make it untrue.
  enum class DrawGate : uint8_t { ALWAYS, NEVER, WHEN_SEEN };  // WHEN_SEEN: opacity above 0

  // The fields are laid out for the frame's walk. Right after the reference count come
  // what the walk reads of every node, even one that draws nothing (40 bytes, mostly on
  // the same cache line as the count); then the rest of the look; then the transform,
  // read only for nodes that draw; last what is rarely read (the name out of line, as
  // most nodes have none). A frame over thousands of nodes touches as few lines as it can.
  unsigned visitOrder_ = 0;
  Node* parent_ = nullptr;
  int localZOrder_ = 0;
  bool visible_ = true;
  uint8_t displayedOpacity_ = 255;
  DrawGate drawGate_ = DrawGate::ALWAYS;
  mutable bool childrenDirty_ = false;
  mutable NodeList children_;
  uint8_t opacity_ = 255;
  bool cascadeOpacity_ = false;
  Color3B color_, displayedColor_;

  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool running_ = false;
  bool updateScheduled_ = false;
  bool cascadeColor_ = false;
  // How many action managers keep actions for this node: with none, looking the node up
  // there (as leaving the scene and cleaning up do) is skipped.
  uint8_t actionManagers_ = 0;
  int tag_ = INVALID_TAG;
  unsigned arrival_ = 0;
  void* userData_ = nullptr;
  std::unique_ptr<std::string> name_;
};

// The root of what is on screen.
class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
};

// A full-screen node (content size = the visible size).
class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
};

}  // namespace ge
