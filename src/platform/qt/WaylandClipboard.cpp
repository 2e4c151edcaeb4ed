#include "platform/qt/WaylandClipboard.h"

#include "platform/clipboard/ClipboardKeeper.h"
#include "platform/clipboard/wayland/DataControl.h"
#include "platform/clipboard/wayland/VirtualKeyboard.h"
#include "platform/qt/Logging.h"
#include "platform/qt/QtConvert.h"

#include <QMetaObject>
#include <QString>
#include <chrono>
#include <poll.h>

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

std::optional<std::string> WaylandClipboard::SelectionText() {
    std::optional<std::string> bytes = FControl->PrimaryText(kOwnerIdleMs, FWhileReading);
    if (!bytes)
        return std::nullopt;
    return Utf8Text(std::move(*bytes));
}

std::vector<std::pair<std::string, std::string>> WaylandClipboard::Save() {
    return FControl->Forms(kOwnerIdleMs, FWhileReading);
}

PasteOutcome WaylandClipboard::PasteAndGiveBack(const ClipboardContents* before) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kReaderWait = std::chrono::milliseconds(400);
    // Kept for the next paste: each new keyboard is a device that the seat adds, and on a seat
    // with no keyboard of its own, a capability that its clients learn of only after a while.
    if (!FKeyboard)
        FKeyboard = wayland::VirtualKeyboard::Connect();
    if (!FKeyboard) {
        qCDebug(lcClipboard) << "the compositor offers no virtual keyboard";
        return {PasteResult::NotOffered, false};
    }
    const unsigned seen = FControl->Requested();
    if (!FKeyboard->PasteKeys()) {
        FKeyboard.reset();
        return {PasteResult::NotOffered, false};
    }
    // The reader's request comes on our connection: read here, not by the event loop.
    const auto end = Clock::now() + kReaderWait;
    while (FControl->Requested() == seen && FControl->Offering()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
        if (left <= 0)
            break;
        pollfd p{FControl->Fd(), POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) > 0 && !FControl->Dispatch())
            break;
    }
    const bool read = FControl->Requested() != seen;
    if (!before)
        return {PasteResult::Pasted, false};
    std::vector<std::pair<std::string, std::string>> forms;
    forms.reserve(before->size());
    for (const ClipboardForm& form : *before)
        forms.emplace_back(form.type, form.bytes);
    const bool given = FControl->GiveBack(std::move(forms));
    qCDebug(lcClipboard) << "pasted through the virtual keyboard"
                         << (read ? "and read;" : "but not read in time;")
                         << (given ? "the clipboard was given back"
                                   : "another program copied meanwhile: nothing given back");
    return {PasteResult::Pasted, given};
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
    std::vector<clipboard::KeptForm> forms;
    for (auto& [type, bytes] : FControl->OfferedForms())
        forms.push_back({type, type, std::move(bytes)});
    switch (keeper->Hand(FControl->Offered(), FControl->Mark(), kKeeperStartMs, forms)) {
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
