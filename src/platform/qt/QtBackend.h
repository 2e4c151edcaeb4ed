// The backend users run: Qt 6 Widgets on X11 (XWayland under a Wayland session).
//
// Capabilities: a notification area when one is reachable (XEmbed, or StatusNotifierItem over
// D-Bus), windows placed where asked, and stay-on-top through _NET_WM_STATE_ABOVE, which is
// switched on the mapped window and kept across hide and show; off X11, placement and
// stay-on-top fall back to Qt's hints and are not promised. One layout pixel is one screen
// pixel (high-DPI scaling is off). Fonts the system lacks ("MS Sans Serif") are replaced by
// Liberation Sans (DejaVu Sans without it) of the same pixel height.
// Faked: the notification area's double-click on the D-Bus path, made from two presses within
// the double-click interval. A dialog frame asks the window manager for no close, minimize or
// maximize button and no icon, which some (openbox) draw all the same: a close request is then
// passed on or refused as usual, and a minimized dialog is shown again at once.
// Modal windows and message boxes block the application's other windows themselves, without
// Qt's modality, which would block the notification area's icons as well.
// Clipboard: the X server's, on connections of our own (qt/X11Clipboard.h); on a Wayland desktop
// whose compositor offers a data-control protocol, the compositor's own, whichever window has the
// focus. Global shortcuts: key grabs of the X server; on a Wayland desktop, held by the compositor
// through the desktop portal or KDE's shortcut daemon, and unavailable without either.
#pragma once

#include "platform/Backend.h"
#include "platform/qt/StartUpWarmUp.h"

#include <QApplication>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

namespace platform {

namespace clipboard {
class ClipboardKeeper;
class X11Clipboard;
} // namespace clipboard

namespace qt {
class NativeForm;
class QtTray;
class QuitSignalWatcher;
class ShortcutService;
class WaylandClipboard;
} // namespace qt

class QtBackend final : public Backend {
public:
    // Chooses the xcb platform and turns off high-DPI scaling before Qt starts. When Qt cannot
    // open the display because the X server does not answer, noDisplay runs and the program
    // ends with status 1 (see ApplicationStart.h).
    QtBackend(int& argc, char** argv, void (*noDisplay)());
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    // Whether there is a display to try (for X11, $DISPLAY is set); call it before constructing,
    // so that a missing display ends the program with a message instead of Qt aborting it.
    static bool DisplayNamed();

    Capabilities Caps() const override;
    void SetEventSink(BackendEvents* sink) override;
    bool ProcessEvents(bool wait) override;
    void SetApplicationTitle(const std::string& title) override;
    void SetApplicationIcon(const IconData& icon) override;

    TSize ScreenSize() override;
    TPoint CursorPos() override;
    TSize TextExtent(std::string_view utf8, const FontSpec& font) override;

    void CreateWindow(HWND window, const WindowParams& params) override;
    void DestroyWindow(HWND window) override;
    void SetWindowTitle(HWND window, const std::string& title) override;
    void MoveWindow(HWND window, TPoint clientOrigin) override;
    void ResizeWindow(HWND window, TSize clientSize) override;
    FrameExtents WindowFrame(HWND window) override;
    void ShowWindow(HWND window, bool show, bool activate) override;
    void SetTopmost(HWND window, bool topmost) override;
    void SetCloseEnabled(HWND window, bool enabled) override;
    void SetModal(HWND window, bool modal) override;
    void SetForeground(HWND window) override;
    void SetCursorShape(HWND window, TCursor cursor) override;
    void Invalidate(HWND window, const TRect& r) override;
    void RepaintNow(HWND window, const TRect& r) override;

    std::optional<std::string> ClipboardText() override;
    void SetClipboardText(std::string utf8) override;
    std::optional<std::string> SelectionText() override;
    void NotePasteTarget() override;
    std::optional<ClipboardContents> SaveClipboard() override;
    PasteOutcome PasteAndGiveBack(const ClipboardContents* before) override;

    // For a process that ends after one conversion: a keeper process is started before the
    // first write takes the clipboard, and a write fails, leaving the clipboard as it was, when
    // none can start.
    void KeepWritesBeyondExit() { FKeeperFirst = true; }
    // Hands a text of ours on the clipboard over to a clipboard manager or a keeper, once;
    // false when it could not be kept. The destructor does it when nobody did.
    bool KeepClipboard();

    int PopupMenu(const std::vector<MenuEntry>& entries, TPoint screen) override;
    MessageButton MessageBox(HWND owner, const MessageBoxRequest& request) override;
    void Quit() override;

    bool Tray(const TrayRequest& request) override;
    void AccessibleChanged(HWND window, std::uintptr_t item, AccessibleChange change) override;

    std::vector<ShortcutBinding>
    SetGlobalShortcuts(const std::vector<GlobalShortcut>& shortcuts) override;
    std::optional<std::string> ReadSetting(const std::string& group,
                                           const std::string& key) override;
    bool WriteSetting(const std::string& group, const std::string& key,
                      const std::string& value) override;

private:
    qt::NativeForm* Find(HWND window) const;
    // The clipboard's text, or with primary the selected text (the primary selection).
    std::optional<std::string> ReadText(bool primary);
    // Blocks every window but the latest modal one, or none when nothing is modal.
    void UpdateBlocking();
    // A shown window of the program, for a dialog of the desktop ("x11:<hex id>"), or empty.
    QString ParentWindowId() const;

    qt::StartUpWarmUp FWarmUp;
    std::unique_ptr<QApplication> FApp; // first in, last out: everything below needs it
    BackendEvents* FSink = nullptr;
    std::map<HWND, std::unique_ptr<qt::NativeForm>> FForms;
    std::unique_ptr<qt::QtTray> FTray;
    std::unique_ptr<qt::QuitSignalWatcher> FQuitSignals;
    std::vector<QPointer<QWidget>> FModal; // forms and message boxes, the latest last
    int FProcessDepth = 0;
    bool FQuitting = false;
    std::unique_ptr<qt::WaylandClipboard> FWayland; // none: the clipboard of the X server
    std::unique_ptr<clipboard::X11Clipboard> FX11;
    bool FReading = false; // a clipboard read waits for its owner
    // The window that a paste goes to, by its X id; 0 when none had the focus.
    std::uint32_t FPasteTarget = 0;
    // The forms last saved, with the types their owner sent them as.
    std::vector<std::pair<std::string, std::string>> FSavedTypes;
    bool FKeeperFirst = false;
    std::unique_ptr<clipboard::ClipboardKeeper> FKeeper; // started ahead of the first write
    bool FKept = false;
    std::unique_ptr<qt::ShortcutService> FShortcuts; // opened by the first set of shortcuts
    bool FShortcutsLooked = false;                   // and none there when still null
};

} // namespace platform
