#include "platform/BackendAccess.h"

#include <cassert>

namespace platform {

namespace {
Backend* TheBackend = nullptr;
} // namespace

Backend& CurrentBackend() {
    assert(TheBackend);
    return *TheBackend;
}

void SetCurrentBackend(Backend* backend) {
    TheBackend = backend;
}

} // namespace platform
