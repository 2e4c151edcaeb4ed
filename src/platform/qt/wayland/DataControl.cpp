#include "platform/qt/wayland/DataControl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace platform::wayland {
namespace {

// The directory of the desktop program's module, with its closing slash: the Wayland module
// lies beside it.
std::string ProgramDirectory() {
    Dl_info self{};
    if (dladdr(reinterpret_cast<const void*>(&ProgramDirectory), &self) == 0 || !self.dli_fname)
        return {};
    const std::string path = self.dli_fname;
    return path.substr(0, path.rfind('/') + 1);
}

// Loaded once and kept for the process's life, with the connections it makes. A module of
// another version (the package was upgraded while we ran) is not used.
ConnectFunction LoadModule() {
    const std::string path = ProgramDirectory() + ModuleName;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "vadoduvo: no Wayland clipboard: %s\n", dlerror());
        return nullptr;
    }
    const auto* version = static_cast<const char*>(dlsym(module, VersionSymbol));
    const auto connect = reinterpret_cast<ConnectFunction>(dlsym(module, ConnectSymbol));
    if (!version || !connect || std::strcmp(version, VADODUVO_VERSION) != 0) {
        std::fprintf(stderr, "vadoduvo: no Wayland clipboard: %s is not of version %s\n",
                     path.c_str(), VADODUVO_VERSION);
        return nullptr;
    }
    return connect;
}

} // namespace

std::unique_ptr<DataControl> DataControl::Connect() {
    const char* named = std::getenv("WAYLAND_DISPLAY");
    if (!named || !*named)
        return nullptr; // not even the default socket: this is no Wayland session
    static const ConnectFunction connect = LoadModule();
    return std::unique_ptr<DataControl>(connect ? connect() : nullptr);
}

} // namespace platform::wayland
