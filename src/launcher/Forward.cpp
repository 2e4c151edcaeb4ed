#include "launcher/Forward.h"

#include <cstdlib>
#include <dbus/dbus.h>
#include <memory>
#include <sys/stat.h>

namespace launcher {
namespace {

struct Error {
    DBusError value;
    Error() { dbus_error_init(&value); }
    ~Error() { dbus_error_free(&value); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    bool Is(const char* name) const { return dbus_error_has_name(&value, name); }
    std::string Text() const { return value.message ? value.message : value.name; }
};

struct CloseConnection {
    void operator()(DBusConnection* c) const {
        dbus_connection_close(c);
        dbus_connection_unref(c);
    }
};
struct UnrefMessage {
    void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Connection = std::unique_ptr<DBusConnection, CloseConnection>;
using Message = std::unique_ptr<DBusMessage, UnrefMessage>;

const char* MethodOf(remote::Command command) {
    switch (command) {
    case remote::Command::Undo:
        return "Undo";
    case remote::Command::Show:
        return "Show";
    case remote::Command::Hide:
        return "Hide";
    case remote::Command::Quit:
        return "Quit";
    default:
        return "Hack";
    }
}

Forwarded Failure(std::string text) {
    return {ForwardStatus::Failed, {}, std::move(text)};
}

} // namespace

std::optional<std::string> SessionBusAddress() {
    if (const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS"); named && *named)
        return named;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return std::nullopt;
    const std::string socket = std::string(runtime) + "/bus";
    struct stat st {};
    if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return std::nullopt;
    char* escaped = dbus_address_escape_value(socket.c_str());
    if (!escaped)
        return std::nullopt;
    std::string address = std::string("unix:path=") + escaped;
    dbus_free(escaped);
    return address;
}

Forwarded Forward(remote::Command command) {
    const auto address = SessionBusAddress();
    if (!address)
        return {};
    Error error;
    Connection connection(dbus_connection_open_private(address->c_str(), &error.value));
    // A session whose bus has gone is a session without one.
    if (!connection)
        return {};
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
    if (!dbus_bus_register(connection.get(), &error.value))
        return {};

    Message call(dbus_message_new_method_call(remote::BusName, remote::ObjectPath,
                                              remote::Interface, MethodOf(command)));
    if (!call)
        return Failure("Out of memory");
    // A program that does not run is started by the launcher itself, with its window.
    dbus_message_set_auto_start(call.get(), FALSE);
    const bool conversion = remote::IsConversion(command);
    if (conversion) {
        const std::string name(remote::NameOf(command));
        const char* value = name.c_str();
        if (!dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &value, DBUS_TYPE_INVALID))
            return Failure("Out of memory");
    }
    Message reply(dbus_connection_send_with_reply_and_block(
        connection.get(), call.get(), DBUS_TIMEOUT_USE_DEFAULT, &error.value));
    if (!reply) {
        if (error.Is(DBUS_ERROR_SERVICE_UNKNOWN) || error.Is(DBUS_ERROR_NAME_HAS_NO_OWNER))
            return {};
        return Failure(error.Text());
    }

    Forwarded done{ForwardStatus::Done, {}, {}};
    bool read = true;
    if (conversion) {
        dbus_uint64_t total = 0, replaced = 0, kept = 0;
        read = dbus_message_get_args(reply.get(), &error.value, DBUS_TYPE_UINT64, &total,
                                     DBUS_TYPE_UINT64, &replaced, DBUS_TYPE_UINT64, &kept,
                                     DBUS_TYPE_INVALID);
        done.outcome.counts = {total, replaced, kept};
    } else if (command == remote::Command::Undo) {
        dbus_bool_t restored = FALSE;
        read = dbus_message_get_args(reply.get(), &error.value, DBUS_TYPE_BOOLEAN, &restored,
                                     DBUS_TYPE_INVALID);
        done.outcome.restored = restored;
    }
    if (!read)
        return Failure("unexpected answer from the running program: " + error.Text());
    return done;
}

} // namespace launcher
