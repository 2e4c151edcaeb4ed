#include "remote/DBusService.h"

#include "platform/SysUtils.h"
#include "remote/MethodCall.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <climits>
#include <cstdio>
#include <dbus/dbus.h>
#include <deque>
#include <exception>
#include <utility>

namespace remote {

// A style as Styles() marshals it: (sss).
struct StyleEntry {
    QString name;
    QString caption;
    QString sample;
};

QDBusArgument& operator<<(QDBusArgument& argument, const StyleEntry& entry) {
    argument.beginStructure();
    argument << entry.name << entry.caption << entry.sample;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, StyleEntry& entry) {
    argument.beginStructure();
    argument >> entry.name >> entry.caption >> entry.sample;
    argument.endStructure();
    return argument;
}

} // namespace remote

Q_DECLARE_METATYPE(remote::StyleEntry)

namespace remote {

const char* const InterfaceXml = "  <interface name=\"io.github.korvel.vadoduvo\">\n"
                                 "    <method name=\"Hack\">\n"
                                 "      <arg name=\"command\" type=\"s\" direction=\"in\"/>\n"
                                 "      <arg name=\"total\" type=\"t\" direction=\"out\"/>\n"
                                 "      <arg name=\"replaced\" type=\"t\" direction=\"out\"/>\n"
                                 "      <arg name=\"kept\" type=\"t\" direction=\"out\"/>\n"
                                 "    </method>\n"
                                 "    <method name=\"Convert\">\n"
                                 "      <arg name=\"command\" type=\"s\" direction=\"in\"/>\n"
                                 "      <arg name=\"from\" type=\"s\" direction=\"in\"/>\n"
                                 "      <arg name=\"paste\" type=\"b\" direction=\"in\"/>\n"
                                 "      <arg name=\"total\" type=\"t\" direction=\"out\"/>\n"
                                 "      <arg name=\"replaced\" type=\"t\" direction=\"out\"/>\n"
                                 "      <arg name=\"kept\" type=\"t\" direction=\"out\"/>\n"
                                 "    </method>\n"
                                 "    <method name=\"Undo\">\n"
                                 "      <arg name=\"restored\" type=\"b\" direction=\"out\"/>\n"
                                 "    </method>\n"
                                 "    <method name=\"Show\"/>\n"
                                 "    <method name=\"Hide\"/>\n"
                                 "    <method name=\"Quit\"/>\n"
                                 "    <method name=\"Pick\">\n"
                                 "      <arg name=\"source\" type=\"s\" direction=\"in\"/>\n"
                                 "      <arg name=\"outcome\" type=\"s\" direction=\"out\"/>\n"
                                 "    </method>\n"
                                 "    <method name=\"Styles\">\n"
                                 "      <arg name=\"styles\" type=\"a(sss)\" direction=\"out\"/>\n"
                                 "    </method>\n"
                                 "  </interface>\n";

namespace {

QDBusConnection Bus() {
    return QDBusConnection::sessionBus();
}

CallReading Read(const QDBusMessage& message, const StyleNames& styles) {
    const QByteArray interface = message.interface().toUtf8();
    const QByteArray member = message.member().toUtf8();
    const QByteArray signature = message.signature().toUtf8();
    // A string argument is read in place: it may run to a hundred megabytes.
    const QList<QVariant> arguments = message.arguments();
    const QString text = signature.startsWith('s') ? arguments.at(0).toString() : QString();
    const bool withOptions = signature == "ssb";
    const QByteArray from = withOptions ? arguments.at(1).toString().toUtf8() : QByteArray();
    return ReadMethodCall({std::string_view(interface.constData(), interface.size()),
                           std::string_view(member.constData(), member.size()),
                           std::string_view(signature.constData(), signature.size()),
                           std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                               static_cast<std::size_t>(text.size())),
                           std::string_view(from.constData(), from.size()),
                           withOptions && arguments.at(2).toBool()},
                          styles);
}

// The answer of Styles(): an array of (name, caption, sample).
QDBusMessage StylesReply(const QDBusMessage& message, const std::vector<StyleListing>& styles) {
    QList<StyleEntry> entries;
    entries.reserve(static_cast<qsizetype>(styles.size()));
    for (const StyleListing& style : styles)
        entries.append({QString::fromStdString(style.name), QString::fromStdString(style.caption),
                        QString::fromStdString(style.sample)});
    QDBusMessage reply = message.createReply();
    reply << QVariant::fromValue(entries);
    return reply;
}

// libdbus stops reading a connection once the messages it has handed out and that are still
// alive pass a limit (63 MB by default), and reads again when they are freed; that happens on
// the main thread, after a call is served, and from there Qt cannot switch its socket
// notifier back on: the connection would stay deaf for good. So it never stops: the bus itself
// bounds each message (128 MiB at most) and what it holds for us.
void ReadWithoutPause(const QDBusConnection& bus) {
    auto* connection = static_cast<DBusConnection*>(bus.internalPointer());
    if (!connection)
        return;
    dbus_connection_set_max_received_size(connection, LONG_MAX);
    dbus_connection_set_max_received_unix_fds(connection, LONG_MAX);
}

} // namespace

class DBusService::Object final : public QDBusVirtualObject {
public:
    Object(std::function<Outcome(Command, const std::string&, const ConversionOptions&)> run,
           std::function<void(const std::string&)> failed, StyleNames styles,
           std::function<std::vector<StyleListing>()> list)
        : FRun(std::move(run)), FFailed(std::move(failed)), FStyles(std::move(styles)),
          FList(std::move(list)) {
        qDBusRegisterMetaType<StyleEntry>();
        qDBusRegisterMetaType<QList<StyleEntry>>();
    }

    QString introspect(const QString&) const override { return QString::fromUtf8(InterfaceXml); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const CallReading request = Read(message, FStyles);
        if (!request.errorName.empty()) {
            connection.send(message.createErrorReply(QString::fromStdString(request.errorName),
                                                     QString::fromStdString(request.errorText)));
            return true;
        }
        if (request.listStyles) {
            connection.send(StylesReply(message, FList ? FList() : std::vector<StyleListing>()));
            return true;
        }
        if (!request.command)
            return false; // Qt answers that the method is unknown
        // A command under way may let events through while it waits (a clipboard read): a call
        // that comes meanwhile waits its turn, and is answered once it has run.
        if (FRunning) {
            message.setDelayedReply(true);
            FWaiting.push_back(
                {message, connection, *request.command, request.style, request.options});
            return true;
        }
        Serve({message, connection, *request.command, request.style, request.options});
        while (!FWaiting.empty()) {
            Call next = std::move(FWaiting.front());
            FWaiting.pop_front();
            Serve(next);
        }
        return true;
    }

private:
    struct Call {
        QDBusMessage message;
        QDBusConnection connection;
        Command command;
        std::string style;
        ConversionOptions options;
    };

    void Serve(const Call& call) {
        Outcome outcome;
        FRunning = true;
        try {
            outcome = FRun(call.command, call.style, call.options);
        } catch (const Declined& declined) {
            // Said by the caller in its one line; the program has nothing to show for it.
            FRunning = false;
            call.connection.send(call.message.createErrorReply(
                QString::fromLatin1(DeclinedError), QString::fromStdString(declined.text)));
            return;
        } catch (...) {
            FRunning = false;
            // The caller hears of it first: the program's own message may wait for the user.
            const std::string text = platform::ExceptionText(std::current_exception());
            call.connection.send(
                call.message.createErrorReply(QDBusError::Failed, QString::fromStdString(text)));
            FFailed(text);
            return;
        }
        FRunning = false;
        QDBusMessage reply = call.message.createReply();
        if (IsConversion(call.command)) {
            reply << static_cast<qulonglong>(outcome.counts.total)
                  << static_cast<qulonglong>(outcome.counts.replaced)
                  << static_cast<qulonglong>(outcome.counts.kept);
        } else if (call.command == Command::Undo) {
            reply << outcome.restored;
        } else if (call.command == Command::Pick) {
            reply << QString::fromUtf8(WordOf(outcome.picked));
        }
        call.connection.send(reply);
    }

    std::function<Outcome(Command, const std::string&, const ConversionOptions&)> FRun;
    std::function<void(const std::string&)> FFailed;
    StyleNames FStyles;
    std::function<std::vector<StyleListing>()> FList;
    bool FRunning = false;
    std::deque<Call> FWaiting;
};

DBusService::DBusService(
    std::function<Outcome(Command, const std::string&, const ConversionOptions&)> run,
    std::function<void(const std::string&)> failed, StyleNames styles,
    std::function<std::vector<StyleListing>()> list)
    : FObject(std::make_unique<Object>(std::move(run), std::move(failed), std::move(styles),
                                       std::move(list))) {}

DBusService::~DBusService() {
    if (!FOwned)
        return;
    QDBusConnection bus = Bus();
    // The name first, so that no call finds it held by a program without its object. A call
    // that waits for its answer: the answers sent before it (a Quit's) are on their way.
    bus.interface()->unregisterService(QString::fromLatin1(BusName));
    bus.unregisterObject(QString::fromLatin1(ObjectPath));
}

DBusService::Claim DBusService::ClaimName() {
    QDBusConnection bus = Bus();
    if (!bus.isConnected() || !bus.interface())
        return Claim::NoBus;
    ReadWithoutPause(bus);
    const QString path = QString::fromLatin1(ObjectPath);
    if (!bus.registerVirtualObject(path, FObject.get(), QDBusConnection::SingleNode))
        return Claim::NoBus;
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus.interface()->registerService(QString::fromLatin1(BusName),
                                         QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    if (reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered) {
        FOwned = true;
        return Claim::Owned;
    }
    bus.unregisterObject(path);
    // A bus that refuses the name for another reason (its policy) leaves the program alone.
    return reply.isValid() ? Claim::Elsewhere : Claim::NoBus;
}

int ShowRunningInstance() {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(BusName), QString::fromLatin1(ObjectPath),
        QString::fromLatin1(Interface), QStringLiteral("Show"));
    call.setAutoStartService(false);
    const QDBusMessage reply = Bus().call(call, QDBus::Block, AnswerWithinMs(Command::Show));
    const QDBusError::ErrorType error = QDBusError(reply).type();
    // An instance that has gone meanwhile leaves nothing to say.
    if (error != QDBusError::NoReply && error != QDBusError::Timeout)
        return 0;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
    ask << QString::fromLatin1(BusName);
    const QDBusMessage process = Bus().call(ask, QDBus::Block, BusAnswerMs);
    std::string text;
    if (process.type() == QDBusMessage::ReplyMessage && process.arguments().size() == 1)
        text = ProgramSilent(process.arguments().at(0).toUInt());
    else if (process.errorName() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner"))
        text = ProgramSilent(std::nullopt);
    else
        text = BusSilent;
    std::fprintf(stderr, "vadoduvo: %s\n", text.c_str());
    return 1;
}

} // namespace remote
