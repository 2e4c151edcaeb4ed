#include "platform/qt/shortcuts/PortalShortcuts.h"

#include "platform/qt/Logging.h"
#include "platform/qt/shortcuts/PortalRequest.h"
#include "platform/qt/shortcuts/ShortcutKeys.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace platform::qt::portal {

// One element of the portal's a(sa{sv}) lists of shortcuts: an id and its properties.
struct Shortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

} // namespace platform::qt::portal

Q_DECLARE_METATYPE(platform::qt::portal::Shortcut)

namespace platform::qt {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
constexpr int kLookMs = 10000;   // the portal may be started for the question
constexpr int kAnswerMs = 30000; // the user may be asked

QDBusMessage PortalCall(const QString& method) {
    return QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
}

// The session's path, which the portal gives as a string ("s", by an old mistake that it keeps)
// or, in some implementations, as an object path.
QString SessionPath(const QVariant& handle) {
    if (handle.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return handle.value<QDBusObjectPath>().path();
    return handle.toString();
}

QString SessionToken() {
    static unsigned count = 0;
    return QStringLiteral("vadoduvo%1").arg(++count);
}

} // namespace

std::unique_ptr<PortalShortcuts> PortalShortcuts::Open(std::function<void(int)> pressed,
                                                       std::function<QString()> parentWindow) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return nullptr;
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    const QDBusMessage reply = PortalRequest::Call(bus, get, kLookMs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        qCDebug(lcKeys) << "no desktop portal with global shortcuts:" << reply.errorMessage();
        return nullptr;
    }
    const uint version = qdbus_cast<QDBusVariant>(reply.arguments().value(0)).variant().toUInt();
    if (version == 0) {
        qCDebug(lcKeys) << "the desktop portal tells no version of its global shortcuts";
        return nullptr;
    }
    qCDebug(lcKeys) << "global shortcuts through the desktop portal, version" << version;
    qDBusRegisterMetaType<portal::Shortcut>();
    qDBusRegisterMetaType<QList<portal::Shortcut>>();
    return std::unique_ptr<PortalShortcuts>(
        new PortalShortcuts(bus, std::move(pressed), std::move(parentWindow)));
}

PortalShortcuts::PortalShortcuts(const QDBusConnection& bus, std::function<void(int)> pressed,
                                 std::function<QString()> parentWindow)
    : FBus(bus), FPressed(std::move(pressed)), FParentWindow(std::move(parentWindow)) {
    FBus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                 SLOT(Activated(QDBusMessage)));
}

PortalShortcuts::~PortalShortcuts() {
    CloseSession(FSession);
}

void PortalShortcuts::Abort() {
    PortalRequest::AbortAll();
}

void PortalShortcuts::CloseSession(const QString& session) {
    if (session.isEmpty())
        return;
    qCDebug(lcKeys) << "closing the portal's session" << session;
    FBus.send(QDBusMessage::createMethodCall(kService, session,
                                             QStringLiteral("org.freedesktop.portal.Session"),
                                             QStringLiteral("Close")));
}

std::vector<ShortcutBinding> PortalShortcuts::Set(const std::vector<GlobalShortcut>& shortcuts) {
    const unsigned call = ++FCalls;
    CloseSession(FSession);
    FSession.clear();
    FBound.clear();
    std::vector<ShortcutBinding> outcomes(shortcuts.size(), ShortcutBinding::Refused);
    if (shortcuts.empty())
        return outcomes;

    const auto created =
        PortalRequest::Ask(FBus, PortalCall(QStringLiteral("CreateSession")),
                           {{QStringLiteral("session_handle_token"), SessionToken()}}, kAnswerMs);
    const QString session =
        created ? SessionPath(created->results.value(QStringLiteral("session_handle"))) : QString();
    if (call != FCalls) {
        CloseSession(session);
        qCDebug(lcKeys) << "a later set of shortcuts came first";
        return outcomes;
    }
    if (!created || created->response != 0 || session.isEmpty()) {
        qCDebug(lcKeys) << "the portal opened no session for global shortcuts";
        return std::vector<ShortcutBinding>(shortcuts.size(), ShortcutBinding::Unavailable);
    }
    FSession = session;

    QList<portal::Shortcut> asked;
    for (const GlobalShortcut& shortcut : shortcuts) {
        const std::optional<ShortcutKey> key = ParseShortcutKey(shortcut.keys);
        if (!key) {
            qCDebug(lcKeys).noquote() << QString::fromStdString(shortcut.keys)
                                      << "cannot be held: not a key with modifiers";
            continue;
        }
        QVariantMap properties;
        properties.insert(QStringLiteral("description"),
                          QString::fromStdString(shortcut.description));
        properties.insert(QStringLiteral("preferred_trigger"),
                          QString::fromStdString(TriggerText(*key)));
        asked.append({QString::number(shortcut.id), properties});
    }
    QDBusMessage bind = PortalCall(QStringLiteral("BindShortcuts"));
    bind << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(asked)
         << (FParentWindow ? FParentWindow() : QString());
    const auto bound =
        asked.isEmpty() ? std::nullopt : PortalRequest::Ask(FBus, bind, {}, kAnswerMs);
    if (call != FCalls) {
        CloseSession(session);
        qCDebug(lcKeys) << "a later set of shortcuts came first";
        return outcomes;
    }
    if (!bound || bound->response != 0) {
        qCDebug(lcKeys) << "the portal bound none of the shortcuts, response"
                        << (bound ? static_cast<int>(bound->response) : -1);
        return outcomes;
    }
    const auto given =
        qdbus_cast<QList<portal::Shortcut>>(bound->results.value(QStringLiteral("shortcuts")));
    for (std::size_t i = 0; i < shortcuts.size(); ++i) {
        const QString id = QString::number(shortcuts[i].id);
        const auto it = std::find_if(given.begin(), given.end(),
                                     [&](const portal::Shortcut& s) { return s.id == id; });
        if (it == given.end()) {
            qCDebug(lcKeys).noquote()
                << QString::fromStdString(shortcuts[i].keys) << "not bound by the portal";
            continue;
        }
        qCDebug(lcKeys).noquote()
            << QString::fromStdString(shortcuts[i].keys) << "bound by the portal as"
            << it->properties.value(QStringLiteral("trigger_description")).toString()
            << "for shortcut" << shortcuts[i].id;
        FBound[id] = shortcuts[i].id;
        outcomes[i] = ShortcutBinding::Bound;
    }
    return outcomes;
}

void PortalShortcuts::Activated(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2)
        return;
    const QString session = SessionPath(args.at(0));
    const auto it = FBound.find(args.at(1).toString());
    if (session != FSession || it == FBound.end())
        return; // a session closed since, or an id that is not ours any more
    qCDebug(lcKeys) << "the portal activated shortcut" << it->second;
    FPressed(it->second);
}

} // namespace platform::qt
