/*
 * Lists which tables of the connection's database have columns the program keeps, then runs the
 * dialect's trigger statements for those tables on the connection. programColumnsMaker names the
 * folding's Unicode version and the collation key's maker.
 */
#include "SessionTriggers.h"

#include "DatabaseConnection.h"
#include "GridSortKey.h"
#include "Recordset.h"

#include <QChar>

namespace pexalo {

QString programColumnsMaker()
{
    // Dialect::foldCase() folds by Qt's Unicode tables.
    return QStringLiteral("Unicode %1; %2")
        .arg(int(QChar::currentUnicodeVersion()))
        .arg(gridSortKeyMaker());
}

bool tablesWithProgramColumns(DatabaseConnection &connection, QStringList *tables)
{
    tables->clear();
    const QString query = sessionTriggersQuery(connection.dialect());
    // An empty query means the dialect keeps no such columns: the list stays empty and the call
    // succeeds.
    if (query.isEmpty())
        return true;
    Recordset present;
    if (!connection.execute(query, {}, &present).ok)
        return false;
    if (present.absolutePosition() > 0) {
        for (present.moveFirst(); !present.eof(); present.moveNext())
            tables->append(present.value(0).toString());
    }
    return true;
}

bool prepareSessionTriggers(DatabaseConnection &connection)
{
    QStringList tables;
    if (!tablesWithProgramColumns(connection, &tables))
        return false;
    for (const QString &statement : sessionTriggers(connection.dialect(), tables)) {
        // Stops at the first failing statement; triggers already made by earlier statements are
        // not dropped.
        if (!connection.execute(statement).ok)
            return false;
    }
    return true;
}

} // namespace pexalo
