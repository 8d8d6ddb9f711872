// The statements the database tests run around the code they test: the
// schema on every engine, rows written and read back on the open main
// connection, and the data environment let go between cases.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace pexalo::test {

// The schema on every engine this run has; a failure fails the calling test.
void instalarEsquemas();

// The schema installed once on each engine this run has, each through a
// connection of its own: what went wrong by engine name, empty where the
// schema stands, so that one engine's failure fails only its own rows.
QHash<QString, QString> instalarEsquemaEnCadaMotor();

// For the init() of a test on that schema (or on a fixture made on each
// engine likewise): the data row's engine (skipped, or failed under CI, when
// its server is missing; failed when its preparation went wrong), the main
// connection opened on it, and a database message box that no test asked for
// made a failure. False when the row was skipped or failed instead, and the
// rest of init() must not run.
bool usarMotorConEsquema(const QHash<QString, QString> &erroresDePreparacion);

// The translations the build made, registered as that data source and opened
// as the program's translation connection; a failure fails the calling test.
void abrirTraducciones(const QString &dataSource);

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
