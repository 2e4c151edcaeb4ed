// Forms, the application object and the screen.
//
// A form is the one native window of its controls: the layer paints every control on it and
// routes the backend's raw input to the topmost control under the pointer, or to the control
// that holds the mouse capture. The application runs the message loop; after the queue has
// emptied it tells controls that the pointer entered or left them.
#pragma once

#include "platform/Backend.h"
#include "platform/BackendAccess.h"
#include "platform/Controls.h"

#include <cassert>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform {

// bsPopup: no frame; the window holds the keyboard and the pointer while it shows, and a click
// outside it closes it.
enum class TBorderStyle { bsNone, bsDialog, bsPopup };
enum class TPosition { poDesigned, poScreenCenter };
enum class TFormStyle { fsNormal, fsStayOnTop };

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(std::string caption);
    TBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle style) { FBorderStyle = style; }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition position) { FPosition = position; }
    TFormStyle FormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle style) { FFormStyle = style; }
    int ClientWidth() const { return Width(); }
    int ClientHeight() const { return Height(); }
    TIcon& Icon() { return FIcon; }

    TNotifyEvent OnCreate;
    void AfterConstruction() override;

    // The native window, created on first use. Left and Top are the client area's origin on
    // the screen.
    HWND Handle();
    bool HandleAllocated() const { return FHandle != 0; }
    void SetBounds(int left, int top, int width, int height) override;
    void SetVisible(bool visible) override;
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void Close();
    // Throws std::runtime_error when the form is already showing or modal.
    int ShowModal();
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult r) { FModalResult = r; }
    bool Modal() const { return FModal; }

    // Whether the native window is mapped; differs from Visible when the window system was
    // told directly to hide it.
    bool Showing() const { return FShowing; }
    void SetShowing(bool showing, bool activate);
    bool CloseEnabled() const { return FCloseEnabled; }
    void SetCloseEnabled(bool enabled);

    TControl* ActiveControl() const { return FActiveControl; }
    void SetActiveControl(TControl* control);
    // A control leaves the form (freed, or given another parent): it holds the focus no more.
    void ControlLeaving(const TControl* control);
    void FocusFirst();
    // Moves the focus to the next focusable control by tab order, or the one before; from
    // none, to the first or the last.
    void SelectNext(bool forward);

    // The drawn controls that assistive technologies see, in tab order where they have one
    // and in creation order otherwise.
    std::vector<AccessibleItem> AccessibleItems() const;
    // The control that an item's id names, while the form shows it to them; null otherwise.
    TControl* AccessibleControl(std::uintptr_t id) const;
    // The control that shows the part with this id (a list that shows an item), if any.
    TControl* AccessiblePartOwner(std::uintptr_t part) const;

    void InvalidateRect(const TRect& r);
    void RepaintRect(const TRect& r);
    void Paint(TCanvas& canvas) override;

    // Input routed by the application.
    void KeyInput(const KeyEvent& event);

private:
    void CreateHandle();

    std::string FCaption;
    TBorderStyle FBorderStyle = TBorderStyle::bsNone;
    TPosition FPosition = TPosition::poDesigned;
    TFormStyle FFormStyle = TFormStyle::fsNormal;
    TIcon FIcon;
    HWND FHandle = 0;
    bool FShowing = false;
    bool FShownOnce = false;
    bool FModal = false;
    bool FCloseEnabled = true;
    TModalResult FModalResult = mrNone;
    TControl* FActiveControl = nullptr;
};

class TApplication : public TComponent, public BackendEvents, public WindowHost {
public:
    explicit TApplication(Backend& backend);
    ~TApplication() override;

    Backend& Native() { return FBackend; }

    void Initialize() {}
    void SetTitle(std::string title);
    TIcon& Icon() { return FIcon; }

    // Creates a form owned by the application and runs its creation event. The first form
    // created becomes the main form and gets its window at once.
    template <class T> void CreateForm(T*& reference) {
        reference = new T(this);
        FormCreated(reference);
    }
    TForm* MainForm() const { return FMainForm; }
    // A freed main form is the main form no more; the next form created becomes it.
    void FormDestroyed(const TForm* form) {
        if (FMainForm == form)
            FMainForm = nullptr;
    }

    // Shows the main form, then dispatches messages until the application is told to end.
    void Run();
    void ShowMainForm();
    // Whether Run shows the main form first; a program that starts with another window (or
    // none) leaves it hidden until it is shown.
    bool ShowMainFormAtRun() const { return FShowMainFormAtRun; }
    void SetShowMainFormAtRun(bool show) { FShowMainFormAtRun = show; }
    void HandleMessage();
    void ProcessMessages();
    void Terminate() {
        FTerminated = true;
        FBackend.Quit();
    }
    bool Terminated() const { return FTerminated; }

    // The application's modal message box; no form takes input while it is open, except one
    // shown modally from within it.
    int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;

    // The message dispatch's answer to an error that escaped a handler: called from within a
    // catch block, it shows the error's text in a message box and returns, so that the
    // program goes on. One box at a time: an error that comes while one is open (from a
    // handler that its loop runs) waits until it closes; the same text waits only once.
    void HandleException();
    void ShowException(std::string message);

    // Hover tracking: sends mouse-leave and mouse-enter as the control under the pointer
    // changes. Runs after the queue has emptied.
    void Idle();

    TControl* CaptureControl() const { return FCapture; }
    void ControlDestroyed(TControl* control);

    // Native windows: forms and hidden utility windows share one handle space.
    HWND NewHandle() { return FNextHandle++; }
    void RegisterForm(HWND handle, TForm* form) { FForms[handle] = form; }
    void UnregisterWindow(HWND handle) override;
    TForm* FindForm(HWND handle) const;
    void RegisterUtilityWindow(HWND handle, TWndMethod method) {
        FUtility[handle] = std::move(method);
    }
    bool SendToUtilityWindow(HWND handle, TMessage& message);

    // Whether a form or a message box is modal now: no other window takes input.
    bool InModalLoop() const { return !FModalStack.empty(); }
    // Modal loops nest: the one that ends is the innermost (a null form for a message box).
    void PushModal(TForm* form) { FModalStack.push_back(form); }
    void PopModal([[maybe_unused]] const TForm* form) {
        assert(!FModalStack.empty() && FModalStack.back() == form);
        FModalStack.pop_back();
    }

    // WindowHost
    std::optional<bool> SetFormShowing(HWND window, bool showing, bool activate) override;
    bool IsForm(HWND window) const override { return FindForm(window) != nullptr; }
    bool DisableClose(HWND window) override;
    HWND NewUtilityWindow(TWndMethod method) override;

    // BackendEvents
    void OnPointer(HWND window, const PointerEvent& event) override;
    void OnPointerLeft(HWND window) override;
    void OnKey(HWND window, const KeyEvent& event) override;
    void OnCloseRequest(HWND window) override;
    void OnMoved(HWND window, TPoint clientOrigin) override;
    void OnPaint(HWND window, Painter& painter, const TRect& dirty) override;
    std::string HintAt(HWND window, TPoint screen) override;
    void OnTrayMouse(HWND window, std::uint32_t id, TrayMouseEvent event) override;
    std::vector<MenuEntry> TrayMenu(HWND window, std::uint32_t id) override;
    void OnTrayMenuChosen(HWND window, std::uint32_t id, int entry) override;
    // Ends the program as its exit command does; modal loops end with the main one.
    void OnQuitRequest() override { Terminate(); }
    void OnClipboardTaken() override;
    void OnGlobalShortcut(int id) override;
    std::vector<AccessibleItem> AccessibleItems(HWND window) override;
    void OnAccessibleAction(HWND window, std::uintptr_t item) override;

    // Another program has put something on the clipboard, which held this program's text.
    TNotifyEvent OnClipboardLost;
    // The keys of a global shortcut were pressed, whichever window has the focus.
    std::function<void(int id)> OnShortcut;

    // Where a tray icon's callbacks go: set by the notification-icon call.
    void SetTrayCallback(HWND window, std::uint32_t id, unsigned message) override;
    // The menu of a tray icon, for desktops that show it themselves; null for none. The menu
    // must stay alive while it is set.
    void SetTrayMenu(HWND window, std::uint32_t id, TPopupMenu* menu);

private:
    void FormCreated(TForm* form);
    void DispatchPointer(HWND window, const PointerEvent& reported);
    bool AcceptsInput(TForm* form) const;
    TControl* PointerTarget(TForm* form, TPoint client, bool allowDisabled) const;

    Backend& FBackend;
    std::string FTitle;
    TIcon FIcon;
    TForm* FMainForm = nullptr;
    bool FTerminated = false;
    bool FShowMainFormAtRun = true;
    bool FShowingException = false;
    std::deque<std::string> FWaitingExceptions;
    std::vector<TForm*> FModalStack; // innermost last; null for a message box

    TControl* FCapture = nullptr;
    TControl* FClicked = nullptr; // got the left press, clicks on release inside
    TControl* FMouseControl = nullptr;
    std::vector<TControl*> FWatched; // controls in dispatch; nulled when freed
    HWND FPointerWindow = 0;
    struct FirstPress {
        HWND window = 0;
        TMouseButton button = TMouseButton::mbLeft;
    } FFirstPress; // the last press taken, which a double-click may follow
    TPoint FPointer;
    std::map<HWND, TCursor> FCursors;

    HWND FNextHandle = 0x10;
    std::map<HWND, TForm*> FForms;
    std::map<HWND, TWndMethod> FUtility;
    std::map<std::pair<HWND, std::uint32_t>, unsigned> FTrayCallbacks;
    struct TrayMenuState {
        TPopupMenu* menu = nullptr;
        std::vector<TMenuItem*> shown; // by entry id, as last given to the backend
    };
    std::map<std::pair<HWND, std::uint32_t>, TrayMenuState> FTrayMenus;
};

class TScreen {
public:
    // The primary screen's size, read anew at every use.
    int Width() const;
    int Height() const;
};

extern TApplication* Application;
extern TScreen* Screen;

// Creates the application object and the screen on a backend; DonePlatform frees them (and
// with them every form).
void InitPlatform(Backend& backend);
void DonePlatform();

} // namespace platform
