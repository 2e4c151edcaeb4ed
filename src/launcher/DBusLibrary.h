// The D-Bus client library, loaded on first use: a start that need not ask the bus (no
// instance runs) does without loading it and the libraries it pulls in.
#pragma once

#include <dbus/dbus.h>

namespace launcher {

struct DBusLibrary {
    decltype(&dbus_error_init) error_init;
    decltype(&dbus_error_free) error_free;
    decltype(&dbus_error_has_name) error_has_name;
    decltype(&dbus_address_escape_value) address_escape_value;
    decltype(&dbus_free) free;
    decltype(&dbus_connection_open_private) connection_open_private;
    decltype(&dbus_connection_set_exit_on_disconnect) connection_set_exit_on_disconnect;
    decltype(&dbus_connection_close) connection_close;
    decltype(&dbus_connection_unref) connection_unref;
    decltype(&dbus_connection_send_with_reply_and_block) connection_send_with_reply_and_block;
    decltype(&dbus_bus_register) bus_register;
    decltype(&dbus_message_new_method_call) message_new_method_call;
    decltype(&dbus_message_set_auto_start) message_set_auto_start;
    decltype(&dbus_message_append_args) message_append_args;
    decltype(&dbus_message_get_args) message_get_args;
    decltype(&dbus_message_unref) message_unref;
};

// The library's functions, or null when it cannot be loaded.
const DBusLibrary* DBus();

} // namespace launcher
