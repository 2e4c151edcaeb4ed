#include "platform/qt/NativeForm.h"

#include "platform/qt/KeepRestored.h"
#include "platform/qt/QtConvert.h"
#include "platform/qt/QtPainter.h"
#include "platform/qt/QtX11.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::qt {
namespace {

constexpr std::size_t kMaxPendingEchoes = 64;

// Under a Wayland compositor the X server (XWayland) gets keys only while the compositor gives
// the focus to one of its windows, which it never does for a window that no window manager
// frames: a grab there holds nothing while a Wayland window has the focus.
bool UnderWaylandCompositor() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland && *wayland;
}

bool PopupWindow(const WindowParams& params) {
    return params.frame == FrameStyle::Popup && UnderWaylandCompositor();
}

Qt::WindowFlags FlagsFor(const WindowParams& params) {
    // A popup is above every other window anyway, and grabs the keyboard and pointer while
    // it shows: it needs no window manager to get the focus. Where a grab holds nothing, it is
    // a frameless window that the window manager activates, and it closes when it loses the
    // focus, as a popup closes on a click elsewhere.
    if (params.frame == FrameStyle::Popup)
        return PopupWindow(params) ? Qt::Window | Qt::FramelessWindowHint
                                   : Qt::Popup | Qt::FramelessWindowHint;
    Qt::WindowFlags flags = params.frame == FrameStyle::None
                                ? Qt::Window | Qt::FramelessWindowHint
                                : Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // On X11 the stay-on-top state is ours alone (see SetTopmost); Qt's hint is the fallback.
    if (params.topmost && !OnX11())
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

TShiftState ShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

// The key as a key sequence's portable text; none for a modifier key alone.
std::string KeysOf(const QKeyEvent& e) {
    switch (e.key()) {
    case 0:
    case Qt::Key_unknown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return {};
    default:
        break;
    }
    const QKeyCombination combination(e.modifiers() & ~Qt::KeypadModifier, Qt::Key(e.key()));
    return QKeySequence(combination).toString(QKeySequence::PortableText).toStdString();
}

KeyEvent Translate(const QKeyEvent& e) {
    KeyEvent key;
    key.shift = ShiftState(e.modifiers(), Qt::NoButton);
    key.keys = KeysOf(e);
    switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key.key = Key::Enter;
        return key;
    case Qt::Key_Escape:
        key.key = Key::Escape;
        return key;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        key.key = Key::Tab;
        return key;
    case Qt::Key_Space:
        key.key = Key::Space;
        return key;
    default:
        break;
    }
    QString text = e.text();
    if (text.isEmpty() || !text.at(0).isPrint()) {
        // With Alt or Ctrl held some keyboard layouts deliver no text; the key code still
        // names letters and digits.
        const int k = e.key();
        if ((k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9))
            text = QChar(k);
        else
            return key;
    }
    const QList<uint> codes = text.toLower().toUcs4();
    if (!codes.isEmpty()) {
        key.key = Key::Character;
        key.character = static_cast<char32_t>(codes.front());
    }
    return key;
}

} // namespace

NativeForm::NativeForm(HWND hwnd, const WindowParams& params, NativeForm* owner,
                       BackendEvents* const& sink)
    : QWidget(nullptr, FlagsFor(params)), FHwnd(hwnd), FSink(sink),
      FDialog(params.frame == FrameStyle::Dialog), FPopupWindow(PopupWindow(params)), FOwner(owner),
      FTopmost(params.topmost) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setWindowTitle(ToQString(params.title));
    if (params.icon && !FDialog)
        setWindowIcon(ToQIcon(*params.icon));
    if (FDialog)
        KeepRestored(this);
    setFixedSize(std::max(1, params.client.Width()), std::max(1, params.client.Height()));
    FOrigin = QPoint(params.client.Left, params.client.Top);
    setGeometry(QRect(FOrigin, size()));
    // The native window is made when it is first needed: shown, or given its stay-on-top
    // state while withdrawn. A form that stays hidden (a dialog) costs start-up nothing.
}

void NativeForm::SetTopmost(bool topmost) {
    FTopmost = topmost;
    if (x11::WindowManager* wm = X11WindowManager()) {
        // Qt's window flag stays off: a change of it makes Qt's xcb plugin destroy and
        // recreate the native window at the next show, and its map would merge the flag's
        // state back in. The window manager gets the state from us, mapped or not.
        wm->SetAbove(X11Window(this), topmost);
        return;
    }
    // Through QWindow the window stays shown; QWidget::setWindowFlags would hide it.
    overrideWindowFlags(windowFlags().setFlag(Qt::WindowStaysOnTopHint, topmost));
    if (QWindow* window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, topmost);
}

void NativeForm::PrepareNative() {
    const WId id = winId();
    if (id == FPrepared)
        return;
    FPrepared = id;
    if (FOwner) {
        FOwner->winId(); // named by its native window
        windowHandle()->setTransientParent(FOwner->windowHandle());
    }
    if (x11::WindowManager* wm = X11WindowManager(); wm && FDialog)
        wm->SetDialogFrame(X11Window(this));
}

void NativeForm::SetBlockedBy(QWidget* modal) {
    if (modal == FBlockedBy)
        return;
    const bool starts = modal && !FBlockedBy;
    FBlockedBy = modal;
    if (!starts)
        return;
    // As with a window that Qt blocks: the pointer has left it, for hover tracking.
    QToolTip::hideText();
    if (BackendEvents* sink = Sink())
        sink->OnPointerLeft(FHwnd);
}

void NativeForm::SetModalState(bool modal) {
    if (x11::WindowManager* wm = X11WindowManager())
        wm->SetModal(X11Window(this), modal);
}

void NativeForm::MoveClientTo(QPoint origin) {
    FOrigin = origin;
    if (geometry().topLeft() == origin)
        return;
    FEchoes.push_back(origin);
    if (FEchoes.size() > kMaxPendingEchoes)
        FEchoes.pop_front();
    FOwnMove = true;
    setGeometry(QRect(origin, size()));
    FOwnMove = false;
}

void NativeForm::ShowForm(bool activate) {
    setAttribute(Qt::WA_ShowWithoutActivating, !activate);
    if (!isVisible()) {
        PrepareNative();
        if (x11::WindowManager* wm = X11WindowManager())
            wm->SetAbove(X11Window(this), FTopmost); // withdrawn: set what it maps with
        FPlacing = true;
        show();
    }
    MoveClientTo(FOrigin);
    if (activate) {
        raise();
        activateWindow();
    }
}

void NativeForm::HideForm() {
    FPlacing = false;
    hide();
}

bool NativeForm::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowActivate:
        if (FBlockedBy) {
            // The window manager activated it (a click on it); the modal window takes over.
            QTimer::singleShot(0, FBlockedBy, [modal = FBlockedBy] {
                if (modal && modal->isVisible())
                    modal->activateWindow();
            });
        }
        break;
    case QEvent::WindowDeactivate:
        if (FPopupWindow && isVisible())
            close();
        break;
    case QEvent::ToolTip: {
        if (FBlockedBy)
            return true;
        auto* help = static_cast<QHelpEvent*>(e);
        const std::string hint =
            Sink() ? Sink()->HintAt(FHwnd, {help->globalX(), help->globalY()}) : std::string();
        if (hint.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), ToDisplayText(hint), this);
        return true;
    }
    case QEvent::KeyPress: {
        if (FBlockedBy)
            return true;
        // Tab would otherwise move Qt's focus chain before the layer sees it.
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(e);
}

void NativeForm::paintEvent(QPaintEvent* e) {
    FPlacing = false;
    QPainter painter(this);
    if (BackendEvents* sink = Sink()) {
        QtPainter adapter(painter);
        sink->OnPaint(FHwnd, adapter, ToTRect(e->rect()));
    } else {
        painter.fillRect(e->rect(), palette().window());
    }
}

void NativeForm::Pointer(QMouseEvent* e, PointerKind kind) {
    BackendEvents* sink = Sink();
    if (!sink || FBlockedBy)
        return;
    PointerEvent event;
    event.kind = kind;
    switch (e->button()) {
    case Qt::LeftButton:
    case Qt::NoButton:
        event.button = TMouseButton::mbLeft;
        break;
    case Qt::RightButton:
        event.button = TMouseButton::mbRight;
        break;
    case Qt::MiddleButton:
        event.button = TMouseButton::mbMiddle;
        break;
    default:
        return; // extra buttons have no meaning for the layer
    }
    event.shift = ShiftState(e->modifiers(), e->buttons());
    if (kind == PointerKind::DoubleClick)
        event.shift |= ssDouble;
    const QPointF global = e->globalPosition();
    event.screen = {static_cast<int>(std::lround(global.x())),
                    static_cast<int>(std::lround(global.y()))};
    sink->OnPointer(FHwnd, event);
}

void NativeForm::mousePressEvent(QMouseEvent* e) {
    // A popup holds the pointer: a press anywhere else on the screen comes here.
    if (windowType() == Qt::Popup && !rect().contains(e->position().toPoint())) {
        close();
        return;
    }
    Pointer(e, PointerKind::Down);
}

void NativeForm::mouseReleaseEvent(QMouseEvent* e) {
    Pointer(e, PointerKind::Up);
}

void NativeForm::mouseDoubleClickEvent(QMouseEvent* e) {
    Pointer(e, PointerKind::DoubleClick);
}

void NativeForm::mouseMoveEvent(QMouseEvent* e) {
    Pointer(e, PointerKind::Move);
}

void NativeForm::leaveEvent(QEvent*) {
    if (BackendEvents* sink = Sink())
        sink->OnPointerLeft(FHwnd);
}

void NativeForm::keyPressEvent(QKeyEvent* e) {
    BackendEvents* sink = Sink();
    if (sink && !FBlockedBy)
        sink->OnKey(FHwnd, Translate(*e));
}

std::vector<AccessibleItem> NativeForm::AccessibleItems() const {
    BackendEvents* sink = Sink();
    return sink ? sink->AccessibleItems(FHwnd) : std::vector<AccessibleItem>{};
}

void NativeForm::AccessibleAction(std::uintptr_t item) {
    BackendEvents* sink = Sink();
    if (sink && !FBlockedBy)
        sink->OnAccessibleAction(FHwnd, item);
}

void NativeForm::closeEvent(QCloseEvent* e) {
    e->ignore(); // the layer decides, and destroys the window itself
    if (!FCloseEnabled || FBlockedBy)
        return;
    if (BackendEvents* sink = Sink())
        sink->OnCloseRequest(FHwnd);
}

void NativeForm::moveEvent(QMoveEvent*) {
    if (FOwnMove || FDetached)
        return;
    const QPoint now = geometry().topLeft();
    if (now == FOrigin) {
        FEchoes.clear();
        return;
    }
    auto echo = std::find(FEchoes.begin(), FEchoes.end(), now);
    if (echo != FEchoes.end()) {
        FEchoes.erase(FEchoes.begin(), echo + 1); // a late notice of one of our own moves
        return;
    }
    if (FPlacing) {
        MoveClientTo(FOrigin); // the window manager placed it on map: put it back
        return;
    }
    FOrigin = now;
    FEchoes.clear();
    if (BackendEvents* sink = Sink())
        sink->OnMoved(FHwnd, {now.x(), now.y()});
}

} // namespace platform::qt
