#include "platform/WinApi.h"

#include "platform/Forms.h"

namespace platform {

namespace {
// A system menu is named by its window's handle with a flag bit, so DeleteMenu finds the
// window again.
constexpr HMENU SystemMenuFlag = 0x40000000;
} // namespace

bool ShowWindow(HWND window, int command) {
    TForm* form = Application->FindForm(window);
    if (!form)
        return false;
    bool wasShowing = form->Showing();
    form->SetShowing(command != SW_HIDE, command == SW_SHOW);
    return wasShowing;
}

bool SetWindowPos(HWND window, HWND insertAfter, int, int, int, int, unsigned flags) {
    if (!Application->FindForm(window) || (flags & (SWP_NOMOVE | SWP_NOSIZE)) != 3)
        return false;
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        Application->Native().SetTopmost(window, insertAfter == HWND_TOPMOST);
        return true;
    }
    return false;
}

bool GetCursorPos(TPoint* point) {
    *point = Application->Native().CursorPos();
    return true;
}

bool SetForegroundWindow(HWND window) {
    Application->Native().SetForeground(window);
    return true;
}

LRESULT DefWindowProcA(HWND, unsigned, WPARAM, LPARAM) {
    return 0;
}

HMENU GetSystemMenu(HWND window, bool) {
    return Application->FindForm(window) ? (window | SystemMenuFlag) : 0;
}

bool DeleteMenu(HMENU menu, unsigned item, unsigned flags) {
    if (!(menu & SystemMenuFlag) || flags != MF_BYCOMMAND || item != SC_CLOSE)
        return false;
    TForm* form = Application->FindForm(menu & ~SystemMenuFlag);
    if (!form)
        return false;
    form->SetCloseEnabled(false);
    return true;
}

int MessageBoxA(HWND, const char* text, const char* caption, unsigned flags) {
    return Application->MessageBox(text, caption, flags);
}

HWND AllocateHWnd(TWndMethod method) {
    HWND handle = Application->NewHandle();
    Application->RegisterUtilityWindow(handle, std::move(method));
    return handle;
}

void DeallocateHWnd(HWND window) {
    Application->UnregisterWindow(window);
}

} // namespace platform
