// What the lower parts of the layer (menus, controls that measure their text, the calls that
// stand in for the window system's own) reach of the platform that runs: the one backend, and
// the windows that the application object keeps. Through this header, not the forms.
#pragma once

#include "platform/Backend.h"
#include "platform/Types.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// What the window-system calls ask of the layer's windows, by handle.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Maps or unmaps a form's window; gives whether it was mapped, or nothing for no form.
    virtual std::optional<bool> SetFormShowing(HWND window, bool showing, bool activate) = 0;
    virtual bool IsForm(HWND window) const = 0;
    // Greys the form's close button; false for no form.
    virtual bool DisableClose(HWND window) = 0;
    virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
    // A hidden window whose messages go to method.
    virtual HWND NewUtilityWindow(TWndMethod method) = 0;
    virtual void UnregisterWindow(HWND window) = 0;
    // Where a tray icon's callbacks go.
    virtual void SetTrayCallback(HWND window, std::uint32_t id, unsigned message) = 0;
};

// Both only between InitPlatform and DonePlatform.
Backend& CurrentBackend();
WindowHost& CurrentWindowHost();
// Set by InitPlatform, cleared by DonePlatform once the application object has gone.
void SetCurrentPlatform(Backend* backend, WindowHost* windows);

} // namespace platform
