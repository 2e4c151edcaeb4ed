#include "platform/LargeText.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform {
namespace {

constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
// Below this a huge page or two would hold more memory than the text needs.
constexpr std::size_t kLarge = 4 * kHugePage;

} // namespace

void ReserveLargeText(std::string& text, std::size_t bytes) {
    const bool fresh = text.capacity() < bytes;
    text.reserve(bytes);
    if (!fresh || bytes < kLarge)
        return;
    // Only whole huge pages inside the buffer: the memory around it is the allocator's.
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + text.capacity()) & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace platform
