// The message box of the backend: a QMessageBox that shows the lines of its text as they are.
// QMessageBox turns word wrap on for a text wider than half the screen (at most 500 pixels),
// which breaks a long line in two; this one wraps only a text wider than the screen.
#pragma once

#include <QMessageBox>

namespace platform::qt {

class MessageDialog final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void KeepLines();

    bool FPlaced = false; // centred once, before its first map
};

} // namespace platform::qt
