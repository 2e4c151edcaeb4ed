#include "platform/qt/StartUpWarmUp.h"

#include <QDBusConnection>
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <dbus/dbus.h>
#include <fontconfig/fontconfig.h>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>

namespace platform::qt {

StartUpWarmUp::~StartUpWarmUp() {
    FinishFonts();
    FinishSessionBus();
}

void StartUpWarmUp::StartFonts() {
    if (FFonts.joinable())
        return;
    try {
        FFonts = std::thread([] { FcInit(); }); // safe alongside another FcInit: the first wins
    } catch (const std::system_error&) {
        // No thread to spare: the first text measured reads the configuration itself.
    }
}

void StartUpWarmUp::FinishFonts() {
    if (FFonts.joinable())
        FFonts.join();
}

namespace {

using Clock = std::chrono::steady_clock;

// The connection attempt, shared with its thread, which may outlive the program's use of it.
struct SessionBusAttempt {
    enum Phase {
        NotBegun,
        Probing,    // logging in on a connection of its own
        Connecting, // the toolkit's connection, once the bus has let the probe in
        Over,
        NoThread, // none to run it on
    };
    std::mutex lock;
    std::condition_variable changed;
    Phase phase = NotBegun;
    bool givenUp = false; // the probe's time is over: the toolkit is not to wait for this bus
    Clock::time_point deadline;
};

SessionBusAttempt& Attempt() {
    static SessionBusAttempt attempt;
    return attempt;
}

// Whether the session bus lets a connection in before the deadline. libdbus's own login (which
// the toolkit's connection uses) waits for the bus without a bound, holding every other use of
// the toolkit's bus meanwhile: a bus that is stopped would hold the program for good.
bool BusLetsInBefore(Clock::time_point deadline) {
    std::string address;
    if (const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS"); named && *named) {
        address = named;
    } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        char* escaped = dbus_address_escape_value((std::string(runtime) + "/bus").c_str());
        if (escaped)
            address = std::string("unix:path=") + escaped;
        dbus_free(escaped);
    }
    if (address.empty())
        return true; // launched on demand, if at all: as before
    const auto left = [deadline] {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    };
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.c_str(), &error);
    dbus_error_free(&error);
    if (!connection)
        return true; // no bus there: the toolkit finds that at once too
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    bool in = true;
    while (in && dbus_connection_get_is_connected(connection) &&
           !dbus_connection_get_is_authenticated(connection))
        in = left() > 0 && dbus_connection_read_write(connection, std::max(left(), 1));
    if (in && dbus_connection_get_is_authenticated(connection)) {
        DBusMessage* hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                          DBUS_INTERFACE_DBUS, "Hello");
        DBusMessage* reply = nullptr;
        if (hello && left() > 0)
            reply = dbus_connection_send_with_reply_and_block(connection, hello, left(), &error);
        in = reply || !(dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) ||
                        dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT) || left() <= 0);
        dbus_error_free(&error);
        if (reply)
            dbus_message_unref(reply);
        if (hello)
            dbus_message_unref(hello);
    }
    dbus_connection_close(connection);
    dbus_connection_unref(connection);
    return in;
}

void MoveTo(SessionBusAttempt& attempt, SessionBusAttempt::Phase phase) {
    const std::lock_guard lock(attempt.lock);
    attempt.phase = phase;
    attempt.changed.notify_all();
}

} // namespace

bool SessionBusSettled() {
    SessionBusAttempt& attempt = Attempt();
    std::unique_lock lock(attempt.lock);
    if (attempt.phase == SessionBusAttempt::NotBegun)
        return true; // not warmed up: the first use connects, as it would anyway
    attempt.changed.wait_until(lock, attempt.deadline, [&] {
        return attempt.phase == SessionBusAttempt::Over ||
               attempt.phase == SessionBusAttempt::NoThread;
    });
    if (attempt.phase == SessionBusAttempt::Probing && !attempt.givenUp) {
        // The bus has not let the probe in: for the toolkit, the session has none, so that
        // each use of it fails at once.
        attempt.givenUp = true;
        setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    }
    return attempt.phase == SessionBusAttempt::Over || attempt.givenUp;
}

bool SessionBusStuck() {
    SessionBusAttempt& attempt = Attempt();
    const std::lock_guard lock(attempt.lock);
    return attempt.phase == SessionBusAttempt::Connecting ||
           attempt.phase == SessionBusAttempt::NoThread;
}

void StartUpWarmUp::StartSessionBus() {
    SessionBusAttempt& attempt = Attempt();
    {
        const std::lock_guard lock(attempt.lock);
        if (attempt.phase != SessionBusAttempt::NotBegun)
            return;
        attempt.phase = SessionBusAttempt::Probing;
        attempt.deadline = Clock::now() + std::chrono::milliseconds(SessionBusLoginMs);
    }
    try {
        FSessionBus = std::thread([&attempt] {
            const bool in = BusLetsInBefore(attempt.deadline);
            {
                const std::lock_guard lock(attempt.lock);
                if (attempt.givenUp || !in) {
                    attempt.phase = SessionBusAttempt::Over;
                    attempt.changed.notify_all();
                    return;
                }
                attempt.phase = SessionBusAttempt::Connecting;
            }
            QDBusConnection::sessionBus();
            MoveTo(attempt, SessionBusAttempt::Over);
        });
    } catch (const std::system_error&) {
        // No thread to spare (a limit on processes): the toolkit would find none for its own
        // connection either, and wait for it for good.
        MoveTo(attempt, SessionBusAttempt::NoThread);
    }
}

void StartUpWarmUp::FinishSessionBus() {
    if (!FSessionBus.joinable())
        return;
    SessionBusAttempt& attempt = Attempt();
    std::unique_lock lock(attempt.lock);
    attempt.changed.wait_until(lock, attempt.deadline,
                               [&] { return attempt.phase == SessionBusAttempt::Over; });
    if (attempt.phase == SessionBusAttempt::Over) {
        lock.unlock();
        FSessionBus.join();
    } else {
        FSessionBus.detach(); // stuck in a login: joining it would never return
    }
}

} // namespace platform::qt
