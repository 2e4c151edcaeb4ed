/*
 * Fills a MEMORYSTATUS from text in the layout of /proc/meminfo. GlobalMemoryStatus takes that
 * text from Source when one is set and otherwise reads the file; MemoryStatusFromMeminfo then
 * picks out its figures with Field. Source is one process-wide function without a lock, so it must
 * not be replaced while another thread asks for figures.
 */
#include "platform/MemoryStatus.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace platform {

namespace {

std::function<std::string()> Source;

// Plain reads: the stream classes would bring their locale machinery into memory at start for
// one small file (some 300 kB more resident).
std::string ReadProcMeminfo() {
    std::string text;
    const int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // A signal may interrupt the read, which is then repeated; another error ends the loop
        // with the text gathered so far.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

// The value of "Key:   1234 kB" in kilobytes.
std::optional<std::uint64_t> Field(std::string_view meminfo, std::string_view key) {
    for (std::size_t at = 0; at < meminfo.size();) {
        std::size_t end = meminfo.find('\n', at);
        std::string_view line = meminfo.substr(at, end - at);
        at = end == std::string_view::npos ? meminfo.size() : end + 1;
        // The colon must follow at once, or a key such as Active would also match Active(anon).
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
    // Keeps the unsigned total - avail below from wrapping.
    if (avail > total)
        avail = total;
    status.dwTotalPhys = total * 1024;
    status.dwAvailPhys = avail * 1024;
    // Adding half the total rounds to nearest: 8000 with 3000 available gives 504000 / 8000, or
    // 63. A zero total leaves the load at 0.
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
