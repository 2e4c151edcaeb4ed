/*
 * Holds keys through a portal session. Open probes the interface by reading its version; each Set
 * closes the previous session and, unless the list is empty, creates a new one and binds the
 * usable keys in it. Both steps wait in PortalRequest, whose event loop can let another Set in, so
 * each call takes a number from FCalls and gives up when it finds a newer one. FSession and FBound
 * describe the current session; Activated checks a signal against both before it calls the
 * callback.
 */
#include "platform/qt/shortcuts/PortalShortcuts.h"

#include "DBusPropertiesProxy.h"
#include "PortalGlobalShortcutsProxy.h"
#include "PortalSessionProxy.h"
#include "platform/qt/Logging.h"
#include "platform/qt/shortcuts/PortalRequest.h"
#include "platform/qt/shortcuts/ShortcutKeys.h"
#include "platform/qt/shortcuts/dbus/PortalTypes.h"

namespace platform::qt {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
constexpr int kLookMs = 10000;   // the portal may be started for the question
constexpr int kAnswerMs = 30000; // the user may be asked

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
    DBusPropertiesProxy properties(kService, kPath, bus);
    properties.setTimeout(kLookMs);
    const QDBusPendingReply<QDBusVariant> reply =
        properties.Get(QString::fromLatin1(PortalGlobalShortcutsProxy::staticInterfaceName()),
                       QStringLiteral("version"));
    const bool came = PortalRequest::Wait(reply, kLookMs);
    // came is tested before the reply is read, because reading the value of an unfinished reply
    // would block.
    if (!came || reply.isError()) {
        qCDebug(lcKeys) << "no desktop portal with global shortcuts:"
                        << (came ? reply.error().message() : QStringLiteral("no answer in time"));
        return nullptr;
    }
    // A value that does not convert to a number also gives 0, and so counts as no version.
    const uint version = reply.value().variant().toUInt();
    if (version == 0) {
        qCDebug(lcKeys) << "the desktop portal tells no version of its global shortcuts";
        return nullptr;
    }
    qCDebug(lcKeys) << "global shortcuts through the desktop portal, version" << version;
    // Qt D-Bus can marshal the list of portal::Shortcut that BindShortcuts sends only once its
    // types are registered.
    portal::RegisterTypes();
    return std::unique_ptr<PortalShortcuts>(
        new PortalShortcuts(bus, std::move(pressed), std::move(parentWindow)));
}

PortalShortcuts::PortalShortcuts(const QDBusConnection& bus, std::function<void(int)> pressed,
                                 std::function<QString()> parentWindow)
    : FBus(bus), FPortal(std::make_unique<PortalGlobalShortcutsProxy>(kService, kPath, bus)),
      FPressed(std::move(pressed)), FParentWindow(std::move(parentWindow)) {
    FPortal->setTimeout(kAnswerMs);
    connect(FPortal.get(), &PortalGlobalShortcutsProxy::Activated, this,
            [this](const QDBusObjectPath& session, const QString& id) {
                Activated(session.path(), id);
            });
}

PortalShortcuts::~PortalShortcuts() {
    CloseSession(FSession);
}

// A waiting Set then finds no answer: it reports Unavailable for its shortcuts when it was waiting
// for the session, Refused when it was waiting for the bind.
void PortalShortcuts::Abort() {
    PortalRequest::AbortAll();
}

void PortalShortcuts::CloseSession(const QString& session) {
    if (session.isEmpty())
        return;
    qCDebug(lcKeys) << "closing the portal's session" << session;
    PortalSessionProxy(kService, session, FBus).Close();
}

std::vector<ShortcutBinding> PortalShortcuts::Set(const std::vector<GlobalShortcut>& shortcuts) {
    // If this is call 1 and a second Set comes in during a wait below, FCalls is 2 when the wait
    // returns; 1 != 2 tells this call that its result is out of date.
    const unsigned call = ++FCalls;
    // The old session goes before the new wait, so a press that arrives meanwhile finds FSession
    // and FBound empty and is dropped.
    CloseSession(FSession);
    FSession.clear();
    FBound.clear();
    // One outcome per shortcut, at the same index. Refused is the starting value, so the code
    // after the bind only has to mark what was bound.
    std::vector<ShortcutBinding> outcomes(shortcuts.size(), ShortcutBinding::Refused);
    if (shortcuts.empty())
        return outcomes;

    const auto created = PortalRequest::Ask(
        FBus, QStringLiteral("CreateSession"),
        {{QStringLiteral("session_handle_token"), SessionToken()}},
        [this](const QVariantMap& options) { return FPortal->CreateSession(options); }, kAnswerMs);
    const QString session =
        created ? SessionPath(created->results.value(QStringLiteral("session_handle"))) : QString();
    // Checked before anything is stored: FSession now belongs to the later call, and this call's
    // session would stay open if it were not closed here.
    if (call != FCalls) {
        CloseSession(session);
        qCDebug(lcKeys) << "a later set of shortcuts came first";
        return outcomes;
    }
    // Without a session the portal can hold nothing at all, which is reported as Unavailable and
    // not as a refusal of single shortcuts.
    if (!created || created->response != 0 || session.isEmpty()) {
        qCDebug(lcKeys) << "the portal opened no session for global shortcuts";
        return std::vector<ShortcutBinding>(shortcuts.size(), ShortcutBinding::Unavailable);
    }
    // Stored before the second wait, so that a Set coming in during it closes this session.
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
        asked.append({NameOf(shortcut), properties});
    }
    const QString parent = FParentWindow ? FParentWindow() : QString();
    // With no usable key the portal is not asked; the empty result then takes the path of a failed
    // bind, with -1 logged as the response.
    const auto bound = asked.isEmpty()
                           ? std::nullopt
                           : PortalRequest::Ask(
                                 FBus, QStringLiteral("BindShortcuts"), {},
                                 [&](const QVariantMap& options) {
                                     return FPortal->BindShortcuts(QDBusObjectPath(session), asked,
                                                                   parent, options);
                                 },
                                 kAnswerMs);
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
    // Matched by id, because the reply need not line up with shortcuts. If the second of three did
    // not parse, the portal was asked for two, and when it grants both the outcomes are Bound,
    // Refused, Bound.
    for (std::size_t i = 0; i < shortcuts.size(); ++i) {
        const QString id = NameOf(shortcuts[i]);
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

void PortalShortcuts::Activated(const QString& session, const QString& id) {
    const auto it = FBound.find(id);
    if (session != FSession || it == FBound.end())
        return; // a session closed since, or an id that is not ours any more
    qCDebug(lcKeys) << "the portal activated shortcut" << it->second;
    FPressed(it->second);
}

} // namespace platform::qt
