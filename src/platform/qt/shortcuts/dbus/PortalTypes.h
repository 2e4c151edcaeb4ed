// The desktop portal's a(sa{sv}) lists of shortcuts, as the generated proxies carry them: each
// element a shortcut's id and its properties.
#pragma once

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace platform::qt::portal {

struct Shortcut {
    QString id;
    QVariantMap properties;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut);

// Makes the list known to Qt's D-Bus marshalling, before the first call that carries one and the
// first connection to a proxy's signal.
void RegisterTypes();

} // namespace platform::qt::portal

Q_DECLARE_METATYPE(platform::qt::portal::Shortcut)
