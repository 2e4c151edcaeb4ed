/*
 * Queues Qt's messages while QApplication is constructed, then replays them in order through the
 * previous handler. Hold and StartApplication share the queue under gMutex; a fatal message is
 * settled inside Hold, before the constructor can return.
 */
#include "platform/qt/ApplicationStart.h"

#include "platform/x11/Xcb.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::qt {
namespace {

struct HeldMessage {
    QtMsgType type;
    // A copy, since the context only lends its pointer; nullopt keeps a null category distinct
    // from an empty one.
    std::optional<QByteArray> category;
    QString text;
};

std::mutex gMutex;
std::vector<HeldMessage> gHeld;
QtMessageHandler gPrevious = nullptr;
void (*gNoDisplay)() = nullptr;

// With gMutex held.
void ReleaseHeld() {
    for (const HeldMessage& m : gHeld)
        gPrevious(
            m.type,
            QMessageLogContext(nullptr, 0, nullptr, m.category ? m.category->constData() : nullptr),
            m.text);
    gHeld.clear();
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const std::lock_guard lock(gMutex);
    if (type != QtFatalMsg) {
        gHeld.push_back(
            {type, context.category ? std::optional<QByteArray>(context.category) : std::nullopt,
             text});
        return;
    }
    if (gNoDisplay && !xcb::ServerReachable()) {
        gNoDisplay();
        // Skips destructors and atexit handlers, with QApplication still half built; the held
        // messages are dropped.
        std::_Exit(1);
    }
    ReleaseHeld();
    gPrevious(type, context, text); // Qt aborts when this returns
}

} // namespace

std::unique_ptr<QApplication> StartApplication(int& argc, char** argv, void (*noDisplay)()) {
    gNoDisplay = noDisplay;
    gPrevious = qInstallMessageHandler(Hold);
    auto app = std::make_unique<QApplication>(argc, argv);
    // Restored before the release: a message queued after it would never be shown.
    qInstallMessageHandler(gPrevious);
    const std::lock_guard lock(gMutex);
    ReleaseHeld();
    return app;
}

} // namespace platform::qt
