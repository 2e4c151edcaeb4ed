#include "cli/Input.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace cli {
namespace {

// Blocks of this size, this many: few hand-overs between the threads, and memory that stays
// flat (one huge page in all).
constexpr std::size_t kBlock = 512 * 1024;
constexpr std::size_t kBlocks = 4;
// Below this much, starting a thread costs more than it saves.
constexpr off_t kReadAheadFrom = 4 * 1024 * 1024;

void Report(const std::string& what, int error) {
    std::fprintf(stderr, "vadoduvo-cli: %s: %s\n", what.c_str(), std::strerror(error));
}

// Gives the bytes read, 0 at the end, or -errno.
ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = read(fd, buffer, size);
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return -errno;
    }
}

} // namespace

// The blocks go round: the reader fills them in order, the consumer empties them in order.
// They lie in one huge page where the kernel gives one, and are kept for the next file: fresh
// memory costs a page fault for every small page first touched, which for a few megabytes
// costs more than reading ahead saves.
class InputReader::Ring {
public:
    struct Block {
        char* data = nullptr;
        ssize_t size = 0; // as ReadSome gives it
    };

    Ring() : FMemory(static_cast<char*>(std::aligned_alloc(kBlock * kBlocks, kBlock * kBlocks))) {
        if (!FMemory)
            throw std::bad_alloc();
        madvise(FMemory, kBlock * kBlocks, MADV_HUGEPAGE);
        for (std::size_t i = 0; i < kBlocks; ++i)
            FBlocks[i].data = FMemory + i * kBlock;
    }
    ~Ring() { std::free(FMemory); }
    Ring(const Ring&) = delete;
    Ring& operator=(const Ring&) = delete;

    void Start() {
        const std::lock_guard lock(FMutex);
        FWrite = FRead = FFilled = 0;
        FLeft = false;
    }

    // The reader's side: the next block to fill, or null once the consumer has left.
    Block* Empty() {
        std::unique_lock lock(FMutex);
        FChanged.wait(lock, [&] { return FFilled < kBlocks || FLeft; });
        return FLeft ? nullptr : &FBlocks[FWrite];
    }
    void Filled() {
        {
            const std::lock_guard lock(FMutex);
            FWrite = (FWrite + 1) % kBlocks;
            ++FFilled;
        }
        FChanged.notify_all();
    }

    // The consumer's side.
    const Block& Next() {
        std::unique_lock lock(FMutex);
        FChanged.wait(lock, [&] { return FFilled > 0; });
        return FBlocks[FRead];
    }
    void Emptied() {
        {
            const std::lock_guard lock(FMutex);
            FRead = (FRead + 1) % kBlocks;
            --FFilled;
        }
        FChanged.notify_all();
    }
    void Leave() {
        {
            const std::lock_guard lock(FMutex);
            FLeft = true;
        }
        FChanged.notify_all();
    }

private:
    char* FMemory;
    std::array<Block, kBlocks> FBlocks;
    std::mutex FMutex;
    std::condition_variable FChanged;
    std::size_t FWrite = 0, FRead = 0, FFilled = 0;
    bool FLeft = false;
};

InputReader::InputReader() : FBuffer(new char[kSlice]) {
    // VADODUVO_READ_AHEAD=off reads every input in the converting thread, for a comparison.
    const char* readAhead = std::getenv("VADODUVO_READ_AHEAD");
    FReadAhead = !(readAhead && std::strcmp(readAhead, "off") == 0);
}

InputReader::~InputReader() = default;

bool InputReader::Read(int fd, const std::string& name, bool& failed, const Consumer& consume) {
    struct stat st {};
    if (FReadAhead && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const off_t at = lseek(fd, 0, SEEK_CUR);
        if (at >= 0 && st.st_size - at >= kReadAheadFrom)
            return ReadAhead(fd, name, failed, consume);
    }
    return ReadHere(fd, name, failed, consume);
}

bool InputReader::ReadHere(int fd, const std::string& name, bool& failed, const Consumer& consume) {
    for (;;) {
        const ssize_t n = ReadSome(fd, FBuffer.get(), kSlice);
        if (n < 0) {
            Report(name, static_cast<int>(-n));
            failed = true;
            return true;
        }
        if (n == 0)
            return true;
        if (!consume({FBuffer.get(), static_cast<std::size_t>(n)}))
            return false;
    }
}

bool InputReader::ReadAhead(int fd, const std::string& name, bool& failed,
                            const Consumer& consume) {
    std::thread reader;
    try {
        if (!FRing)
            FRing = std::make_unique<Ring>();
        FRing->Start();
        reader = std::thread([&ring = *FRing, fd] {
            while (Ring::Block* block = ring.Empty()) {
                block->size = ReadSome(fd, block->data, kBlock);
                const bool last = block->size <= 0;
                ring.Filled();
                if (last)
                    return;
            }
        });
    } catch (const std::exception&) {
        // No memory or no thread to spare: the converting thread reads alone.
        return ReadHere(fd, name, failed, consume);
    }
    Ring& ring = *FRing;
    bool more = true;
    for (;;) {
        const Ring::Block& block = ring.Next();
        if (block.size < 0) {
            Report(name, static_cast<int>(-block.size));
            failed = true;
            break;
        }
        if (block.size == 0)
            break;
        const auto size = static_cast<std::size_t>(block.size);
        for (std::size_t at = 0; at < size && more; at += kSlice)
            more = consume({block.data + at, std::min(kSlice, size - at)});
        if (!more)
            break;
        ring.Emptied();
    }
    ring.Leave();
    reader.join();
    return more;
}

} // namespace cli
