// A stand-in for KDE's shortcut daemon, for the desktop test of the program's last resort on a
// Wayland desktop without the portal's global shortcuts. It owns org.kde.kglobalaccel on the
// test's session bus and answers the calls the program makes, with the types of the daemon's
// interface; a component's object appears with its first action, as the daemon's does.
//
// Usage: test-kglobalaccel
// Prints "ready" once it owns the name, then a line for each thing asked of it:
//   register COMPONENT ACTION COMPONENT-NAME ACTION-NAME | set ACTION KEY... FLAGS
//   unregister COMPONENT ACTION | inactive ACTION
// Told what to do over D-Bus, interface io.github.korvel.vadoduvo.TestKGlobalAccel at /test:
//   Hold(i key): another component holds this key (Qt's code of it)
//   Press(s action): the component's globalShortcutPressed for the action
#include "StandIn.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QSet>
#include <cstdio>

namespace {

using stand_in::Bus;
using stand_in::Say;

QString ComponentPath(const QString& component) {
    return QStringLiteral("/component/") + QString(component).replace(QLatin1Char('.'), '_');
}

class Daemon final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override {
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        QDBusMessage reply = message.createReply();
        if (message.path() == QLatin1String("/test")) {
            if (member == QLatin1String("Hold"))
                FHeld.insert(args.value(0).toInt());
            else if (member == QLatin1String("Press"))
                Press(args.value(0).toString());
            else
                reply = message.createErrorReply(QDBusError::UnknownMethod, member);
        } else if (member == QLatin1String("doRegister") && message.signature() == "as") {
            const QStringList action = args.value(0).toStringList();
            Say(QStringLiteral("register ") + action.join(' '));
            FComponent = action.value(0);
        } else if (member == QLatin1String("setShortcut") && message.signature() == "asaiu") {
            const QStringList action = args.value(0).toStringList();
            const auto keys = qdbus_cast<QList<int>>(args.value(1));
            QStringList said{QStringLiteral("set"), action.value(1)};
            QList<int> given;
            for (int key : keys) {
                said << QString::number(key);
                if (!FHeld.contains(key))
                    given << key;
            }
            Say(said.join(' ') + ' ' + QString::number(args.value(2).toUInt()));
            reply = message.createReply(QVariant::fromValue(given));
        } else if (member == QLatin1String("unregister") && message.signature() == "ss") {
            Say(QStringLiteral("unregister ") + args.value(0).toString() + ' ' +
                args.value(1).toString());
            reply = message.createReply(true);
        } else if (member == QLatin1String("setInactive") && message.signature() == "as") {
            Say(QStringLiteral("inactive ") + args.value(0).toStringList().value(1));
        } else if (member == QLatin1String("getComponent") && message.signature() == "s") {
            if (args.value(0).toString() == FComponent && !FComponent.isEmpty())
                reply = message.createReply(
                    QVariant::fromValue(QDBusObjectPath(ComponentPath(FComponent))));
            else
                reply =
                    message.createErrorReply(QStringLiteral("org.kde.kglobalaccel.NoSuchComponent"),
                                             args.value(0).toString());
        } else {
            reply = message.createErrorReply(QDBusError::UnknownMethod, member);
        }
        Bus().send(reply);
        return true;
    }

private:
    void Press(const QString& action) {
        QDBusMessage signal = QDBusMessage::createSignal(
            ComponentPath(FComponent), QStringLiteral("org.kde.kglobalaccel.Component"),
            QStringLiteral("globalShortcutPressed"));
        signal << FComponent << action << QDateTime::currentMSecsSinceEpoch();
        Bus().send(signal);
    }

    QString FComponent;
    QSet<int> FHeld;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Daemon daemon;
    if (!Bus().registerVirtualObject(QStringLiteral("/kglobalaccel"), &daemon) ||
        !Bus().registerVirtualObject(QStringLiteral("/test"), &daemon) ||
        !Bus().registerService(QStringLiteral("org.kde.kglobalaccel"))) {
        std::fprintf(stderr, "test-kglobalaccel: cannot serve on the session bus\n");
        return 1;
    }
    Say(QStringLiteral("ready"));
    return QCoreApplication::exec();
}
