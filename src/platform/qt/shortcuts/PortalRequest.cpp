#include "platform/qt/shortcuts/PortalRequest.h"

#include "platform/qt/Logging.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QTimer>
#include <set>

namespace platform::qt {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

std::set<PortalRequest*>& Waiting() {
    static std::set<PortalRequest*> waiting;
    return waiting;
}
bool aborted = false;

// Where the portal puts the Request object of a call with this token: known before the call,
// so that no Response can come before we listen.
QString RequestPath(const QDBusConnection& bus, const QString& token) {
    QString sender = bus.baseService();
    sender.remove(0, sender.startsWith(QLatin1Char(':')) ? 1 : 0)
        .replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

QString NextToken() {
    static unsigned count = 0;
    return QStringLiteral("vadoduvo%1").arg(++count);
}

} // namespace

PortalRequest::PortalRequest(const QDBusConnection& bus) : FBus(bus) {}

PortalRequest::~PortalRequest() {
    Follow({});
}

void PortalRequest::Follow(const QString& path) {
    if (!FPath.isEmpty())
        FBus.disconnect(kService, FPath, kRequestInterface, QStringLiteral("Response"), this,
                        SLOT(Answered(QDBusMessage)));
    FPath = path;
    if (!FPath.isEmpty())
        FBus.connect(kService, FPath, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(Answered(QDBusMessage)));
}

void PortalRequest::Answered(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    if (args.size() < 2 || FAnswer)
        return;
    FAnswer = Answer{args.at(0).toUInt(), qdbus_cast<QVariantMap>(args.at(1))};
    Stop();
}

bool PortalRequest::Run(int timeoutMs) {
    if (FStopped)
        return true;
    if (aborted)
        return false;
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    FLoop = &loop;
    Waiting().insert(this);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    Waiting().erase(this);
    FLoop = nullptr;
    return FStopped;
}

void PortalRequest::Stop() {
    FStopped = true;
    if (FLoop)
        FLoop->quit();
}

void PortalRequest::AbortAll() {
    aborted = true;
    for (PortalRequest* request : Waiting())
        if (request->FLoop)
            request->FLoop->quit();
}

std::optional<PortalRequest::Answer> PortalRequest::Ask(const QDBusConnection& bus,
                                                        QDBusMessage call, QVariantMap options,
                                                        int timeoutMs) {
    if (aborted)
        return std::nullopt;
    const QString token = NextToken();
    options.insert(QStringLiteral("handle_token"), token);
    call.setArguments(call.arguments() << options);

    PortalRequest request(bus);
    request.Follow(RequestPath(bus, token));
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, timeoutMs));
    QString failed;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &request, [&] {
        const QDBusMessage reply = watcher.reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            failed = reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
            request.Stop();
            return;
        }
        // Older portals ignore the token and name the Request object themselves.
        const QString path = qdbus_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
        if (!path.isEmpty() && path != request.FPath && !request.FAnswer)
            request.Follow(path);
    });
    const bool answered = request.Run(timeoutMs);
    if (answered && request.FAnswer)
        return request.FAnswer;
    if (!failed.isEmpty()) {
        qCDebug(lcKeys) << "the portal's" << call.member() << "failed:" << failed;
        return std::nullopt;
    }
    qCDebug(lcKeys) << "the portal's" << call.member()
                    << (aborted ? "given up: the program ends" : "not answered in time");
    // Whatever dialog the desktop shows for it has no use any more.
    QDBusMessage close = QDBusMessage::createMethodCall(kService, request.FPath, kRequestInterface,
                                                        QStringLiteral("Close"));
    bus.send(close);
    return std::nullopt;
}

QDBusMessage PortalRequest::Call(const QDBusConnection& bus, const QDBusMessage& call,
                                 int timeoutMs) {
    if (aborted)
        return call.createErrorReply(QDBusError::Timeout, QStringLiteral("the program ends"));
    PortalRequest request(bus);
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, timeoutMs));
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &request,
                     [&request] { request.Stop(); });
    if (!request.Run(timeoutMs))
        return call.createErrorReply(QDBusError::Timeout, QStringLiteral("no answer in time"));
    return watcher.reply();
}

} // namespace platform::qt
