// A deterministic backend for tests: a fixed screen chosen by the test, an in-memory
// clipboard (which may hold no text), windows kept as records, a raster of each window's
// last paint, injected pointer and key input, and menus and message boxes answered from
// queues. It has every capability; there is no real time and no real window system. A window
// with a dialog frame has the frame that the test sets (none unless set); a frameless one none.
//
// Input is queued and dispatched one event per ProcessEvents call. Waiting for input with
// nothing queued throws HeadlessStall, so a test that forgets to answer a modal loop fails
// at once instead of hanging.
#pragma once

#include "platform/Backend.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::headless {

struct HeadlessStall : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct TextOp {
    TPoint at; // client coordinates of the window
    std::string text;
    FontSpec font;
    TColor color;
    int underline;
};

struct WindowRecord {
    WindowParams params;
    IconData icon;
    TPoint origin;
    bool shown = false;
    bool topmost = false;
    bool modal = false;
    bool closeEnabled = true;
    int activations = 0;
    TCursor cursor = crDefault;
    int showCount = 0;
    // The last full paint: one 0x00BBGGRR value per client pixel, and the texts drawn.
    std::vector<std::uint32_t> pixels;
    std::vector<TextOp> texts;
    std::vector<TRect> repaints; // RepaintNow requests, in order
    int invalidations = 0;
};

struct MenuShown {
    std::vector<MenuEntry> entries;
    TPoint at;
    int chosen = 0;
};

struct MessageBoxShown : MessageBoxRequest {
    HWND owner = 0;
};

// A request of the notification area as one record: flags has a bit for each field the
// request sets (callback 1, picture 2, tip 4); a picture or tip it does not set is empty.
struct TrayLogEntry {
    TrayCommand command;
    HWND window;
    std::uint32_t id;
    std::uint32_t flags;
    IconData icon;
    std::string tip;
};

class HeadlessBackend : public Backend {
public:
    HeadlessBackend();

    // --- set-up and inspection for tests
    void SetScreenSize(int width, int height) { FScreen = {width, height}; }
    void SetTrayAvailable(bool available) { FTrayAvailable = available; }
    std::optional<std::string> clipboard; // nullopt: holds no text (empty or a picture)
    bool ownsClipboard = false;           // the program's last write is still there
    std::optional<std::string> selection; // the primary selection's text
    // The clipboard's forms beside its text, as a program that copied a picture offers them;
    // what SaveClipboard reads with the text, and what a give-back puts back.
    ClipboardContents otherForms;
    // A paste sends the clipboard's text into the window noted; it lands here, in place of
    // the noted window's selection. targetGone: that window closes before the paste.
    std::vector<std::string> pasted;
    bool pasteOffered = true;
    bool targetGone = false;
    bool pasteTargetNoted = false;
    bool clipboardOwnerSilent = false; // SaveClipboard hears nothing from the owner
    // Run between the paste and the give-back: a program that copies then keeps the clipboard.
    std::function<void()> whilePasting;
    // Run before every read or write of the clipboard; a test makes one throw to stand for a
    // failure of the window system's clipboard.
    std::function<void()> beforeClipboardRead, beforeClipboardWrite;
    const std::map<HWND, WindowRecord>& Windows() const { return FWindows; }
    WindowRecord& Window(HWND window);
    std::vector<MenuShown> menus;
    std::vector<MessageBoxShown> messageBoxes;
    std::vector<TrayLogEntry> tray;
    std::vector<HWND> foreground; // every SetForeground request, in order
    std::string title;
    IconData appIcon;
    int clipboardWrites = 0;
    FrameExtents dialogFrame;
    bool quit = false; // Quit was called
    // Global shortcuts: those bound now, the keys other programs hold, and whether the desktop
    // lets programs hold keys at all.
    std::vector<GlobalShortcut> shortcuts;
    std::vector<std::string> keysTaken;
    std::vector<std::string> keysRefused; // the desktop binds these without saying why not
    bool shortcutsAvailable = true;
    std::map<std::pair<std::string, std::string>, std::string> settings;
    bool settingsWritable = true; // false: every write fails and changes nothing

    // Paints a whole window now and returns its record (pixels and texts).
    WindowRecord& PaintWindow(HWND window);
    std::uint32_t Pixel(HWND window, int x, int y);

    // --- queued input; screen coordinates
    void MoveTo(int x, int y, TShiftState shift = 0);
    void Press(TMouseButton button = TMouseButton::mbLeft, TShiftState shift = 0);
    void Release(TMouseButton button = TMouseButton::mbLeft, TShiftState shift = 0);
    void Click(int x, int y, TMouseButton button = TMouseButton::mbLeft);
    // A double-click as a window system reports it: press, release, double-click, release.
    void DoubleClick(int x, int y, TMouseButton button = TMouseButton::mbLeft);
    // The second press of a double-click alone, as the window system reports it.
    void SecondPress(TMouseButton button = TMouseButton::mbLeft);
    // A key to the topmost shown window; keys is its key sequence text ("Ctrl+Alt+G").
    void KeyPress(Key key, char32_t character = 0, TShiftState shift = 0, std::string keys = {});
    void RequestClose(HWND window);
    void TrayMouse(HWND window, std::uint32_t id, TrayMouseEvent event);
    // A desktop that shows an icon's menu itself opens it: the entries it shows now. Then the
    // user chooses an entry of what it showed, by path as AnswerMenu takes it; the choice is
    // sent even for a greyed entry, as from a desktop whose copy of the menu is out of date.
    std::vector<MenuEntry> OpenTrayMenu(HWND window, std::uint32_t id);
    void ChooseInTrayMenu(HWND window, std::uint32_t id, std::string_view path);
    // The system asks the program to end (a signal on the desktop).
    void RequestQuit();
    // Another program copies: the clipboard takes its text (none: a picture), and a program
    // that held the clipboard hears that it lost it.
    void OtherProgramCopies(std::optional<std::string> text);
    // The user presses keys; a global shortcut bound to them reaches the program.
    void PressKeys(std::string keys);
    // An assistive technology asks for a drawn control's default action.
    void AccessibleAction(HWND window, std::uintptr_t item);
    // What the layer told of changes for assistive technologies, in order.
    struct AccessibleNotice {
        HWND window;
        std::uintptr_t item;
        AccessibleChange change;
    };
    std::vector<AccessibleNotice> accessibleChanges;
    // Runs an arbitrary step in event order (e.g. to check state inside a modal loop).
    void Queue(std::function<void()> step);
    bool Pending() const { return !FQueue.empty(); }

    // Answers for the next menu (by caption without '&', a path "Ayarlar/Daima Üstte" for
    // submenus; empty dismisses) and the next message box.
    void AnswerMenu(std::string path) { FMenuAnswers.push_back(std::move(path)); }
    void AnswerMessageBox(MessageButton button, std::function<void()> whileOpen = {}) {
        FBoxAnswers.push_back({button, std::move(whileOpen)});
    }

    // --- Backend
    Capabilities Caps() const override;
    void SetEventSink(BackendEvents* sink) override { FSink = sink; }
    bool ProcessEvents(bool wait) override;
    void SetApplicationTitle(const std::string& t) override { title = t; }
    void SetApplicationIcon(const IconData& icon) override { appIcon = icon; }
    TSize ScreenSize() override { return FScreen; }
    TPoint CursorPos() override { return FPointer; }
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
    int PopupMenu(const std::vector<MenuEntry>& entries, TPoint screen) override;
    MessageButton MessageBox(HWND owner, const MessageBoxRequest& request) override;
    void Quit() override { quit = true; }
    bool Tray(const TrayRequest& request) override;
    void AccessibleChanged(HWND window, std::uintptr_t item, AccessibleChange change) override {
        accessibleChanges.push_back({window, item, change});
    }
    std::vector<ShortcutBinding>
    SetGlobalShortcuts(const std::vector<GlobalShortcut>& requested) override;
    std::optional<std::string> ReadSetting(const std::string& group,
                                           const std::string& key) override;
    bool WriteSetting(const std::string& group, const std::string& key,
                      const std::string& value) override;

private:
    void Pointer(PointerKind kind, TMouseButton button, TShiftState shift);
    HWND WindowAt(TPoint p) const;
    void Paint(HWND window, const TRect& r);

    BackendEvents* FSink = nullptr;
    TSize FScreen{1024, 768};
    TPoint FPointer;
    bool FTrayAvailable = true;
    HWND FGrab = 0; // the window that took the press while a button is held
    int FButtonsDown = 0;
    HWND FHover = 0;
    std::map<HWND, WindowRecord> FWindows;
    std::vector<HWND> FStack; // bottom to top
    std::deque<std::function<void()>> FQueue;
    std::deque<std::string> FMenuAnswers;
    std::vector<MenuEntry> FTrayMenuOpen;
    std::deque<std::pair<MessageButton, std::function<void()>>> FBoxAnswers;
};

} // namespace platform::headless
