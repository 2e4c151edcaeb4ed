#include "remote/InstanceLock.h"

#include "remote/Command.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace remote {

std::optional<std::string> InstanceLockPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/')
        return std::nullopt;
    return std::string(runtime) + '/' + BusName + ".lock";
}

bool NoInstanceRuns() {
    const auto path = InstanceLockPath();
    if (!path)
        return false;
    const int fd = open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT; // never made: no instance has run here since the directory was
    // Shared, so that two starts looking at once do not see each other as the instance.
    const bool free = flock(fd, LOCK_SH | LOCK_NB) == 0;
    close(fd);
    return free;
}

InstanceLock::~InstanceLock() {
    Release();
}

void InstanceLock::Release() {
    if (FFd >= 0)
        close(FFd);
    FFd = -1;
}

bool InstanceLock::AcquireWithin(int milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!TryAcquire()) {
        if (std::chrono::steady_clock::now() >= deadline || !InstanceLockPath())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool InstanceLock::TryAcquire() {
    if (FFd >= 0)
        return true;
    const auto path = InstanceLockPath();
    if (!path)
        return false;
    // Close-on-exec: a process started by the program (the clipboard keeper) must not hold it
    // on after the program has ended.
    const int fd = open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    FFd = fd;
    return true;
}

} // namespace remote
