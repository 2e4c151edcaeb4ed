// One top-level native window of the layer. It owns no Qt child widgets: it paints through
// the layer and forwards raw input (pointer in screen coordinates, keys, close requests,
// hints, moves that the window manager made) to the layer's event sink.
//
// A window with an owner is a window of its owner for the window manager (WM_TRANSIENT_FOR).
// A window with a dialog frame is a fixed dialog that offers no icon and is never left
// minimized.
#pragma once

#include "platform/Backend.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <deque>

namespace platform::qt {

class NativeForm final : public QWidget {
public:
    NativeForm(HWND hwnd, const WindowParams& params, NativeForm* owner,
               BackendEvents* const& sink);

    bool Framed() const { return dialog_; }
    bool Topmost() const { return topmost_; }
    void SetTopmost(bool topmost);
    void SetCloseEnabled(bool enabled) { closeEnabled_ = enabled; }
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
    void Detach() { detached_ = true; }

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
    BackendEvents* Sink() const { return detached_ ? nullptr : sink_; }
    void Pointer(QMouseEvent* e, PointerKind kind);

    HWND hwnd_;
    BackendEvents* const& sink_;
    const bool dialog_;
    QPointer<NativeForm> owner_;
    QPointer<QWidget> blockedBy_;
    WId prepared_ = 0;          // the native window that got its hints
    QPoint origin_;             // where the layer last put the client area
    std::deque<QPoint> echoes_; // our own moves whose notifications may still arrive
    bool topmost_ = false;
    bool placing_ = false; // shown, not yet painted: the window manager may still place it
    bool ownMove_ = false;
    bool closeEnabled_ = true;
    bool detached_ = false;
};

} // namespace platform::qt
