#include "platform/qt/StartUpWarmUp.h"

#include <QDBusConnection>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <functional>
#include <sys/mman.h>
#include <unistd.h>

namespace platform::qt {

StartUpWarmUp::~StartUpWarmUp() {
    FinishFonts();
    FinishSessionBus();
    std::free(FHeapFence);
}

void StartUpWarmUp::PrefaultHeap() {
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    // Pieces below the allocator's threshold for mappings of their own (128 kB at first) come
    // from the heap, one after another. Freed, they make one free chunk that later requests are
    // cut from; the block after them stays allocated, so that the chunk does not join the
    // heap's top, which free() would give back to the system. 768 kB: well below what a start
    // takes (about 1 MB with a desktop's fonts), so that no page stays filled for nothing.
    constexpr std::size_t kPiece = 96 * 1024;
    std::array<void*, 8> pieces{};
    for (void*& piece : pieces)
        piece = std::malloc(kPiece);
    FHeapFence = std::malloc(kPiece);
    bool belowFence = FHeapFence != nullptr;
    for (void* piece : pieces)
        belowFence = belowFence && piece && std::less<>()(piece, FHeapFence);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    for (void* piece : pieces) {
        if (!belowFence)
            break;
        // The whole pages inside the piece.
        char* const bytes = static_cast<char*>(piece);
        const std::uintptr_t into = reinterpret_cast<std::uintptr_t>(bytes) % page;
        char* const first = bytes + (into ? page - into : 0);
        char* const end = bytes + kPiece - reinterpret_cast<std::uintptr_t>(bytes + kPiece) % page;
        // A kernel without it (before 5.14) leaves the pages to their faults, as before.
        madvise(first, static_cast<std::size_t>(end - first), MADV_POPULATE_WRITE);
    }
    for (void* piece : pieces)
        std::free(piece);
#endif
}

void StartUpWarmUp::StartFonts() {
    if (!FFonts.joinable())
        FFonts = std::thread([] { FcInit(); }); // safe alongside another FcInit: the first wins
}

void StartUpWarmUp::FinishFonts() {
    if (FFonts.joinable())
        FFonts.join();
}

void StartUpWarmUp::StartSessionBus() {
    if (!FSessionBus.joinable())
        FSessionBus = std::thread([] { QDBusConnection::sessionBus(); });
}

void StartUpWarmUp::FinishSessionBus() {
    if (FSessionBus.joinable())
        FSessionBus.join();
}

} // namespace platform::qt
