// Presses keys and moves and clicks the pointer on KWin as a keyboard and a mouse would, for the
// tests on KDE Plasma.
//
// Usage: kde-keys STEP...
// A step is a combination of keys, a place for the pointer or a click, each after the one before.
// A combination is key names joined by "+", such as ctrl+alt+g: its keys go down in that order
// and up in the reverse one. Names: ctrl, alt, shift, meta, escape, return, up, down, left,
// right, a to z, 0 to 9, f1 to f12. "at:X,Y" puts the pointer on that point of the screen;
// "click:left" (or right, middle) presses and releases that button where the pointer is.
// Ends once KWin has taken every step, with 0; with 2 when KWin offers this program no fake
// input (KWin offers it only to programs whose desktop entry asks for org_kde_kwin_fake_input
// in X-KDE-Wayland-Interfaces).
#include "fake-input-client-protocol.h"

#include <cstdio>
#include <cstring>
#include <linux/input-event-codes.h>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <wayland-client.h>

namespace {

constexpr std::uint32_t kKeyboardSince = 4;

struct Found {
    org_kde_kwin_fake_input* input = nullptr;
};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
    auto* found = static_cast<Found*>(data);
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 &&
        version >= kKeyboardSince)
        found->input = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, kKeyboardSince));
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener RegistryListener{Global, GlobalRemove};

std::optional<std::uint32_t> KeyCode(const std::string& name) {
    static const struct {
        const char* name;
        std::uint32_t code;
    } named[] = {{"ctrl", KEY_LEFTCTRL}, {"alt", KEY_LEFTALT}, {"shift", KEY_LEFTSHIFT},
                 {"meta", KEY_LEFTMETA}, {"f1", KEY_F1},       {"f2", KEY_F2},
                 {"f3", KEY_F3},         {"f4", KEY_F4},       {"f5", KEY_F5},
                 {"f6", KEY_F6},         {"f7", KEY_F7},       {"f8", KEY_F8},
                 {"f9", KEY_F9},         {"f10", KEY_F10},     {"f11", KEY_F11},
                 {"f12", KEY_F12},       {"escape", KEY_ESC},  {"return", KEY_ENTER},
                 {"up", KEY_UP},         {"down", KEY_DOWN},   {"left", KEY_LEFT},
                 {"right", KEY_RIGHT}};
    for (const auto& n : named)
        if (name == n.name)
            return n.code;
    // The keys of a letter or digit in the order of the alphabet, as evdev numbers them.
    static const std::uint32_t letters[] = {
        KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
        KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
    static const std::uint32_t digits[] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4,
                                           KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return letters[name[0] - 'a'];
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return digits[name[0] - '0'];
    return std::nullopt;
}

struct Step {
    std::vector<std::uint32_t> keys;
    std::optional<std::pair<double, double>> at;
    std::optional<std::uint32_t> button;
};

std::optional<Step> ParseStep(const std::string& text) {
    Step step;
    if (text.rfind("at:", 0) == 0) {
        double x = 0;
        double y = 0;
        char comma = 0;
        std::istringstream place(text.substr(3));
        if (!(place >> x >> comma >> y) || comma != ',')
            return std::nullopt;
        step.at = {x, y};
        return step;
    }
    if (text.rfind("click:", 0) == 0) {
        const std::string name = text.substr(6);
        if (name == "left")
            step.button = BTN_LEFT;
        else if (name == "right")
            step.button = BTN_RIGHT;
        else if (name == "middle")
            step.button = BTN_MIDDLE;
        else
            return std::nullopt;
        return step;
    }
    std::istringstream names(text);
    std::string name;
    while (std::getline(names, name, '+')) {
        const auto code = KeyCode(name);
        if (!code)
            return std::nullopt;
        step.keys.push_back(*code);
    }
    return step;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<Step> steps;
    for (int i = 1; i < argc; ++i) {
        auto step = ParseStep(argv[i]);
        if (!step) {
            std::fprintf(stderr, "kde-keys: no key, place or click '%s'\n", argv[i]);
            return 1;
        }
        steps.push_back(std::move(*step));
    }
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "kde-keys: no Wayland compositor\n");
        return 2;
    }
    Found found;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &found);
    wl_display_roundtrip(display);
    if (!found.input) {
        std::fprintf(stderr, "kde-keys: the compositor offers this program no fake input\n");
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(found.input, "Vado Duvo tests", "press keys");
    for (const Step& step : steps) {
        if (step.at)
            org_kde_kwin_fake_input_pointer_motion_absolute(found.input,
                                                            wl_fixed_from_double(step.at->first),
                                                            wl_fixed_from_double(step.at->second));
        if (step.button) {
            org_kde_kwin_fake_input_button(found.input, *step.button,
                                           WL_POINTER_BUTTON_STATE_PRESSED);
            org_kde_kwin_fake_input_button(found.input, *step.button,
                                           WL_POINTER_BUTTON_STATE_RELEASED);
        }
        for (const std::uint32_t key : step.keys)
            org_kde_kwin_fake_input_keyboard_key(found.input, key, WL_KEYBOARD_KEY_STATE_PRESSED);
        for (auto key = step.keys.rbegin(); key != step.keys.rend(); ++key)
            org_kde_kwin_fake_input_keyboard_key(found.input, *key, WL_KEYBOARD_KEY_STATE_RELEASED);
        if (wl_display_roundtrip(display) < 0) {
            std::fprintf(stderr, "kde-keys: the compositor closed the connection\n");
            return 2;
        }
    }
    org_kde_kwin_fake_input_destroy(found.input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
