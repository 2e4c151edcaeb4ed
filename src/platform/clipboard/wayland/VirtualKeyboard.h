// Keys pressed as if on the seat's keyboard, through the compositor's virtual-keyboard protocol
// (zwp_virtual_keyboard_manager_v1, which wlroots compositors offer): the keys that paste the
// clipboard into the surface that has the keyboard focus. No Qt.
#pragma once

#include <memory>

struct wl_display;
struct wl_registry;
struct wl_seat;

namespace platform::wayland {

class VirtualKeyboard {
public:
    // Connects to the compositor that WAYLAND_DISPLAY names; nullptr without one, or when it
    // offers no virtual keyboard.
    static std::unique_ptr<VirtualKeyboard> Connect();
    ~VirtualKeyboard();
    VirtualKeyboard(const VirtualKeyboard&) = delete;
    VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

    // Presses and lets go Ctrl+V; false when the connection failed.
    bool PasteKeys();

private:
    VirtualKeyboard() = default;

    wl_display* FDisplay = nullptr;
    wl_registry* FRegistry = nullptr;
    wl_seat* FSeat = nullptr;
    void* FManager = nullptr;
    void* FKeyboard = nullptr;

    friend struct KeyboardGlobals;
};

} // namespace platform::wayland
