/*
 * Turns a notification-area record into a TrayRequest for the backend, and the backend's mouse
 * events into the window messages that a callback carries. The callback message itself goes to the
 * window host and not to the backend, which learns only whether there is one.
 */
#include "platform/ShellApi.h"

#include "platform/BackendAccess.h"
#include "platform/Graphics.h"
#include "platform/WinApi.h"

#include <cstring>

namespace platform {

bool Shell_NotifyIconA(std::uint32_t message, const NOTIFYICONDATAA* data) {
    if (!data || data->cbSize < sizeof(NOTIFYICONDATAA) || message > NIM_DELETE)
        return false;
    TrayRequest request;
    request.command = message == NIM_ADD      ? TrayCommand::Add
                      : message == NIM_MODIFY ? TrayCommand::Modify
                                              : TrayCommand::Delete;
    request.window = data->hWnd;
    request.id = data->uID;
    // A field counts only when its flag is set; otherwise the request's member keeps its initial
    // state.
    if (data->uFlags & NIF_MESSAGE)
        request.callback = data->uCallbackMessage != 0;
    if (data->uFlags & NIF_ICON)
        request.picture = TIcon::FromHandle(data->hIcon);
    // The bound lets a tip fill all 64 bytes without a terminating zero.
    if (data->uFlags & NIF_TIP)
        request.tip.emplace(data->szTip, strnlen(data->szTip, sizeof data->szTip));
    // Registered before the request goes out, so the host knows the message before the icon can
    // report anything.
    if (request.command != TrayCommand::Delete && (data->uFlags & NIF_MESSAGE))
        CurrentWindowHost().SetTrayCallback(data->hWnd, data->uID, data->uCallbackMessage);
    return CurrentBackend().Tray(request);
}

std::uint32_t TrayMouseMessage(TrayMouseEvent event) {
    switch (event) {
    case TrayMouseEvent::Move:
        return WM_MOUSEMOVE;
    case TrayMouseEvent::LeftDown:
        return WM_LBUTTONDOWN;
    case TrayMouseEvent::LeftUp:
        return WM_LBUTTONUP;
    case TrayMouseEvent::LeftDoubleClick:
        return WM_LBUTTONDBLCLK;
    case TrayMouseEvent::RightDown:
        return WM_RBUTTONDOWN;
    case TrayMouseEvent::RightUp:
        return WM_RBUTTONUP;
    }
    return 0;
}

} // namespace platform
