// bus-call NAME PATH INTERFACE METHOD [BYTES]: calls METHOD on the session bus, with a string of
// BYTES letters as its one argument when given (too long for a command line), and prints the
// answer's error name, or "ok". Status 0 once any answer came, 1 when none came in 60 s.
#include <cstdio>
#include <cstdlib>
#include <dbus/dbus.h>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fputs("usage: bus-call NAME PATH INTERFACE METHOD [BYTES]\n", stderr);
        return 2;
    }
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (!bus) {
        std::fprintf(stderr, "bus-call: %s\n", error.message);
        return 1;
    }
    DBusMessage* call = dbus_message_new_method_call(argv[1], argv[2], argv[3], argv[4]);
    if (argc == 6) {
        const std::string text(std::strtoull(argv[5], nullptr, 10), 'x');
        const char* value = text.c_str();
        dbus_message_append_args(call, DBUS_TYPE_STRING, &value, DBUS_TYPE_INVALID);
    }
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 60000, &error);
    // A bus that drops the caller while the call is pending ends it as "no reply"; whether
    // libdbus says so or "disconnected" depends on when it sees the socket close.
    if (!reply && !dbus_connection_get_is_connected(bus)) {
        std::puts(DBUS_ERROR_DISCONNECTED);
        return 0;
    }
    if (!reply && (dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) ||
                   dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT))) {
        std::printf("no answer: %s\n", error.message);
        return 1;
    }
    std::puts(reply ? "ok" : error.name);
    return 0;
}
