/*
 * Connects to the compositor as a Wayland client, creates a virtual keyboard on its seat and sends
 * Ctrl+V through it. Connect does the whole setup in the order the protocol needs: registry, seat
 * and manager, keyboard, key map; PasteKeys relies on that map being in place. A failure on the
 * way returns nullptr, and the destructor releases what had been created until then. Requests are
 * only buffered until a roundtrip sends them and waits for the compositor, so each roundtrip is
 * also the point where a broken connection shows.
 */
#include "platform/clipboard/wayland/VirtualKeyboard.h"

#include "virtual-keyboard-unstable-v1-client-protocol.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace platform::wayland {
namespace {

// A key map of the four keys that paste, complete in itself: a client compiles it without
// the system's key-map files. Its key codes are evdev's plus 8, as in every XKB map.
constexpr std::string_view PasteKeymap = R"(xkb_keymap {
xkb_keycodes "paste" {
    minimum = 8;
    maximum = 255;
    <LCTL> = 37;
    <LFSH> = 50;
    <AB04> = 55;
    <INS> = 118;
};
xkb_types "paste" {
    type "ONE_LEVEL" {
        modifiers = none;
        level_name[Level1] = "Any";
    };
    type "ALPHABETIC" {
        modifiers = Shift+Lock;
        map[Shift] = Level2;
        map[Lock] = Level2;
        level_name[Level1] = "Base";
        level_name[Level2] = "Caps";
    };
};
xkb_compatibility "paste" {
    interpret Any+AnyOf(all) {
        action = SetMods(modifiers=modMapMods,clearLocks);
    };
};
xkb_symbols "paste" {
    key <LCTL> { [ Control_L ] };
    key <LFSH> { [ Shift_L ] };
    key <AB04> { type = "ALPHABETIC", [ v, V ] };
    key <INS> { [ Insert ] };
    modifier_map Control { <LCTL> };
    modifier_map Shift { <LFSH> };
};
};
)";

// evdev's codes of the keys above, and the modifiers' masks (Shift, Lock, Control: the first
// three of every map).
constexpr std::uint32_t LeftCtrl = 29, V = 47;
constexpr std::uint32_t ControlMask = 1U << 2;
constexpr std::uint32_t Pressed = 1, Released = 0;
constexpr std::uint32_t XkbV1 = 1; // WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1

// Key events carry a 32-bit millisecond time with no fixed starting point. The cast keeps the low
// 32 bits, so the value wraps after about 49.7 days of the steady clock.
std::uint32_t Now() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

// Collects the registry's numeric names of the two globals Connect binds; 0 stands for not
// announced. With several seats the first one announced is kept.
struct KeyboardGlobals {
    std::uint32_t seat = 0, manager = 0;

    static void Global(void* data, wl_registry*, std::uint32_t name, const char* interface,
                       std::uint32_t) {
        auto* g = static_cast<KeyboardGlobals*>(data);
        const std::string_view i = interface;
        if (i == wl_seat_interface.name && !g->seat)
            g->seat = name;
        else if (i == zwp_virtual_keyboard_manager_v1_interface.name)
            g->manager = name;
    }
    static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
    static constexpr wl_registry_listener Listener{Global, GlobalRemove};
};

std::unique_ptr<VirtualKeyboard> VirtualKeyboard::Connect() {
    const char* named = std::getenv("WAYLAND_DISPLAY");
    if (!named || !*named)
        return nullptr;
    std::unique_ptr<VirtualKeyboard> keyboard(new VirtualKeyboard);
    keyboard->FDisplay = wl_display_connect(nullptr);
    if (!keyboard->FDisplay)
        return nullptr;
    KeyboardGlobals globals;
    keyboard->FRegistry = wl_display_get_registry(keyboard->FDisplay);
    wl_registry_add_listener(keyboard->FRegistry, &KeyboardGlobals::Listener, &globals);
    // The globals are announced as events, so both names are still 0 until this roundtrip has run
    // the listener.
    if (wl_display_roundtrip(keyboard->FDisplay) < 0 || !globals.seat || !globals.manager)
        return nullptr;
    keyboard->FSeat = static_cast<wl_seat*>(
        wl_registry_bind(keyboard->FRegistry, globals.seat, &wl_seat_interface, 1));
    auto* manager = static_cast<zwp_virtual_keyboard_manager_v1*>(wl_registry_bind(
        keyboard->FRegistry, globals.manager, &zwp_virtual_keyboard_manager_v1_interface, 1));
    keyboard->FManager = manager;
    auto* device =
        zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, keyboard->FSeat);
    keyboard->FKeyboard = device;

    // The map goes as a file that the compositor maps, ended by a NUL.
    const int fd = memfd_create("vadoduvo-keymap", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // One byte more than the text: ftruncate fills the file with zeros and write covers all but
    // the last byte, which stays as the NUL.
    const std::size_t size = PasteKeymap.size() + 1;
    const bool written = ftruncate(fd, static_cast<off_t>(size)) == 0 &&
                         write(fd, PasteKeymap.data(), PasteKeymap.size()) ==
                             static_cast<ssize_t>(PasteKeymap.size());
    if (!written) {
        close(fd);
        return nullptr;
    }
    zwp_virtual_keyboard_v1_keymap(device, XkbV1, fd, static_cast<std::uint32_t>(size));
    // libwayland duplicates a descriptor when it queues the request, so ours can be closed before
    // the request has been sent.
    close(fd);
    // A compositor that refuses the keyboard ends the connection here.
    if (wl_display_roundtrip(keyboard->FDisplay) < 0)
        return nullptr;
    return keyboard;
}

// Objects go before the connection they belong to. The last roundtrip sends the buffered destroy
// request and lets the compositor handle it before the disconnect. The manager's proxy is freed on
// the client's side only, with no request sent.
VirtualKeyboard::~VirtualKeyboard() {
    if (FKeyboard)
        zwp_virtual_keyboard_v1_destroy(static_cast<zwp_virtual_keyboard_v1*>(FKeyboard));
    if (FManager)
        wl_proxy_destroy(static_cast<wl_proxy*>(FManager));
    if (FSeat)
        wl_seat_destroy(FSeat);
    if (FRegistry)
        wl_registry_destroy(FRegistry);
    if (FDisplay) {
        wl_display_roundtrip(FDisplay);
        wl_display_disconnect(FDisplay);
    }
}

bool VirtualKeyboard::PasteKeys() {
    auto* device = static_cast<zwp_virtual_keyboard_v1*>(FKeyboard);
    // Codes here are evdev's, without the 8 the map adds: 29 finds <LCTL> = 37 and 47 finds <AB04>
    // = 55.
    zwp_virtual_keyboard_v1_key(device, Now(), LeftCtrl, Pressed);
    // The modifier state travels in a request of its own, apart from the key events. It must come
    // before V goes down, so that V is read with Control held, and be cleared at the end, so that
    // Control does not stay set.
    zwp_virtual_keyboard_v1_modifiers(device, ControlMask, 0, 0, 0);
    zwp_virtual_keyboard_v1_key(device, Now(), V, Pressed);
    zwp_virtual_keyboard_v1_key(device, Now(), V, Released);
    zwp_virtual_keyboard_v1_key(device, Now(), LeftCtrl, Released);
    zwp_virtual_keyboard_v1_modifiers(device, 0, 0, 0, 0);
    return wl_display_roundtrip(FDisplay) >= 0;
}

} // namespace platform::wayland
