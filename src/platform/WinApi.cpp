/*
 * Implements a small window-system API by forwarding to the current window host and the current
 * backend, keeping no state of its own. Form visibility, utility windows and message boxes go
 * through the host, while stacking, foreground and cursor position go to the backend. The
 * system-menu calls work as a pair: GetSystemMenu encodes the window in the menu handle, and
 * DeleteMenu decodes it.
 */
#include "platform/WinApi.h"

#include "platform/BackendAccess.h"

namespace platform {

namespace {
// A system menu is named by its window's handle with a flag bit, so DeleteMenu finds the
// window again.
constexpr HMENU SystemMenuFlag = 0x40000000;
} // namespace

// Every command but SW_HIDE shows the form, and only SW_SHOW sets the last argument. When the host
// returns no value, the result is false.
bool ShowWindow(HWND window, int command) {
    return CurrentWindowHost()
        .SetFormShowing(window, command != SW_HIDE, command == SW_SHOW)
        .value_or(false);
}

bool SetWindowPos(HWND window, HWND insertAfter, int, int, int, int, unsigned flags) {
    // Both no-move and no-size bits must be set (1 | 2 = 3), since the coordinates are ignored.
    // SWP_NOSIZE alone gives 1 and is refused.
    if (!CurrentWindowHost().IsForm(window) || (flags & (SWP_NOMOVE | SWP_NOSIZE)) != 3)
        return false;
    if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        CurrentBackend().SetTopmost(window, insertAfter == HWND_TOPMOST);
        return true;
    }
    return false;
}

bool GetCursorPos(TPoint* point) {
    *point = CurrentBackend().CursorPos();
    return true;
}

bool SetForegroundWindow(HWND window) {
    CurrentBackend().SetForeground(window);
    return true;
}

LRESULT DefWindowProcA(HWND, unsigned, WPARAM, LPARAM) {
    return 0;
}

HMENU GetSystemMenu(HWND window, bool) {
    // Window 5 yields 0x40000005. This needs window handles that leave that bit clear, and 0 means
    // no menu.
    return CurrentWindowHost().IsForm(window) ? (window | SystemMenuFlag) : 0;
}

bool DeleteMenu(HMENU menu, unsigned item, unsigned flags) {
    // A zero handle from GetSystemMenu lacks the flag bit, so it ends here.
    if (!(menu & SystemMenuFlag) || flags != MF_BYCOMMAND || item != SC_CLOSE)
        return false;
    return CurrentWindowHost().DisableClose(menu & ~SystemMenuFlag);
}

int MessageBoxA(HWND, const char* text, const char* caption, unsigned flags) {
    return CurrentWindowHost().MessageBox(text, caption, flags);
}

MessageBoxRequest MessageBoxRequestFor(std::string text, std::string caption, unsigned flags) {
    MessageBoxRequest request;
    request.text = std::move(text);
    request.caption = std::move(caption);
    // Each group is masked out before comparing. Flags 0x40124 give type 4 (YesNo), icon 0x20
    // (Question), default button 1 and topmost.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        request.buttons = MessageButtons::OkCancel;
        break;
    case MB_ABORTRETRYIGNORE:
        request.buttons = MessageButtons::AbortRetryIgnore;
        break;
    case MB_YESNOCANCEL:
        request.buttons = MessageButtons::YesNoCancel;
        break;
    case MB_YESNO:
        request.buttons = MessageButtons::YesNo;
        break;
    case MB_RETRYCANCEL:
        request.buttons = MessageButtons::RetryCancel;
        break;
    default:
        request.buttons = MessageButtons::Ok;
        break;
    }
    switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP:
        request.icon = MessageIcon::Error;
        break;
    case MB_ICONQUESTION:
        request.icon = MessageIcon::Question;
        break;
    case MB_ICONEXCLAMATION:
        request.icon = MessageIcon::Warning;
        break;
    case MB_ICONINFORMATION:
        request.icon = MessageIcon::Information;
        break;
    default:
        request.icon = MessageIcon::None;
        break;
    }
    request.defaultButton = static_cast<int>((flags & MB_DEFMASK) >> 8);
    request.topmost = (flags & MB_TOPMOST) != 0;
    return request;
}

int MessageBoxResult(MessageButton button) {
    switch (button) {
    case MessageButton::Ok:
        return IDOK;
    case MessageButton::Cancel:
        return IDCANCEL;
    case MessageButton::Abort:
        return IDABORT;
    case MessageButton::Retry:
        return IDRETRY;
    case MessageButton::Ignore:
        return IDIGNORE;
    case MessageButton::Yes:
        return IDYES;
    case MessageButton::No:
        return IDNO;
    }
    // Reached only by a value outside the enumerators; 0 equals none of the ID constants.
    return 0;
}

HWND AllocateHWnd(TWndMethod method) {
    return CurrentWindowHost().NewUtilityWindow(std::move(method));
}

void DeallocateHWnd(HWND window) {
    CurrentWindowHost().UnregisterWindow(window);
}

} // namespace platform
