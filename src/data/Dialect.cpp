#include "Dialect.h"
#include "KeyRange.h"
#include "SessionTriggers.h"

#include "platform/TextoAlmacenable.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>

namespace pexalo {
namespace {

std::atomic<int> idleTransactionSeconds = Dialect::ServerWaits().idleTransaction;
std::atomic<int> connectSeconds = Dialect::ServerWaits().connect;

// The standard's "transaction resolution unknown": the connection recorded
// it when the server went out of reach at the commit itself.
bool isCommitUnknownState(const QString &sqlState)
{
    return sqlState == QLatin1String("08007");
}

bool isIntegrityState(const QString &sqlState)
{
    return sqlState.startsWith(QLatin1String("23"));
}

// The standard's class 08 (connection exception) on every server engine.
bool isConnectionState(const QString &sqlState)
{
    return sqlState.startsWith(QLatin1String("08"));
}

// The standard's "numeric value out of range".
bool isOutOfRangeState(const QString &sqlState)
{
    return sqlState == QLatin1String("22003");
}

// The letter a search takes each letter of the Latin-1 and Latin Extended-A
// blocks for: an accented small letter whose canonical decomposition is a
// letter of a to z and marks stands for that letter; any other for itself.
constexpr char16_t firstAccented = 0x00C0;
constexpr char16_t lastAccented = 0x017F;
using AccentTable = std::array<char16_t, lastAccented - firstAccented + 1>;

const AccentTable &accentTable()
{
    static const AccentTable table = [] {
        AccentTable made{};
        for (char16_t code = firstAccented; code <= lastAccented; ++code) {
            const QChar letter(code);
            QChar base = letter;
            if (letter.isLower() && letter.decompositionTag() == QChar::Canonical) {
                const QChar first = letter.decomposition().at(0);
                if (first >= u'a' && first <= u'z')
                    base = first;
            }
            made[code - firstAccented] = base.unicode();
        }
        return made;
    }();
    return table;
}

// The tables whose description or login is unique without regard to letter
// case, with its folded copy (and the products' collation key) that the
// program's SQLite connections keep: each column the program keeps with what
// fills it, and the triggers of the connection's session.
struct FoldedTable {
    struct Kept {
        QString column;
        QString value;
        // A folded copy is unique: one another row holds stays empty.
        bool unique = false;
    };
    QString table;
    QString key;
    QString text;
    QString folded;
    QList<Kept> kept;
    QString trigger;

    // The columns' assignments, the values made or Null.
    QString fill() const
    {
        QStringList assignments;
        for (const Kept &column : kept)
            assignments << column.column + QStringLiteral(" = ") + column.value;
        return assignments.join(QStringLiteral(", "));
    }
    QString clear() const
    {
        QStringList assignments;
        for (const Kept &column : kept)
            assignments << column.column + QStringLiteral(" = NULL");
        return assignments.join(QStringLiteral(", "));
    }
    // A row another tool wrote: a text without its columns (Null, which the
    // columns' own indexes find).
    QString missing() const
    {
        QStringList empty;
        for (const Kept &column : kept)
            empty << column.column + QStringLiteral(" IS NULL");
        return QStringLiteral("(%1) AND %2 IS NOT NULL")
            .arg(empty.join(QStringLiteral(" OR ")), text);
    }
    QString anyKept() const
    {
        QStringList present;
        for (const Kept &column : kept)
            present << column.column + QStringLiteral(" IS NOT NULL");
        return present.join(QStringLiteral(" OR "));
    }
};

FoldedTable foldedTable(const char *table, const char *key, const char *text, const char *folded)
{
    const QString name = QLatin1String(table);
    return {name,
            QLatin1String(key),
            QLatin1String(text),
            QLatin1String(folded),
            {{QLatin1String(folded),
              QStringLiteral("pexalo_casefold(%1)").arg(QLatin1String(text)), true}},
            QStringLiteral("tr_%1_clave_sesion").arg(name)};
}

const QList<FoldedTable> foldedTables = [] {
    FoldedTable productos = foldedTable("productos", "ProId", "ProDescripcion", "ProClave");
    productos.kept.append({QStringLiteral("ProOrden"),
                           QStringLiteral("pexalo_clave_grilla(ProDescripcion)"), false});
    return QList<FoldedTable>{foldedTable("categorias", "CatId", "CatDescripcion", "CatClave"),
                              foldedTable("sectores", "SecId", "SecDescripcion", "SecClave"),
                              productos,
                              foldedTable("usuarios", "UsuId", "UsuLogin", "UsuClave")};
}();

const FoldedTable *foldedTableOf(QStringView column)
{
    for (const FoldedTable &table : foldedTables) {
        if (column.compare(table.text, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}

// Column names by the column a statement names, letter case aside.
using ColumnMap = QList<std::pair<QLatin1String, QLatin1String>>;
const ColumnMap sortKeyColumns = {{QLatin1String("ProDescripcion"), QLatin1String("ProOrden")}};

// The column the map gives for a plain column name, with the same table
// prefix ("P.ProDescripcion" is "P.ProOrden"); empty for any other expression.
QString programColumn(const QString &column, const ColumnMap &map)
{
    const qsizetype dot = column.lastIndexOf(QLatin1Char('.'));
    const QStringView name = QStringView(column).mid(dot + 1);
    for (const auto &[from, to] : map) {
        if (name.compare(from, Qt::CaseInsensitive) == 0)
            return column.left(dot + 1) + to;
    }
    return {};
}

class SqliteDialect final : public Dialect {
public:
    QString name() const override { return QStringLiteral("sqlite"); }
    // The SQLite ODBC driver has narrow functions only, which take and give
    // UTF-8: the driver manager would turn the program's wide calls into them
    // through the machine's locale, and without a UTF-8 locale an accented
    // letter in a statement, a column name or a message came out changed.
    OdbcStatement::Texts texts() const override { return OdbcStatement::Texts::Utf8Only; }
    QStringList sessionSetup(bool readOnly) const override
    {
        // The program's own functions must be there (SqliteFunctions.h).
        const QString functions = QStringLiteral("SELECT pexalo_casefold('A')");
        // The SQLite ODBC driver waits for a busy database itself, for its data
        // source's Timeout (5000 ms wherever the program registers one); a wait
        // of SQLite's own would come on top of it, doubling it.
        const QString oneWait = QStringLiteral("PRAGMA busy_timeout=0");
        // Lists and alerts walk lots and products by an index, not in file
        // order: through SQLite's own page cache of 2 MB each of those reads
        // would go to the file again. Mapped, the file is read from the
        // system's cache, shared by every connection.
        const QString mapped = QStringLiteral("PRAGMA mmap_size=268435456");
        if (readOnly)
            return {QStringLiteral("PRAGMA query_only=1"), oneWait, mapped, functions};
        return {QStringLiteral("PRAGMA synchronous=FULL"),
                oneWait,
                mapped,
                QStringLiteral("PRAGMA foreign_keys=OFF"),
                functions};
    }
    // The journal's mode is kept in the file's header: a file that another
    // tool left with a rollback journal is changed by the switch.
    QStringList databaseSetup() const override { return {QStringLiteral("PRAGMA journal_mode=WAL")}; }
    // Taking the write lock at the start makes concurrent saves wait for each
    // other instead of failing when the first one upgrades its read lock.
    bool beginsWithStatement() const override { return true; }
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    // BEGIN IMMEDIATE took the file's write lock: no other writer runs.
    QString rowLockClause() const override { return {}; }
    // SQLite has one code for every error of a statement: only its words,
    // always English, name the missing table.
    bool missingTable(const DatabaseError &error) const override
    {
        return error.message.contains(QLatin1String("no such table:"));
    }
    QString lastInsertIdQuery() const override { return QStringLiteral("SELECT last_insert_rowid()"); }
    // SQLite's lower() folds A to Z only: the rule is the program's own
    // functions (SqliteFunctions.h). A description or login that must be
    // unique is compared through its folded copy, which its unique index
    // holds, and, where another tool left the copy empty, through its text;
    // the index finds both.
    QString sameText(const QString &column) const override
    {
        const qsizetype dot = column.lastIndexOf(QLatin1Char('.'));
        if (const FoldedTable *table = foldedTableOf(QStringView(column).mid(dot + 1))) {
            return QStringLiteral("%1%2 IN (SELECT t.%2 FROM %3 t, (SELECT pexalo_casefold(?) AS v) "
                                  "q WHERE t.%4 = q.v OR t.%4 IS NULL AND t.%5 IS NOT NULL AND "
                                  "pexalo_casefold(t.%5) = q.v)")
                .arg(column.left(dot + 1), table->key, table->table, table->folded, table->text);
        }
        return QStringLiteral("pexalo_casefold(%1) = pexalo_casefold(?)").arg(column);
    }
    QString containsSearch(const QString &column) const override
    {
        return QStringLiteral("pexalo_searchfold(%1) LIKE pexalo_searchfold(?) ESCAPE '%2'")
            .arg(column, likeEscape());
    }
    ErrorKind classify(const DatabaseError &error) const override
    {
        // SQLite stores any real number; only the program refuses one out of range.
        if (isOutOfRangeState(error.sqlState))
            return ErrorKind::OutOfRange;
        // The driver gives the primary result code, sometimes only in its
        // text ("database or disk is full (13)"); SQLite's own interface the
        // extended one.
        // A change refused because the file was moved or replaced.
        if (error.nativeCode == SQLITE_READONLY_DBMOVED)
            return ErrorKind::FileMoved;
        const QString text = error.message.toLower();
        const int primary = error.nativeCode & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED
            || text.contains(QLatin1String("locked")) || text.contains(QLatin1String("busy")))
            return ErrorKind::Busy;
        if (primary == SQLITE_FULL || text.contains(QLatin1String("disk is full")))
            return ErrorKind::DiskFull;
        if (primary == SQLITE_READONLY || text.contains(QLatin1String("readonly database")))
            return ErrorKind::ReadOnly;
        if (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN
            || text.contains(QLatin1String("disk i/o error"))
            || text.contains(QLatin1String("unable to open database file")))
            return ErrorKind::IoError;
        if (primary == SQLITE_CONSTRAINT || text.contains(QLatin1String("constraint"))) {
            if (text.contains(QLatin1String("unique")) || text.contains(QLatin1String("primary key")))
                return ErrorKind::DuplicateKey;
            // The schema bounds each text column with CHECK (length(column) <= n).
            if (text.contains(QLatin1String("check constraint failed: length(")))
                return ErrorKind::TooLong;
            return ErrorKind::Constraint;
        }
        return ErrorKind::Other;
    }
    QString dateAsText(const QString &column) const override
    {
        // Dates are ISO text, "yyyy-mm-dd" first: its pieces are taken as
        // they stand, a tenth of what reading them as a date costs per row.
        return QStringLiteral("substr(%1, 9, 2) || '/' || substr(%1, 6, 2) || '/' || substr(%1, 3, 2)")
            .arg(column);
    }
    QString datePlusDays(const QString &dateColumn, const QString &days) const override
    {
        // ISO text again, as dates are bound; the number keeps its sign,
        // which "+-3 days" would not.
        return QStringLiteral("date(%1, CAST(%2 AS INTEGER) || ' days')")
            .arg(dateColumn, days);
    }
    // The products' description by its collation key, which an index holds;
    // any other text through the program's collation (SqliteFunctions.h),
    // the list sorted as it is read.
    QString gridOrder(const QString &column, const QString &key) const override
    {
        if (const QString sortKey = programColumn(column, sortKeyColumns); !sortKey.isEmpty())
            return QStringLiteral("%1, %2").arg(sortKey, key);
        return QStringLiteral("%1 COLLATE pexalo_grilla, %2").arg(column, key);
    }
    // The program's connections keep the folded copies and the collation
    // key themselves: the file's own schema calls nothing of the program's,
    // so that any SQLite tool can check, dump and write it. Triggers of the
    // connection's session (TEMP), which live outside the file, fill them
    // whatever statement writes the row; the file's own triggers clear them
    // when a description changes or another tool brings its own, and the
    // start-up makes those that another tool left empty (SchemaInstaller.h,
    // SessionTriggers.h).
    QString sessionTriggersQuery() const
    {
        QStringList tables;
        QStringList columns;
        for (const FoldedTable &table : foldedTables) {
            tables << QLatin1Char('\'') + table.table + QLatin1Char('\'');
            columns << QLatin1Char('\'') + table.folded + QLatin1Char('\'');
        }
        return QStringLiteral("SELECT m.name FROM sqlite_master m WHERE m.type = 'table' "
                              "AND m.name IN (%1) AND EXISTS (SELECT 1 FROM "
                              "pragma_table_info(m.name) c WHERE c.name IN (%2))")
            .arg(tables.join(QStringLiteral(", ")), columns.join(QStringLiteral(", ")));
    }
    static QList<const FoldedTable *> presentTables(const QStringList &present)
    {
        QList<const FoldedTable *> tables;
        for (const FoldedTable &table : foldedTables) {
            if (present.contains(table.table, Qt::CaseInsensitive))
                tables << &table;
        }
        return tables;
    }
    static QStringList triggerNames(const FoldedTable &table)
    {
        QStringList names;
        for (const char *suffix : {"_alta", "_cambio", "_repetido_alta", "_repetido_cambio"})
            names << table.trigger + QLatin1String(suffix);
        return names;
    }
    QStringList sessionTriggers(const QStringList &present) const
    {
        QStringList triggers;
        for (const FoldedTable *table : presentTables(present)) {
            const QStringList names = triggerNames(*table);
            const QString fill = table->fill();
            triggers << QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER INSERT ON "
                                       "main.%2 WHEN NEW.%3 IS NOT NULL BEGIN UPDATE %2 SET %4 "
                                       "WHERE %5 = NEW.%5; END")
                            .arg(names.at(0), table->table, table->text, fill, table->key)
                     << QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER UPDATE "
                                       "OF %6 ON main.%2 WHEN NEW.%6 IS NULL AND NEW.%3 IS NOT "
                                       "NULL BEGIN UPDATE %2 SET %4 WHERE %5 = NEW.%5; END")
                            .arg(names.at(1), table->table, table->text, fill, table->key,
                                 table->folded);
            // A row whose copy another tool left empty holds its text as
            // the unique index would: refused in the index's own words.
            const QString sameAsEmptyCopy
                = QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 IS NULL AND %3 IS NOT NULL%4 "
                                 "AND pexalo_casefold(%3) = pexalo_casefold(NEW.%3))");
            const QString refuse = QStringLiteral("BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint "
                                                  "failed: %1.%2'); END")
                                       .arg(table->table, table->folded);
            triggers << QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 BEFORE INSERT ON "
                                       "main.%2 WHEN %3 %4")
                            .arg(names.at(2), table->table,
                                 sameAsEmptyCopy.arg(table->table, table->folded, table->text,
                                                     QString()),
                                 refuse)
                     << QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 BEFORE UPDATE OF %3 "
                                       "ON main.%2 WHEN %4 %5")
                            .arg(names.at(3), table->table, table->text,
                                 sameAsEmptyCopy.arg(table->table, table->folded, table->text,
                                                     QStringLiteral(" AND %1 <> NEW.%1")
                                                         .arg(table->key)),
                                 refuse);
        }
        return triggers;
    }
    QStringList sessionTriggerDrops(const QStringList &present) const
    {
        QStringList drops;
        for (const FoldedTable *table : presentTables(present)) {
            for (const QString &name : triggerNames(*table))
                drops << QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(name);
        }
        return drops;
    }
    ProgramColumnsWork programColumnsWork(const QStringList &present) const
    {
        ProgramColumnsWork work;
        QStringList missing;
        QStringList gridKeysMissing;
        for (const FoldedTable *table : presentTables(present)) {
            ProgramColumnsWork::Table made;
            const QString batches
                = QStringLiteral("SELECT CAST(k AS TEXT), n FROM (SELECT %1 AS k, ROW_NUMBER() "
                                 "OVER (ORDER BY %1) AS n, COUNT(*) OVER () AS c FROM %2%3) "
                                 "WHERE (n - 1) % ? = 0 OR n = c ORDER BY n");
            made.batchesOfAll = batches.arg(table->key, table->table, QString());
            made.batchesOfMissing = batches.arg(table->key, table->table,
                                                QStringLiteral(" WHERE ") + table->missing());
            made.clear = QStringLiteral("UPDATE %1 SET %2 WHERE %3 BETWEEN ? AND ? AND (%4)")
                             .arg(table->table, table->clear(), table->key, table->anyKept());
            for (const FoldedTable::Kept &column : table->kept) {
                made.fill << QStringLiteral("UPDATE%1 %2 SET %3 = %4 WHERE %5 BETWEEN ? AND ? "
                                            "AND %3 IS NULL AND %6 IS NOT NULL")
                                 .arg(column.unique ? QStringLiteral(" OR IGNORE") : QString(),
                                      table->table, column.column, column.value, table->key,
                                      table->text);
                if (!column.unique)
                    gridKeysMissing << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2 IS "
                                                      "NULL AND %3 IS NOT NULL)")
                                           .arg(table->table, column.column, table->text);
            }
            work.tables << made;
            missing << QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE %2)")
                           .arg(table->table, table->missing());
        }
        if (!missing.isEmpty())
            work.anyMissing = QStringLiteral("SELECT ") + missing.join(QStringLiteral(" OR "));
        if (!gridKeysMissing.isEmpty())
            work.gridKeysMissing = QStringLiteral("SELECT ")
                + gridKeysMissing.join(QStringLiteral(" OR "));
        work.readRecord = QStringLiteral("SELECT k.Maker, k.FileStamp, v.user_version "
                                         "FROM program_keys k, pragma_user_version v");
        work.clearRecord = QStringLiteral("DELETE FROM program_keys");
        work.writeRecord = QStringLiteral("INSERT INTO program_keys (Maker, FileStamp) "
                                          "VALUES (?, ?)");
        work.stampFile = QStringLiteral("PRAGMA user_version = %1");
        return work;
    }
    // A file's key columns, read from its schema: each whole-number column
    // (declared INT or INTEGER, the schema's long integers; SMALLINT holds
    // yes/no) that is its table's primary key or is named as the schema
    // names keys ("EmpId", "DepIdOrigen", "CtaIdSobre"). A primary key of
    // one column declared INTEGER is the table's row number.
    // Not stock_productos: each product's stock for the view cantidad_stock,
    // which the lots' own triggers keep and which no server has. The program
    // never reads its keys (the view joins them to the products' own), and a
    // guard on it made every change of a lot's quantity cost as much again:
    // SQLite first copies the row that those triggers' INSERT ... SELECT
    // writes into a table of its own when the target has a trigger. Those
    // guards were two thirds of what the guards added to a save.
    QString keyColumnsQuery() const
    {
        return QStringLiteral("SELECT m.name, c.name, c.pk = 1 AND upper(c.type) = 'INTEGER' "
                              "AND NOT EXISTS (SELECT 1 FROM pragma_table_info(m.name) o "
                              "WHERE o.pk > 1) FROM sqlite_master m, "
                              "pragma_table_info(m.name) c WHERE m.type = 'table' "
                              "AND m.name NOT LIKE 'sqlite!_%' ESCAPE '!' "
                              "AND m.name <> 'stock_productos' "
                              "AND upper(c.type) IN ('INT', 'INTEGER') "
                              "AND (c.pk > 0 OR c.name GLOB '*Id' OR c.name GLOB '*Id[A-Z]*') "
                              "ORDER BY m.name, c.cid");
    }
    // Two guards a table: after an insert (which sees a key SQLite numbered
    // itself, as a trigger before it does not) and after an update of a
    // key. A whole number or a real beyond the range is refused, naming the
    // column; Null, and a text, which no key is, pass as they always did.
    // SQLite runs a trigger of an update of some columns when the statement
    // sets one of them by the name the trigger lists (letter case aside): a
    // key that is the row number is listed under its other names as well. An
    // update of other columns (a lot's quantity) runs no guard.
    KeyGuardsWork keyGuardsWork(const QList<KeyColumn> &columns) const
    {
        KeyGuardsWork work;
        work.present = QStringLiteral("SELECT name, sql FROM sqlite_master "
                                      "WHERE type = 'trigger' AND name GLOB 'tr_*_rango_*'");
        work.drop = QStringLiteral("DROP TRIGGER IF EXISTS %1");
        // Made at every start: joined piece by piece, not through arg().
        const QString lowest = QString::number(smallestKey);
        const QString highest = QString::number(largestKey);
        const auto isNumber = [](const QString &value) {
            return QStringLiteral("typeof(") + value + QStringLiteral(") IN ('integer', 'real')");
        };
        QStringList rowNumberArms;
        for (qsizetype first = 0; first < columns.size();) {
            const QString table = columns.at(first).table;
            const QString quotedTable = quoteIdentifier(table);
            QStringList outside;
            QStringList refusals;
            QStringList keys;
            QStringList arms;
            bool rowNumber = false;
            qsizetype next = first;
            for (; next < columns.size() && columns.at(next).table == table; ++next) {
                const QString key = quoteIdentifier(columns.at(next).column);
                rowNumber = rowNumber || columns.at(next).rowNumber;
                const QString value = QStringLiteral("NEW.") + key;
                const QString beyond = isNumber(value) + QStringLiteral(" AND ") + value
                    + QStringLiteral(" NOT BETWEEN ") + lowest + QStringLiteral(" AND ") + highest;
                QString words = QStringLiteral("key out of range: ") + table + QLatin1Char('.')
                    + columns.at(next).column + QStringLiteral(" must lie between ") + lowest
                    + QStringLiteral(" and ") + highest;
                words.replace(QLatin1Char('\''), QLatin1String("''"));
                outside << QLatin1Char('(') + beyond + QLatin1Char(')');
                refusals << QStringLiteral("SELECT RAISE(ABORT, '") + words
                        + QStringLiteral("') WHERE ") + beyond + QLatin1Char(';');
                keys << key;
                // One arm per end of the range: each reads an index, or the
                // table's own key, where a condition on both ends would not.
                const QString arm = QStringLiteral("SELECT ") + QString::number(next)
                    + QStringLiteral(", CAST(") + key + QStringLiteral(" AS TEXT) FROM ")
                    + quotedTable + QStringLiteral(" WHERE ") + key;
                const QString number = QStringLiteral(" AND ") + isNumber(key);
                const QStringList ends{arm + QStringLiteral(" > ") + highest + number,
                                       arm + QStringLiteral(" < ") + lowest + number};
                arms << ends;
                if (columns.at(next).rowNumber)
                    rowNumberArms << ends;
            }
            if (rowNumber)
                keys << QStringLiteral("rowid") << QStringLiteral("oid") << QStringLiteral("_rowid_");
            const QString body = QStringLiteral("WHEN ") + outside.join(QStringLiteral(" OR "))
                + QStringLiteral(" BEGIN ") + refusals.join(QLatin1Char(' ')) + QStringLiteral(" END");
            const QString added = QStringLiteral("tr_") + table + QStringLiteral("_rango_alta");
            const QString changed = QStringLiteral("tr_") + table + QStringLiteral("_rango_cambio");
            work.guards.append({added, QStringLiteral("CREATE TRIGGER ") + quoteIdentifier(added)
                                           + QStringLiteral(" AFTER INSERT ON ") + quotedTable
                                           + QLatin1Char(' ') + body});
            work.guards.append({changed, QStringLiteral("CREATE TRIGGER ") + quoteIdentifier(changed)
                                             + QStringLiteral(" AFTER UPDATE OF ")
                                             + keys.join(QStringLiteral(", "))
                                             + QStringLiteral(" ON ") + quotedTable
                                             + QLatin1Char(' ') + body});
            work.outOfRange << arms.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" LIMIT 1");
            first = next;
        }
        if (!rowNumberArms.isEmpty()) {
            work.rowNumbersOutOfRange << rowNumberArms.join(QStringLiteral(" UNION ALL "))
                    + QStringLiteral(" LIMIT 1");
        }
        return work;
    }
    // Dates are ISO text, which orders as the days; Nulls come first.
    QString gridValueOrder(const QString &column, const QString &key) const override
    {
        return QStringLiteral("%1, %2").arg(column, key);
    }
    // Whatever collation the column declares: UTF-8 bytes, compared as they
    // are, order as the code points.
    QString portableTextOrder(const QString &column) const override
    {
        return QStringLiteral("%1 COLLATE BINARY").arg(column);
    }
    // Empty for an in-memory database, which no other connection sees.
    QString ownReadFileQuery() const override
    {
        return QStringLiteral("SELECT file FROM pragma_database_list WHERE name = 'main'");
    }
    QVariant bindable(const QVariant &value) const override
    {
        switch (value.metaType().id()) {
        case QMetaType::QDate:
            return value.isNull() ? QVariant(QMetaType::fromType<QString>())
                                  : QVariant(value.toDate().toString(Qt::ISODate));
        case QMetaType::QDateTime:
            return value.isNull()
                ? QVariant(QMetaType::fromType<QString>())
                : QVariant(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        default:
            return Dialect::bindable(value);
        }
    }
};

class PostgresDialect final : public Dialect {
public:
    QString name() const override { return QStringLiteral("postgresql"); }
    QStringList sessionSetup(bool readOnly) const override
    {
        QStringList setup{QStringLiteral("SET client_encoding TO 'UTF8'"),
                          QStringLiteral("SET lock_timeout TO '10s'")};
        // A connection that reads long lists keeps a cursor's transaction
        // open between batches, and takes no rows from anyone.
        if (!readOnly)
            setup.append(QStringLiteral("SET idle_in_transaction_session_timeout TO '%1s'")
                             .arg(serverWaits().idleTransaction));
        return setup;
    }
    bool marksCommits() const override { return true; }
    // undefined_table; a table the login may not read is
    // insufficient_privilege (42501).
    bool missingTable(const DatabaseError &error) const override
    {
        return error.sqlState == QLatin1String("42P01");
    }
    QString lastInsertIdQuery() const override { return QStringLiteral("SELECT lastval()"); }
    // An advisory lock of the session, one key for the schema's upgrade in
    // each database; trying it never waits, so no lock_timeout ends the wait.
    // A Null answer stays Null (a failure, never "held elsewhere").
    SessionLock upgradeLock() const override
    {
        // A number of the program's own: no other lock of it uses one.
        constexpr qint64 key = 7061757067726164;
        return {QStringLiteral("SELECT CAST(pg_try_advisory_lock(%1) AS INTEGER)").arg(key),
                QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(key)};
    }
    // lower() folds every letter in a database of a UTF-8 locale; the unique
    // indexes are on lower(column).
    QString sameText(const QString &column) const override
    {
        return QStringLiteral("lower(%1) = lower(?)").arg(column);
    }
    // unaccent (an extension the schema creates) is as fast as lower() alone,
    // where translate() over the accent table took ten times as long. The
    // searched text is folded once, in a subquery of its own: beside the
    // column it was folded again for every row (unaccent() may not be worked
    // out ahead), and planned for its value the search sorted every match
    // rather than walking the list's order.
    QString containsSearch(const QString &column) const override
    {
        return QStringLiteral("unaccent(lower(%1)) LIKE (SELECT unaccent(lower(?))) ESCAPE '%2'")
            .arg(column, likeEscape());
    }
    QString dateAsText(const QString &column) const override
    {
        return QStringLiteral("to_char(%1, 'DD/MM/YY')").arg(column);
    }
    QString datePlusDays(const QString &dateColumn, const QString &days) const override
    {
        return QStringLiteral("(CAST(%1 AS DATE) + CAST(%2 AS INTEGER))").arg(dateColumn, days);
    }
    // The schema's ICU collation orders as the program's collator, which is
    // ICU's too; texts equal but for their case tie, and the key decides.
    QString gridOrder(const QString &column, const QString &key) const override
    {
        if (!m_gridCollation)
            return {};
        return QStringLiteral("%1 COLLATE pexalo_grilla NULLS FIRST, %2").arg(column, key);
    }
    QString gridCollationQuery() const override
    {
        return QStringLiteral("SELECT COUNT(*) FROM pg_collation WHERE collname = 'pexalo_grilla'");
    }
    void setGridCollation(bool present) override { m_gridCollation = present; }
    // Nulls come last in an ascending order unless asked.
    QString gridValueOrder(const QString &column, const QString &key) const override
    {
        return QStringLiteral("%1 NULLS FIRST, %2").arg(column, key);
    }
    QString portableValueOrder(const QString &column) const override
    {
        return QStringLiteral("%1 NULLS FIRST").arg(column);
    }
    // The C collation compares the UTF-8 bytes, that is the code points.
    QString portableTextOrder(const QString &column) const override
    {
        return QStringLiteral("%1 COLLATE \"C\" NULLS FIRST").arg(column);
    }
    QString firstRowsOnly(const QString &sql, int rows) const override
    {
        return sql + QStringLiteral(" LIMIT %1").arg(rows);
    }
    // The driver reads through a cursor, a batch at a time: a hundred
    // thousand contacts took six times the memory of the list itself when
    // the driver kept the whole result.
    QString longReadOptions() const override
    {
        return QStringLiteral("UseDeclareFetch=1;Fetch=2000");
    }
    // The client library has no read timeout. A server that keeps its
    // connection but is busy answers the system's keepalive probes, so a long
    // report is never cut off; a server or a network gone silent leaves them
    // unanswered, and the connection ends after about a minute (30 s idle,
    // then 3 probes 10 s apart), as does data it never acknowledges.
    QString connectionOptions() const override
    {
        return QStringLiteral("KeepaliveTime=30;KeepaliveInterval=10;"
                              "pqopt={keepalives_count=3 tcp_user_timeout=60000}");
    }
    ErrorKind classify(const DatabaseError &error) const override
    {
        const QString &state = error.sqlState;
        if (isCommitUnknownState(state))
            return ErrorKind::CommitUnknown;
        // A server shut down or crashed ends its connections with class 57.
        if (isConnectionState(state) || state == QLatin1String("57P01")
            || state == QLatin1String("57P02") || state == QLatin1String("57P03"))
            return ErrorKind::ConnectionLost;
        if (isOutOfRangeState(state))
            return ErrorKind::OutOfRange;
        if (state == QLatin1String("23505"))
            return ErrorKind::DuplicateKey;
        if (isIntegrityState(state))
            return ErrorKind::Constraint;
        if (endsTransactionInConflict(error))
            return ErrorKind::Conflict;
        if (state == QLatin1String("55P03"))
            return ErrorKind::Busy;
        if (state == QLatin1String("22001"))
            return ErrorKind::TooLong;
        // character_not_in_repertoire ("invalid byte sequence for encoding"),
        // untranslatable_character.
        if (state == QLatin1String("22021") || state == QLatin1String("22P05"))
            return ErrorKind::Encoding;
        if (state == QLatin1String("53100"))
            return ErrorKind::DiskFull;
        if (state == QLatin1String("25006"))
            return ErrorKind::ReadOnly;
        if (state == QLatin1String("58030"))
            return ErrorKind::IoError;
        if (state == QLatin1String("28000") || state == QLatin1String("28P01"))
            return ErrorKind::AccessDenied;
        return ErrorKind::Other;
    }
    // serialization_failure, deadlock_detected.
    bool endsTransactionInConflict(const DatabaseError &error) const override
    {
        return error.sqlState == QLatin1String("40001") || error.sqlState == QLatin1String("40P01");
    }

private:
    bool m_gridCollation = false;
};

class MariaDbDialect final : public Dialect {
public:
    QString name() const override { return QStringLiteral("mariadb"); }
    QStringList sessionSetup(bool readOnly) const override
    {
        QStringList setup{
            QStringLiteral("SET SESSION sql_mode='ANSI_QUOTES,PIPES_AS_CONCAT,"
                           "STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'"),
            // The connector chooses the character set itself and refuses SET NAMES.
            QStringLiteral("SET SESSION collation_connection = 'utf8mb4_unicode_ci'"),
            QStringLiteral("SET SESSION innodb_lock_wait_timeout=10"),
            // InnoDB's own REPEATABLE READ keeps a transaction's first
            // snapshot: a read that decides after waiting for a row would
            // not see what the other workstation committed meanwhile.
            // Every read sees committed data, as on PostgreSQL.
            QStringLiteral("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED")};
        if (!readOnly)
            setup.append(QStringLiteral("SET SESSION idle_transaction_timeout=%1")
                             .arg(serverWaits().idleTransaction));
        return setup;
    }
    bool marksCommits() const override { return true; }
    // "Table ... doesn't exist"; a table the login may not read is refused
    // with 1142, even when it does not exist.
    bool missingTable(const DatabaseError &error) const override
    {
        return error.nativeCode == 1146 || error.sqlState == QLatin1String("42S02");
    }
    QString lastInsertIdQuery() const override { return QStringLiteral("SELECT LAST_INSERT_ID()"); }
    // A user lock, named for the database (the server's names are shared by
    // every database on it), whose name is hashed to stay within the 64
    // characters MySQL allows a lock; GET_LOCK with no wait answers at once.
    SessionLock upgradeLock() const override
    {
        const QString name = QStringLiteral("CONCAT('pexalo_esquema.', MD5(DATABASE()))");
        return {QStringLiteral("SELECT GET_LOCK(%1, 0)").arg(name),
                QStringLiteral("SELECT RELEASE_LOCK(%1)").arg(name)};
    }
    // Seconds a read or a write may wait for the server before the connection
    // counts as lost. The longest a legitimate statement keeps the server
    // silent is a lock wait (innodb_lock_wait_timeout, 10 s, above) or a long
    // list sorted before its first row (a few seconds for 200,000 rows);
    // rows, once they come, come in a steady stream.
    // Connecting gives up after its own bound, which the driver does not take
    // from SQL_ATTR_LOGIN_TIMEOUT.
    QString connectionOptions() const override
    {
        return QStringLiteral("READ_TIMEOUT=60;WRITE_TIMEOUT=60;CONN_TIMEOUT=%1")
            .arg(serverWaits().connect);
    }
    // The connector's conversions between UTF-16 and the server's UTF-8 take
    // each unit whose low byte is D8 to DB (Ø, Ù, Ú, Û, ...) for half of a
    // surrogate pair: "PERÚ" was sent with a NUL after it and read back as
    // "PER". Texts travel as UTF-8, the connection's own character set.
    OdbcStatement::Texts texts() const override { return OdbcStatement::Texts::Utf8; }
    // The tables' collation ignores letter case and accents alike: the
    // lower-cased texts are compared character by character, as the unique
    // indexes (on an invisible lower-cased copy) compare them.
    QString sameText(const QString &column) const override
    {
        return QStringLiteral("LOWER(%1) COLLATE utf8mb4_nopad_bin = LOWER(?)").arg(column);
    }
    // The collation ignores letter case and the accents of every letter.
    QString containsSearch(const QString &column) const override
    {
        return QStringLiteral("%1 COLLATE utf8mb4_unicode_ci LIKE ? ESCAPE '%2'")
            .arg(column, likeEscape());
    }
    QString dateAsText(const QString &column) const override
    {
        return QStringLiteral("DATE_FORMAT(%1, '%d/%m/%y')").arg(column);
    }
    QString datePlusDays(const QString &dateColumn, const QString &days) const override
    {
        return QStringLiteral("DATE_ADD(%1, INTERVAL %2 DAY)").arg(dateColumn, days);
    }
    // The products' description is kept in a collation that orders as the
    // program's collator (Unicode's Spanish, texts equal but for their case
    // tie, and the key decides). Naming the collation in the ORDER BY would
    // keep the server from reading the order off the column's index, so the
    // column is ordered as it stands, once the database is known to keep it
    // so. Any other column is in the tables' collation: ordered once read.
    QString gridOrder(const QString &column, const QString &key) const override
    {
        const QString name = column.mid(column.lastIndexOf(QLatin1Char('.')) + 1);
        if (!m_gridCollation || name.compare(gridColumn, Qt::CaseInsensitive) != 0)
            return {};
        return QStringLiteral("%1, %2").arg(column, key);
    }
    QString gridCollationQuery() const override
    {
        return QStringLiteral("SELECT COUNT(*) FROM information_schema.COLUMNS "
                              "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'productos' "
                              "AND COLUMN_NAME = '%1' "
                              "AND COLLATION_NAME = 'utf8mb4_uca1400_spanish_nopad_as_ci'")
            .arg(gridColumn);
    }
    void setGridCollation(bool present) override { m_gridCollation = present; }
    // Nulls come first in an ascending order.
    QString gridValueOrder(const QString &column, const QString &key) const override
    {
        return QStringLiteral("%1, %2").arg(column, key);
    }
    // The bytes of the text in the column's character set (utf8mb4 in every
    // table): the code points, trailing blanks counting.
    QString portableTextOrder(const QString &column) const override
    {
        return QStringLiteral("CAST(%1 AS BINARY)").arg(column);
    }
    QString firstRowsOnly(const QString &sql, int rows) const override
    {
        return sql + QStringLiteral(" LIMIT %1").arg(rows);
    }
    ErrorKind classify(const DatabaseError &error) const override
    {
        // The client library's own codes: cannot connect (2002, 2003), server
        // gone (2006), lost during a query (2013, 2055); and the server's for
        // a shutdown (1053) or a killed connection (1927).
        static constexpr int connectionCodes[] = {2002, 2003, 2006, 2013, 2055, 1053, 1927};
        const int code = error.nativeCode;
        const auto among = [code](std::initializer_list<int> codes) {
            return std::find(codes.begin(), codes.end(), code) != codes.end();
        };
        if (isCommitUnknownState(error.sqlState))
            return ErrorKind::CommitUnknown;
        if (isConnectionState(error.sqlState)
            || std::find(std::begin(connectionCodes), std::end(connectionCodes), code)
                != std::end(connectionCodes))
            return ErrorKind::ConnectionLost;
        if (isOutOfRangeState(error.sqlState) || among({1264, 1690}))
            return ErrorKind::OutOfRange;
        if (among({1062, 1586}))
            return ErrorKind::DuplicateKey;
        if (endsTransactionInConflict(error))
            return ErrorKind::Conflict;
        if (code == 1205)
            return ErrorKind::Busy;
        // Data too long for column, in strict mode.
        if (code == 1406 || error.sqlState == QLatin1String("22001"))
            return ErrorKind::TooLong;
        // "Incorrect string value: '...'" (1366 says so of other values too),
        // and an invalid character string. The server names the value's type
        // in English before the value, whatever language it speaks
        // ("Incorrecto string valor: '...'").
        if (code == 1300
            || (code == 1366
                && error.message.section(QLatin1Char('\''), 0, 0)
                       .contains(QLatin1String("string"), Qt::CaseInsensitive)))
            return ErrorKind::Encoding;
        // The disk full, a table full.
        if (among({1021, 1114}))
            return ErrorKind::DiskFull;
        // A server or a transaction in read-only mode, a table opened read-only.
        if (among({1290, 1036, 1792}))
            return ErrorKind::ReadOnly;
        if (among({1044, 1045, 1698}))
            return ErrorKind::AccessDenied;
        if (isIntegrityState(error.sqlState))
            return ErrorKind::Constraint;
        return ErrorKind::Other;
    }
    // A deadlock (1213), and a row changed since the transaction's snapshot
    // (1020, with snapshot isolation): InnoDB rolled the transaction back.
    bool endsTransactionInConflict(const DatabaseError &error) const override
    {
        return error.nativeCode == 1213 || error.nativeCode == 1020
            || error.sqlState == QLatin1String("40001");
    }

private:
    static constexpr QLatin1String gridColumn{"ProDescripcion"};
    bool m_gridCollation = false;
};

// The import's source: a database of the earlier product read through the
// MDBTools driver. The import only reads whole tables with plain SELECTs; the
// driver binds no parameters and runs no functions, so nothing else is asked
// of this engine, and a connection to it is never the company database.
class MdbToolsDialect final : public Dialect {
public:
    QString name() const override { return QStringLiteral("mdbtools"); }
    bool onlyReads() const override { return true; }
    QStringList sessionSetup(bool) const override { return {}; }
    // The driver hands its texts over as UTF-8 through its narrow interface,
    // the only one it has.
    OdbcStatement::Texts texts() const override { return OdbcStatement::Texts::Utf8Only; }
    bool missingTable(const DatabaseError &) const override { return false; }
    QString lastInsertIdQuery() const override { return {}; }
    ErrorKind classify(const DatabaseError &) const override { return ErrorKind::Other; }
    QString sameText(const QString &column) const override
    {
        return QStringLiteral("%1 = ?").arg(column);
    }
    QString containsSearch(const QString &column) const override
    {
        return QStringLiteral("%1 LIKE ?").arg(column);
    }
    QString dateAsText(const QString &column) const override { return column; }
    QString datePlusDays(const QString &dateColumn, const QString &days) const override
    {
        return QStringLiteral("(%1 + %2)").arg(dateColumn, days);
    }
    QString portableTextOrder(const QString &column) const override { return column; }
};

} // namespace

Dialect::ServerWaits Dialect::serverWaits()
{
    return {idleTransactionSeconds.load(), connectSeconds.load()};
}

void Dialect::setServerWaits(const ServerWaits &waits)
{
    idleTransactionSeconds = waits.idleTransaction;
    connectSeconds = waits.connect;
}

QString Dialect::connectingOptions()
{
    // MariaDB's: its read timeout also bounds the wait for the server's
    // greeting, until the connection opens again with the engine's own.
    return QStringLiteral("CONN_TIMEOUT=%1;READ_TIMEOUT=%1;WRITE_TIMEOUT=%1")
        .arg(serverWaits().connect);
}

std::unique_ptr<Dialect> Dialect::forDbmsName(const QString &dbmsName)
{
    if (dbmsName.contains(QLatin1String("postgres"), Qt::CaseInsensitive))
        return std::make_unique<PostgresDialect>();
    if (dbmsName.contains(QLatin1String("mariadb"), Qt::CaseInsensitive)
        || dbmsName.contains(QLatin1String("mysql"), Qt::CaseInsensitive))
        return std::make_unique<MariaDbDialect>();
    if (dbmsName.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
        return std::make_unique<SqliteDialect>();
    if (dbmsName.contains(QLatin1String("mdbtools"), Qt::CaseInsensitive))
        return std::make_unique<MdbToolsDialect>();
    return nullptr;
}

ErrorKind Dialect::classifyOpenFailure(int nativeCode, const QString &driverText)
{
    // MariaDB numbers them, in whatever language its server speaks: the
    // client library cannot connect (2002, 2003), knows no such host (2005),
    // the server went away or the link broke while connecting (2006, 2013);
    // the server refused the account (1045), its database (1044), or the
    // account's way of logging in (1698). PostgreSQL's driver gives every
    // failure the same state and number (08001, 101): only its words tell.
    switch (nativeCode) {
    case 2002:
    case 2003:
    case 2005:
    case 2006:
    case 2013: return ErrorKind::ConnectionLost;
    case 1044:
    case 1045:
    case 1698: return ErrorKind::AccessDenied;
    default: break;
    }
    // PostgreSQL's client library, in English (DatabaseConnection opens so):
    // 'connection to server at "..." failed: Connection refused', 'could not
    // translate host name', 'timeout expired'; MariaDB's, in English only:
    // "Can't connect to server on '...' (115)", "Unknown server host".
    static const QRegularExpression unreachable(
        QStringLiteral("could not connect|connection refused|can't connect|could not translate "
                       "host name|unknown (mysql |mariadb )?server host|no route to host|timeout "
                       "expired|timed out|server closed the connection|lost connection"),
        QRegularExpression::CaseInsensitiveOption);
    // A PostgreSQL server refuses in its own language, before any session
    // could ask for another: 'password authentication failed for user', as
    // each of its translations says it, and 'no pg_hba.conf entry', which
    // all of them name. MariaDB: "Access denied for user".
    static const QRegularExpression refused(
        QStringLiteral("password authentication failed|authentication failed|access denied|"
                       "pg_hba\\.conf|password must be|"
                       "passwort-authentifizierung|autentificación password falló|"
                       "authentification par mot de passe échouée|"
                       "autenticazione con password fallita|パスワード認証に失敗|"
                       "პაროლით ავთენტიფიკაცია|password 인증을 실패|"
                       "не прошёл проверку подлинности \\(по паролю\\)|"
                       "lösenordsautentisering misslyckades|"
                       "не пройшов автентифікацію за допомогою пароля|password 认证失败"),
        QRegularExpression::CaseInsensitiveOption);
    if (refused.match(driverText).hasMatch())
        return ErrorKind::AccessDenied;
    if (unreachable.match(driverText).hasMatch())
        return ErrorKind::ConnectionLost;
    return ErrorKind::Other;
}

QString sessionTriggersQuery(const Dialect &dialect)
{
    const auto *sqlite = dynamic_cast<const SqliteDialect *>(&dialect);
    return sqlite ? sqlite->sessionTriggersQuery() : QString();
}

QStringList sessionTriggers(const Dialect &dialect, const QStringList &tables)
{
    const auto *sqlite = dynamic_cast<const SqliteDialect *>(&dialect);
    return sqlite ? sqlite->sessionTriggers(tables) : QStringList();
}

QStringList sessionTriggerDrops(const Dialect &dialect, const QStringList &tables)
{
    const auto *sqlite = dynamic_cast<const SqliteDialect *>(&dialect);
    return sqlite ? sqlite->sessionTriggerDrops(tables) : QStringList();
}

ProgramColumnsWork programColumnsWork(const Dialect &dialect, const QStringList &tables)
{
    const auto *sqlite = dynamic_cast<const SqliteDialect *>(&dialect);
    return sqlite ? sqlite->programColumnsWork(tables) : ProgramColumnsWork();
}

QString keyColumnsQuery(const Dialect &dialect)
{
    const auto *sqlite = dynamic_cast<const SqliteDialect *>(&dialect);
    return sqlite ? sqlite->keyColumnsQuery() : QString();
}

KeyGuardsWork keyGuardsWork(const Dialect &dialect, const QList<KeyColumn> &columns)
{
    const auto *sqlite = dynamic_cast<const SqliteDialect *>(&dialect);
    return sqlite ? sqlite->keyGuardsWork(columns) : KeyGuardsWork();
}

std::unique_ptr<Dialect> Dialect::embedded()
{
    return std::make_unique<SqliteDialect>();
}

QString Dialect::foldCase(QStringView text)
{
    QString folded;
    folded.reserve(text.size());
    // Letter by letter (a letter beyond the first plane is two UTF-16 units),
    // each to its own lower case, as the engines' lower() does.
    for (const char32_t code : QStringView(text).toUcs4()) {
        const char32_t lower = QChar::toLower(code);
        if (QChar::requiresSurrogates(lower)) {
            folded += QChar(QChar::highSurrogate(lower));
            folded += QChar(QChar::lowSurrogate(lower));
        } else {
            folded += QChar(char16_t(lower));
        }
    }
    return folded;
}

QString Dialect::foldForSearch(QStringView text)
{
    QString folded = foldCase(text);
    const AccentTable &table = accentTable();
    for (QChar &letter : folded) {
        if (letter.unicode() >= firstAccented && letter.unicode() <= lastAccented)
            letter = QChar(table[letter.unicode() - firstAccented]);
    }
    return folded;
}

QVariant Dialect::bindable(const QVariant &value) const
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(value.toBool() ? 1 : 0);
    // What the text boxes drop, whatever way a text came (an import, a save
    // class): one engine would cut the text at a NUL or read a lone surrogate
    // as part of another character, the others store "?", so it is stored
    // the same everywhere.
    if (value.metaType().id() == QMetaType::QString && !value.isNull()
        && tieneNoAlmacenables(value.toString()))
        return sinNoAlmacenables(value.toString());
    return value;
}

// Double quotes quote identifiers on every engine we speak to: the MariaDB
// session runs with ANSI_QUOTES.
QString Dialect::quoteIdentifier(const QString &identifier) const
{
    QString quoted = identifier;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace pexalo
