#include "platform/MemoryStatus.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <sstream>

namespace platform {

namespace {

std::function<std::string()> Source;

std::string ReadProcMeminfo() {
    std::ifstream in("/proc/meminfo");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of "Key:   1234 kB" in kilobytes.
std::optional<std::uint64_t> Field(std::string_view meminfo, std::string_view key) {
    for (std::size_t at = 0; at < meminfo.size();) {
        std::size_t end = meminfo.find('\n', at);
        std::string_view line = meminfo.substr(at, end - at);
        at = end == std::string_view::npos ? meminfo.size() : end + 1;
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            line[key.size()] != ':')
            continue;
        std::size_t digits = line.find_first_of("0123456789", key.size());
        if (digits == std::string_view::npos)
            return std::nullopt;
        std::uint64_t value = 0;
        auto [ptr, ec] = std::from_chars(line.data() + digits, line.data() + line.size(), value);
        if (ec != std::errc())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

} // namespace

MEMORYSTATUS MemoryStatusFromMeminfo(std::string_view meminfo) {
    MEMORYSTATUS status;
    status.dwLength = sizeof(MEMORYSTATUS);
    std::uint64_t total = Field(meminfo, "MemTotal").value_or(0);
    std::uint64_t avail = 0;
    if (auto a = Field(meminfo, "MemAvailable"))
        avail = *a;
    else
        avail = Field(meminfo, "MemFree").value_or(0) + Field(meminfo, "Buffers").value_or(0) +
                Field(meminfo, "Cached").value_or(0);
    if (avail > total)
        avail = total;
    status.dwTotalPhys = total * 1024;
    status.dwAvailPhys = avail * 1024;
    if (total > 0)
        status.dwMemoryLoad =
            static_cast<std::uint32_t>(((total - avail) * 100 + total / 2) / total);
    return status;
}

void GlobalMemoryStatus(MEMORYSTATUS* status) {
    *status = MemoryStatusFromMeminfo(Source ? Source() : ReadProcMeminfo());
}

void SetMeminfoSource(std::function<std::string()> source) {
    Source = std::move(source);
}

} // namespace platform
