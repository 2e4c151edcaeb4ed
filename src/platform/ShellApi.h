// The notification-area call of the shell, with its record in the first, 88-byte form.
#pragma once

#include "platform/Backend.h"
#include "platform/Types.h"

#include <cstdint>

namespace platform {

inline constexpr std::uint32_t NIM_ADD = 0;
inline constexpr std::uint32_t NIM_MODIFY = 1;
inline constexpr std::uint32_t NIM_DELETE = 2;

inline constexpr std::uint32_t NIF_MESSAGE = 1;
inline constexpr std::uint32_t NIF_ICON = 2;
inline constexpr std::uint32_t NIF_TIP = 4;

struct NOTIFYICONDATAA {
    std::uint32_t cbSize;
    HWND hWnd;
    std::uint32_t uID;
    std::uint32_t uFlags;
    std::uint32_t uCallbackMessage;
    HICON hIcon;
    char szTip[64];
};
static_assert(sizeof(NOTIFYICONDATAA) == 88);

// Adds, modifies or deletes the icon named by the record's window and identifier. Mouse
// activity over the icon comes back to that window as its callback message, with the
// mouse message in lParam and the identifier in wParam.
bool Shell_NotifyIconA(std::uint32_t message, const NOTIFYICONDATAA* data);

// The mouse message that the callback carries for what a backend reports.
std::uint32_t TrayMouseMessage(TrayMouseEvent event);

} // namespace platform
