#include "Dialect.h"

#include <QDate>
#include <QDateTime>

namespace pexalo {
namespace {

bool isIntegrityState(const QString &sqlState)
{
    return sqlState.startsWith(QLatin1String("23"));
}

class SqliteDialect final : public Dialect {
public:
    QString name() const override { return QStringLiteral("sqlite"); }
    QStringList sessionSetup(bool readOnly) const override
    {
        if (readOnly)
            return {QStringLiteral("PRAGMA query_only=1"), QStringLiteral("PRAGMA busy_timeout=5000")};
        return {QStringLiteral("PRAGMA journal_mode=WAL"),
                QStringLiteral("PRAGMA synchronous=FULL"),
                QStringLiteral("PRAGMA busy_timeout=5000"),
                QStringLiteral("PRAGMA foreign_keys=OFF")};
    }
    // Taking the write lock at the start makes concurrent saves wait for each
    // other instead of failing when the first one upgrades its read lock.
    bool beginsWithStatement() const override { return true; }
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString lastInsertIdQuery() const override { return QStringLiteral("SELECT last_insert_rowid()"); }
    ErrorKind classify(const DatabaseError &error) const override
    {
        const QString text = error.message.toLower();
        if (error.nativeCode == 5 || error.nativeCode == 6 || text.contains(QLatin1String("locked"))
            || text.contains(QLatin1String("busy")))
            return ErrorKind::Busy;
        if (error.nativeCode == 19 || text.contains(QLatin1String("constraint"))) {
            return text.contains(QLatin1String("unique")) || text.contains(QLatin1String("primary key"))
                ? ErrorKind::DuplicateKey
                : ErrorKind::Constraint;
        }
        return ErrorKind::Other;
    }
    QString dateAsText(const QString &column) const override
    {
        // Dates are ISO text; strftime has no two-digit year.
        return QStringLiteral("strftime('%d/%m/', %1) || substr(strftime('%Y', %1), 3, 2)")
            .arg(column);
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
    QStringList sessionSetup(bool) const override
    {
        return {QStringLiteral("SET client_encoding TO 'UTF8'"),
                QStringLiteral("SET lock_timeout TO '10s'")};
    }
    QString lastInsertIdQuery() const override { return QStringLiteral("SELECT lastval()"); }
    QString dateAsText(const QString &column) const override
    {
        return QStringLiteral("to_char(%1, 'DD/MM/YY')").arg(column);
    }
    ErrorKind classify(const DatabaseError &error) const override
    {
        if (error.sqlState == QLatin1String("23505"))
            return ErrorKind::DuplicateKey;
        if (isIntegrityState(error.sqlState))
            return ErrorKind::Constraint;
        if (error.sqlState == QLatin1String("40001") || error.sqlState == QLatin1String("40P01")
            || error.sqlState == QLatin1String("55P03"))
            return ErrorKind::Busy;
        return ErrorKind::Other;
    }
};

class MariaDbDialect final : public Dialect {
public:
    QString name() const override { return QStringLiteral("mariadb"); }
    QStringList sessionSetup(bool) const override
    {
        return {QStringLiteral("SET SESSION sql_mode='ANSI_QUOTES,PIPES_AS_CONCAT,"
                               "STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'"),
                QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_unicode_ci"),
                QStringLiteral("SET SESSION innodb_lock_wait_timeout=10")};
    }
    QString lastInsertIdQuery() const override { return QStringLiteral("SELECT LAST_INSERT_ID()"); }
    QString dateAsText(const QString &column) const override
    {
        return QStringLiteral("DATE_FORMAT(%1, '%d/%m/%y')").arg(column);
    }
    ErrorKind classify(const DatabaseError &error) const override
    {
        if (error.nativeCode == 1062 || error.nativeCode == 1586)
            return ErrorKind::DuplicateKey;
        if (error.nativeCode == 1205 || error.nativeCode == 1213)
            return ErrorKind::Busy;
        if (isIntegrityState(error.sqlState))
            return ErrorKind::Constraint;
        return ErrorKind::Other;
    }
};

} // namespace

std::unique_ptr<Dialect> Dialect::forDbmsName(const QString &dbmsName)
{
    if (dbmsName.contains(QLatin1String("postgres"), Qt::CaseInsensitive))
        return std::make_unique<PostgresDialect>();
    if (dbmsName.contains(QLatin1String("mariadb"), Qt::CaseInsensitive)
        || dbmsName.contains(QLatin1String("mysql"), Qt::CaseInsensitive))
        return std::make_unique<MariaDbDialect>();
    return std::make_unique<SqliteDialect>();
}

QVariant Dialect::bindable(const QVariant &value) const
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(value.toBool() ? 1 : 0);
    return value;
}

QString Dialect::containsSearch(const QString &column) const
{
    // LOWER on both sides: every engine folds the column and the text alike.
    return QStringLiteral("LOWER(%1) LIKE LOWER(?) ESCAPE '%2'").arg(column, likeEscape());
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
