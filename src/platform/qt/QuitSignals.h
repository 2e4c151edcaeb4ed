// The signals that ask a program to end (SIGTERM from a session that ends or from kill, SIGINT
// from a terminal's Ctrl+C, SIGHUP from a terminal that closes) end this one as its exit command
// does: the loop ends, the forms are freed and the clipboard is handed over, which a process
// killed outright never does. The handler only writes a byte into a pipe; the event loop reads
// it.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform::qt {

// Called first in main(). Catches SIGTERM, SIGINT and SIGHUP, each unless it was ignored when
// the program started (as nohup asks); ignores SIGPIPE, so that a diagnostic written to a pipe
// whose reader is gone does not end the program.
void CatchQuitSignals();

// Hears the caught signals in Qt's event loop, once the application object exists. For each
// arrival it calls onQuit, then ends the modal loops of Qt's own that the layer cannot end (a
// popup menu, a message box), and keeps ending any that open afterwards while the program winds
// down. Does nothing when CatchQuitSignals was not called.
class QuitSignalWatcher final : public QObject {
public:
    explicit QuitSignalWatcher(std::function<void()> onQuit);
    ~QuitSignalWatcher() override;

private:
    void Arrived();

    std::function<void()> FOnQuit;
    std::unique_ptr<QSocketNotifier> FNotifier;
    QTimer FCloser;
};

} // namespace platform::qt
