#include "platform/qt/QuitSignals.h"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform::qt {
namespace {

int readEnd = -1;
int writeEnd = -1;

// Only async-signal-safe calls here.
void OnQuitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a request; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t n = write(writeEnd, &byte, 1);
    errno = saved;
}

} // namespace

void CatchQuitSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    if (readEnd >= 0)
        return;
    int fds[2];
    // Close-on-exec: the keeper must not hold it. Non-blocking: a handler never waits.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = fds[0];
    writeEnd = fds[1];
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = OnQuitSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(sig, &action, nullptr);
    }
}

QuitSignalWatcher::QuitSignalWatcher(std::function<void()> onQuit) : FOnQuit(std::move(onQuit)) {
    if (readEnd < 0)
        return;
    FNotifier = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    connect(FNotifier.get(), &QSocketNotifier::activated, this, &QuitSignalWatcher::Arrived);
}

QuitSignalWatcher::~QuitSignalWatcher() = default;

void QuitSignalWatcher::Arrived() {
    char buffer[64];
    while (read(readEnd, buffer, sizeof buffer) > 0) {
    }
    if (FOnQuit)
        FOnQuit();
}

} // namespace platform::qt
