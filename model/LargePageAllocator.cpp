#include "LargePageAllocator.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace LargePages {

namespace {

#ifdef __linux__
constexpr std::size_t HUGE_PAGE = std::size_t(2) << 20;

std::size_t mappedSize(std::size_t bytes)
{
    return (bytes + HUGE_PAGE - 1) & ~(HUGE_PAGE - 1);
}
#endif

} // namespace

void *allocate(std::size_t bytes)
{
#ifdef __linux__
    if (bytes >= LARGE) {
        const std::size_t size = mappedSize(bytes);
        // One huge page more than needed, so an aligned start lies inside;
        // the rest is given back at once.
        void *raw = ::mmap(nullptr, size + HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + HUGE_PAGE - 1) & ~std::uintptr_t(HUGE_PAGE - 1);
        if (aligned > start)
            ::munmap(raw, aligned - start);
        if (const std::size_t tail = start + size + HUGE_PAGE - (aligned + size))
            ::munmap(reinterpret_cast<void *>(aligned + size), tail);
        // Only advice: refused or without effect, the pages are ordinary ones.
        ::madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
        return reinterpret_cast<void *>(aligned);
    }
#endif
    return ::operator new(bytes);
}

void deallocate(void *pointer, std::size_t bytes) noexcept
{
#ifdef __linux__
    if (bytes >= LARGE) {
        ::munmap(pointer, mappedSize(bytes));
        return;
    }
#endif
    ::operator delete(pointer);
}

} // namespace LargePages
