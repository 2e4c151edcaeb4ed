/*
 * Opens the D-Bus client library at run time and fills a table of pointers to its functions.
 * DBus() runs Load on its first call and gives the same result from then on. The table is handed
 * out only when the whole set of functions was found, so a caller tests one pointer and can then
 * call through the table.
 */
#include "launcher/DBusLibrary.h"

#include <dlfcn.h>

namespace launcher {
namespace {

template <typename F> bool Find(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

bool Load(DBusLibrary& d) {
    // The soname that the development package's link would have recorded.
    void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return false;
    // The chain stops at the first name that is missing; the entries after it stay null, and
    // DBus() withholds the table.
    return Find(library, "dbus_error_init", d.error_init) &&
           Find(library, "dbus_error_free", d.error_free) &&
           Find(library, "dbus_error_has_name", d.error_has_name) &&
           Find(library, "dbus_address_escape_value", d.address_escape_value) &&
           Find(library, "dbus_free", d.free) &&
           Find(library, "dbus_connection_open_private", d.connection_open_private) &&
           Find(library, "dbus_connection_set_exit_on_disconnect",
                d.connection_set_exit_on_disconnect) &&
           Find(library, "dbus_connection_close", d.connection_close) &&
           Find(library, "dbus_connection_unref", d.connection_unref) &&
           Find(library, "dbus_connection_send_with_reply_and_block",
                d.connection_send_with_reply_and_block) &&
           Find(library, "dbus_bus_register", d.bus_register) &&
           Find(library, "dbus_message_new_method_call", d.message_new_method_call) &&
           Find(library, "dbus_message_set_auto_start", d.message_set_auto_start) &&
           Find(library, "dbus_message_append_args", d.message_append_args) &&
           Find(library, "dbus_message_get_args", d.message_get_args) &&
           Find(library, "dbus_message_unref", d.message_unref);
}

} // namespace

const DBusLibrary* DBus() {
    static DBusLibrary library;
    // A failure is kept like a success: the library is not looked for again. Nothing closes it, so
    // the pointers stay valid.
    static const bool loaded = Load(library);
    return loaded ? &library : nullptr;
}

} // namespace launcher
