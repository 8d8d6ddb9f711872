#include "cQueryReg.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace pexalo {
namespace {

QString scopeFolder(Hive hive)
{
    if (hive == Hive::CurrentUser)
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    const QString first = dirs.section(QLatin1Char(':'), 0, 0);
    return first.isEmpty() ? QStringLiteral("/etc/xdg") : first;
}

// "Software\VELQO Software\Pexalo" becomes "VELQO Software/Pexalo".
QString relativeKeyPath(QString key)
{
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString software = QStringLiteral("Software/");
    if (key.startsWith(software, Qt::CaseInsensitive))
        key.remove(0, software.size());
    return key;
}

} // namespace

QString cQueryReg::settingsFile(const QString &sKey, Hive hKey)
{
    return scopeFolder(hKey) + QLatin1Char('/') + relativeKeyPath(sKey) + QStringLiteral(".ini");
}

QString cQueryReg::GetReg(const QString &sKey, const QString &sValue, Hive hKey) const
{
    const QString path = settingsFile(sKey, hKey);
    if (!QFileInfo::exists(path))
        return {};
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(sValue).toString();
}

long cQueryReg::SetReg(const QString &sKey, const QString &sName, const QString &vValue,
                       Hive hKey) const
{
    const QString path = settingsFile(sKey, hKey);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return 1;
    QSettings settings(path, QSettings::IniFormat);
    // Writing what is already there would only rewrite and sync the file.
    if (settings.contains(sName) && settings.value(sName).toString() == vValue)
        return 0;
    settings.setValue(sName, vValue);
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : 1;
}

} // namespace pexalo
