// One top-level native window of the layer. It owns no Qt child widgets: it paints through
// the layer and forwards raw input (pointer in screen coordinates, keys, close requests,
// hints, moves that the window manager made) to the layer's event sink, and tells assistive
// technologies what the layer draws on it.
//
// A window with an owner is a window of its owner for the window manager (WM_TRANSIENT_FOR).
// A window with a dialog frame is a fixed dialog that offers no icon and is never left
// minimized.
#pragma once

#include "platform/Backend.h"
#include "platform/qt/Accessible.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <deque>

namespace platform::qt {

class NativeForm final : public QWidget, public AccessibleSource {
public:
    NativeForm(HWND hwnd, const WindowParams& params, NativeForm* owner,
               BackendEvents* const& sink);

    bool Framed() const { return FDialog; }
    bool Topmost() const { return FTopmost; }
    void SetTopmost(bool topmost);
    void SetCloseEnabled(bool enabled) { FCloseEnabled = enabled; }
    // Makes the native window with what the window manager must know before it maps it.
    void PrepareNative();
    // While another window is modal this one passes no input on and hands its activation to
    // that window; null ends the block.
    void SetBlockedBy(QWidget* modal);
    void SetModalState(bool modal);
    // Puts the client area's top-left corner at origin (screen coordinates) at once.
    void MoveClientTo(QPoint origin);
    void ShowForm(bool activate);
    void HideForm();
    // Called when the layer destroys the window; no more events reach the layer from it.
    void Detach() { FDetached = true; }

    // AccessibleSource: the layer's controls on this window.
    std::vector<AccessibleItem> AccessibleItems() const override;
    void AccessibleAction(std::uintptr_t item) override;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    BackendEvents* Sink() const { return FDetached ? nullptr : FSink; }
    void Pointer(QMouseEvent* e, PointerKind kind);

    HWND FHwnd;
    BackendEvents* const& FSink;
    const bool FDialog;
    // A popup that is a plain window (see FlagsFor): it closes when it loses the focus.
    const bool FPopupWindow;
    QPointer<NativeForm> FOwner;
    QPointer<QWidget> FBlockedBy;
    WId FPrepared = 0;          // the native window that got its hints
    QPoint FOrigin;             // where the layer last put the client area
    std::deque<QPoint> FEchoes; // our own moves whose notifications may still arrive
    bool FTopmost = false;
    bool FPlacing = false; // shown, not yet painted: the window manager may still place it
    bool FOwnMove = false;
    bool FCloseEnabled = true;
    bool FDetached = false;
};

} // namespace platform::qt
