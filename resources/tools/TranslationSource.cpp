/*
 * Turns a tab-separated translation source, one line per text as group, language number and
 * escaped text, into checked rows, and writes those rows into a new SQLite file that replaces the
 * target. parseTranslationSource decodes and checks each line in order and stops at the first
 * failure, reporting its line. Only a file whose lines all pass reaches checkGroups, which applies
 * the rules that span groups. writeTranslationDatabase builds the table, its indexes and every row
 * in a temporary file beside the target. It renames that file over the target only when every
 * statement succeeded, so a failed write leaves the old file as it was.
 */
#include "TranslationSource.h"

#include <QFileInfo>
#include <QHash>
#include <QMultiHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace pexalo::translations {
namespace {

// Plain decimal digits only: "+1", " 1" or "1.0" in a source is a slip, not a number.
bool wholeNumber(const QString &field, int *value)
{
    // The nine-digit cap keeps toInt within int range: 999,999,999 fits, while a ten-digit field
    // could overflow.
    if (field.isEmpty() || field.size() > 9)
        return false;
    for (QChar c : field) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    *value = field.toInt();
    return true;
}

// Turns the escapes back into the characters they stand for; empty error on success.
QString unescape(const QString &field, QString *error)
{
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        if (c != QLatin1Char('\\')) {
            text.append(c);
            continue;
        }
        // An escape takes two characters, the backslash and the one after it. A lone backslash at
        // the end sees a null QChar here and gets its own message.
        const QChar next = i + 1 < field.size() ? field.at(i + 1) : QChar();
        switch (next.unicode()) {
        case 's': text.append(QLatin1Char(' ')); break;
        case 't': text.append(QLatin1Char('\t')); break;
        case 'n': text.append(QLatin1Char('\n')); break;
        case '\\': text.append(QLatin1Char('\\')); break;
        default:
            *error
                = next.isNull()
                      ? QStringLiteral("a backslash ends the text; write \\\\ for a backslash")
                      : QStringLiteral("unknown escape \\%1; use \\s, \\t, \\n or \\\\").arg(next);
            // The caller tests error rather than the returned text.
            return {};
        }
        // Skips the escaped character so it is not read again. For example, backslash, backslash,
        // n gives one backslash followed by a plain n, not a newline.
        ++i;
    }
    return text;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

ParsedSource failure(int line, const QString &message)
{
    ParsedSource result;
    result.error = message;
    result.errorLine = line;
    return result;
}

// The whole-file rules: every group has its Spanish text, and a Spanish text
// leads to one group only, whatever language the other group's text is in.
ParsedSource checkGroups(ParsedSource parsed)
{
    // Keeps each group's first line, so a group with no Spanish text is reported where that group
    // begins.
    QHash<int, int> firstLineOfGroup;
    QHash<int, bool> hasSpanish;
    QMultiHash<QString, const TranslationRow *> rowsByText;
    for (const TranslationRow &row : parsed.rows) {
        if (!firstLineOfGroup.contains(row.grupo))
            firstLineOfGroup.insert(row.grupo, row.line);
        if (row.numero == 1)
            hasSpanish[row.grupo] = true;
        // Keys are case-folded, so "Guardar" and "GUARDAR" collide, as they would for the
        // UPPER(Texto) look-up. The pointers stay valid because parsed.rows is not changed before
        // it is returned.
        rowsByText.insert(row.texto.toCaseFolded(), &row);
    }
    for (const TranslationRow &row : parsed.rows) {
        // Walks the rows in file order, so the first group without Spanish text to appear is the
        // one reported.
        if (!hasSpanish.value(row.grupo))
            return failure(
                firstLineOfGroup.value(row.grupo),
                QStringLiteral("group %1 has no Spanish text (language 1)").arg(row.grupo));
    }
    for (const TranslationRow &spanish : parsed.rows) {
        if (spanish.numero != 1)
            continue;
        // For example, if group 3's Spanish text is "Guardar" and group 7 has "guardar" in
        // language 2, this fails.
        for (const TranslationRow *other : rowsByText.values(spanish.texto.toCaseFolded())) {
            if (other->grupo == spanish.grupo)
                continue;
            return failure(
                std::max(other->line, spanish.line),
                QStringLiteral("\"%1\" is the Spanish text of group %2 and also a text of "
                               "group %3 (line %4); the look-up could not tell them apart")
                    // One pass: a text's own "%1" must not take the numbers.
                    .arg(spanish.texto, QString::number(spanish.grupo),
                         QString::number(other->grupo),
                         QString::number(other->line)));
        }
    }
    return parsed;
}

} // namespace

ParsedSource parseTranslationSource(const QByteArray &utf8)
{
    ParsedSource parsed;
    QHash<QPair<int, int>, int> lineOfText; // (grupo, numero) -> line
    // A CRLF file leaves a trailing \r on each line, which is removed below. A final newline
    // yields an empty last element, which is skipped as blank.
    const QList<QByteArray> lines = utf8.split('\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int lineNumber = int(index) + 1;
        QByteArray raw = lines.at(index);
        if (raw.endsWith('\r'))
            raw.chop(1);
        // A UTF-8 byte order mark is removed only at the start of the file.
        if (index == 0 && raw.startsWith("\xEF\xBB\xBF"))
            raw.remove(0, 3);
        // A new decoder for each line, so an invalid byte is reported on the line that holds it
        // and no state carries over to the next line.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString line = decoder.decode(raw);
        if (decoder.hasError())
            return failure(lineNumber, QStringLiteral("not valid UTF-8"));
        // A comment needs # in the first column; an indented # is read as data.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;

        // Split keeps empty fields, so "1\t2\t" gives three fields with an empty text, which is
        // caught below.
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() != 3)
            return failure(lineNumber,
                           QStringLiteral("expected 3 tab-separated fields (grupo, numero, texto), "
                                          "found %1; a tab inside a text is written \\t")
                               .arg(fields.size()));
        TranslationRow row;
        row.line = lineNumber;
        if (!wholeNumber(fields.at(0), &row.grupo) || row.grupo < 1)
            return failure(
                lineNumber,
                QStringLiteral("grupo \"%1\" is not a whole number above 0").arg(fields.at(0)));
        if (!wholeNumber(fields.at(1), &row.numero) || row.numero < 1 || row.numero > lastLanguage)
            return failure(lineNumber,
                           QStringLiteral("numero \"%1\" is not a language from 1 to %2")
                               .arg(fields.at(1))
                               .arg(lastLanguage));
        const QString &field = fields.at(2);
        if (field.isEmpty())
            return failure(lineNumber, QStringLiteral("the text is empty"));
        // This is tested before unescaping, so a text can begin or end with a space only by
        // writing \s.
        if (isBlank(field.front()) || isBlank(field.back()))
            return failure(lineNumber,
                           QStringLiteral("a blank at either end of a text is written \\s"));
        QString error;
        row.texto = unescape(field, &error);
        if (!error.isEmpty())
            return failure(lineNumber, error);

        const QPair<int, int> key(row.grupo, row.numero);
        // value() gives 0 for an unseen pair; line numbers start at 1, so 0 means no earlier text.
        if (const int earlier = lineOfText.value(key); earlier != 0)
            return failure(lineNumber, QStringLiteral("group %1 already has a text in language %2 "
                                                      "(line %3)")
                                           .arg(row.grupo)
                                           .arg(row.numero)
                                           .arg(earlier));
        lineOfText.insert(key, lineNumber);
        parsed.rows.append(row);
    }
    return checkGroups(std::move(parsed));
}

bool writeTranslationDatabase(const QList<TranslationRow> &rows, const QString &path,
                              QString *error)
{
    // A unique name beside the target, so that the final rename stays on one file system.
    QTemporaryFile temporary(QFileInfo(path).absoluteFilePath() + QStringLiteral(".XXXXXX"));
    // Opening creates the file and reserves its unique name. Closing it lets SQLite open the file
    // by path. Until autoRemove is turned off, every failure path deletes the file.
    if (!temporary.open()) {
        *error = QStringLiteral("cannot create a temporary file beside %1: %2")
                     .arg(path, temporary.errorString());
        return false;
    }
    temporary.close();
    const QString temporaryPath = temporary.fileName();

    // Each call gets its own connection name, because Qt keeps one registered connection per name.
    static int connections = 0;
    const QString connectionName = QStringLiteral("pexalo-lang-db-%1").arg(++connections);
    bool written = false;
    {
        QSqlDatabase database
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        database.setDatabaseName(temporaryPath);
        if (!database.open()) {
            *error = QStringLiteral("cannot open %1: %2")
                         .arg(temporaryPath, database.lastError().text());
        } else {
            QSqlQuery query(database);
            // Texto may hold Null as the table always allowed; the look-up
            // finds a text in any letter case and then its group's rows by language.
            const QStringList schema = {
                QStringLiteral("PRAGMA journal_mode=OFF"),
                QStringLiteral("BEGIN"),
                QStringLiteral("CREATE TABLE traducciones (Numero INTEGER NOT NULL, "
                               "Grupo INTEGER NOT NULL, Texto TEXT)"),
                QStringLiteral("CREATE UNIQUE INDEX traducciones_numero_grupo "
                               "ON traducciones (Numero, Grupo)"),
                QStringLiteral("CREATE INDEX traducciones_texto ON traducciones (UPPER(Texto))"),
            };
            // Starts true so that the first failing statement can clear it and stop the loop, with
            // that statement quoted in the error.
            written = true;
            for (const QString &statement : schema) {
                if (!query.exec(statement)) {
                    *error = statement + QStringLiteral(": ") + query.lastError().text();
                    written = false;
                    break;
                }
            }
            if (written) {
                written = query.prepare(QStringLiteral(
                    "INSERT INTO traducciones (Numero, Grupo, Texto) VALUES (?, ?, ?)"));
                // Stops at the first failed insert. The bind positions follow the placeholder
                // order Numero, Grupo, Texto, not the row's field order.
                for (qsizetype i = 0; written && i < rows.size(); ++i) {
                    query.bindValue(0, rows.at(i).numero);
                    query.bindValue(1, rows.at(i).grupo);
                    query.bindValue(2, rows.at(i).texto);
                    written = query.exec();
                }
                if (!written)
                    *error = QStringLiteral("cannot insert a text: ") + query.lastError().text();
            }
            // Every row goes in one transaction, committed only when all inserts succeeded. With
            // the journal off there is no rollback, but a failed file is never renamed into place.
            if (written && !query.exec(QStringLiteral("COMMIT"))) {
                *error = QStringLiteral("cannot commit: ") + query.lastError().text();
                written = false;
            }
            query.finish();
            database.close();
        }
    }
    QSqlDatabase::removeDatabase(connectionName);
    if (!written)
        return false;

    // Temporary files are private to their owner; the program's files are not.
    QFile::setPermissions(temporaryPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                             | QFile::ReadOther);
    std::error_code renameError;
    // std::filesystem::rename replaces an existing target in one step on the same file system, so
    // readers see either the old file or the new one, whole.
    std::filesystem::rename(QFile::encodeName(temporaryPath).toStdString(),
                            QFile::encodeName(path).toStdString(), renameError);
    if (renameError) {
        *error = QStringLiteral("cannot replace %1: %2")
                     .arg(path, QString::fromStdString(renameError.message()));
        return false;
    }
    // The file now lives at path, so the QTemporaryFile destructor must not try to remove it.
    temporary.setAutoRemove(false);
    return true;
}

} // namespace pexalo::translations
