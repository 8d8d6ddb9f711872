// The settings store. Each registry key of the program is an INI file, one in
// the user's configuration folder and one in the system's; a missing value reads "".
// People write these files by hand, so a value is the text after "=" on its
// line, as written: commas, semicolons and backslashes are part of it. A file
// that is, by a link or another name, a database the program has open (or
// its -wal or -shm) is neither read nor written: it reads as empty.
#pragma once

#include <QHash>
#include <QString>

namespace pexalo {

// The two scopes a value can live in.
enum class Hive { CurrentUser, LocalMachine };

class cQueryReg {
public:
    // The text of value sValue of key sKey in the given scope; "" when missing.
    // Blanks around the text are dropped, and so are double quotes around the
    // whole of it (the way to keep blanks at its ends). Names ignore letter case.
    QString GetReg(const QString &sKey, const QString &sValue, Hive hKey) const;

    // Every value of a key in a scope, read from its file once, for a caller
    // that reads many: each reads as GetReg read it then.
    class Snapshot {
    public:
        QString GetReg(const QString &sValue) const;
        // Whether the file names the value, even with an empty text.
        bool contains(const QString &sValue) const;

    private:
        friend class cQueryReg;
        // By name with its letter case folded.
        QHash<QString, QString> m_values;
    };
    Snapshot snapshot(const QString &sKey, Hive hKey) const;

    // Writes a text value, creating the key when missing and keeping every
    // other line of the file (comments included). The user's file, and the
    // folders it needs, are created owner-only (it may hold the database
    // password); a file already there keeps its mode, unless it holds a
    // secret (ClaveBaseDatos, DesplazamientoClave): a write to such a file,
    // even of the text it already holds, leaves it the owner's alone. 0 on
    // success, non-zero when the scope's file cannot be written or the value
    // holds a line break (callers may ignore it).
    long SetReg(const QString &sKey, const QString &sName, const QString &vValue, Hive hKey) const;

    // The INI file that holds a key in a scope.
    static QString settingsFile(const QString &sKey, Hive hKey);
};

} // namespace pexalo
