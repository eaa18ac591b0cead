// Where nodes and their lists of children live in memory.
//
// A frame walks every node of the scene, so how many cache lines the nodes take decides
// what a frame with thousands of them costs once they no longer fit in the core's cache.
// Nodes are therefore placed on 64-byte boundaries, each size rounded up to whole lines,
// in blocks kept for nodes of that size: a node takes no more lines than its size needs,
// and nodes made together (an armature's bones and their pictures) lie together. Lists
// of children are placed the same way in 16-byte steps, so the short lists most nodes
// have share lines instead of each taking a line of its own somewhere in the heap.
// Freed places are used again by the next of the same size; blocks are kept for the life
// of the program. Built for the address checker, everything comes from the heap as usual
// so that it still sees each allocation.
#pragma once

#include <cstddef>

namespace ge {
namespace nodememory {

void* allocateNode(std::size_t size);
void releaseNode(void* p, std::size_t size) noexcept;
void* allocateList(std::size_t size);
void releaseList(void* p, std::size_t size) noexcept;

// Nodes and lists handed out and not yet released, and whether places are kept at all
// (not for the address checker) (tests).
std::size_t liveNodes();
std::size_t liveLists();
bool pooled();

// The allocator of the lists of children.
template <typename T>
struct ListAllocator {
  using value_type = T;
  ListAllocator() = default;
  template <typename U>
  ListAllocator(const ListAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(allocateList(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { releaseList(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const ListAllocator<U>&) const {
    return true;
  }
  template <typename U>
  bool operator!=(const ListAllocator<U>&) const {
    return false;
  }
};

}  // namespace nodememory
}  // namespace ge
