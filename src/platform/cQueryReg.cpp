#include "cQueryReg.h"

#include "OpenDatabaseFiles.h"
#include "OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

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

// Whether the settings file is, by some name or link, a database the program
// has open: reading it would release the locks SQLite holds on it once the
// descriptor closes, and writing it would replace the database.
bool isDatabaseFile(const QString &path)
{
    if (!isOpenDatabaseFile(path))
        return false;
    qWarning("The settings file %s is the open database or one of its files: left alone",
             qPrintable(path));
    return true;
}

// The file's lines as UTF-8 text, without line ends or a byte-order mark.
QStringList readLines(const QString &path)
{
    if (isDatabaseFile(path))
        return {};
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

// The program's values: the lines before any section and in the section
// [General], which is where earlier versions wrote them, in file order.
struct ProgramValues {
    struct Line {
        int index;
        QString name;
    };
    QList<Line> lines;
    int insertAt = 0; // where a new value goes: after the last value
};

ProgramValues programValues(const QStringList &lines)
{
    ProgramValues values;
    bool inProgramValues = true;
    bool sawGeneral = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString trimmed = lines.at(i).trimmed();
        if (isSection(trimmed)) {
            const QString section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            inProgramValues = section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0;
            if (inProgramValues && !sawGeneral) {
                sawGeneral = true;
                values.insertAt = i + 1;
            }
            continue;
        }
        if (!inProgramValues || trimmed.isEmpty() || isComment(trimmed))
            continue;
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        values.insertAt = i + 1;
        values.lines.append({i, trimmed.left(equals).trimmed()});
    }
    return values;
}

// Where a value lives among the program's values; the first line that names
// it holds it.
struct ValuePlace {
    int line = -1;    // the line holding the value, -1 when it has none
    int insertAt = 0; // where a new value goes
};

ValuePlace findValue(const QStringList &lines, const QString &name)
{
    const ProgramValues values = programValues(lines);
    ValuePlace place;
    place.insertAt = values.insertAt;
    for (const ProgramValues::Line &line : values.lines) {
        if (line.name.compare(name, Qt::CaseInsensitive) == 0) {
            place.line = line.index;
            break;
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

// Whether a line of the file gives a secret away: the database password, or
// the shift that turns stored passwords of earlier versions back into text.
// A secret named with no text is none.
bool holdsSecret(const QStringList &lines)
{
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (equals < 0 || isComment(trimmed))
            continue;
        const QString name = trimmed.left(equals).trimmed();
        if ((name.compare(QLatin1String("ClaveBaseDatos"), Qt::CaseInsensitive) == 0
             || name.compare(QLatin1String("DesplazamientoClave"), Qt::CaseInsensitive) == 0)
            && !valueOfLine(trimmed).isEmpty())
            return true;
    }
    return false;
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

QString cQueryReg::Snapshot::GetReg(const QString &sValue) const
{
    return m_values.value(sValue.toCaseFolded());
}

bool cQueryReg::Snapshot::contains(const QString &sValue) const
{
    return m_values.contains(sValue.toCaseFolded());
}

cQueryReg::Snapshot cQueryReg::snapshot(const QString &sKey, Hive hKey) const
{
    const QStringList lines = readLines(settingsFile(sKey, hKey));
    Snapshot values;
    for (const ProgramValues::Line &line : programValues(lines).lines) {
        const QString name = line.name.toCaseFolded();
        if (!values.m_values.contains(name))
            values.m_values.insert(name, valueOfLine(lines.at(line.index)));
    }
    return values;
}

long cQueryReg::SetReg(const QString &sKey, const QString &sName, const QString &vValue,
                       Hive hKey) const
{
    if (vValue.contains(QLatin1Char('\n')) || vValue.contains(QLatin1Char('\r')))
        return 1;
    const QString path = settingsFile(sKey, hKey);
    if (isDatabaseFile(path))
        return 1;
    QStringList lines = readLines(path);
    const ValuePlace place = findValue(lines, sName);
    // Writing what is already there would only rewrite the file; a secret in
    // it is still made the user's alone, as a write would make it.
    if (place.line >= 0 && valueOfLine(lines.at(place.line)) == vValue) {
        if (hKey == Hive::CurrentUser && holdsSecret(lines))
            QFile::setPermissions(path, withoutGroupAndOthers(QFile::permissions(path)));
        return 0;
    }
    if (place.line >= 0) {
        // The name keeps the spelling it has in the file.
        const QString &line = lines.at(place.line);
        lines[place.line] = lineFor(line.left(line.indexOf(QLatin1Char('='))).trimmed(), vValue);
    } else
        lines.insert(place.insertAt, lineFor(sName, vValue));

    // The user's file may hold the database password: made owner-only when
    // it is created, folders included. The machine's file is for every user.
    std::optional<OwnerOnlyCreation> ownerOnly;
    if (hKey == Hive::CurrentUser)
        ownerOnly.emplace();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return 1;
    // A file already there keeps its mode (QSaveFile gives it to the new
    // text), unless it holds a secret: then it becomes the user's alone.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    ownerOnly.reset();
    if (hKey == Hive::CurrentUser && holdsSecret(lines)
        && !file.setPermissions(withoutGroupAndOthers(file.permissions())))
        return 1;
    file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return file.commit() ? 0 : 1;
}

} // namespace pexalo
