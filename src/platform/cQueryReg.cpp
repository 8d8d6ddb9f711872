#include "cQueryReg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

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

// The file's lines as UTF-8 text, without line ends or a byte-order mark.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

bool isSection(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'));
}

// Where a value lives in the program's values: the lines before any section
// and the section [General], which is where earlier versions wrote them.
struct ValuePlace {
    int line = -1;     // the line holding the value, -1 when it has none
    int insertAt = 0;  // where a new value goes: after the last value seen
};

ValuePlace findValue(const QStringList &lines, const QString &name)
{
    ValuePlace place;
    bool inProgramValues = true;
    bool sawGeneral = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines.at(i).trimmed();
        if (isSection(trimmed)) {
            const QString section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            inProgramValues = section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
            if (inProgramValues && !sawGeneral) {
                sawGeneral = true;
                place.insertAt = i + 1;
            }
            continue;
        }
        if (!inProgramValues || trimmed.isEmpty() || isComment(trimmed))
            continue;
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        place.insertAt = i + 1;
        if (trimmed.left(equals).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            place.line = i;
            return place;
        }
    }
    return place;
}

QString valueOfLine(const QString &line)
{
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    return value;
}

// The line that reads back as exactly this value.
QString lineFor(const QString &name, const QString &value)
{
    const bool needsQuotes = value != value.trimmed()
        || (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')));
    return name + QLatin1Char('=') + (needsQuotes ? QLatin1Char('"') + value + QLatin1Char('"') : value);
}

} // namespace

QString cQueryReg::settingsFile(const QString &sKey, Hive hKey)
{
    return scopeFolder(hKey) + QLatin1Char('/') + relativeKeyPath(sKey) + QStringLiteral(".ini");
}

QString cQueryReg::GetReg(const QString &sKey, const QString &sValue, Hive hKey) const
{
    const QStringList lines = readLines(settingsFile(sKey, hKey));
    const ValuePlace place = findValue(lines, sValue);
    return place.line < 0 ? QString() : valueOfLine(lines.at(place.line));
}

long cQueryReg::SetReg(const QString &sKey, const QString &sName, const QString &vValue,
                       Hive hKey) const
{
    if (vValue.contains(QLatin1Char('\n')) || vValue.contains(QLatin1Char('\r')))
        return 1;
    const QString path = settingsFile(sKey, hKey);
    QStringList lines = readLines(path);
    const ValuePlace place = findValue(lines, sName);
    // Writing what is already there would only rewrite the file.
    if (place.line >= 0 && valueOfLine(lines.at(place.line)) == vValue)
        return 0;
    if (place.line >= 0) {
        // The name keeps the spelling it has in the file.
        const QString &line = lines.at(place.line);
        lines[place.line] = lineFor(line.left(line.indexOf(QLatin1Char('='))).trimmed(), vValue);
    } else
        lines.insert(place.insertAt, lineFor(sName, vValue));

    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return 1;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return file.commit() ? 0 : 1;
}

} // namespace pexalo
