/*
 * Connects native windows to the control tree. The backend reports events by window handle;
 * TApplication finds the form, checks the modal stack and passes input to a control, while
 * exceptions from handlers are caught at the entry points and shown in a message box. A form gets
 * its native window when its handle is first needed, so InitPlatform must have run by then. Raw
 * pointers to controls are shared state here, and ControlDestroyed clears them as controls go.
 */
#include "platform/Forms.h"

#include "platform/BackendAccess.h"
#include "platform/Menus.h"
#include "platform/Resources.h"
#include "platform/ShellApi.h"
#include "platform/SysUtils.h"
#include "platform/WinApi.h"

#include <algorithm>
#include <cassert>
#include <exception>
#include <new>
#include <stdexcept>
#include <string_view>

namespace platform {

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

// The Application global is still null while the TApplication constructor runs, so code reached
// from there has to work with the backend it was given.
void InitPlatform(Backend& backend) {
    Application = new TApplication(backend);
    SetCurrentPlatform(&backend, Application);
    Screen = new TScreen();
}

void DonePlatform() {
    // The global is cleared after the delete, not before: forms freed by the destructor still use
    // it to unregister and destroy their windows.
    delete Application;
    Application = nullptr;
    delete Screen;
    Screen = nullptr;
    SetCurrentPlatform(nullptr, nullptr);
}

int TScreen::Width() const {
    return Application->Native().ScreenSize().cx;
}
int TScreen::Height() const {
    return Application->Native().ScreenSize().cy;
}

// ---------------------------------------------------------------------------------------
// TForm

TForm::TForm(TComponent* AOwner) : TWinControl(AOwner) {
    // The base version sets just the flag. TForm's own SetVisible would create the native window
    // here, before the caller has set caption, border or position.
    TControl::SetVisible(false);
    SetColor(clBtnFace);
    if (Application)
        FIcon.Assign(Application->Icon());
}

TForm::~TForm() {
    assert(!FModal); // a modal loop ends before its form goes
    // Free the components while this is still a form: their destructors reach back to it.
    DestroyComponents();
    if (FHandle) {
        // Unregistered before the window is destroyed, so an event that still names this handle
        // finds no form.
        Application->UnregisterWindow(FHandle);
        Application->Native().DestroyWindow(FHandle);
    }
    if (Application)
        Application->FormDestroyed(this);
}

void TForm::AfterConstruction() {
    if (OnCreate)
        OnCreate(this);
}

void TForm::SetCaption(std::string caption) {
    if (caption == FCaption)
        return;
    FCaption = std::move(caption);
    if (FHandle)
        Application->Native().SetWindowTitle(FHandle, FCaption);
}

// Creates the native window on first use. Code that must not force that asks HandleAllocated or
// tests FHandle first.
HWND TForm::Handle() {
    if (!FHandle)
        CreateHandle();
    return FHandle;
}

// Turns the properties gathered so far into a native window. The handle is registered before
// CreateWindow, so an event reported during creation already finds its form.
void TForm::CreateHandle() {
    FHandle = Application->NewHandle();
    Application->RegisterForm(FHandle, this);
    WindowParams params;
    // A border style not listed here keeps the default frame of WindowParams.
    switch (FBorderStyle) {
    case TBorderStyle::bsNone:
        params.frame = FrameStyle::None;
        break;
    case TBorderStyle::bsDialog:
        params.frame = FrameStyle::Dialog;
        break;
    case TBorderStyle::bsPopup:
        params.frame = FrameStyle::Popup;
        break;
    }
    params.title = FCaption;
    params.client = BoundsRect();
    params.topmost = FFormStyle == TFormStyle::fsStayOnTop;
    params.icon = FIcon.Empty() ? nullptr : &FIcon.Data();
    // The main form owns the other windows, but only once it has a window itself; this does not
    // create one for it.
    if (TForm* main = Application->MainForm(); main && main != this && main->HandleAllocated())
        params.owner = main->Handle();
    Application->Native().CreateWindow(FHandle, params);
    // SetCloseEnabled merely stores the flag while there is no window, so a disabled close button
    // is applied here.
    if (!FCloseEnabled)
        Application->Native().SetCloseEnabled(FHandle, false);
}

// The comparison must precede the base call, which overwrites the old values. The native window is
// then told just what changed: the size, the position or both. Before the window exists the bounds
// are simply stored, and CreateHandle uses them.
void TForm::SetBounds(int left, int top, int width, int height) {
    bool moved = left != Left() || top != Top();
    bool resized = width != Width() || height != Height();
    TWinControl::SetBounds(left, top, width, height);
    if (resized && FHandle)
        Application->Native().ResizeWindow(FHandle, {Width(), Height()});
    if (moved && FHandle)
        Application->Native().MoveWindow(FHandle, {Left(), Top()});
}

// Changes the form's own Visible flag and then the native window. SetShowing alone leaves the flag
// as it was, so Visible() and Showing() can differ when a window is shown through its handle.
void TForm::SetVisible(bool visible) {
    if (visible == Visible())
        return;
    TControl::SetVisible(visible);
    Handle();
    SetShowing(visible, visible);
}

void TForm::SetShowing(bool showing, bool activate) {
    // Placed when it first maps, whether shown as a form or told so by the window system.
    if (showing && !FShownOnce) {
        FShownOnce = true;
        if (FPosition == TPosition::poScreenCenter) {
            // The whole window is centred, frame and all.
            const FrameExtents frame = Application->Native().WindowFrame(Handle());
            const int outerWidth = frame.left + Width() + frame.right;
            const int outerHeight = frame.top + Height() + frame.bottom;
            // Bounds describe the client area, so the frame is added back after centring. On a
            // screen 1000 wide, a client width of 400 with 5 pixels of frame on each side gives
            // (1000 - 410) / 2 + 5 = 300. The lower limit of 0 keeps the frame's top left on the
            // screen when the window is larger than it.
            SetBounds(std::max(0, (Screen->Width() - outerWidth) / 2) + frame.left,
                      std::max(0, (Screen->Height() - outerHeight) / 2) + frame.top, Width(),
                      Height());
        }
    }
    FShowing = showing;
    Application->Native().ShowWindow(Handle(), showing, activate);
}

void TForm::SetCloseEnabled(bool enabled) {
    FCloseEnabled = enabled;
    if (FHandle)
        Application->Native().SetCloseEnabled(FHandle, enabled);
}

// A modal form is not hidden here: the result ends the loop in ShowModal, which does the hiding.
// Closing the main form ends the program, and closing another form hides it without freeing it.
void TForm::Close() {
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    if (Application->MainForm() == this)
        Application->Terminate();
    else
        Hide();
}

// Runs a nested message loop until FModalResult is set, and returns that result. The form must be
// neither visible nor modal already; that check throws before anything has been changed.
int TForm::ShowModal() {
    if (FModal || Visible())
        throw std::runtime_error("Cannot make a visible window modal");
    FModalResult = mrNone;
    FModal = true;
    Application->PushModal(this);
    // Undoes the setup on both ways out, normal and by exception. FModal falls last, so a Close
    // arriving during the cleanup still counts as one on a modal form.
    auto end = [this] {
        Hide();
        Application->Native().SetTopmost(Handle(), FFormStyle == TFormStyle::fsStayOnTop);
        Application->Native().SetModal(Handle(), false);
        Application->PopModal(this);
        FModal = false;
    };
    try {
        // Set before the window maps, so that it maps once: modal, and above the
        // application's stay-on-top windows, which would otherwise cover the one window that
        // takes input.
        Application->Native().SetModal(Handle(), true);
        Application->Native().SetTopmost(Handle(), true);
        Show();
        FocusFirst();
        // An exception from a handler is shown and the loop goes on. Termination counts as cancel,
        // so nested modal loops end one after the other and control returns to Run.
        while (FModalResult == mrNone) {
            try {
                Application->HandleMessage();
            } catch (...) {
                Application->HandleException();
            }
            if (Application->Terminated())
                FModalResult = mrCancel;
        }
    } catch (...) {
        // Whatever ends the loop, the other windows take input again.
        end();
        throw;
    }
    end();
    return FModalResult;
}

// Both controls are repainted because a control may draw its focus mark in Paint, as the hot-key
// field does. With nullptr the focus is dropped and nothing is announced.
void TForm::SetActiveControl(TControl* control) {
    if (control == FActiveControl)
        return;
    TControl* old = FActiveControl;
    FActiveControl = control;
    if (old)
        old->Invalidate();
    if (control) {
        control->Invalidate();
        control->AccessibleChanged(AccessibleChange::Focus);
    }
}

// Called from SetParent while the control still has its parent; without it the form would keep a
// pointer to a control that has moved away or been freed.
void TForm::ControlLeaving(const TControl* control) {
    if (FActiveControl == control)
        FActiveControl = nullptr;
}

namespace {
void CollectFocusable(const TWinControl* parent, std::vector<TControl*>& out) {
    for (TControl* c : parent->Controls()) {
        // Skips a hidden container together with everything in it.
        if (!c->Visible())
            continue;
        if (c->CanFocus() && c->Enabled())
            out.push_back(c);
        if (auto* w = dynamic_cast<TWinControl*>(c))
            CollectFocusable(w, out);
    }
}

std::vector<TControl*> InTabOrder(const TForm* form) {
    std::vector<TControl*> focusable;
    CollectFocusable(form, focusable);
    // The sort must be stable: TabOrder starts at 0 for each control, and equal values keep the
    // order in which the tree was walked.
    std::stable_sort(focusable.begin(), focusable.end(),
                     [](auto* a, auto* b) { return a->TabOrder() < b->TabOrder(); });
    return focusable;
}

// Offers a key to the focusable containers in tree order, not tab order, and stops at the first
// whose f returns true. The list is complete before the first call, so a handler that adds
// controls does not disturb the iteration.
template <class F> void ForEachDialogControl(const TForm* form, F f) {
    std::vector<TControl*> controls;
    CollectFocusable(form, controls);
    for (TControl* c : controls)
        if (auto* w = dynamic_cast<TWinControl*>(c); w && f(w))
            return;
}
} // namespace

// Keeps a focus chosen beforehand, for instance in OnCreate.
void TForm::FocusFirst() {
    if (FActiveControl)
        return;
    const std::vector<TControl*> focusable = InTabOrder(this);
    if (!focusable.empty())
        SetActiveControl(focusable.front());
}

void TForm::SelectNext(bool forward) {
    const std::vector<TControl*> focusable = InTabOrder(this);
    if (focusable.empty())
        return;
    auto at = std::find(focusable.begin(), focusable.end(), FActiveControl);
    const auto count = static_cast<std::ptrdiff_t>(focusable.size());
    std::ptrdiff_t next = 0;
    if (at == focusable.end())
        next = forward ? 0 : count - 1;
    else
        next = ((at - focusable.begin()) + (forward ? 1 : count - 1)) % count;
    SetActiveControl(focusable[static_cast<std::size_t>(next)]);
}

// Tries the uses of a key in a fixed order: moving the focus, context menu, access key, default or
// cancel key, and last the focused control. A step that takes the key returns, so the later ones
// do not see it.
void TForm::KeyInput(const KeyEvent& event) {
    if (!event.down)
        return;
    if (event.key == Key::Tab && (event.shift & (ssAlt | ssCtrl)) == 0 &&
        !(FActiveControl && FActiveControl->OwnsTab())) {
        SelectNext((event.shift & ssShift) == 0);
        return;
    }
    // The menu key and Shift+F10 open the menu of the focused control where it stands.
    if (event.keys == "Menu" || event.keys == "Shift+F10") {
        // The nearest menu up the parent chain is used, but it opens at the focused control's
        // lower left corner. With the form at (100, 100), the control at (20, 30) and a height of
        // 21, that is (120, 151). Without a focused control it opens at the form's client origin.
        const TControl* at = FActiveControl ? FActiveControl : this;
        for (const TControl* c = at; c; c = c->Parent())
            if (TPopupMenu* menu = c->PopupMenu()) {
                const TPoint origin = at == this ? TPoint{} : at->OriginInForm();
                menu->Popup(Left() + origin.X, Top() + origin.Y + (at == this ? 0 : at->Height()));
                return;
            }
    }
    // Alt with a character is an access key; with Ctrl as well it is not (it is how some
    // layouts type a character), and one that no control takes goes on to the focused one.
    if (event.key == Key::Character && (event.shift & ssAlt) && !(event.shift & ssCtrl)) {
        bool taken = false;
        ForEachDialogControl(
            this, [&](TWinControl* c) { return taken = c->DialogChar(event.character); });
        if (taken)
            return;
    }
    // Return and Escape are the default and cancel buttons' keys, unless a button has the
    // focus: then Return is its own.
    if ((event.key == Key::Enter || event.key == Key::Escape) &&
        !(FActiveControl && FActiveControl->OwnsDialogKeys())) {
        bool taken = false;
        ForEachDialogControl(this, [&](TWinControl* c) { return taken = c->DialogKey(event.key); });
        if (taken)
            return;
    }
    if (FActiveControl)
        FActiveControl->KeyDown(event);
}

namespace {
// The controls that assistive technologies see: visible ones with a role, and what those
// without one hold.
void CollectAccessible(const TWinControl* parent, std::vector<TControl*>& out) {
    for (TControl* c : parent->Controls()) {
        if (!c->Visible())
            continue;
        if (c->Role() != AccessibleRole::None)
            out.push_back(c);
        else if (auto* w = dynamic_cast<TWinControl*>(c))
            CollectAccessible(w, out);
    }
}

// The address is the id, and TControl::AccessibleChanged sends the same value; the two must stay
// in step or notices would name items that nobody knows.
std::uintptr_t AccessibleId(const TControl* c) {
    return reinterpret_cast<std::uintptr_t>(c);
}
} // namespace

// Builds a flat list in which a control's parts follow it directly and point back to it through
// parent.
std::vector<AccessibleItem> TForm::AccessibleItems() const {
    std::vector<TControl*> controls;
    CollectAccessible(this, controls);
    std::vector<AccessibleItem> items;
    // Covers the controls but not their parts. A push_back of a part may therefore move the
    // storage, so item must not be used once the parts are being added.
    items.reserve(controls.size());
    for (const TControl* c : controls) {
        AccessibleItem& item = items.emplace_back();
        item.id = AccessibleId(c);
        item.role = c->Role();
        item.name = c->AccessibleName();
        item.description = c->AccessibleDescription();
        item.text = c->AccessibleText();
        item.value = c->AccessibleValue();
        const TPoint o = c->OriginInForm();
        item.bounds = Bounds(o.X, o.Y, c->Width(), c->Height());
        item.enabled = c->Enabled();
        item.focusable = c->CanFocus();
        item.focused = FActiveControl == c;
        for (AccessibleItem& part : c->AccessibleParts()) {
            part.parent = AccessibleId(c);
            // Parts give their bounds relative to their control; the list holds them relative to
            // the form. A part at (2, 3) in a control at (30, 40) ends up at (32, 43).
            part.bounds = Bounds(o.X + part.bounds.Left, o.Y + part.bounds.Top, part.bounds.Width(),
                                 part.bounds.Height());
            items.push_back(std::move(part));
        }
    }
    return items;
}

// Looks for the id among the controls present now and never turns it back into a pointer, because
// the control it named may have been freed.
TControl* TForm::AccessibleControl(std::uintptr_t id) const {
    std::vector<TControl*> controls;
    CollectAccessible(this, controls);
    auto it = std::find_if(controls.begin(), controls.end(),
                           [id](const TControl* c) { return AccessibleId(c) == id; });
    return it == controls.end() ? nullptr : *it;
}

// Asks each control for its parts afresh, so a part that has since gone finds no owner.
TControl* TForm::AccessiblePartOwner(std::uintptr_t part) const {
    std::vector<TControl*> controls;
    CollectAccessible(this, controls);
    for (TControl* c : controls)
        for (const AccessibleItem& p : c->AccessibleParts())
            if (p.id == part)
                return c;
    return nullptr;
}

void TForm::InvalidateRect(const TRect& r) {
    // FShowing is tested rather than Visible(), since a window can be shown through its handle
    // without that flag.
    if (FHandle && FShowing)
        Application->Native().Invalidate(FHandle, r);
}

void TForm::RepaintRect(const TRect& r) {
    if (FHandle && FShowing)
        Application->Native().RepaintNow(FHandle, r);
}

void TForm::Paint(TCanvas& canvas) {
    canvas.FillRect(ClientRect(), Color());
}

// ---------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication(Backend& backend) : TComponent(nullptr), FBackend(backend) {
    // Loaded in the constructor because each form copies the application's icon when it is
    // constructed.
    if (const IconData* icon = FindResource("MAINICON")) {
        FIcon.LoadFromData(*icon);
        FBackend.SetApplicationIcon(*icon);
    }
    FBackend.SetEventSink(this);
}

TApplication::~TApplication() {
    // Forms go first, the last created first, each hidden before it is freed.
    while (!Components().empty()) {
        TComponent* c = Components().back();
        if (auto* f = dynamic_cast<TForm*>(c); f && f->HandleAllocated() && f->Showing())
            f->SetShowing(false, false);
        delete c;
    }
    // The event sink stays in place until the last form is gone.
    FBackend.SetEventSink(nullptr);
}

void TApplication::SetTitle(std::string title) {
    FTitle = std::move(title);
    FBackend.SetApplicationTitle(FTitle);
}

// The first form to finish its OnCreate here becomes the main form, so a form passed through here
// from within that OnCreate would get the place first. The handle is created at once so that forms
// created later can name it as their owner.
void TApplication::FormCreated(TForm* form) {
    form->AfterConstruction();
    if (!FMainForm) {
        FMainForm = form;
        form->Handle();
    }
}

void TApplication::ShowMainForm() {
    if (FMainForm)
        FMainForm->Show();
}

// The try block lies inside the loop, so an exception ends one round of messages and not the
// program.
void TApplication::Run() {
    if (FShowMainFormAtRun)
        ShowMainForm();
    while (!FTerminated) {
        try {
            HandleMessage();
        } catch (...) {
            HandleException();
        }
    }
}

// Idle follows each round, which keeps the cursor and the enter and leave messages in step with
// the last pointer position. ProcessMessages leaves that step out.
void TApplication::HandleMessage() {
    FBackend.ProcessEvents(true);
    Idle();
}

void TApplication::ProcessMessages() {
    while (FBackend.ProcessEvents(false)) {
    }
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
    HWND owner = FMainForm && FMainForm->HandleAllocated() ? FMainForm->Handle() : 0;
    // A null entry on top of the modal stack equals no form, so AcceptsInput refuses them all
    // while the box is open. The local struct takes it off again even if the box throws.
    PushModal(nullptr);
    struct Done {
        TApplication& app;
        ~Done() { app.PopModal(nullptr); }
    } done{*this};
    return MessageBoxResult(FBackend.MessageBox(owner, MessageBoxRequestFor(text, caption, flags)));
}

// Clears the pointers that later events would follow. Entries in FWatched are nulled and not
// erased, because DispatchPointer finds its entry by index and removes it itself.
void TApplication::ControlDestroyed(TControl* control) {
    if (FCapture == control)
        FCapture = nullptr;
    if (FClicked == control)
        FClicked = nullptr;
    if (FMouseControl == control)
        FMouseControl = nullptr;
    std::replace(FWatched.begin(), FWatched.end(), control, static_cast<TControl*>(nullptr));
}

void TApplication::UnregisterWindow(HWND handle) {
    FForms.erase(handle);
    FUtility.erase(handle);
    FCursors.erase(handle);
    if (FPointerWindow == handle)
        FPointerWindow = 0;
}

TForm* TApplication::FindForm(HWND handle) const {
    auto it = FForms.find(handle);
    return it == FForms.end() ? nullptr : it->second;
}

// Returns whether the form was showing before, or nullopt when the handle belongs to no form, so
// the caller can tell the two cases apart.
std::optional<bool> TApplication::SetFormShowing(HWND window, bool showing, bool activate) {
    TForm* form = FindForm(window);
    if (!form)
        return std::nullopt;
    const bool wasShowing = form->Showing();
    form->SetShowing(showing, activate);
    return wasShowing;
}

bool TApplication::DisableClose(HWND window) {
    TForm* form = FindForm(window);
    if (!form)
        return false;
    form->SetCloseEnabled(false);
    return true;
}

HWND TApplication::NewUtilityWindow(TWndMethod method) {
    const HWND handle = NewHandle();
    RegisterUtilityWindow(handle, std::move(method));
    return handle;
}

bool TApplication::SendToUtilityWindow(HWND handle, TMessage& message) {
    auto it = FUtility.find(handle);
    if (it == FUtility.end())
        return false;
    TWndMethod method = it->second; // the handler may deallocate its own window
    method(message);
    return true;
}

// Only the top of the modal stack takes input; with an empty stack each form does. A null form is
// refused, so callers may use the form without a further check once this returns true.
bool TApplication::AcceptsInput(TForm* form) const {
    return form && (FModalStack.empty() || FModalStack.back() == form);
}

// Returns the form itself where no control lies under the point, and nullptr outside its client
// area.
TControl* TApplication::PointerTarget(TForm* form, TPoint client, bool allowDisabled) const {
    if (!form->ClientRect().Contains(client))
        return nullptr;
    if (TControl* c = form->ControlAtPos(client, allowDisabled))
        return c;
    return form;
}

// Like the other event entry points that run handlers, it catches here, so an exception is shown
// and does not pass through the backend's event code.
void TApplication::OnPointer(HWND window, const PointerEvent& event) {
    try {
        DispatchPointer(window, event);
    } catch (...) {
        HandleException();
    }
}

void TApplication::DispatchPointer(HWND window, const PointerEvent& reported) {
    TForm* form = FindForm(window);
    // Recorded even when the form refuses input, since Idle works out the cursor and the hovered
    // control from it.
    FPointerWindow = window;
    FPointer = reported.screen;
    const bool accepted = AcceptsInput(form);
    PointerEvent event = reported;
    if (event.kind == PointerKind::Down || event.kind == PointerKind::DoubleClick) {
        // A double-click is one only when its first press reached the same window here: one
        // refused while a modal loop ran, or taken by another window, leaves a plain press.
        if (event.kind == PointerKind::DoubleClick &&
            (FFirstPress.window != window || FFirstPress.button != event.button))
            event.kind = PointerKind::Down;
        // A double-click uses up the remembered press. After Down, DoubleClick, a further
        // DoubleClick finds nothing remembered and is handled as a plain Down.
        FFirstPress = accepted && event.kind == PointerKind::Down ? FirstPress{window, event.button}
                                                                  : FirstPress{};
    }
    if (!accepted)
        return;
    // The first of two shifts. Screen (150, 240) with the form at (100, 200) gives client (50,
    // 40); a control whose origin is (30, 10) then receives (20, 30).
    TPoint client{event.screen.X - form->Left(), event.screen.Y - form->Top()};

    // A captured control gets the event even when the pointer is outside it, so its coordinates
    // may be negative or beyond its size. A capture held in another form is passed over.
    TControl* target = FCapture;
    if (target && target->ParentForm() != form)
        target = nullptr;
    if (!target)
        target = PointerTarget(form, client, false);
    if (!target)
        return;
    TPoint o = target == form ? TPoint{} : target->OriginInForm();
    int x = client.X - o.X, y = client.Y - o.Y;

    // A handler may free its own control or end in a nested loop; go on only while the
    // target still exists.
    std::size_t slot = FWatched.size();
    FWatched.push_back(target);
    struct Unwatch {
        std::vector<TControl*>& watched;
        ~Unwatch() { watched.pop_back(); }
    } unwatch{FWatched};
    auto alive = [&] { return FWatched[slot] != nullptr; };

    switch (event.kind) {
    case PointerKind::Move:
        target->MouseMove(event.shift, x, y);
        break;
    case PointerKind::Down:
    case PointerKind::DoubleClick: {
        const bool twice = event.kind == PointerKind::DoubleClick;
        const TShiftState shift = event.shift | (twice ? TShiftState{ssDouble} : TShiftState{0});
        // Capture, click candidate and focus are all set before a handler runs, so a handler that
        // frees the control has these pointers cleared by ControlDestroyed and they are not set
        // again afterwards.
        if (event.button == TMouseButton::mbLeft) {
            if (target->CapturesMouse())
                FCapture = target;
            // The first press and release of a double-click made its click already.
            FClicked = !twice || target->ClicksOnDoublePress() ? target : nullptr;
            // A press gives the focus to windowed controls that can take it; a graphic control,
            // even one that is a tab stop, leaves the focus where it is.
            if (auto* w = dynamic_cast<TWinControl*>(target); w && w->CanFocus())
                form->SetActiveControl(w);
            if (twice)
                target->DblClick();
        }
        if (alive())
            target->MouseDown(event.button, shift, x, y);
        break;
    }
    case PointerKind::Up: {
        bool click = false;
        if (event.button == TMouseButton::mbLeft) {
            // Capture ends before Click runs. A handler that opens a modal loop would otherwise
            // leave later pointer events bound to this control.
            if (FCapture == target)
                FCapture = nullptr;
            // A click needs press and release on the same control, with the release inside its
            // bounds. Dragging off before letting go cancels it, and the form itself gets no Click
            // this way.
            click = FClicked == target && target != form && target->ClientRect().Contains({x, y});
            FClicked = nullptr;
        }
        if (click)
            target->Click();
        if (alive())
            target->MouseUp(event.button, event.shift, x, y);
        if (alive() && event.button == TMouseButton::mbRight) {
            // The nearest menu that opens by itself wins, from the control up to the form; one
            // with AutoPopup off is passed over in favour of a parent's.
            for (TControl* c = target; c; c = c->Parent())
                if (TPopupMenu* menu = c->PopupMenu(); menu && menu->AutoPopup()) {
                    menu->Popup(event.screen.X, event.screen.Y);
                    break;
                }
        }
        break;
    }
    }
}

void TApplication::OnPointerLeft(HWND window) {
    // Compared first because the pointer may already have been reported in another window, whose
    // record must stay.
    if (FPointerWindow == window)
        FPointerWindow = 0;
}

void TApplication::OnKey(HWND window, const KeyEvent& event) {
    try {
        TForm* form = FindForm(window);
        if (AcceptsInput(form))
            form->KeyInput(event);
    } catch (...) {
        HandleException();
    }
}

void TApplication::OnCloseRequest(HWND window) {
    try {
        TForm* form = FindForm(window);
        if (form && form->CloseEnabled() && AcceptsInput(form))
            form->Close();
    } catch (...) {
        HandleException();
    }
}

void TApplication::OnMoved(HWND window, TPoint clientOrigin) {
    // Calls the base version on purpose: the window has already moved, and TForm::SetBounds would
    // send the position back to it as a new request.
    if (TForm* form = FindForm(window))
        form->TControl::SetBounds(clientOrigin.X, clientOrigin.Y, form->Width(), form->Height());
}

void TApplication::OnPaint(HWND window, Painter& painter, const TRect& dirty) {
    TForm* form = FindForm(window);
    if (!form)
        return;
    // Clipped to the part of the client area that needs painting; children whose area falls
    // outside it are skipped in PaintControls.
    TCanvas canvas(painter, {0, 0}, dirty.Intersect(form->ClientRect()));
    try {
        form->Paint(canvas);
        form->PaintControls(canvas);
    } catch (...) {
        // A message box from within a paint would be painted over by the next paint of the
        // same window, and so on; the pass is given up, the next one paints it whole.
    }
}

namespace {
// Climbs to the first control that does not defer to its parent and takes its setting. If the form
// defers as well, the walk ends at null and no hint is shown.
bool EffectiveShowHint(const TControl* c) {
    while (c && c->ParentShowHint())
        c = c->Parent();
    return c && c->ShowHint();
}
} // namespace

std::string TApplication::HintAt(HWND window, TPoint screen) {
    TForm* form = FindForm(window);
    if (!form)
        return {};
    // Disabled controls are included, so they can still show a hint.
    TControl* c = PointerTarget(form, {screen.X - form->Left(), screen.Y - form->Top()}, true);
    if (!c || !EffectiveShowHint(c))
        return {};
    const std::string& hint = c->Hint();
    // The part before the bar is the short hint: "Open|Opens a file" gives "Open". Without a bar,
    // find returns npos and substr keeps the whole text.
    return hint.substr(0, hint.find('|'));
}

// Derives cursor changes and enter and leave messages from the last recorded pointer position, so
// they also follow when a control moves or appears under a resting pointer.
void TApplication::Idle() {
    TControl* now = nullptr;
    TForm* form = FindForm(FPointerWindow);
    if (form && form->Showing())
        now = PointerTarget(form, {FPointer.X - form->Left(), FPointer.Y - form->Top()}, true);

    if (form && form->HandleAllocated()) {
        TCursor cursor = crDefault;
        // The first cursor other than the default wins, going from the control under the pointer
        // up to the form.
        for (TControl* c = now; c && cursor == crDefault; c = c->Parent())
            cursor = c->Cursor();
        // Remembers the cursor last sent for each window, so the backend is called for a window's
        // first cursor and then only when it changes.
        auto [it, inserted] = FCursors.try_emplace(FPointerWindow, cursor);
        if (inserted || it->second != cursor) {
            it->second = cursor;
            FBackend.SetCursorShape(FPointerWindow, cursor);
        }
    }

    if (now == FMouseControl)
        return;
    // During capture only the capturing control hears of entering or leaving.
    auto told = [this](TControl* c) { return c && (!FCapture || c == FCapture); };
    TControl* old = FMouseControl;
    if (told(old))
        old->Perform(CM_MOUSELEAVE);
    // Set before the enter message is sent, so a handler that runs a nested loop does not make
    // Idle announce the same control again.
    FMouseControl = now;
    if (told(now))
        now->Perform(CM_MOUSEENTER);
}

void TApplication::SetTrayCallback(HWND window, std::uint32_t id, unsigned message) {
    FTrayCallbacks[{window, id}] = message;
}

void TApplication::SetTrayMenu(HWND window, std::uint32_t id, TPopupMenu* menu) {
    // Starts with an empty list of shown items, so a choice is ignored until TrayMenu has filled
    // it.
    if (menu)
        FTrayMenus[{window, id}] = {menu, {}};
    else
        FTrayMenus.erase({window, id});
}

std::vector<MenuEntry> TApplication::TrayMenu(HWND window, std::uint32_t id) {
    auto it = FTrayMenus.find({window, id});
    if (it == FTrayMenus.end())
        return {};
    // Entries also records the items behind the entries in shown; OnTrayMenuChosen uses that list
    // to turn a number back into an item.
    return it->second.menu->Entries(it->second.shown);
}

void TApplication::OnTrayMenuChosen(HWND window, std::uint32_t id, int entry) {
    try {
        auto it = FTrayMenus.find({window, id});
        // Entries count from 1: entry 1 is shown[0], and with three items anything outside 1 to 3
        // is ignored.
        if (it == FTrayMenus.end() || entry < 1 ||
            entry > static_cast<int>(it->second.shown.size()))
            return;
        TMenuItem* item = it->second.shown[static_cast<std::size_t>(entry - 1)];
        // The desktop's menu stays open while the program goes on: the item may have been
        // freed or hidden since, so only an item that the menu still shows is clicked.
        std::vector<TMenuItem*> now;
        it->second.menu->Entries(now);
        if (std::find(now.begin(), now.end(), item) != now.end())
            item->Click();
    } catch (...) {
        HandleException();
    }
}

void TApplication::OnTrayMouse(HWND window, std::uint32_t id, TrayMouseEvent event) {
    try {
        auto it = FTrayCallbacks.find({window, id});
        if (it == FTrayCallbacks.end())
            return;
        // The callback message carries the icon's id in wParam and the mouse message in lParam. It
        // goes to the utility window with that handle, and nothing happens if there is none.
        TMessage m{it->second, id, static_cast<LPARAM>(TrayMouseMessage(event)), 0};
        SendToUtilityWindow(window, m);
    } catch (...) {
        HandleException();
    }
}

void TApplication::OnClipboardTaken() {
    try {
        if (OnClipboardLost)
            OnClipboardLost(this);
    } catch (...) {
        HandleException();
    }
}

void TApplication::OnGlobalShortcut(int id) {
    try {
        if (OnShortcut)
            OnShortcut(id);
    } catch (...) {
        HandleException();
    }
}

std::vector<AccessibleItem> TApplication::AccessibleItems(HWND window) {
    const TForm* form = FindForm(window);
    return form ? form->AccessibleItems() : std::vector<AccessibleItem>{};
}

void TApplication::OnAccessibleAction(HWND window, std::uintptr_t item) {
    try {
        TForm* form = FindForm(window);
        // Assistive technologies are held to the same modal rule as mouse and keyboard.
        if (!AcceptsInput(form))
            return;
        // Only a control that the form still shows: the request may come after it went.
        if (TControl* c = form->AccessibleControl(item); c && c->Enabled())
            c->Click();
        else if (TControl* owner = form->AccessiblePartOwner(item); owner && owner->Enabled())
            owner->AccessiblePartAction(item);
    } catch (...) {
        HandleException();
    }
}

// Must be called from within a catch block, as it reads the exception being handled.
void TApplication::HandleException() {
    ShowException(ExceptionText(std::current_exception()));
}

// Adds a full stop where the text lacks closing punctuation: "File not found" becomes "File not
// found.", while an empty message stays empty.
void TApplication::ShowException(std::string message) {
    // The platform's error message: the text as a sentence, the title as caption.
    if (!message.empty() && std::string_view(".!?").find(message.back()) == std::string_view::npos)
        message += '.';
    // Events are still handled while a box is open and may fail in turn. Their messages wait for
    // the outer call to show them, and a text already waiting is not queued twice, so a repeated
    // failure does not pile up boxes.
    if (FShowingException) {
        if (std::find(FWaitingExceptions.begin(), FWaitingExceptions.end(), message) ==
            FWaitingExceptions.end())
            FWaitingExceptions.push_back(std::move(message));
        return;
    }
    FShowingException = true;
    struct Done {
        TApplication& app;
        ~Done() { app.FShowingException = false; }
    } done{*this};
    for (;;) {
        try {
            MessageBox(message, FTitle, MB_OK | MB_ICONSTOP);
        } catch (const std::bad_alloc&) {
            // Not even the message fits: the program goes on without it.
        }
        // Once the program is terminating, the waiting messages are dropped so that they do not
        // hold up its end.
        if (FWaitingExceptions.empty() || FTerminated) {
            FWaitingExceptions.clear();
            return;
        }
        message = std::move(FWaitingExceptions.front());
        FWaitingExceptions.pop_front();
    }
}

} // namespace platform
