/*
 * Cuts a script into statements line by line, without their final semicolon.
 */
#include "SqlScript.h"

namespace pexalo {

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    for (const QString &line : script.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // Blank and "--" lines are dropped even in the middle of a statement.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        // A trigger's body holds statements of its own: it ends at its END.
        const bool inTrigger
            = current.trimmed().startsWith(QLatin1String("CREATE TRIGGER"), Qt::CaseInsensitive);
        const bool ends = inTrigger ? trimmed.compare(QLatin1String("END;"), Qt::CaseInsensitive) == 0
                                    : trimmed.endsWith(QLatin1Char(';'));
        if (ends) {
            current = current.trimmed();
            // Drops the final ";": "VALUES (1);" ends as "VALUES (1)", a trigger's "END;" as
            // "END".
            current.chop(1);
            statements.append(current);
            current.clear();
        }
    }
    // Trailing text without an ending ";" is kept whole as a last statement.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

} // namespace pexalo
