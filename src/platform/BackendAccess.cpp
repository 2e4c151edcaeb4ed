/*
 * Keeps the running platform's two entry points as plain pointers it never deletes; where asserts
 * are compiled in, access before they are set stops there.
 */
#include "platform/BackendAccess.h"

#include <cassert>

namespace platform {

namespace {
Backend* TheBackend = nullptr;
WindowHost* TheWindowHost = nullptr;
} // namespace

Backend& CurrentBackend() {
    assert(TheBackend);
    return *TheBackend;
}

WindowHost& CurrentWindowHost() {
    assert(TheWindowHost);
    return *TheWindowHost;
}

void SetCurrentPlatform(Backend* backend, WindowHost* windows) {
    TheBackend = backend;
    TheWindowHost = windows;
}

} // namespace platform
