// The machine's physical memory, as GlobalMemoryStatus reports it. On Linux the figures come
// from the kernel's memory report, /proc/meminfo.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

struct MEMORYSTATUS {
    std::uint32_t dwLength = 0;
    std::uint32_t dwMemoryLoad = 0; // share of physical memory in use, percent, 0 to 100
    // Bytes. 64 bits wide: a 32-bit count overflows on any machine of 4 GiB or more.
    std::uint64_t dwTotalPhys = 0;
    std::uint64_t dwAvailPhys = 0;
};

// Fills the record; reports no failure (an unreadable report gives zeros).
void GlobalMemoryStatus(MEMORYSTATUS* status);

// The figures of one memory report: total is MemTotal; available is MemAvailable, or on
// kernels that lack it MemFree + Buffers + Cached; the load is the part not available,
// rounded to a whole percent.
MEMORYSTATUS MemoryStatusFromMeminfo(std::string_view meminfo);

// Where GlobalMemoryStatus takes its report from; an empty function restores /proc/meminfo.
void SetMeminfoSource(std::function<std::string()> source);

} // namespace platform
