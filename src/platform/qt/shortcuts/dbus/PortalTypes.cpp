#include "platform/qt/shortcuts/dbus/PortalTypes.h"

#include <QDBusMetaType>

namespace platform::qt::portal {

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

void RegisterTypes() {
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    // A type's D-Bus signature is made at its first use. Made first while a proxy's signal is
    // being connected (Qt 6.4), the signal's hook does not match and it is never delivered.
    QDBusMetaType::typeToSignature(QMetaType::fromType<QVariantMap>());
}

} // namespace platform::qt::portal
