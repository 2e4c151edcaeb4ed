/*
 * Turns the portal's asynchronous calls into ones that return a result, by running a local event
 * loop until something stops it. Ask subscribes to the expected Request object, sends the call and
 * enters Run; Answered stores the Response and Stop ends the loop, while a failed call stops it
 * without an answer. Wait uses the same loop for a plain reply. Loops in progress are listed in
 * Waiting, through which AbortAll ends them; the aborted flag is never cleared, so later calls
 * fail at once.
 */
#include "platform/qt/shortcuts/PortalRequest.h"

#include "PortalRequestProxy.h"
#include "platform/qt/Logging.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QTimer>
#include <set>

namespace platform::qt {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");

std::set<PortalRequest*>& Waiting() {
    static std::set<PortalRequest*> waiting;
    return waiting;
}
bool aborted = false;

// Where the portal puts the Request object of a call with this token: known before the call,
// so that no Response can come before we listen.
QString RequestPath(const QDBusConnection& bus, const QString& token) {
    // A unique name such as :1.42 becomes 1_42, so the token vadoduvo1 gives
    // /org/freedesktop/portal/desktop/request/1_42/vadoduvo1.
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

PortalRequest::PortalRequest() = default;

PortalRequest::~PortalRequest() = default;

void PortalRequest::Follow(const QDBusConnection& bus, const QString& path) {
    FRequest = std::make_unique<PortalRequestProxy>(kService, path, bus);
    connect(FRequest.get(), &PortalRequestProxy::Response, this, &PortalRequest::Answered);
}

void PortalRequest::Answered(uint response, const QVariantMap& results) {
    // The first Response counts; a second one changes nothing.
    if (FAnswer)
        return;
    FAnswer = Answer{response, results};
    Stop();
}

bool PortalRequest::Run(int timeoutMs) {
    // A Stop that came before the loop was started is honoured here, since there was no loop yet
    // for it to quit.
    if (FStopped)
        return true;
    if (aborted)
        return false;
    QEventLoop loop;
    // The loop is the timer's context object, so a timer still pending when the loop is destroyed
    // does not fire into it.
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
    // FStopped is left as it is, so a Run ended from here returns false, as it does on a timeout.
    for (PortalRequest* request : Waiting())
        if (request->FLoop)
            request->FLoop->quit();
}

std::optional<PortalRequest::Answer>
PortalRequest::Ask(const QDBusConnection& bus, const QString& what, QVariantMap options,
                   const std::function<QDBusPendingCall(const QVariantMap&)>& send, int timeoutMs) {
    if (aborted)
        return std::nullopt;
    const QString token = NextToken();
    options.insert(QStringLiteral("handle_token"), token);

    PortalRequest request;
    request.Follow(bus, RequestPath(bus, token));
    QDBusPendingCallWatcher watcher(send(options));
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
        // Following the other path replaces the proxy, and with it the subscription to the
        // predicted one.
        if (!path.isEmpty() && path != request.FRequest->path() && !request.FAnswer)
            request.Follow(bus, path);
    });
    // Run is also true after a failed call, which calls Stop without setting FAnswer; hence the
    // second test.
    const bool answered = request.Run(timeoutMs);
    if (answered && request.FAnswer)
        return request.FAnswer;
    if (!failed.isEmpty()) {
        qCDebug(lcKeys) << "the portal's" << what << "failed:" << failed;
        return std::nullopt;
    }
    qCDebug(lcKeys) << "the portal's" << what
                    << (aborted ? "given up: the program ends" : "not answered in time");
    // Whatever dialog the desktop shows for it has no use any more.
    request.FRequest->Close();
    return std::nullopt;
}

bool PortalRequest::Wait(const QDBusPendingCall& call, int timeoutMs) {
    if (aborted)
        return false;
    PortalRequest request;
    QDBusPendingCallWatcher watcher(call);
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &request,
                     [&request] { request.Stop(); });
    return request.Run(timeoutMs);
}

} // namespace platform::qt
