#include "platform/qt/UserSettings.h"

#include "platform/qt/Logging.h"

#include <QSettings>
#include <QStandardPaths>

namespace platform::qt {
namespace {

QString SettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/korvel/vadoduvo.conf");
}

QString KeyOf(const std::string& group, const std::string& key) {
    return QString::fromStdString(group) + QLatin1Char('/') + QString::fromStdString(key);
}

} // namespace

std::optional<std::string> ReadUserSetting(const std::string& group, const std::string& key) {
    const QSettings settings(SettingsFile(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        qCDebug(lcKeys) << "the settings in" << settings.fileName() << "cannot be read";
        return std::nullopt;
    }
    const QVariant value = settings.value(KeyOf(group, key));
    // A value that is no single string (a list, written by hand) is none.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString().toStdString();
}

void WriteUserSetting(const std::string& group, const std::string& key, const std::string& value) {
    QSettings settings(SettingsFile(), QSettings::IniFormat);
    if (value.empty())
        settings.remove(KeyOf(group, key));
    else
        settings.setValue(KeyOf(group, key), QString::fromStdString(value));
    settings.sync();
}

} // namespace platform::qt
