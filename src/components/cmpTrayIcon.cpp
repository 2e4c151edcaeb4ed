#include "components/cmpTrayIcon.h"

#include "platform/Forms.h"

#include <cstring>

using namespace platform;

namespace {

// The tip is UTF-8 inside the program; a cut inside a character would hand the shell a
// broken sequence, so the cut falls back to the last whole character that fits.
std::size_t TipLength(const std::string& hint, std::size_t room) {
    if (hint.size() <= room)
        return hint.size();
    std::size_t n = room;
    while (n > 0 && (static_cast<unsigned char>(hint[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

} // namespace

TTrayIcon::TTrayIcon(TComponent* AOwner) : TComponent(AOwner) {
    FNotifyWindow = AllocateHWnd([this](TMessage& message) { NotifyWndProc(message); });
    FIcon = new TIcon;
    if (Application)
        FIcon->Assign(Application->Icon());
    FAutoShow = true;
}

TTrayIcon::~TTrayIcon() {
    if (FIconAdded) {
        NOTIFYICONDATAA data;
        FillRecord(data);
        Shell_NotifyIconA(NIM_DELETE, &data);
        FIconAdded = false;
        ShareMenu();
    }
    DeallocateHWnd(FNotifyWindow);
    delete FIcon;
    FIcon = nullptr;
}

void TTrayIcon::SetIcon(TIcon* value) {
    if (value == FIcon)
        return;
    if (value) {
        FIcon->Assign(*value);
    } else {
        TIcon none;
        FIcon->Assign(none);
    }
    SyncNotifyIcon(NIF_ICON);
}

void TTrayIcon::SetPopupMenu(TPopupMenu* value) {
    if (value == FPopupMenu)
        return;
    FPopupMenu = value;
    ShareMenu();
}

// Desktops that show the icon's menu themselves show the popup menu, while the icon is there.
void TTrayIcon::ShareMenu() {
    if (Application && !Designing())
        Application->SetTrayMenu(FNotifyWindow, static_cast<std::uint32_t>(Tag()),
                                 FIconAdded ? FPopupMenu : nullptr);
}

void TTrayIcon::SetEnabled(bool value) {
    if (value == FEnabled)
        return;
    FEnabled = value;
    SyncNotifyIcon(NIF_MESSAGE | NIF_ICON | NIF_TIP);
}

void TTrayIcon::SetHint(const std::string& value) {
    if (value == FHint)
        return;
    FHint = value;
    SyncNotifyIcon(NIF_TIP);
}

void TTrayIcon::FillRecord(NOTIFYICONDATAA& data) {
    data = {};
    data.cbSize = sizeof(NOTIFYICONDATAA);
    data.hWnd = FNotifyWindow;
    data.uID = static_cast<std::uint32_t>(Tag());
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = TrayCallbackMessage;
    std::size_t length = TipLength(FHint, sizeof data.szTip - 1);
    std::memcpy(data.szTip, FHint.data(), length);
    data.szTip[length] = '\0';
}

void TTrayIcon::SyncNotifyIcon(std::uint32_t flags) {
    if (Designing())
        return;
    NOTIFYICONDATAA data;
    FillRecord(data);
    if (FIcon && FEnabled) {
        data.hIcon = FIcon->Handle();
        if (FIconAdded) {
            data.uFlags = flags;
            Shell_NotifyIconA(NIM_MODIFY, &data);
        } else {
            // The shell's answer is not looked at: a refused add still counts as added, so
            // later changes go out as modify requests.
            Shell_NotifyIconA(NIM_ADD, &data);
            FIconAdded = true;
        }
    } else {
        Shell_NotifyIconA(NIM_DELETE, &data);
        FIconAdded = false;
    }
    ShareMenu();
}

void TTrayIcon::NotifyWndProc(TMessage& message) {
    if (message.Msg != TrayCallbackMessage) {
        message.Result = DefWindowProcA(FNotifyWindow, message.Msg, message.WParam, message.LParam);
        return;
    }
    // A menu with no items has no first item to click or to make the default; with AutoShow
    // on, such a menu is left alone.
    auto firstItem = [this]() -> TMenuItem* {
        TMenuItem* items = FPopupMenu->Items();
        return items->Count() > 0 ? items->Items(0) : nullptr;
    };
    switch (static_cast<std::uint32_t>(message.LParam)) {
    case WM_MOUSEMOVE:
        if (OnMouseMove)
            OnMouseMove(this);
        break;
    case WM_LBUTTONDOWN:
        if (OnLeftBtnClick)
            OnLeftBtnClick(this);
        break;
    case WM_LBUTTONDBLCLK:
        if (OnLeftBtnDblClick)
            OnLeftBtnDblClick(this);
        if (FPopupMenu && FAutoShow)
            if (TMenuItem* first = firstItem())
                first->Click();
        break;
    case WM_RBUTTONDOWN:
        if (OnRightBtnClick)
            OnRightBtnClick(this);
        if (FPopupMenu) {
            TMenuItem* first = FAutoShow ? firstItem() : nullptr;
            if (FAutoShow && !first)
                break;
            TPoint at;
            GetCursorPos(&at);
            if (first)
                first->SetDefault(true);
            SetForegroundWindow(FNotifyWindow);
            FPopupMenu->Popup(at.X, at.Y);
        }
        break;
    default:
        break;
    }
}
