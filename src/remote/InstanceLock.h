// A lock that the running program holds for as long as it is the session's instance, in the
// user's runtime directory. The bus name decides which program is the instance; the lock only
// lets a start tell cheaply, without a round trip on the bus, that none can be running: a start
// takes the lock before it claims the name, lets it go at once when another holds the name, and
// the instance lets it go after giving the name back. An instance that found the lock taken
// (by a start that lost the name to it) waits for it.
#pragma once

#include <optional>
#include <string>

namespace remote {

// Where the lock lies; none without a runtime directory.
std::optional<std::string> InstanceLockPath();

// True only when no program holds the lock: no instance runs for this runtime directory.
// False when one may, or when the lock cannot be looked at.
bool NoInstanceRuns();

class InstanceLock {
public:
    InstanceLock() = default;
    // Gives the lock back.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock unless another program holds it; true when this one holds it now.
    bool TryAcquire();
    // As TryAcquire, waiting up to the time given for another program to let it go.
    bool AcquireWithin(int milliseconds);
    void Release();
    bool Held() const { return FFd >= 0; }

private:
    int FFd = -1;
};

} // namespace remote
