#include "platform/HugePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform {
namespace {

constexpr std::uintptr_t kHugePage = 2 * 1024 * 1024;
// Below this, small pages cost little.
constexpr std::size_t kLarge = kHugePage / 2;

} // namespace

void ReserveWithHugePages(std::string& text, std::size_t bytes) {
    if (text.capacity() >= bytes)
        return;
    if (bytes < kLarge) {
        text.reserve(bytes);
        return;
    }
    // With room for at least one whole huge page, whatever the buffer's alignment.
    text.reserve(bytes + kHugePage);
    // Only whole huge pages inside the buffer: the memory around it is the allocator's.
    char* data = text.data();
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + text.capacity()) & ~(kHugePage - 1);
    if (last > first)
        madvise(data + (first - begin), last - first, MADV_HUGEPAGE);
}

} // namespace platform
