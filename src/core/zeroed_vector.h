// A vector of plain numbers whose new elements come zeroed from the allocation itself (calloc)
// instead of being written one by one: a large block is mapped as zero pages, each page taken
// only when first written, by whichever thread writes it.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace kw::core {

template <class T>
struct ZeroedAllocator {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                "zeroed storage holds plain numbers only");
  using value_type = T;

  ZeroedAllocator() = default;
  template <class U>
  ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    if (count == 0) count = 1;
    void* block = std::calloc(count, sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* block, size_t) noexcept { std::free(block); }

  // Value-initialised elements are the zero bytes the block already holds; anything else is
  // constructed as usual.
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    if constexpr (sizeof...(Args) != 0) ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  template <class U>
  bool operator==(const ZeroedAllocator<U>&) const noexcept {
    return true;
  }
};

// Only elements in a fresh block are zero: growing again within the capacity after a shrink keeps
// the old values, so a vector is emptied with AssignZeroed, or clear() and shrink_to_fit().
template <class T>
using ZeroedVector = std::vector<T, ZeroedAllocator<T>>;

// Replaces the vector's storage with count zeroed elements in a fresh block (storage kept from
// before would hold old values).
template <class T>
void AssignZeroed(ZeroedVector<T>& vector, size_t count) {
  ZeroedVector<T>().swap(vector);
  vector.resize(count);
}

}  // namespace kw::core
