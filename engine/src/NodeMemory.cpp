#include "engine/NodeMemory.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace ge {
namespace nodememory {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr std::size_t kLine = 64;
constexpr std::size_t kBlock = 64 * 1024;

// Nodes are made and freed on the engine's thread almost always; the lock is for the
// rare other thread and costs one uncontended exchange.
class SpinLock {
 public:
  void lock() {
    while (flag_.test_and_set(std::memory_order_acquire)) {
    }
  }
  void unlock() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

// Places of `kGrain`-byte steps up to kGrain * kClasses bytes; larger ones come from the
// heap, aligned to a line.
template <std::size_t kGrain, std::size_t kClasses>
class Pool {
 public:
  void* allocate(std::size_t size) {
    const std::size_t c = classOf(size);
    if (!kPooled || c >= kClasses) return ::operator new(size, std::align_val_t(kLine));
    const std::size_t bytes = (c + 1) * kGrain;
    lock_.lock();
    Class& sc = classes_[c];
    void* p = nullptr;
    if (sc.free) {
      p = sc.free;
      sc.free = sc.free->next;
    } else {
      if (static_cast<std::size_t>(sc.end - sc.next) < bytes) {
        if (char* block = static_cast<char*>(std::aligned_alloc(kLine, kBlock))) {
          sc.next = block;
          sc.end = block + kBlock;
        }
      }
      if (static_cast<std::size_t>(sc.end - sc.next) >= bytes) {
        p = sc.next;
        sc.next += bytes;
      }
    }
    if (p) ++live_;
    lock_.unlock();
    if (!p) throw std::bad_alloc();
    return p;
  }

  void release(void* p, std::size_t size) noexcept {
    if (!p) return;
    const std::size_t c = classOf(size);
    if (!kPooled || c >= kClasses) {
      ::operator delete(p, std::align_val_t(kLine));
      return;
    }
    lock_.lock();
    auto* place = static_cast<Place*>(p);
    place->next = classes_[c].free;
    classes_[c].free = place;
    --live_;
    lock_.unlock();
  }

  std::size_t live() {
    lock_.lock();
    std::size_t n = live_;
    lock_.unlock();
    return n;
  }

 private:
  struct Place {
    Place* next;
  };
  struct Class {
    Place* free = nullptr;
    char* next = nullptr;  // the unused rest of the newest block
    char* end = nullptr;
  };
  static std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

  SpinLock lock_;
  Class classes_[kClasses];
  std::size_t live_ = 0;
};

// Never destroyed: nodes may outlive the end of main (a singleton's tree).
Pool<kLine, 16>& nodes() {
  static auto* pool = new Pool<kLine, 16>();
  return *pool;
}
Pool<16, 16>& small() {
  static auto* pool = new Pool<16, 16>();
  return *pool;
}

}  // namespace

void* allocateNode(std::size_t size) {
  return nodes().allocate(size);
}
void releaseNode(void* p, std::size_t size) noexcept {
  nodes().release(p, size);
}
void* allocateSmall(std::size_t size) {
  return small().allocate(size);
}
void releaseSmall(void* p, std::size_t size) noexcept {
  small().release(p, size);
}
std::size_t liveNodes() {
  return nodes().live();
}
std::size_t liveSmall() {
  return small().live();
}
bool pooled() {
  return kPooled;
}

}  // namespace nodememory
}  // namespace ge
