// The signals that ask a program to end (SIGTERM from a session that ends or from kill, SIGINT
// from a terminal's Ctrl+C, SIGHUP from a terminal that closes) end this one as its exit command
// does: the loop ends, the forms are freed and the clipboard is handed over, which a process
// killed outright never does. The handler only writes a byte into a pipe; the event loop reads
// it.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform::qt {

// Called first in main(). Catches SIGTERM, SIGINT and SIGHUP, each unless it was ignored when
// the program started (as nohup asks); ignores SIGPIPE, so that a diagnostic written to a pipe
// whose reader is gone does not end the program.
void CatchQuitSignals();

// Hears the caught signals in Qt's event loop, once the application object exists, and calls
// onQuit for each arrival (the application then terminates, which ends every modal loop).
// Does nothing when CatchQuitSignals was not called.
class QuitSignalWatcher final : public QObject {
public:
    explicit QuitSignalWatcher(std::function<void()> onQuit);
    ~QuitSignalWatcher() override;

private:
    void Arrived();

    std::function<void()> FOnQuit;
    std::unique_ptr<QSocketNotifier> FNotifier;
};

} // namespace platform::qt
