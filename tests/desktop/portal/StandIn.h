// What the two stand-in services share: their reports, a line each on standard output, which
// the tests read as they come; and the session bus they serve on.
#pragma once

#include <QDBusConnection>
#include <QString>
#include <cstdio>

namespace stand_in {

inline void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

inline QDBusConnection Bus() {
    return QDBusConnection::sessionBus();
}

} // namespace stand_in
