#include "LargePageAllocator.h"

#include <cstdint>
#include <mutex>
#include <utility>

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

// The last mapping given back, kept for the next one of the same size: the
// saves of one Template take snapshots of about one size, and a kept
// mapping's pages are in place already. Allocated on one thread and given
// back on another, hence the lock.
std::mutex keptMutex;
void *kept = nullptr;
std::size_t keptSize = 0;

void *takeKept(std::size_t size)
{
    const std::lock_guard<std::mutex> lock(keptMutex);
    if (!kept || keptSize != size)
        return nullptr;
    return std::exchange(kept, nullptr);
}

// The mapping kept, or the one it replaces, to unmap; null when none.
void *keep(void *pointer, std::size_t size, std::size_t *oldSize)
{
    const std::lock_guard<std::mutex> lock(keptMutex);
    *oldSize = keptSize;
    keptSize = size;
    return std::exchange(kept, pointer);
}
#endif

} // namespace

void *allocate(std::size_t bytes)
{
#ifdef __linux__
    if (bytes >= LARGE) {
        const std::size_t size = mappedSize(bytes);
        if (void *reused = takeKept(size))
            return reused;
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

std::size_t keptBytes()
{
#ifdef __linux__
    const std::lock_guard<std::mutex> lock(keptMutex);
    return kept ? keptSize : 0;
#else
    return 0;
#endif
}

void deallocate(void *pointer, std::size_t bytes) noexcept
{
#ifdef __linux__
    if (bytes >= LARGE) {
        std::size_t oldSize = 0;
        if (void *old = keep(pointer, mappedSize(bytes), &oldSize))
            ::munmap(old, oldSize);
        return;
    }
#endif
    ::operator delete(pointer);
}

} // namespace LargePages
