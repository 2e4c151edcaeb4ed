#include "platform/qt/QtBackend.h"

#include "platform/clipboard/ClipboardKeeper.h"
#include "platform/clipboard/X11Clipboard.h"
#include "platform/qt/Accessible.h"
#include "platform/qt/ApplicationStart.h"
#include "platform/qt/KeepRestored.h"
#include "platform/qt/Logging.h"
#include "platform/qt/MenuEntries.h"
#include "platform/qt/MessageDialog.h"
#include "platform/qt/NativeForm.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtTray.h"
#include "platform/qt/QtX11.h"
#include "platform/qt/QuitSignals.h"
#include "platform/qt/UserSettings.h"
#include "platform/qt/WaylandClipboard.h"
#include "platform/qt/shortcuts/GlobalShortcuts.h"
#include "platform/x11/PasteKeys.h"
#include "textconv/Utf8.h"

#include <QAbstractEventDispatcher>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace platform::qt {
namespace {

bool EnvIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

bool EnvSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Under Wayland a native client can neither place its own window nor keep it on top, so Qt
// runs on XWayland. Layouts count pixels of the desktop's scale (Xft.dpi, QT_SCALE_FACTOR):
// everything in a window grows together.
void PrepareEnvironment() {
    if (!EnvSet("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    // The windows are small: sent over the connection, their pictures cost less than through
    // shared memory, where each repaint waits for the server to be done with the segment (the
    // gauge's hundred repaints during a command took three times as long).
    setenv("QT_XCB_NO_MITSHM", "1", 0);
}

struct ButtonSet {
    QMessageBox::StandardButtons buttons;
    std::vector<QMessageBox::StandardButton> order; // left to right, as the request counts
};

ButtonSet ButtonsFor(MessageButtons set) {
    using B = QMessageBox;
    switch (set) {
    case MessageButtons::Ok:
        return {B::Ok, {B::Ok}};
    case MessageButtons::OkCancel:
        return {B::Ok | B::Cancel, {B::Ok, B::Cancel}};
    case MessageButtons::AbortRetryIgnore:
        return {B::Abort | B::Retry | B::Ignore, {B::Abort, B::Retry, B::Ignore}};
    case MessageButtons::YesNoCancel:
        return {B::Yes | B::No | B::Cancel, {B::Yes, B::No, B::Cancel}};
    case MessageButtons::YesNo:
        return {B::Yes | B::No, {B::Yes, B::No}};
    case MessageButtons::RetryCancel:
        return {B::Retry | B::Cancel, {B::Retry, B::Cancel}};
    }
    return {B::Ok, {B::Ok}};
}

QMessageBox::Icon IconFor(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::None:
        return QMessageBox::NoIcon;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

std::optional<MessageButton> AnswerFor(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return MessageButton::Ok;
    case QMessageBox::Cancel:
        return MessageButton::Cancel;
    case QMessageBox::Abort:
        return MessageButton::Abort;
    case QMessageBox::Retry:
        return MessageButton::Retry;
    case QMessageBox::Ignore:
        return MessageButton::Ignore;
    case QMessageBox::Yes:
        return MessageButton::Yes;
    case QMessageBox::No:
        return MessageButton::No;
    default:
        return std::nullopt;
    }
}

} // namespace
} // namespace platform::qt

namespace platform {

using namespace qt;

QtBackend::QtBackend(int& argc, char** argv, void (*noDisplay)()) {
    SetUpLogging();
    PrepareEnvironment();
    FWarmUp.StartFonts();
    FApp = StartApplication(argc, argv, EnvIs("QT_QPA_PLATFORM", "xcb") ? noDisplay : nullptr);
    FWarmUp.FinishFonts();
    FWarmUp.StartSessionBus();
    // The layer ends the program, not the last window.
    QApplication::setQuitOnLastWindowClosed(false);
    InstallAccessibleFactory();
    FTray = std::make_unique<QtTray>(FSink);
    // While the session bus connects on its thread (the name claim waits for it), the fonts
    // are matched and loaded that the first text measured would wait for: the layouts' default
    // face, plain and bold.
    for (const bool bold : {false, true})
        QFontMetrics(ToQFont(FontSpec{{}, FontSpec{}.height, bold})).height();
    FQuitSignals = std::make_unique<QuitSignalWatcher>([this] {
        if (FSink)
            FSink->OnQuitRequest();
        else
            FQuitting = true; // a conversion without a window: ends a read under way
    });
    // Where the compositor lets us, the clipboard of a Wayland desktop is reached directly:
    // through XWayland it is there only while one of our windows has the focus.
    FWayland = WaylandClipboard::Open([this] {
        if (FSink)
            FSink->OnClipboardTaken();
    });
    if (!FWayland)
        FX11 = std::make_unique<clipboard::X11Clipboard>([app = FApp.get(), this] {
            qCDebug(lcClipboard) << "another program took the clipboard";
            QMetaObject::invokeMethod(
                app,
                [this] {
                    if (FSink)
                        FSink->OnClipboardTaken();
                },
                Qt::QueuedConnection);
        });
    // A read that waits for its owner keeps the window painted and D-Bus answered, and hears
    // the signals that end the program; user input waits, or it could start another command.
    auto whileReading = [this] {
        ++FProcessDepth;
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->processEvents(QEventLoop::ExcludeUserInputEvents);
        --FProcessDepth;
        return !FQuitting;
    };
    if (FWayland)
        FWayland->SetWhileReading(whileReading);
    else
        FX11->SetWhileReading(whileReading);
}

QtBackend::~QtBackend() {
    // A signal during the hand-over below changes nothing: the program is ending already.
    FQuitSignals.reset();
    FShortcuts.reset();
    FTray.reset();
    FForms.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    KeepClipboard();
    FKeeper.reset();
    FWayland.reset();
    FX11.reset();
    FWarmUp.FinishSessionBus();
    FApp.reset();
}

bool QtBackend::DisplayNamed() {
    PrepareEnvironment();
    if (EnvIs("QT_QPA_PLATFORM", "xcb"))
        return EnvSet("DISPLAY");
    return true; // another platform chosen on purpose: let Qt judge it
}

Capabilities QtBackend::Caps() const {
    Capabilities caps;
    caps.tray = FTray->Available();
    caps.moveWindows = OnX11();
    caps.keepOnTop = OnX11();
    return caps;
}

void QtBackend::SetEventSink(BackendEvents* sink) {
    FSink = sink;
}

bool QtBackend::ProcessEvents(bool wait) {
    QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents;
    if (wait)
        flags |= QEventLoop::WaitForMoreEvents;
    ++FProcessDepth;
    bool dispatched = true;
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatched = dispatcher->processEvents(flags);
    // Objects deleted later outside any Qt event (tool tips, destroyed windows) go now, but
    // only from the outermost call: a nested one may run inside the object's own handler.
    if (FProcessDepth == 1)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    --FProcessDepth;
    return dispatched;
}

void QtBackend::SetApplicationTitle(const std::string& title) {
    // Qt names untitled windows and the window class after the application.
    QCoreApplication::setApplicationName(ToQString(title));
}

void QtBackend::SetApplicationIcon(const IconData& icon) {
    QApplication::setWindowIcon(ToQIcon(icon));
}

TSize QtBackend::ScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QSize size = screen->geometry().size();
    return {size.width(), size.height()};
}

TPoint QtBackend::CursorPos() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

TSize QtBackend::TextExtent(std::string_view utf8, const FontSpec& font) {
    const QFontMetrics metrics(ToQFont(font));
    // A line is as tall as in the layouts' font (13 px at 11 px), whatever the face's own
    // line spacing, so auto-sized labels keep their designed height.
    return {metrics.horizontalAdvance(ToQString(utf8)),
            std::max(metrics.height(), std::abs(font.height) + 2)};
}

NativeForm* QtBackend::Find(HWND window) const {
    auto it = FForms.find(window);
    return it == FForms.end() ? nullptr : it->second.get();
}

void QtBackend::AccessibleChanged(HWND window, std::uintptr_t item, AccessibleChange change) {
    NotifyAccessible(Find(window), item, change);
}

void QtBackend::CreateWindow(HWND window, const WindowParams& params) {
    DestroyWindow(window);
    FForms[window] = std::make_unique<NativeForm>(window, params, Find(params.owner), FSink);
    UpdateBlocking();
}

void QtBackend::DestroyWindow(HWND window) {
    auto it = FForms.find(window);
    if (it == FForms.end())
        return;
    NativeForm* form = it->second.release();
    FForms.erase(it);
    form->Detach();
    form->hide();
    std::erase_if(FModal, [form](const QPointer<QWidget>& w) { return w == form; });
    UpdateBlocking();
    // The request may come from within one of the window's own event handlers.
    form->deleteLater();
}

void QtBackend::SetWindowTitle(HWND window, const std::string& title) {
    if (NativeForm* form = Find(window))
        form->setWindowTitle(ToQString(title));
}

void QtBackend::MoveWindow(HWND window, TPoint clientOrigin) {
    if (NativeForm* form = Find(window))
        form->MoveClientTo({clientOrigin.X, clientOrigin.Y});
}

void QtBackend::ResizeWindow(HWND window, TSize clientSize) {
    if (NativeForm* form = Find(window))
        form->setFixedSize(std::max(1, clientSize.cx), std::max(1, clientSize.cy));
}

FrameExtents QtBackend::WindowFrame(HWND window) {
    NativeForm* form = Find(window);
    if (!form || !form->Framed())
        return {};
    form->PrepareNative();
    QMargins frame;
    x11::WindowManager* wm = X11WindowManager();
    if (const auto told = wm ? wm->FrameExtents(X11Window(form)) : std::nullopt) {
        // The window manager counts the screen's pixels, the layer those of the scale.
        const qreal ratio = form->devicePixelRatioF();
        const auto scaled = [ratio](int v) { return static_cast<int>(std::lround(v / ratio)); };
        frame = QMargins(scaled(told->left), scaled(told->top), scaled(told->right),
                         scaled(told->bottom));
    } else if (const QWindow* native = form->windowHandle())
        frame = native->frameMargins(); // known once the window has been mapped
    return {frame.left(), frame.top(), frame.right(), frame.bottom()};
}

void QtBackend::ShowWindow(HWND window, bool show, bool activate) {
    NativeForm* form = Find(window);
    if (!form)
        return;
    if (show)
        form->ShowForm(activate);
    else
        form->HideForm();
}

void QtBackend::SetTopmost(HWND window, bool topmost) {
    if (NativeForm* form = Find(window))
        form->SetTopmost(topmost);
}

void QtBackend::SetCloseEnabled(HWND window, bool enabled) {
    if (NativeForm* form = Find(window))
        form->SetCloseEnabled(enabled);
}

void QtBackend::SetModal(HWND window, bool modal) {
    NativeForm* form = Find(window);
    if (!form)
        return;
    std::erase_if(FModal, [form](const QPointer<QWidget>& w) { return w == form; });
    if (modal)
        FModal.emplace_back(form);
    form->SetModalState(modal);
    UpdateBlocking();
}

void QtBackend::UpdateBlocking() {
    std::erase_if(FModal, [](const QPointer<QWidget>& w) { return w.isNull(); });
    QWidget* top = FModal.empty() ? nullptr : FModal.back().data();
    for (const auto& [hwnd, form] : FForms)
        form->SetBlockedBy(form.get() == top ? nullptr : top);
    // A message box under a later modal window takes no input either; it is no form of ours,
    // so Qt's own disabling does.
    for (const QPointer<QWidget>& window : FModal)
        if (!dynamic_cast<NativeForm*>(window.data()))
            window->setEnabled(window == top);
}

void QtBackend::SetForeground(HWND window) {
    NativeForm* form = Find(window);
    if (!form || !form->isVisible())
        return;
    form->raise();
    form->activateWindow();
}

void QtBackend::SetCursorShape(HWND window, TCursor cursor) {
    if (NativeForm* form = Find(window))
        form->setCursor(cursor == crHandPoint ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void QtBackend::Invalidate(HWND window, const TRect& r) {
    if (NativeForm* form = Find(window))
        form->update(ToQRect(r));
}

void QtBackend::RepaintNow(HWND window, const TRect& r) {
    if (NativeForm* form = Find(window))
        form->repaint(ToQRect(r));
}

std::optional<std::string> QtBackend::ClipboardText() {
    return ReadText(false);
}

std::optional<std::string> QtBackend::ReadText(bool primary) {
    // A command that comes (over D-Bus) while a read waits for its owner.
    if (FReading)
        throw std::runtime_error("the clipboard is being read for another command already");
    FReading = true;
    const std::unique_ptr<bool, void (*)(bool*)> done(&FReading,
                                                      [](bool* reading) { *reading = false; });
    if (FWayland)
        return primary ? FWayland->SelectionText() : FWayland->Text();
    std::optional<clipboard::X11Clipboard::Text> text =
        primary ? FX11->ReadPrimary() : FX11->Read();
    if (!text)
        return std::nullopt;
    if (text->latin1)
        return textconv::Latin1ToUtf8(text->bytes);
    return qt::Utf8Text(std::move(text->bytes));
}

bool QtBackend::KeepClipboard() {
    if (FKept)
        return true;
    FKept = true;
    // A clipboard manager or a keeper process takes over a clipboard that we own.
    return FWayland ? FWayland->KeepAfterExit(FKeeper.get()) : FX11->KeepAfterExit(FKeeper.get());
}

void QtBackend::SetClipboardText(std::string utf8) {
    if (FKeeperFirst && !FKeeper) {
        FKeeper = std::make_unique<clipboard::ClipboardKeeper>();
        if (!FKeeper->Started()) {
            const std::string why = FKeeper->Error();
            FKeeper.reset();
            throw std::runtime_error("no keeper process could be started to hold the result "
                                     "after this command ends (" +
                                     why + "); the clipboard was left as it was");
        }
    }
    if (FWayland) {
        if (!FWayland->SetText(std::move(utf8)))
            throw std::runtime_error("the desktop did not put the text on the clipboard");
    } else if (!FX11->Write(std::move(utf8))) {
        throw std::runtime_error("the X server did not give the clipboard to this program");
    }
}

std::optional<std::string> QtBackend::SelectionText() {
    return ReadText(true);
}

void QtBackend::NotePasteTarget() {
    FPasteTarget = 0;
    if (xcb_connection_t* c = qt::X11Connection())
        FPasteTarget = x11::Focused(c).window;
    qCDebug(lcClipboard) << "the paste goes to window" << Qt::hex << FPasteTarget;
}

std::optional<ClipboardContents> QtBackend::SaveClipboard() {
    ClipboardContents contents;
    FSavedTypes.clear();
    if (FWayland) {
        for (auto& [type, bytes] : FWayland->Save())
            contents.push_back({std::move(type), std::move(bytes)});
        return contents;
    }
    std::optional<std::vector<clipboard::X11Clipboard::SavedForm>> saved = FX11->Save();
    if (!saved) {
        qCDebug(lcClipboard) << "the clipboard's owner did not answer: nothing to give back";
        return std::nullopt;
    }
    for (clipboard::X11Clipboard::SavedForm& form : *saved) {
        FSavedTypes.emplace_back(form.target, form.type);
        contents.push_back({std::move(form.target), std::move(form.bytes)});
    }
    qCDebug(lcClipboard) << "saved" << contents.size() << "forms of the clipboard";
    return contents;
}

PasteOutcome QtBackend::PasteAndGiveBack(const ClipboardContents* before) {
    using Clock = std::chrono::steady_clock;
    // The reader has its data within a few milliseconds of the keys; one that is slower than
    // this would paste what we give back.
    constexpr auto kReaderWait = std::chrono::milliseconds(400);
    xcb_connection_t* c = qt::X11Connection();
    if (FWayland)
        return FWayland->PasteAndGiveBack(before);
    if (!c)
        return {PasteResult::NotOffered, false};
    const x11::FocusedWindow focused = x11::Focused(c);
    if (focused.window == XCB_WINDOW_NONE || focused.window != FPasteTarget) {
        qCDebug(lcClipboard) << "the window to paste into has gone or lost the focus";
        return {PasteResult::TargetGone, false};
    }
    const std::uint64_t seen = FX11->DataRequests();
    const x11::PasteKeys keys = x11::PasteKeysFor(focused.windowClass);
    if (!x11::SendPasteKeys(c, keys))
        return {PasteResult::NotOffered, false};
    const bool read = FX11->WaitForReader(seen, Clock::now() + kReaderWait);
    qCDebug(lcClipboard) << "pasted into" << focused.windowClass.c_str() << "with keys"
                         << static_cast<int>(keys) << (read ? "and read" : "but not read in time");
    if (!before)
        return {PasteResult::Pasted, false};
    std::vector<clipboard::X11Clipboard::SavedForm> forms;
    forms.reserve(before->size());
    for (const ClipboardForm& form : *before) {
        std::string type = form.type;
        for (const auto& [target, sent] : FSavedTypes)
            if (target == form.type)
                type = sent;
        forms.push_back({form.type, std::move(type), form.bytes});
    }
    const bool given = FX11->GiveBack(forms);
    qCDebug(lcClipboard) << (given ? "the clipboard was given back"
                                   : "another program copied meanwhile: nothing given back");
    return {PasteResult::Pasted, given};
}

int QtBackend::PopupMenu(const std::vector<MenuEntry>& entries, TPoint screen) {
    if (FQuitting)
        return 0;
    QMenu menu;
    menu.setSeparatorsCollapsible(false); // a menu may begin with a separator
    std::map<QAction*, int> ids;
    BuildMenu(menu, entries, ids, MenuShownBy::Program);
    QAction* chosen = menu.exec(QPoint(screen.X, screen.Y));
    auto it = chosen ? ids.find(chosen) : ids.end();
    return it == ids.end() ? 0 : it->second;
}

MessageButton QtBackend::MessageBox(HWND owner, const MessageBoxRequest& request) {
    const ButtonSet set = ButtonsFor(request.buttons);
    const MessageButton dismissed = set.buttons.testFlag(QMessageBox::Cancel)
                                        ? MessageButton::Cancel
                                        : AnswerFor(set.order.front()).value_or(MessageButton::Ok);
    if (FQuitting)
        return dismissed;
    bool topmost = request.topmost;
    for (const auto& [hwnd, form] : FForms)
        topmost = topmost || (form->isVisible() && form->Topmost());
    NativeForm* parent = Find(owner);
    if (parent && !parent->isVisible())
        parent = nullptr;

    MessageDialog box(IconFor(request.icon), ToQString(request.caption),
                      ToDisplayText(request.text), set.buttons, parent);
    box.setTextFormat(Qt::PlainText);
    // Not Qt's modality (QMessageBox sets it), nor exec(), which sets it again: it would block
    // the notification area's icons too. The loop below is ours, and so is the blocking of the
    // other windows.
    box.setWindowModality(Qt::NonModal);
    if (topmost) // else a window that stays on top would cover it
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (request.defaultButton >= 0 &&
        static_cast<std::size_t>(request.defaultButton) < set.order.size())
        box.setDefaultButton(set.order[static_cast<std::size_t>(request.defaultButton)]);
    KeepRestored(&box);
    if (x11::WindowManager* wm = X11WindowManager()) {
        wm->SetModal(X11Window(&box), true);
        wm->ClearIcon(X11Window(&box));
    }

    bool finished = false;
    QObject::connect(&box, &QDialog::finished, [&finished] { finished = true; });
    FModal.emplace_back(&box);
    UpdateBlocking();
    box.show();
    while (!finished && !FQuitting)
        ProcessEvents(true);
    std::erase_if(FModal, [&box](const QPointer<QWidget>& w) { return w == &box; });
    UpdateBlocking();
    box.hide();

    if (QAbstractButton* clicked = box.clickedButton())
        return AnswerFor(box.standardButton(clicked)).value_or(dismissed);
    return dismissed;
}

void QtBackend::Quit() {
    FQuitting = true;
    // A popup menu's exec() returns once the menu is hidden; the message box's loop and the
    // layer's own loops see the flag. A submenu closes alone: each open level is closed, the
    // innermost first, and a popup that will not close is not waited on.
    for (int level = 0; level < 16; ++level) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    if (FShortcuts)
        FShortcuts->Abort();
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

bool QtBackend::Tray(const TrayRequest& request) {
    return FTray->Apply(request);
}

std::vector<ShortcutBinding>
QtBackend::SetGlobalShortcuts(const std::vector<GlobalShortcut>& shortcuts) {
    if (!FShortcuts && !FShortcutsLooked && !shortcuts.empty()) {
        FShortcutsLooked = true;
        FShortcuts = OpenShortcutService(
            [this](int id) {
                if (FSink)
                    FSink->OnGlobalShortcut(id);
            },
            [this] { return ParentWindowId(); });
    }
    if (!FShortcuts) {
        if (!shortcuts.empty())
            TellUnavailable("this desktop lets no program hold keys of its own; bind the "
                            "commands to keys in its keyboard settings");
        return std::vector<ShortcutBinding>(shortcuts.size(), ShortcutBinding::Unavailable);
    }
    return FShortcuts->Set(shortcuts);
}

QString QtBackend::ParentWindowId() const {
    if (!OnX11())
        return {};
    for (const auto& [hwnd, form] : FForms)
        if (form->isVisible())
            return QStringLiteral("x11:%1").arg(form->winId(), 0, 16);
    return {};
}

std::optional<std::string> QtBackend::ReadSetting(const std::string& group,
                                                  const std::string& key) {
    return ReadUserSetting(group, key);
}

bool QtBackend::WriteSetting(const std::string& group, const std::string& key,
                             const std::string& value) {
    return WriteUserSetting(group, key, value);
}

} // namespace platform
