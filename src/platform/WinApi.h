// The window-system calls the program makes directly, on the layer's handles.
#pragma once

#include "platform/Backend.h"
#include "platform/Types.h"

#include <cstdint>
#include <string>

namespace platform {

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

// HWND is unsigned and 32 bits wide, so these become 0xFFFFFFFF and 0xFFFFFFFE. SetWindowPos
// compares them as markers, so no real window may use either value.
inline constexpr HWND HWND_TOPMOST = static_cast<HWND>(-1);
inline constexpr HWND HWND_NOTOPMOST = static_cast<HWND>(-2);
inline constexpr unsigned SWP_NOSIZE = 0x0001;
inline constexpr unsigned SWP_NOMOVE = 0x0002;

// DeleteMenu accepts only this item, and only together with MF_BYCOMMAND.
inline constexpr unsigned SC_CLOSE = 0xF060;
inline constexpr unsigned MF_BYCOMMAND = 0x0000;

// The types are numbers in the low four bits, not separate flags: 0x03 is also 0x01 | 0x02. Mask
// with MB_TYPEMASK and compare the whole value.
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_OKCANCEL = 0x01;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x02;
inline constexpr unsigned MB_YESNOCANCEL = 0x03;
inline constexpr unsigned MB_YESNO = 0x04;
inline constexpr unsigned MB_RETRYCANCEL = 0x05;
// Icons follow the same rule under MB_ICONMASK, as 0x30 contains the bits of both 0x10 and 0x20.
inline constexpr unsigned MB_ICONSTOP = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
// Shifted right by 8, these give a zero-based button index: 0x200 becomes 2, the third button.
// Without one of them the index is 0.
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;
inline constexpr unsigned MB_DEFBUTTON4 = 0x300;
inline constexpr unsigned MB_TOPMOST = 0x40000;
inline constexpr unsigned MB_TYPEMASK = 0x0F;
inline constexpr unsigned MB_ICONMASK = 0xF0;
inline constexpr unsigned MB_DEFMASK = 0xF00;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

inline constexpr unsigned WM_USER = 0x0400;
inline constexpr unsigned WM_MOUSEMOVE = 0x0200;
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_LBUTTONUP = 0x0202;
inline constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
inline constexpr unsigned WM_RBUTTONDOWN = 0x0204;
inline constexpr unsigned WM_RBUTTONUP = 0x0205;

bool ShowWindow(HWND window, int command);
// Changes only the topmost state of a form; x, y, cx and cy are ignored, and any other insertAfter
// returns false.
bool SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, unsigned flags);
bool GetCursorPos(TPoint* point);
bool SetForegroundWindow(HWND window);
LRESULT DefWindowProcA(HWND window, unsigned msg, WPARAM wparam, LPARAM lparam);
// The revert argument has no effect, so a close item disabled through DeleteMenu is not restored
// by calling this.
HMENU GetSystemMenu(HWND window, bool revert);
bool DeleteMenu(HMENU menu, unsigned item, unsigned flags);
int MessageBoxA(HWND owner, const char* text, const char* caption, unsigned flags);

// MessageBoxA's flags and answers in the backend's terms. Types and icons it does not know
// give one OK button and no icon.
MessageBoxRequest MessageBoxRequestFor(std::string text, std::string caption, unsigned flags);
int MessageBoxResult(MessageButton button);

// A hidden window whose messages go to method; for components that talk to the shell.
HWND AllocateHWnd(TWndMethod method);
// Takes a handle from AllocateHWnd and unregisters it with the window host.
void DeallocateHWnd(HWND window);

} // namespace platform
