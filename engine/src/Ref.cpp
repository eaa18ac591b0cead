#include "engine/Ref.h"

#include <algorithm>
#include <cassert>

namespace ge {

Ref::Ref() = default;
Ref::~Ref() = default;

void Ref::retain() {
  ++refCount_;
}

void Ref::release() {
  assert(refCount_ > 0 && "release of an object without references");
  if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::current().addObject(this);
  return this;
}

AutoreleasePool& AutoreleasePool::current() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::addObject(Ref* object) {
  objects_.push_back(object);
}

void AutoreleasePool::clear() {
  // The objects are taken out of the list first: releasing one may autorelease others,
  // which wait for the next clear. The storage of both lists is kept, so a frame that
  // makes thousands of objects does not grow the list from nothing every time.
  std::vector<Ref*> releasing;
  releasing.swap(spare_);
  releasing.swap(objects_);
  for (Ref* obj : releasing) obj->release();
  releasing.clear();
  spare_.swap(releasing);
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace ge
