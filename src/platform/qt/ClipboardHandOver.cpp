// The hand-over of the clipboard at exit, on Qt's own X connection.
//
// Qt asks a clipboard manager to save the clipboard by itself when the application ends, but
// then it sends no text larger than one X request (about 16 MB) and waits five seconds for a
// manager that never answers (xfce4-clipman holds CLIPBOARD_MANAGER without answering). So the
// request is made here, while Qt still serves the manager's reads in full, and with deadlines
// of our own; whatever fails falls back to the keeper.
#include "platform/qt/ClipboardKeeper.h"
#include "platform/qt/Logging.h"
#include "platform/qt/X11Wm.h"
#include "platform/qt/Xcb.h"

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace platform::qt {
namespace {

// A manager that answers reads the clipboard's targets at once; one that shows no sign of
// life in this time is taken for one that never will.
constexpr int kManagerFirstAnswerMs = 1000;
// Between two steps of its reads (a 20 MB text comes in a few pieces).
constexpr int kManagerIdleMs = 2000;
constexpr int kManagerTotalMs = 15000;
constexpr int kKeeperStartMs = 3000;
constexpr int kLetGoMs = 1000;

using xcb::Intern;

// Watches Qt's events for the manager's answer, and for the reads it makes meanwhile.
class ManagerWatch final : public QAbstractNativeEventFilter {
public:
    ManagerWatch(xcb_window_t requestor, xcb_atom_t manager)
        : FRequestor(requestor), FManager(manager) {
        FIdle.setSingleShot(true);
        FTotal.setSingleShot(true);
        QObject::connect(&FIdle, &QTimer::timeout, &FLoop, &QEventLoop::quit);
        QObject::connect(&FTotal, &QTimer::timeout, &FLoop, &QEventLoop::quit);
    }

    bool Wait() {
        FIdle.start(kManagerFirstAnswerMs);
        FTotal.start(kManagerTotalMs);
        FLoop.exec(QEventLoop::ExcludeUserInputEvents);
        return FSaved;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        switch (e->response_type & 0x7F) {
        case XCB_SELECTION_NOTIFY: {
            const auto* n = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
            if (n->requestor != FRequestor || n->selection != FManager)
                return false;
            FSaved = n->property != XCB_ATOM_NONE;
            FLoop.quit();
            return true;
        }
        case XCB_SELECTION_REQUEST:
            FReading = true;
            FIdle.start(kManagerIdleMs);
            return false;
        case XCB_PROPERTY_NOTIFY: // a piece of an incremental transfer taken
            if (FReading && reinterpret_cast<const xcb_property_notify_event_t*>(e)->state ==
                                XCB_PROPERTY_DELETE)
                FIdle.start(kManagerIdleMs);
            return false;
        default:
            return false;
        }
    }

private:
    xcb_window_t FRequestor;
    xcb_atom_t FManager;
    QEventLoop FLoop;
    QTimer FIdle, FTotal;
    bool FReading = false;
    bool FSaved = false;
};

// The SAVE_TARGETS request of the freedesktop clipboard-manager convention: the manager reads
// every target from us, takes CLIPBOARD over, and answers.
bool SaveWithManager(xcb_connection_t* c, std::size_t textBytes) {
    const xcb_atom_t manager = Intern(c, "CLIPBOARD_MANAGER");
    if (manager == XCB_ATOM_NONE || xcb::SelectionOwner(c, manager) == XCB_WINDOW_NONE)
        return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen)
        return false;
    const xcb_atom_t property = Intern(c, "_VADODUVO_SAVE_TARGETS");
    const xcb_window_t requestor = xcb_generate_id(c);
    xcb_create_window(c, 0, requestor, screen->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    // Qt sends one incremental transfer at a time to a window, and a manager asks for all the
    // targets it saves in one MULTIPLE request. So a text too large for one X request is saved
    // as UTF8_STRING alone; a smaller one in every form that Qt offers (no list: all of them).
    const std::size_t requestBytes = std::size_t{xcb_get_maximum_request_length(c)} * 4 - 24;
    if (textBytes > requestBytes) {
        const xcb_atom_t only = Intern(c, "UTF8_STRING");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, requestor, property, XCB_ATOM_ATOM, 32, 1,
                            &only);
    }
    xcb_convert_selection(c, requestor, manager, Intern(c, "SAVE_TARGETS"), property,
                          XCB_CURRENT_TIME);
    xcb_flush(c);

    qCDebug(lcClipboard) << "asking the clipboard manager to save" << textBytes << "bytes";
    ManagerWatch watch(requestor, manager);
    QCoreApplication::instance()->installNativeEventFilter(&watch);
    const bool saved = watch.Wait();
    if (!saved)
        qCDebug(lcClipboard) << "the clipboard manager refused or did not answer in time";
    QCoreApplication::instance()->removeNativeEventFilter(&watch);
    xcb_destroy_window(c, requestor);
    xcb_flush(c);
    return saved;
}

// Qt learns that another client took CLIPBOARD only from its events; until then it would still
// try the manager itself when it ends.
void LetQtSeeItLostTheClipboard(QClipboard* clipboard) {
    QEventLoop loop;
    QTimer poll, deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!clipboard->ownsClipboard())
            loop.quit();
    });
    poll.start(10);
    deadline.start(kLetGoMs);
    if (clipboard->ownsClipboard())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void KeepClipboardAfterExit() {
    xcb_connection_t* c = x11::Connection();
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!c || !clipboard || !clipboard->ownsClipboard()) {
        qCDebug(lcClipboard) << "at exit: the clipboard is not ours, nothing to hand over";
        return;
    }
    // Taken now: the mime data goes as soon as Qt sees that another client took CLIPBOARD.
    const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText()) {
        qCDebug(lcClipboard) << "at exit: our clipboard holds no text";
        return;
    }
    const QByteArray utf8 = data->text().toUtf8();
    data = nullptr;
    qCDebug(lcClipboard) << "at exit: handing over" << utf8.size() << "bytes";
    if (SaveWithManager(c, static_cast<std::size_t>(utf8.size()))) {
        qCDebug(lcClipboard) << "the clipboard manager saved the text";
    } else if (StartClipboardKeeper(std::string_view(utf8.constData(), utf8.size()),
                                    kKeeperStartMs)) {
        qCDebug(lcClipboard) << "no clipboard manager saved the text; the keeper holds it";
    } else {
        // Qt then does what it can by itself, which for a large text is nothing.
        qCWarning(lcClipboard) << "the clipboard could not be kept after exit: no "
                                  "clipboard manager saved it and the keeper did not start";
        return;
    }
    LetQtSeeItLostTheClipboard(clipboard);
}

} // namespace platform::qt
