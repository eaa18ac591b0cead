#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Armature.h"
#include "engine/Label.h"
#include "engine/Ref.h"

// Keeps the explosion and popup armatures and the point labels of the board animations for
// reuse. Making an armature loads a picture for each of its bones, and making a label looks
// its font up in the search paths; a tap makes several of each, so the animation director
// takes them from here. A node is free again once its action has taken it off its parent
// and nothing but the pool holds it. Owns every node it made.
class CEffectNodePool {
 public:
  CEffectNodePool() = default;
  CEffectNodePool(const CEffectNodePool&) = delete;
  CEffectNodePool& operator=(const CEffectNodePool&) = delete;

  // A free armature of that name, or a new one; null when no armature has that name. It
  // comes at rest: no engine action, no movement callback, visible, unscaled.
  ge::Armature* TakeArmature(const std::string& name);
  // A free label of that font showing `text`, or a new one; null when the font cannot be
  // read. It comes visible, opaque, unscaled, at the origin, without engine actions.
  ge::Label* TakeLabel(const std::string& font, const std::string& text);
  // Lets go of every node; those still on a layer stay there until their actions end.
  void Clear();

  size_t GetArmatureCount() const;
  size_t GetLabelCount() const;

 private:
  template <typename T>
  static T* FindFree(std::vector<ge::RefPtr<T>>& nodes);

  std::map<std::string, std::vector<ge::RefPtr<ge::Armature>>> m_Armatures;  // by armature name
  std::map<std::string, std::vector<ge::RefPtr<ge::Label>>> m_Labels;        // by font file
};
