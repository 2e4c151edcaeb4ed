#include "platform/ShellApi.h"

#include "platform/Forms.h"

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
    request.flags = data->uFlags;
    if (request.command != TrayCommand::Delete) {
        if (data->uFlags & NIF_ICON)
            request.icon = TIcon::FromHandle(data->hIcon);
        if (data->uFlags & NIF_TIP)
            request.tip.assign(data->szTip, strnlen(data->szTip, sizeof data->szTip));
        if (data->uFlags & NIF_MESSAGE)
            Application->SetTrayCallback(data->hWnd, data->uID, data->uCallbackMessage);
    }
    return Application->Native().Tray(request);
}

} // namespace platform
