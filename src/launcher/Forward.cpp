/*
 * Sends a launcher command to the running program over the session bus and turns the reply or the
 * error into a Forwarded. Forward finds the bus address, connects and registers under a BusWatch,
 * builds the method call that MethodOf names and waits for the reply. A default Forwarded means
 * that there was no bus or no program to take the command. A call that ran out of time goes on to
 * Unanswered, which asks the bus itself. Connections, messages and errors have owners that release
 * them on each way out.
 */
#include "launcher/Forward.h"

#include "launcher/DBusLibrary.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace launcher {
namespace {

// Owns one DBusError. libdbus wants it initialised before use, and a copy would free the same
// message twice.
struct Error {
    const DBusLibrary& dbus;
    DBusError value;
    explicit Error(const DBusLibrary& library) : dbus(library) { dbus.error_init(&value); }
    ~Error() { dbus.error_free(&value); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    bool Is(const char* name) const { return dbus.error_has_name(&value, name); }
    std::string Text() const { return value.message ? value.message : value.name; }
};

// A connection opened as private must be closed before its last reference is dropped. DBus()
// cannot be null here, as the connection came from that library.
struct CloseConnection {
    void operator()(DBusConnection* c) const {
        DBus()->connection_close(c);
        DBus()->connection_unref(c);
    }
};
struct UnrefMessage {
    void operator()(DBusMessage* m) const { DBus()->message_unref(m); }
};
using Connection = std::unique_ptr<DBusConnection, CloseConnection>;
using Message = std::unique_ptr<DBusMessage, UnrefMessage>;

// options.given chooses between the two conversion methods, and Forward appends the source and
// paste arguments by the same flag: change the two together.
const char* MethodOf(remote::Command command, const remote::ConversionOptions& options) {
    switch (command) {
    case remote::Command::Undo:
        return "Undo";
    case remote::Command::Show:
        return "Show";
    case remote::Command::Hide:
        return "Hide";
    case remote::Command::Quit:
        return "Quit";
    case remote::Command::Pick:
        return "Pick";
    default:
        return options.given ? "Convert" : "Hack";
    }
}

Forwarded Failure(std::string text) {
    return {ForwardStatus::Failed, {}, std::move(text)};
}

// The signal can land inside malloc or libdbus, so only async-signal-safe calls will do: write and
// _exit, not stdio or exit. The length leaves out the terminating zero.
extern "C" void SayBusSilent(int /*signal*/) {
    static constexpr char Text[] = "vadoduvo: the session bus does not answer\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, Text, sizeof Text - 1);
    _exit(1);
}

// Ends the command when the bus has not let the launcher in before the time is up. libdbus
// gives its login no bound of its own (it flushes the first message without a timeout), nor
// does connect(); so a timer ends the process, from a signal handler that only writes and exits.
class BusWatch {
public:
    explicit BusWatch(int milliseconds) {
        struct sigaction action {};
        action.sa_handler = SayBusSilent;
        sigemptyset(&action.sa_mask);
        // The handler must be in place before the timer runs, since SIGALRM by default ends the
        // process without a word.
        sigaction(SIGALRM, &action, &FPrevious);
        Arm(milliseconds);
    }
    ~BusWatch() {
        // Disarmed first: an alarm after the old handler is back would go to that one.
        Arm(0);
        sigaction(SIGALRM, &FPrevious, nullptr);
    }
    // The timer and the handler belong to the whole process; a copy's destructor would disarm the
    // watch too early.
    BusWatch(const BusWatch&) = delete;
    BusWatch& operator=(const BusWatch&) = delete;

private:
    static void Arm(int milliseconds) {
        // The interval stays zero, so the timer fires once. For example, 2500 ms becomes 2 s and
        // 500000 µs; 0 ms cancels a pending timer.
        itimerval timer{};
        timer.it_value.tv_sec = milliseconds / 1000;
        timer.it_value.tv_usec = static_cast<suseconds_t>(milliseconds % 1000) * 1000;
        setitimer(ITIMER_REAL, &timer, nullptr);
    }
    struct sigaction FPrevious {};
};

// The running program took longer than its time: the bus names its process, or is silent too.
Forwarded Unanswered(const DBusLibrary& dbus, DBusConnection* connection) {
    // The bus answers this call itself, so a reply shows that the bus is alive and only the
    // program is silent. Each way out is a Failure; they differ in what the text can say.
    Message ask(dbus.message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS,
                                             "GetConnectionUnixProcessID"));
    // libdbus takes a string argument by the address of a pointer to it, hence the variable.
    const char* name = remote::BusName;
    if (!ask || !dbus.message_append_args(ask.get(), DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID))
        return Failure(remote::ProgramSilent(std::nullopt));
    Error error(dbus);
    Message reply(dbus.connection_send_with_reply_and_block(connection, ask.get(),
                                                            remote::BusAnswerMs, &error.value));
    if (!reply) {
        // Gone since: it ended without answering.
        if (error.Is(DBUS_ERROR_NAME_HAS_NO_OWNER))
            return Failure(remote::ProgramSilent(std::nullopt));
        return Failure(remote::BusSilent);
    }
    dbus_uint32_t process = 0;
    if (!dbus.message_get_args(reply.get(), &error.value, DBUS_TYPE_UINT32, &process,
                               DBUS_TYPE_INVALID))
        return Failure(remote::ProgramSilent(std::nullopt));
    return Failure(remote::ProgramSilent(process));
}

} // namespace

std::optional<std::string> SessionBusAddress() {
    const DBusLibrary* dbus = DBus();
    // Escaping the socket's path needs the library, so without it even an address named in the
    // environment is not returned.
    if (!dbus)
        return std::nullopt;
    // An empty variable counts as unset, and the socket in the runtime directory is tried.
    if (const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS"); named && *named)
        return named;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime)
        return std::nullopt;
    const std::string socket = std::string(runtime) + "/bus";
    struct stat st {};
    if (stat(socket.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return std::nullopt;
    // Bytes with a meaning in an address are written as %XX: "/tmp/a b/bus" gives
    // "unix:path=/tmp/a%20b/bus". The result belongs to libdbus and goes back through its own free
    // once copied.
    char* escaped = dbus->address_escape_value(socket.c_str());
    if (!escaped)
        return std::nullopt;
    std::string address = std::string("unix:path=") + escaped;
    dbus->free(escaped);
    return address;
}

Forwarded Forward(remote::Command command, const std::string& style,
                  const remote::ConversionOptions& options) {
    // Without the client library there is no bus to ask, as without a session bus.
    const DBusLibrary* dbus = DBus();
    const auto address = SessionBusAddress();
    if (!dbus || !address)
        return {};
    Error error(*dbus);
    Connection connection;
    {
        // The block bounds the watch: leaving it disarms the timer before the call is sent, so a
        // slow program meets the call's own timeout and not the signal.
        const BusWatch watch(remote::BusAnswerMs);
        connection.reset(dbus->connection_open_private(address->c_str(), &error.value));
        // A session whose bus has gone is a session without one.
        if (!connection)
            return {};
        // A lost connection must come back as an error to handle below, not end the process inside
        // libdbus.
        dbus->connection_set_exit_on_disconnect(connection.get(), FALSE);
        // The bus takes no other message from a connection before this greeting, so it precedes
        // the call.
        if (!dbus->bus_register(connection.get(), &error.value))
            return {};
    }

    Message call(dbus->message_new_method_call(remote::BusName, remote::ObjectPath,
                                               remote::Interface, MethodOf(command, options)));
    if (!call)
        return Failure("Out of memory");
    // A program that does not run is started by the launcher itself, with its window.
    dbus->message_set_auto_start(call.get(), FALSE);
    const bool conversion = remote::IsConversion(command);
    if (conversion) {
        // A style goes by the name the user gave, other conversions by their command's name. Hack
        // gets that name alone; Convert gets name, source and paste, in this order.
        const std::string name =
            command == remote::Command::Style ? style : std::string(remote::NameOf(command));
        const char* value = name.c_str();
        if (!dbus->message_append_args(call.get(), DBUS_TYPE_STRING, &value, DBUS_TYPE_INVALID))
            return Failure("Out of memory");
        if (options.given) {
            const char* from = remote::NameOf(options.source).data();
            const dbus_bool_t paste = options.paste ? TRUE : FALSE;
            if (!dbus->message_append_args(call.get(), DBUS_TYPE_STRING, &from, DBUS_TYPE_BOOLEAN,
                                           &paste, DBUS_TYPE_INVALID))
                return Failure("Out of memory");
        }
    } else if (command == remote::Command::Pick) {
        // Pick uses style for its source; an empty one means the clipboard.
        const std::string source = style.empty() ? std::string(remote::ClipboardSource) : style;
        const char* value = source.c_str();
        if (!dbus->message_append_args(call.get(), DBUS_TYPE_STRING, &value, DBUS_TYPE_INVALID))
            return Failure("Out of memory");
    }
    // Logged in, the connection sends without waiting: libdbus's own timeout holds from here.
    Message reply(dbus->connection_send_with_reply_and_block(
        connection.get(), call.get(), remote::AnswerWithinMs(command), &error.value));
    // An error reply also arrives here as null with error set. The order matters: no program
    // first, then no answer in time, then the program's own refusals, and the rest as plain
    // failures.
    if (!reply) {
        // The last answers of a program that is ending, to calls that reached it too late.
        if (error.Is(DBUS_ERROR_SERVICE_UNKNOWN) || error.Is(DBUS_ERROR_NAME_HAS_NO_OWNER) ||
            error.Is(DBUS_ERROR_UNKNOWN_OBJECT))
            return {};
        if (error.Is(DBUS_ERROR_NO_REPLY) || error.Is(DBUS_ERROR_TIMEOUT))
            return Unanswered(*dbus, connection.get());
        if (error.Is(remote::DeclinedError))
            return {ForwardStatus::Declined, {}, error.Text()};
        // Only for Style do invalid arguments count as a refusal of what the user typed; for other
        // commands they are a failure.
        if (command == remote::Command::Style && error.Is(DBUS_ERROR_INVALID_ARGS))
            return {ForwardStatus::Refused, {}, error.Text()};
        return Failure(error.Text());
    }

    // A command that matches none of the branches below is done once a reply has come; its
    // contents are not read.
    Forwarded done{ForwardStatus::Done, {}, {}};
    bool read = true;
    if (conversion) {
        // The types and their order must match the reply: three 64-bit numbers, total, replaced,
        // kept.
        dbus_uint64_t total = 0, replaced = 0, kept = 0;
        read = dbus->message_get_args(reply.get(), &error.value, DBUS_TYPE_UINT64, &total,
                                      DBUS_TYPE_UINT64, &replaced, DBUS_TYPE_UINT64, &kept,
                                      DBUS_TYPE_INVALID);
        done.outcome.counts = {total, replaced, kept};
    } else if (command == remote::Command::Undo) {
        dbus_bool_t restored = FALSE;
        read = dbus->message_get_args(reply.get(), &error.value, DBUS_TYPE_BOOLEAN, &restored,
                                      DBUS_TYPE_INVALID);
        done.outcome.restored = restored;
    } else if (command == remote::Command::Pick) {
        // The string stays the reply's property, so it is turned into a value while reply is
        // alive.
        const char* word = nullptr;
        read = dbus->message_get_args(reply.get(), &error.value, DBUS_TYPE_STRING, &word,
                                      DBUS_TYPE_INVALID);
        const auto picked = read ? remote::PickedNamed(word) : std::nullopt;
        read = picked.has_value();
        done.outcome.picked = picked.value_or(remote::Picked::Opened);
    }
    if (!read)
        return Failure("unexpected answer from the running program: " + error.Text());
    return done;
}

} // namespace launcher
