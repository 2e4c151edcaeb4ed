// A stand-in for the desktop portal's global shortcuts, for the desktop tests of the program's
// Wayland path: it owns org.freedesktop.portal.Desktop on the test's private session bus and
// answers as the portal does, each call through a Request object whose Response signal comes
// after the call's reply. Like the portal, it binds a session's shortcuts once only, and gives
// the session's handle as a string.
//
// Usage: test-portal [--version N]   (0: the portal has no GlobalShortcuts interface)
// Prints "ready" once it owns the name, then a line for each thing asked of it:
//   session PATH | bind SESSION ID TRIGGER DESCRIPTION | parent WINDOW | closed PATH
//   request-closed PATH
// Told what to do over D-Bus, interface io.github.korvel.vadoduvo.TestPortal at /test:
//   Refuse(s trigger): binding leaves out the shortcuts that prefer this trigger
//   Cancel(b): binding ends as cancelled by the user
//   Hold(b): Responses wait until Hold(false)
//   Activate(s id) -> b: Activated for the open session that bound the id, if there is one
//   ActivateIn(s session, s id): Activated for that session, open or not
#include "StandIn.h"
#include "platform/qt/shortcuts/dbus/PortalTypes.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QSet>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <map>

namespace {

// Plays the portal's side of global shortcuts from one D-Bus object that takes calls for both the
// portal's path tree and the test controls. handleMessage sorts each message by path, interface
// and member, and every branch ends in a reply or an error. CreateSession files a Session under
// its object path, BindShortcuts fills that session in, and Activate later signals the session's
// owner. Refuse, Cancel and Hold set flags that shape the binds and Responses that follow, so a
// test has to set them before the call they are meant for.
const QString kRoot = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

using Entry = platform::qt::portal::Shortcut;

using stand_in::Bus;
using stand_in::Say;

// One entry of FSessions. It stays in the map after Close with open set to false, so a late bind
// is refused while ActivateIn can still signal a closed session. bound goes from false to true and
// not back.
struct Session {
    // The caller's unique bus name: it addresses the Activated signals, and a bind from another
    // connection is refused by comparing with it.
    QString owner;
    bool open = true;
    bool bound = false;
    // The ids that a bind accepted; those left out because of a refused trigger are not here, so
    // Activate does not find them.
    QStringList ids;
};

class Portal final : public QDBusVirtualObject {
public:
    explicit Portal(uint version) : FVersion(version) {}

    QString introspect(const QString&) const override { return {}; }

    // Returns true on every path, which tells Qt that the message has been answered here; after
    // false Qt would send an error of its own.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        const QString path = message.path();
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        // Control commands are told apart by member alone; their interface is not looked at.
        if (path == QLatin1String("/test"))
            return Control(message);
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
            member == QLatin1String("Get") && path == kRoot) {
            // With FVersion 0 this property read fails as for an unknown interface, which is how a
            // caller sees a portal without global shortcuts. The number travels inside a
            // QDBusVariant because Properties.Get returns a variant, not a bare value.
            if (FVersion && args.value(0).toString() == kShortcuts &&
                args.value(1).toString() == QLatin1String("version"))
                Bus().send(message.createReply(QVariant::fromValue(QDBusVariant(FVersion))));
            else
                Bus().send(message.createErrorReply(QDBusError::UnknownInterface,
                                                    QStringLiteral("no such interface")));
            return true;
        }
        if (message.interface() == kShortcuts && FVersion && path == kRoot) {
            if (member == QLatin1String("CreateSession"))
                return CreateSession(message);
            if (member == QLatin1String("BindShortcuts"))
                return BindShortcuts(message);
        }
        // Tested before the request branch below and matched by the stored path, so a Close counts
        // as a session's only if CreateSession made that path.
        if (member == QLatin1String("Close") && FSessions.count(path)) {
            FSessions[path].open = false;
            Say(QStringLiteral("closed ") + path);
            Bus().send(message.createReply());
            return true;
        }
        if (member == QLatin1String("Close") &&
            path.startsWith(kRoot + QStringLiteral("/request/"))) {
            // Closing a request is logged and acknowledged but withdraws nothing: a Response that
            // is queued or held for it still goes out.
            Say(QStringLiteral("request-closed ") + path);
            Bus().send(message.createReply());
            return true;
        }
        Bus().send(message.createErrorReply(QDBusError::UnknownMethod, member));
        return true;
    }

private:
    // Turns a unique bus name into one element of an object path, where colons and dots are not
    // allowed: ":1.42" becomes "1_42".
    static QString Sender(const QDBusMessage& message) {
        QString sender = message.service();
        return sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    }

    // Replies with the Request object's path, then answers on it.
    void Answer(const QDBusMessage& message, const QVariantMap& options, uint response,
                const QVariantMap& results) {
        // The caller can work out this path before it calls, from its own bus name and its token:
        // ":1.42" with the token "t1" gives /org/freedesktop/portal/desktop/request/1_42/t1. That
        // lets it listen for the Response in advance.
        const QString request = kRoot + QStringLiteral("/request/") + Sender(message) + '/' +
                                options.value(QStringLiteral("handle_token")).toString();
        Bus().send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage signal = QDBusMessage::createTargetedSignal(
            message.service(), request, QStringLiteral("org.freedesktop.portal.Request"),
            QStringLiteral("Response"));
        signal << response << results;
        // Either way the Response leaves after the reply sent above. The zero timer puts it off
        // until control is back in the event loop; under Hold the finished message, already
        // addressed, is kept in FHeld.
        if (FHold)
            FHeld.append(signal);
        else
            QTimer::singleShot(0, [signal] { Bus().send(signal); });
    }

    bool CreateSession(const QDBusMessage& message) {
        const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(0));
        const QString path = kRoot + QStringLiteral("/session/") + Sender(message) + '/' +
                             options.value(QStringLiteral("session_handle_token")).toString();
        FSessions[path].owner = message.service();
        Say(QStringLiteral("session ") + path);
        Answer(message, options, 0, {{QStringLiteral("session_handle"), path}});
        return true;
    }

    bool BindShortcuts(const QDBusMessage& message) {
        const QList<QVariant> args = message.arguments();
        const QString path = qdbus_cast<QDBusObjectPath>(args.value(0)).path();
        const auto entries = qdbus_cast<QList<Entry>>(args.value(1));
        const QVariantMap options = qdbus_cast<QVariantMap>(args.value(3));
        const auto it = FSessions.find(path);
        // An unknown, closed, already bound or foreign session gets an error reply straight away,
        // with no Request object and no Response to wait for.
        if (it == FSessions.end() || !it->second.open || it->second.bound ||
            it->second.owner != message.service()) {
            Say(QStringLiteral("refused-bind ") + path);
            Bus().send(message.createErrorReply(
                QStringLiteral("org.freedesktop.portal.Error.Failed"),
                QStringLiteral("no open session to bind, or bound already")));
            return true;
        }
        // Set before the outcome is decided, so a bind that ends as cancelled, or with every
        // trigger refused, uses up the session's one binding too.
        it->second.bound = true;
        Say(QStringLiteral("parent ") + args.value(2).toString());
        QList<Entry> bound;
        for (const Entry& entry : entries) {
            const QString trigger =
                entry.properties.value(QStringLiteral("preferred_trigger")).toString();
            // The four values go into one arg() call, which fills all places in a single pass.
            // With chained calls, a "%2" inside a description would be taken for a place to fill.
            Say(QStringLiteral("bind %1 %2 %3 %4")
                    .arg(path, entry.id, trigger,
                         entry.properties.value(QStringLiteral("description")).toString()));
            // Comes after the "bind" line, so a test sees what was asked for even when it is
            // refused. The trigger must match exactly; a shortcut without a preferred trigger
            // compares as an empty string.
            if (FRefused.contains(trigger))
                continue;
            bound.append({entry.id,
                          {{QStringLiteral("description"),
                            entry.properties.value(QStringLiteral("description"))},
                           {QStringLiteral("trigger_description"), trigger}}});
            it->second.ids.append(entry.id);
        }
        // Response 1 carries no results, whereas 0 carries the accepted shortcuts, which may be an
        // empty list if all were refused.
        if (FCancel)
            Answer(message, options, 1, {});
        else
            Answer(message, options, 0,
                   {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
        return true;
    }

    // Sends the signal to one connection rather than broadcasting it. It comes from the portal's
    // root path, so the session is named in the first argument, followed by the id, the time in
    // milliseconds and an empty option map.
    static void Activate(const QString& session, const QString& owner, const QString& id) {
        QDBusMessage signal = QDBusMessage::createTargetedSignal(owner, kRoot, kShortcuts,
                                                                 QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id
               << static_cast<qulonglong>(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
        Bus().send(signal);
    }

    bool Control(const QDBusMessage& message) {
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        // The empty reply is the default; Activate swaps in one with its result and an unknown
        // member swaps in an error. It is sent last, after any signals that the command caused.
        QDBusMessage reply = message.createReply();
        if (member == QLatin1String("Refuse")) {
            FRefused.insert(args.value(0).toString());
        } else if (member == QLatin1String("Cancel")) {
            FCancel = args.value(0).toBool();
        } else if (member == QLatin1String("Hold")) {
            FHold = args.value(0).toBool();
            // The exchange empties FHeld before the first send, and the Responses then go out in
            // the order in which they were held.
            if (!FHold)
                for (const QDBusMessage& held : std::exchange(FHeld, {}))
                    Bus().send(held);
        } else if (member == QLatin1String("Activate")) {
            // Every open session that bound the id gets the signal, and the reply is true if there
            // was at least one.
            bool sent = false;
            for (const auto& [path, session] : FSessions)
                if (session.open && session.ids.contains(args.value(0).toString())) {
                    Activate(path, session.owner, args.value(0).toString());
                    sent = true;
                }
            reply = message.createReply(sent);
        } else if (member == QLatin1String("ActivateIn")) {
            // Neither open nor the bound ids are checked here, so a test can provoke a signal that
            // its receiver ought to ignore. An unknown session sends nothing and still gets the
            // ordinary empty reply.
            const auto it = FSessions.find(args.value(0).toString());
            if (it != FSessions.end())
                Activate(it->first, it->second.owner, args.value(1).toString());
        } else {
            reply = message.createErrorReply(QDBusError::UnknownMethod, member);
        }
        Bus().send(reply);
        return true;
    }

    uint FVersion;
    std::map<QString, Session> FSessions;
    // Refuse adds to this set and no command takes a trigger out again, so a refusal lasts until
    // the process ends.
    QSet<QString> FRefused;
    bool FCancel = false;
    bool FHold = false;
    QList<QDBusMessage> FHeld;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    uint version = 1;
    // Stops one short of the end so that argv[i + 1] exists; a trailing --version without a number
    // leaves version at 1.
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--version"))
            version = static_cast<uint>(std::atoi(argv[i + 1]));
    platform::qt::portal::RegisterTypes();
    Portal portal(version);
    // Both objects are in place before the name is claimed, so a client that waits for the name
    // finds them there. SubPath also brings in calls to the session and request paths below the
    // root, while /test serves that single path.
    if (!Bus().registerVirtualObject(kRoot, &portal, QDBusConnection::SubPath) ||
        !Bus().registerVirtualObject(QStringLiteral("/test"), &portal) ||
        !Bus().registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "test-portal: cannot serve on the session bus\n");
        return 1;
    }
    Say(QStringLiteral("ready"));
    return QCoreApplication::exec();
}
