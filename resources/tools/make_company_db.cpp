// Build tool: makes the empty company database from the SQLite schema script.
// The file is written whole or not at all, so a failed build leaves no
// half-made database behind.
#include "data/KeyRange.h"
#include "data/ProgramColumns.h"
#include "data/SqlScript.h"
#include "platform/ProcessLocale.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    pexalo::restoreCNumericLocale();
    QTextStream err(stderr);
    if (argc != 3) {
        err << "usage: make_company_db SCHEMA.sql OUTPUT.db\n";
        return 2;
    }
    const QString schemaPath = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);
    QFile schema(schemaPath);
    if (!schema.open(QIODevice::ReadOnly)) {
        err << "cannot read " << schemaPath << '\n';
        return 1;
    }
    const QString partial = output + QStringLiteral(".partial");
    QFile::remove(partial);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("build"));
        db.setDatabaseName(partial);
        ok = db.open();
        if (!ok)
            err << db.lastError().text() << '\n';
        QSqlQuery query(db);
        const QStringList statements = pexalo::splitSqlScript(QString::fromUtf8(schema.readAll()));
        for (const QString &statement : statements) {
            if (!ok)
                break;
            if (!query.exec(statement)) {
                err << schemaPath << ": " << query.lastError().text() << "\nin: " << statement << '\n';
                ok = false;
            }
        }
        // The starting rows get the columns the program's connections keep,
        // so that a first start finds nothing to make.
        QString error;
        if (ok && !pexalo::makeProgramColumnsOfNewFile(db, &error)) {
            err << schemaPath << ": " << error << '\n';
            ok = false;
        }
        // Its keys are guarded as the program guards a file it opens.
        if (ok && !pexalo::makeKeyGuardsOfNewFile(db, &error)) {
            err << schemaPath << ": " << error << '\n';
            ok = false;
        }
        // The shipped file is already in the journal mode every connection uses.
        ok = ok && query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("build"));
    if (ok)
        ok = std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(output).constData()) == 0;
    if (!ok) {
        QFile::remove(partial);
        return 1;
    }
    return 0;
}
