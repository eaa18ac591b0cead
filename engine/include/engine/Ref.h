// Intrusive reference counting with a per-frame autorelease pool.
//
// An object starts with one reference owned by whoever created it. `autorelease` hands
// that reference to the current pool, which drops it at the end of the frame, so an
// object made in a callback lives until the frame ends unless a parent or owner retains it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace ge {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;

  void retain();
  // Drops one reference; the object deletes itself when none is left.
  void release();
  // Puts the creator's reference into the current autorelease pool.
  Ref* autorelease();
  unsigned getReferenceCount() const { return refCount_; }

 protected:
  Ref();
  virtual ~Ref();

 private:
  unsigned refCount_ = 1;
};

class AutoreleasePool {
 public:
  static AutoreleasePool& current();
  void addObject(Ref* object);
  // Releases every pooled object (objects pooled while clearing wait for the next clear).
  void clear();
  bool contains(const Ref* object) const;
  size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
  std::vector<Ref*> spare_;  // the storage of the list last released, kept for the next
};

// A strong pointer for engine objects, for owners that are not nodes.
template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  RefPtr(T* p) : p_(p) {
    if (p_) p_->retain();
  }  // NOLINT: implicit on purpose
  RefPtr(const RefPtr& o) : p_(o.p_) {
    if (p_) p_->retain();
  }
  RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  ~RefPtr() {
    if (p_) p_->release();
  }
  RefPtr& operator=(RefPtr o) {
    std::swap(p_, o.p_);
    return *this;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void reset() { RefPtr().swapWith(*this); }
  void swapWith(RefPtr& o) { std::swap(p_, o.p_); }

 private:
  T* p_ = nullptr;
};

}  // namespace ge
