// A call to the desktop portal whose answer comes later: the call returns the path of a Request
// object at once, and the answer is that object's Response signal, which may wait for the user
// to confirm a dialog of the desktop.
//
// The wait turns a local event loop that leaves out user input, up to a time limit. Painting,
// D-Bus, timers and the notification area go on being served, so the program does not look hung
// while a dialog of the desktop is open; but no click or key reaches the program's forms in the
// middle of the call that waits (they are delivered once it returns). Whatever else the loop
// serves may call in again; the caller decides what a nested call means.
#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QEventLoop>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class PortalRequestProxy;

namespace platform::qt {

class PortalRequest final : public QObject {
public:
    struct Answer {
        uint response = 2; // 0 done, 1 cancelled by the user, 2 ended otherwise
        QVariantMap results;
    };

    // Makes the call named `what` by send(), whose options (its last argument) get a token for
    // the request's path, and waits up to timeoutMs for the Response. nullopt when the call
    // fails, the time is up or AbortAll() ends the wait.
    static std::optional<Answer>
    Ask(const QDBusConnection& bus, const QString& what, QVariantMap options,
        const std::function<QDBusPendingCall(const QVariantMap&)>& send, int timeoutMs);
    // A plain call's reply, waited for in the same way: whether it came (a reply or an error).
    static bool Wait(const QDBusPendingCall& call, int timeoutMs);
    // Ends every wait at once, and makes later ones fail at once: the application is ending.
    static void AbortAll();

private:
    PortalRequest();
    ~PortalRequest() override;
    void Follow(const QDBusConnection& bus, const QString& path);
    void Answered(uint response, const QVariantMap& results);
    // Turns the loop until Stop() or the time is up; whether it was stopped.
    bool Run(int timeoutMs);
    void Stop();

    std::unique_ptr<PortalRequestProxy> FRequest; // the Request object followed, if any
    std::optional<Answer> FAnswer;
    bool FStopped = false;
    QEventLoop* FLoop = nullptr;
};

} // namespace platform::qt
