#pragma once

#include <cstddef>
#include <new>

// An allocator for large, short-lived arrays filled at once, such as the
// snapshot a save takes of a big tree. A fresh page costs a fault on first
// touch, and on a virtual machine thousands of them cost tens of
// milliseconds; an array of at least LARGE bytes gets its own mapping,
// aligned and advised for huge pages (2 MB), so filling it faults a few
// times instead of once per 4 KB. Where the system gives no huge page the
// mapping works as ordinary pages. The last mapping given back is kept for
// the next array of its size (one snapshot's memory stays with the
// program, as a heap would keep it). Smaller arrays come from the heap.
namespace LargePages {

constexpr std::size_t LARGE = std::size_t(1) << 20;

// Never null: throws std::bad_alloc as operator new does.
void *allocate(std::size_t bytes);
void deallocate(void *pointer, std::size_t bytes) noexcept;
// The size of the mapping kept for reuse, 0 when none: an array of that
// size costs no fresh page.
std::size_t keptBytes();

} // namespace LargePages

template <typename T>
class LargePageAllocator
{
public:
    using value_type = T;

    LargePageAllocator() = default;
    template <typename U>
    LargePageAllocator(const LargePageAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t count)
    {
        if (count > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T *>(LargePages::allocate(count * sizeof(T)));
    }
    void deallocate(T *pointer, std::size_t count) noexcept { LargePages::deallocate(pointer, count * sizeof(T)); }

    template <typename U>
    bool operator==(const LargePageAllocator<U> &) const noexcept
    {
        return true;
    }
    template <typename U>
    bool operator!=(const LargePageAllocator<U> &) const noexcept
    {
        return false;
    }
};
