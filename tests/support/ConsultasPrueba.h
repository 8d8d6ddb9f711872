// The statements the database tests run around the code they test: the
// schema on every engine, rows written and read back on the open main
// connection, and the data environment let go between cases.
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace pexalo::test {

// The schema on every engine this run has; a failure fails the calling test.
void instalarEsquemas();

// Runs a statement on the main connection; a failure is logged with its error.
bool ejecutar(const QString &sql, const QVariantList &values = {});

// Runs an insert and gives the new row's key, 0 when it failed.
int insertar(const QString &sql, const QVariantList &values);

// The first value of a statement; invalid without a row.
QVariant valor(const QString &sql, const QVariantList &values = {});

// The rows of a statement, each "value|value" ("null" for Null, doubles in
// their shortest form), joined by "; "; "<failed>" when the statement fails.
QString filas(const QString &sql, const QVariantList &values = {});

// The data environment's commands keep their rows and statements for the
// whole process: each case starts them closed, on their stored statements.
void soltarEntornoDeDatos();

} // namespace pexalo::test
