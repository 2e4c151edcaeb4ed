// An icon in the notification area. Its properties are kept in step with the shell's copy
// of the icon through Shell_NotifyIconA; the shell's mouse callbacks arrive in a hidden
// window of the component and become its four events. A right-click can open a popup
// menu at the pointer; a desktop that shows an icon's menu itself shows the same menu at the
// icon. The popup menu is only referred to: it must outlive the component or be taken out of
// PopupMenu first. The shell gets at most 63 bytes of the hint.
#pragma once

#include "platform/Graphics.h"
#include "platform/Menus.h"
#include "platform/ShellApi.h"
#include "platform/WinApi.h"

#include <cstdint>
#include <string>

// The message the shell sends to NotifyWindow for mouse activity over the icon.
inline constexpr unsigned TrayCallbackMessage = platform::WM_USER + 0x200;

class TTrayIcon : public platform::TComponent {
public:
    explicit TTrayIcon(platform::TComponent* AOwner);
    ~TTrayIcon() override;

    platform::TIcon* Icon() { return FIcon; }
    void SetIcon(platform::TIcon* value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    const std::string& Hint() const { return FHint; }
    void SetHint(const std::string& value);
    platform::TPopupMenu* PopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(platform::TPopupMenu* value);
    bool AutoShow() const { return FAutoShow; }
    void SetAutoShow(bool value) { FAutoShow = value; }

    platform::TNotifyEvent OnLeftBtnClick;
    platform::TNotifyEvent OnLeftBtnDblClick;
    platform::TNotifyEvent OnRightBtnClick;
    platform::TNotifyEvent OnMouseMove;

    platform::HWND NotifyWindow() const { return FNotifyWindow; }
    bool IconAdded() const { return FIconAdded; }

private:
    void SyncNotifyIcon(std::uint32_t flags);
    void NotifyWndProc(platform::TMessage& message);
    void FillRecord(platform::NOTIFYICONDATAA& data);
    void ShareMenu();

    platform::HWND FNotifyWindow = 0;
    platform::TIcon* FIcon = nullptr;
    bool FEnabled = false;
    bool FIconAdded = false;
    std::string FHint;
    platform::TPopupMenu* FPopupMenu = nullptr;
    bool FAutoShow = false; // set by the constructor
};
