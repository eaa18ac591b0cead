// Where nodes, their lists of children and their actions live in memory.
//
// A frame walks every node of the scene, so how many cache lines the nodes take decides
// what a frame with thousands of them costs once they no longer fit in the core's cache.
// Nodes are therefore placed on 64-byte boundaries, each size rounded up to whole lines,
// in blocks kept for nodes of that size: a node takes no more lines than its size needs,
// and nodes made together (an armature's bones and their pictures) lie together. Small
// objects the frame also reads for every animated node (lists of children, actions and
// their lists) are placed the same way in 16-byte steps, so they share lines instead of
// each taking a chunk somewhere in the heap.
// Freed places are used again by the next of the same size; blocks are kept for the life
// of the program, never given back to the system: the game's node count has a small
// ceiling, and the pool costs less than the heap. Objects over 1 KiB (nodes) or 256 bytes
// (the rest) come from the heap. Built for the address checker, everything comes from the
// heap as usual so that it still sees each allocation (and use after free is still caught).
#pragma once

#include <cstddef>

namespace ge {
namespace nodememory {

void* allocateNode(std::size_t size);
void releaseNode(void* p, std::size_t size) noexcept;
void* allocateSmall(std::size_t size);
void releaseSmall(void* p, std::size_t size) noexcept;

// Nodes and small objects handed out and not yet released, and whether places are kept
// at all (not for the address checker) (tests).
std::size_t liveNodes();
std::size_t liveSmall();
bool pooled();

// The allocator of the lists the frame reads (children, actions).
template <typename T>
struct ListAllocator {
  using value_type = T;
  ListAllocator() = default;
  template <typename U>
  ListAllocator(const ListAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(allocateSmall(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { releaseSmall(p, n * sizeof(T)); }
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
