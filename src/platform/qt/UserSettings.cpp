/*
 * Reads and writes single string values in one INI file, through a QSettings made for each call.
 * Both ways first check the path with stat, so that QSettings is not handed something that could
 * block, and turn its status into an empty result or false.
 */
#include "platform/qt/UserSettings.h"

#include "platform/qt/Logging.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>

namespace platform::qt {
namespace {

QString SettingsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/korvel/vadoduvo.conf");
}

// Missing, or a regular file (through links): what QSettings may open without waiting on it.
bool OpenableFile(const QString& path) {
    struct stat file {};
    // A dangling link fails with ENOENT here and so counts as missing.
    if (stat(QFile::encodeName(path).constData(), &file) == 0)
        return S_ISREG(file.st_mode);
    // Other errors, such as a directory that may not be searched, refuse the path.
    return errno == ENOENT;
}

QString KeyOf(const std::string& group, const std::string& key) {
    // QSettings takes the slash as the group separator: "A" and "b" name the entry b under [A].
    return QString::fromStdString(group) + QLatin1Char('/') + QString::fromStdString(key);
}

} // namespace

std::optional<std::string> ReadUserSetting(const std::string& group, const std::string& key) {
    const QString path = SettingsFile();
    if (!OpenableFile(path)) {
        qCDebug(lcKeys) << "the settings in" << path << "are no regular file: not read";
        return std::nullopt;
    }
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        qCDebug(lcKeys) << "the settings in" << settings.fileName() << "cannot be read";
        return std::nullopt;
    }
    // An unquoted comma makes QSettings return a list: a,b is refused below, while "a,b" in quotes
    // is one string.
    const QVariant value = settings.value(KeyOf(group, key));
    // A value that is no single string (a list, written by hand) is none.
    if (!value.isValid() || value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString().toStdString();
}

bool WriteUserSetting(const std::string& group, const std::string& key, const std::string& value) {
    const QString path = SettingsFile();
    if (!OpenableFile(path)) {
        qCDebug(lcKeys) << "the settings in" << path << "are no regular file: not written";
        return false;
    }
    QSettings settings(path, QSettings::IniFormat);
    if (value.empty())
        settings.remove(KeyOf(group, key));
    else
        settings.setValue(KeyOf(group, key), QString::fromStdString(value));
    // Writes now, so that the status below covers the write itself and not just the change in
    // memory.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qCDebug(lcKeys) << "the settings in" << path << "could not be written";
        return false;
    }
    return true;
}

} // namespace platform::qt
