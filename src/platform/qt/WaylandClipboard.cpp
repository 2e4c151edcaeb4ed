#include "platform/qt/WaylandClipboard.h"

#include "platform/clipboard/ClipboardKeeper.h"
#include "platform/clipboard/wayland/DataControl.h"
#include "platform/qt/Logging.h"
#include "platform/qt/QtConvert.h"

#include <QMetaObject>
#include <QString>

namespace platform::qt {
namespace {

// As long as an X11 owner is given to answer before its text counts as none.
constexpr int kOwnerIdleMs = 5000;
constexpr int kKeeperStartMs = 3000;

} // namespace

std::unique_ptr<WaylandClipboard> WaylandClipboard::Open(std::function<void()> taken) {
    auto control = wayland::DataControl::Connect();
    if (!control)
        return nullptr;
    qCDebug(lcClipboard) << "the clipboard goes through" << control->Protocol();
    std::unique_ptr<WaylandClipboard> clipboard(new WaylandClipboard(std::move(control)));
    // Told in the middle of a read or a write; heard once that step is over.
    clipboard->FControl->onTaken = [notifier = &clipboard->FNotifier, taken = std::move(taken)] {
        qCDebug(lcClipboard) << "another program took the clipboard";
        QMetaObject::invokeMethod(notifier, taken, Qt::QueuedConnection);
    };
    return clipboard;
}

WaylandClipboard::WaylandClipboard(std::unique_ptr<wayland::DataControl> control)
    : FControl(std::move(control)), FNotifier(FControl->Fd(), QSocketNotifier::Read) {
    QObject::connect(&FNotifier, &QSocketNotifier::activated, [this] {
        if (!FControl->Dispatch()) {
            qCDebug(lcClipboard) << "the compositor closed the connection";
            FNotifier.setEnabled(false);
        }
    });
}

WaylandClipboard::~WaylandClipboard() = default;

std::optional<std::string> WaylandClipboard::Text() {
    std::optional<std::string> bytes = FControl->Text(kOwnerIdleMs, FWhileReading);
    if (!bytes)
        return std::nullopt;
    // As the X11 path reads it: bytes that are not UTF-8 become replacement characters.
    return Utf8Text(std::move(*bytes));
}

bool WaylandClipboard::SetText(std::string utf8) {
    FControl->Offer(std::make_shared<const std::string>(std::move(utf8)));
    // The compositor cancels a source that did not become the selection, or that another
    // program replaced at once; either way the clipboard does not hold the text.
    return FControl->Roundtrip() && FControl->Offering();
}

bool WaylandClipboard::KeepAfterExit(clipboard::ClipboardKeeper* keeper) {
    // Whatever the compositor told meanwhile: another program may have copied since.
    FControl->Roundtrip();
    if (!FControl->Offering()) {
        qCDebug(lcClipboard) << "at exit: the clipboard is not ours, nothing to hand over";
        return true;
    }
    qCDebug(lcClipboard) << "at exit: handing over" << FControl->Offered().size()
                         << "bytes to the keeper";
    std::optional<clipboard::ClipboardKeeper> ours;
    if (!keeper)
        keeper = &ours.emplace();
    // Our source stays the selection until the keeper's replaces it; the keeper gives up when
    // another program's copy has replaced it first.
    switch (keeper->Hand(FControl->Offered(), FControl->Mark(), kKeeperStartMs)) {
    case clipboard::Kept::Yes:
        return true;
    case clipboard::Kept::Superseded:
        qCDebug(lcClipboard) << "at exit: another program copied since; its text stays";
        return true;
    case clipboard::Kept::Failed:
        break;
    }
    qCWarning(lcClipboard) << "at exit: the keeper did not start; the text goes with us";
    return false;
}

} // namespace platform::qt
