// The company database on every engine: its starting rows, every saved query
// (each value landing in its own column), the views, and the uniqueness of
// logins, descriptions and locations without regard to letter case.
#include "support/ConsultasPrueba.h"
#include "support/RecordingMessageSink.h"
#include "support/TestEngines.h"
#include "support/TestEnvironment.h"
#include "support/Workstations.h"

#include "data/Conexiones.h"
#include "data/MensajesDatos.h"
#include "data/Recordset.h"
#include "data/SchemaInstaller.h"
#include "data/StatementFailure.h"
#include "data/StatementCatalogue.h"
#include "data/TextSearch.h"
#include "data/Transaction.h"
#include "orders/CambioEstadoOrdenes.h"
#include "platform/OdbcInstaller.h"
#include "orders/OrdenCompra.h"
#include "stock/FiltroStock.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <latch>
#include <optional>
#include <thread>
#include <utility>

using namespace pexalo;
using pexalo::test::RecordingMessageSink;
using pexalo::test::TestEngine;
using namespace Qt::StringLiterals;

namespace {
// The warehouse of the lot whose location the folding rows search.
constexpr int depositoUbicaciones = 9001;
} // namespace

namespace {

// A key that a case's fixture or the query itself created, by name; "new" is
// the key of the query's own insert.
struct Ref {
    // The key's name: a name a setup Step stored its new key under, or "new". resolve reads "new"
    // from UltimoIdInsertado the first time it meets it and keeps that key for the rest of the
    // case.
    QString name;
};

// Wraps a name so it can sit among plain values in a QVariantList. resolve tells it apart from
// ordinary values by its metatype and puts in its place the key the name stands for.
QVariant ref(const char *name)
{
    return QVariant::fromValue(Ref{QString::fromLatin1(name)});
}

// A fixture statement; with a key name, the new key is kept under that name.
struct Step {
    // Empty when no later statement needs this step's key. Otherwise savedQuery stores
    // UltimoIdInsertado under this name right after the step runs, and later steps, the parameters
    // and the checks can all name it.
    QString key;
    // May hold ? placeholders, filled in order from values once their Refs are resolved.
    QString sql;
    // May hold Refs only to keys kept by earlier steps: they are resolved just before this step
    // runs, and a name not yet kept resolves to an invalid QVariant.
    QVariantList values;
};

// A statement and the rows it must return, in order.
struct Check {
    // Run on the main connection after the query, with its ? placeholders filled from values once
    // their Refs are resolved.
    QString sql;
    QVariantList values;
    // Compared through compareRows, so the number of rows, their order and each row's width must
    // all match. A Ref in a cell is resolved like one in the values.
    QList<QVariantList> rows;
};

// One row of savedQuery on one engine. The setup steps run first, then EjecutarConsulta with the
// parameters, then each check in its order. Rows written by one case stay in that engine's
// database for the rest of the run.
struct QueryCase {
    // A name of the program's StatementCatalogue. everySavedQueryHasACase matches it without
    // regard to letter case, so either spelling counts as covering the query.
    QString query;
    QString label{}; // tells this case from the other cases of the same query
    QList<Step> setup{};
    // Passed positionally to the saved query, each Ref replaced by its key first, so the order
    // here is the order of the query's placeholders.
    QVariantList parameters;
    int result = 1; // what EjecutarConsulta returns: rows affected, -1 for a look-up
    // Only as many fields of the look-up's first row are read as this list holds, so any further
    // columns of a look-up are left unchecked.
    QVariantList opensOn{}; // a look-up's first row
    // Run after the query. A Ref("new") here reads the key of the query's own insert, because it
    // is the first thing resolved after the call.
    QList<Check> checks{};
};

} // namespace

// Lets a Ref ride inside a QVariant, and a whole QueryCase travel in a QTest data column that
// savedQuery reads back with QFETCH.
Q_DECLARE_METATYPE(Ref)
Q_DECLARE_METATYPE(QueryCase)

namespace {

// Decodes the literal as UTF-8, so the texts with ñ, accents, Greek or Cyrillic letters used
// throughout this file keep every character they were written with.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

// ---------------------------------------------------------------- comparing values

QDateTime asDateTime(const QVariant &value)
{
    // A native QDateTime is taken as it is. Any other value is read as text, first as ISO; when
    // that fails, its first 19 characters are read with a space between date and time, so anything
    // after the seconds, such as a fraction, is dropped before parsing.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    const QString text = value.toString();
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return parsed;
}

// An engine may hand a date back as a QDate, a QDateTime or text. A date and time keeps only its
// day, and a text is cut to its first ten characters, the ISO day, so "yyyy-MM-dd hh:mm:ss" still
// yields its date.
QDate asDate(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    return QDate::fromString(value.toString().left(10), Qt::ISODate);
}

// Only these metatypes count as numbers. A bool, a text of digits or a byte array read back from
// an engine is not one, which is how sameValue insists on a number coming back as a number.
bool isNumber(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Compares a value read back with the one expected, by the expected type, so
// that each engine's way of handing back numbers, dates and texts is allowed;
// a number must come back as a number, not as its text.
bool sameValue(const QVariant &actual, const QVariant &expected)
{
    // An invalid or Null expected value, written as QVariant() or none in the tables, matches a
    // Null only: never a 0, an empty text or a default date.
    if (!expected.isValid() || expected.isNull())
        return actual.isNull();
    // Past this point the expected value is set, so a Null read back never matches it, whatever
    // the expected type.
    if (actual.isNull())
        return false;
    // The expected value's type picks the comparison, whatever type the engine returned; the
    // engines differ in whether decimals, dates and flags come back as numbers, dates or texts.
    switch (expected.metaType().id()) {
    case QMetaType::Double:
        // A decimal column returned as double, int or long long passes alike. The small tolerance
        // absorbs binary rounding of values such as 321.45, while any real difference, even 0.01,
        // fails.
        return isNumber(actual) && std::abs(actual.toDouble() - expected.toDouble()) < 1e-9;
    case QMetaType::Int:
    case QMetaType::LongLong:
        return isNumber(actual) && actual.toDouble() == expected.toDouble();
    case QMetaType::QDate:
        // Compared by day alone. A date column returned with a midnight time, or as "yyyy-MM-dd"
        // text, matches the QDate expected.
        return asDate(actual) == expected.toDate();
    case QMetaType::QDateTime: {
        const QDateTime moment = asDateTime(actual);
        const QDateTime wanted = expected.toDateTime();
        // Date and time are compared as each side reads them, not as instants, so whatever time
        // zone either value carries is ignored; the wall-clock time, to the second, must be the
        // same.
        return moment.date() == wanted.date() && moment.time() == wanted.time();
    }
    default:
        // Texts, and any type not listed above, compare by their text, so an expected "Dólar'ñ"
        // needs those exact characters, apostrophe and ñ included.
        return actual.toString() == expected.toString();
    }
}

// Shows a value with its type, e.g. a text "C0" as QString(C0), so a failure makes plain when an
// engine hands back a number as text, or a Null where a value was expected.
QString show(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("Null");
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(value.metaType().name()), value.toString());
}

// Each row in brackets, all the rows in braces, e.g. {[QString(a), int(1)] [Null]}, so two row
// sets can be read one above the other.
QString showRows(const QList<QVariantList> &rows)
{
    QStringList shown;
    for (const QVariantList &row : rows) {
        QStringList cells;
        for (const QVariant &value : row)
            cells.append(show(value));
        shown.append(QLatin1Char('[') + cells.join(QStringLiteral(", ")) + QLatin1Char(']'));
    }
    return QLatin1Char('{') + shown.join(QStringLiteral(" ")) + QLatin1Char('}');
}

// Empty when the rows are the ones expected; otherwise both, to read.
QString compareRows(const QList<QVariantList> &actual, const QList<QVariantList> &expected)
{
    // Row sets of a different size fail at once. Otherwise the loops stop at the first row of
    // another width or at the first cell sameValue refuses.
    bool same = actual.size() == expected.size();
    for (qsizetype r = 0; same && r < actual.size(); ++r) {
        same = actual.at(r).size() == expected.at(r).size();
        for (qsizetype c = 0; same && c < actual.at(r).size(); ++c)
            same = sameValue(actual.at(r).at(c), expected.at(r).at(c));
    }
    // An empty text is the pass signal COMPARE_ROWS checks for. Otherwise both row sets are
    // returned, labelled, for whoever reads the failed test.
    return same ? QString()
                : QStringLiteral("\n   got:      %1\n   expected: %2").arg(showRows(actual), showRows(expected));
}

// ---------------------------------------------------------------- running statements

QString engineWords(const QString &sql)
{
    // Joins every message the main connection keeps for its last statement with "; ", then adds
    // the statement itself with its white space collapsed, so a failure names the engine's words
    // and the SQL on one line.
    QStringList words;
    for (const DatabaseError &error : ConexionPrincipal()->lastErrors())
        words.append(error.message);
    return words.join(QStringLiteral("; ")) + QStringLiteral("\n   in: ") + sql.simplified();
}

// Runs a fixture statement on the main connection; the engine's words on failure.
QString run(const QString &sql, const QVariantList &values = {})
{
    // An empty text means the statement worked. RUN turns any other text into a failed check
    // carrying the engine's words.
    return ConexionPrincipal()->execute(sql, values).ok ? QString() : engineWords(sql);
}

// Every row of a statement; the engine's words on failure.
QString fetch(const QString &sql, const QVariantList &values, QList<QVariantList> *rows)
{
    // Cleared first, so a caller that goes on after a failed fetch sees no rows left from an
    // earlier call.
    rows->clear();
    Recordset rs;
    if (!ConexionPrincipal()->execute(sql, values, &rs).ok)
        return engineWords(sql);
    // The statement worked but opened nothing, as an INSERT or UPDATE passed here would. That is
    // reported as a failure rather than taken for an empty result.
    if (!rs.isOpen())
        return QStringLiteral("no rows came back from: ") + sql.simplified();
    // Each row is copied field by field in the order of the SELECT list, which is why every
    // expected row in this file is written in the order of its query's columns.
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QVariantList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row.append(rs.value(i));
        rows->append(row);
    }
    return {};
}

// QVERIFY2 returns from the enclosing function when it fails, so RUN ends the test at the first
// fixture statement that fails. The do/while(false) makes it one statement, safe after an if.
#define RUN(...)                                                                                   \
    do {                                                                                           \
        const QString failure_ = run(__VA_ARGS__);                                                 \
        QVERIFY2(failure_.isEmpty(), qPrintable(failure_));                                        \
    } while (false)

// Inserts a fixture row and keeps its new key in an int of that name.
#define INSERT_KEY(key, ...)                                                                       \
    int key = 0;                                                                                   \
    do {                                                                                           \
        RUN(__VA_ARGS__);                                                                          \
        key = UltimoIdInsertado().toInt();                                                         \
        QVERIFY2(key > 0, "no new key after the fixture insert");                                  \
    } while (false)

// The row list is declared outside the do/while, so the test can read it afterwards. That also
// means each FETCH needs a name not used before in its scope, and a failed fetch ends the test
// there.
#define FETCH(rows, sql, ...)                                                                      \
    QList<QVariantList> rows;                                                                      \
    do {                                                                                           \
        const QString failure_ = fetch(sql, __VA_ARGS__, &rows);                                   \
        QVERIFY2(failure_.isEmpty(), qPrintable(failure_));                                        \
    } while (false)

// Variadic, so a braced list of expected rows, full of commas, passes through the macro as a
// single argument.
#define COMPARE_ROWS(actual, ...)                                                                  \
    do {                                                                                           \
        const QString difference_ = compareRows(actual, __VA_ARGS__);                              \
        QVERIFY2(difference_.isEmpty(), qPrintable(difference_));                                  \
    } while (false)

// ---------------------------------------------------------------- the saved-query cases

const QDate dia1(2031, 7, 14);
// Together with dia1, three different days, so a date stored in the wrong date column of a row, or
// swapped with another, fails the check.
const QDate dia2(2032, 11, 27);
const QDate dia3(2030, 3, 9);

// Every column a query fills gets a value of its own, so that two parameters
// taken in the wrong order land visibly in the wrong columns.
QList<QueryCase> buildQueryCases()
{
    // Each case appended here becomes one row of savedQuery on every engine. Its query then counts
    // as covered in everySavedQueryHasACase.
    QList<QueryCase> cases;

    // Users and permissions
    cases.append({.query = u("usuario_insertar"),
                  .parameters = {u("iñaki.o'neil"), u("clave'ñ"), u("Iñaki O'Néil")},
                  .checks = {{u("SELECT UsuLogin, UsuPassword, UsuNombre, UsuDesactivado FROM usuarios WHERE UsuId = ?"),
                              {ref("new")},
                              {{u("iñaki.o'neil"), u("clave'ñ"), u("Iñaki O'Néil"), 0}}}}});
    {
        // Only the login comes from the step's value, so two rows can be made. Every other column
        // is fixed, so the witness row "b" can be checked as unchanged after the update.
        const QString insert = u("INSERT INTO usuarios (UsuLogin, UsuPassword, UsuNombre, UsuDesactivado) "
                                 "VALUES (?, 'vieja', 'Viejo', 0)");
        const QString check = u("SELECT UsuLogin, UsuPassword, UsuNombre, UsuDesactivado FROM usuarios WHERE UsuId = ?");
        // The key comes first and the disabled flag last. The flag is passed as -1 and the check
        // expects it back as 1, while the witness keeps its 0 and its old password and name.
        cases.append({.query = u("usuario_actualizar"),
                      .setup = {{u("k"), insert, {u("act.usuario")}}, {u("b"), insert, {u("act.testigo")}}},
                      .parameters = {ref("k"), u("josé.d'arc"), u("nueva'ñ"), u("José D'Arc"), -1},
                      .checks = {{check, {ref("k")}, {{u("josé.d'arc"), u("nueva'ñ"), u("José D'Arc"), 1}}},
                                 {check, {ref("b")}, {{u("act.testigo"), u("vieja"), u("Viejo"), 0}}}}});
    }
    // Three different numbers, and the WHERE finds the row whichever column each number landed in,
    // so a swap of parameters shows as a wrong order rather than as a missing row.
    cases.append({.query = u("usuario_permiso_insertar"),
                  .parameters = {8201, 2, 6},
                  .checks = {{u("SELECT UsuId, ModId, PerId FROM usuarios_permisos WHERE UsuId IN (8201, 2, 6)"),
                              {},
                              {{8201, 2, 6}}}}});
    {
        // Three grants of one user. Deleting (2, 5) must leave exactly (2, 7) and (5, 2), in the
        // check's order by ModId and PerId.
        const QString grant = u("INSERT INTO usuarios_permisos (UsuId, ModId, PerId) VALUES (?, ?, ?)");
        // (8301, 5, 2) is what the same values taken as (PerId, ModId) would revoke.
        cases.append({.query = u("usuario_permiso_eliminar"),
                      .setup = {{{}, grant, {8301, 2, 5}}, {{}, grant, {8301, 5, 2}}, {{}, grant, {8301, 2, 7}}},
                      .parameters = {8301, 2, 5},
                      .checks = {{u("SELECT ModId, PerId FROM usuarios_permisos WHERE UsuId = 8301 ORDER BY ModId, PerId"),
                                  {},
                                  {{2, 7}, {5, 2}}}}});
    }

    // Products and contacts
    const QString productColumns = u("SELECT ProCodigo, ProDescripcion, CatId, ProUnidadMedida, ProPrecio, ProCosto, "
                                     "ProMoneda, ProIVA, ProMinimo, EmpId, ProSinVencimiento, ProDesactivado, ProFoto "
                                     "FROM productos WHERE ProId = ?");
    // Twelve values for thirteen checked columns. ProFoto is not passed and must read Null, and
    // ProSinVencimiento, passed as -1, must read back as 1.
    cases.append({.query = u("producto_insertar"),
                  .parameters = {u("77-ñ'1"), u("Café d'Olañeta molido"), 4301, u("Kilo d'ñ"), 1234.5, 987.25,
                                 u("Guaraní'ñ"), 10.5, 15, 4302, -1, 0},
                  .checks = {{productColumns,
                              {ref("new")},
                              {{u("77-ñ'1"), u("Café d'Olañeta molido"), 4301, u("Kilo d'ñ"), 1234.5, 987.25,
                                u("Guaraní'ñ"), 10.5, 15, 4302, 1, 0, QVariant()}}}}});
    {
        // Every value is fixed but the description, which tells the target from the witness. The
        // witness's expected row repeats these fixed values, read back as numbers where the column
        // is numeric.
        const QString insert = u("INSERT INTO productos (ProCodigo, ProDescripcion, CatId, ProUnidadMedida, ProPrecio, "
                                 "ProCosto, ProMoneda, ProIVA, ProMinimo, EmpId, ProSinVencimiento, ProDesactivado) "
                                 "VALUES ('C0', ?, 1, 'u', 1, 1, 'm', 1, 1, 0, 1, 0)");
        // Unlike the user update, the key comes last here. true for ProDesactivado must read back
        // as 1, and 0 for ProSinVencimiento stays 0.
        cases.append({.query = u("producto_actualizar"),
                      .setup = {{u("k"), insert, {u("Producto por actualizar")}},
                                {u("b"), insert, {u("Producto testigo de actualizar")}}},
                      .parameters = {u("88-ñ'2"), u("Té d'Ceylán en hebras"), 4401, u("Caja d'ñ"), 250.75, 120.5,
                                     u("Dólar'ñ"), 21.0, 7, 4402, 0, true, ref("k")},
                      .checks = {{productColumns,
                                  {ref("k")},
                                  {{u("88-ñ'2"), u("Té d'Ceylán en hebras"), 4401, u("Caja d'ñ"), 250.75, 120.5,
                                    u("Dólar'ñ"), 21.0, 7, 4402, 0, 1, QVariant()}}},
                                 {productColumns,
                                  {ref("b")},
                                  {{u("C0"), u("Producto testigo de actualizar"), 1, u("u"), 1.0, 1.0, u("m"), 1.0, 1,
                                    0, 1, 0, QVariant()}}}}});
    }
    // Sixteen columns: the fourteen texts of contact1 or contact2, then VinId and EmpDesactivado.
    const QString contactColumns = u("SELECT EmpNombreFantasia, EmpRazonSocial, EmpRuc, EmpDireccion, EmpCodigoPostal, "
                                     "EmpTelefono1, EmpTelefono2, EmpFax, EmpEmail, EmpURL, EmpZona, EmpCiudad, "
                                     "EmpProvinciaEstado, EmpPais, VinId, EmpDesactivado FROM contactos WHERE EmpId = ?");
    // Fourteen different texts, each with an apostrophe and an ñ, so a text stored in another
    // column, or changed on its way in or out, fails the check.
    const QVariantList contact1 = {u("Ñandú d'Oro"), u("Ñandú d'Oro S.A."), u("21-3'4ñ"), u("Güemes 1'ñ"), u("C'1ñ"),
                                   u("11'4ñ-1"), u("11'4ñ-2"), u("11'4ñ-3"), u("o'ñ@ejemplo.com"), u("ñandú.com/o'r"),
                                   u("Zona d'ñ"), u("Córdoba d'ñ"), u("Provincia d'ñ"), u("País d'ñ")};
    // The fourteen texts, then VinId 3 and the disabled flag 1, read back in the same order.
    cases.append({.query = u("contacto_insertar"),
                  .parameters = contact1 + QVariantList{3, 1},
                  .checks = {{contactColumns, {ref("new")}, {contact1 + QVariantList{3, 1}}}}});
    {
        // Only the fantasy name comes from the step's value. Every other column is a fixed literal
        // that the witness's expected row repeats.
        const QString insert = u("INSERT INTO contactos (EmpNombreFantasia, EmpRazonSocial, EmpRuc, EmpDireccion, "
                                 "EmpCodigoPostal, EmpTelefono1, EmpTelefono2, EmpFax, EmpEmail, EmpURL, EmpZona, "
                                 "EmpCiudad, EmpProvinciaEstado, EmpPais, VinId, EmpDesactivado) "
                                 "VALUES (?, 'r', 'ruc', 'd', 'cp', 't1', 't2', 'f', 'e', 'w', 'z', 'c', 'p', 'pa', 1, 0)");
        // Fourteen texts unlike contact1's, so the update's values cannot be mistaken for the
        // insert case's rows in the same database.
        const QVariantList contact2 = {u("Pingüino d'Sur"), u("Pingüino d'Sur SRL"), u("30-9'8ñ"), u("Alsina 2'ñ"),
                                       u("P'2ñ"), u("22'5ñ-1"), u("22'5ñ-2"), u("22'5ñ-3"), u("p'ñ@ejemplo.com"),
                                       u("pingüino.com/d's"), u("Sur d'ñ"), u("Rosário d'ñ"), u("Estado d'ñ"),
                                       u("Nación d'ñ")};
        // The fourteen texts, VinId 2, the disabled flag as -1, read back as 1, and the key last.
        cases.append({.query = u("contacto_actualizar"),
                      .setup = {{u("k"), insert, {u("Contacto por actualizar")}},
                                {u("b"), insert, {u("Contacto testigo")}}},
                      .parameters = contact2 + QVariantList{2, -1, ref("k")},
                      .checks = {{contactColumns, {ref("k")}, {contact2 + QVariantList{2, 1}}},
                                 {contactColumns,
                                  {ref("b")},
                                  {{u("Contacto testigo"), u("r"), u("ruc"), u("d"), u("cp"), u("t1"), u("t2"), u("f"),
                                    u("e"), u("w"), u("z"), u("c"), u("p"), u("pa"), 1, 0}}}}});
    }

    // Cost centres, categories and sectors: one description and a flag each
    struct Catalogue {
        // These names are spliced into the SQL text by arg below. The three tables share one
        // shape: a key, a description and a disabled flag.
        const char *insertQuery;
        const char *updateQuery;
        const char *table;
        const char *key;
        const char *description;
        const char *flag;
    };
    // Each entry yields an insert case and an update case, six cases in all.
    const Catalogue catalogues[] = {
        {"centrodecosto_insertar", "centrodecosto_actualizar", "centrosdecosto", "CenCosId", "CenCosDescripcion",
         "CenCosDesactivado"},
        {"categoria_insertar", "categoria_actualizar", "categorias", "CatId", "CatDescripcion", "CatDesactivada"},
        {"sector_insertar", "sector_actualizar", "sectores", "SecId", "SecDescripcion", "SecDesactivado"},
    };
    for (const Catalogue &c : catalogues) {
        const QString table = QString::fromLatin1(c.table);
        // For categories this builds "SELECT CatDescripcion, CatDesactivada FROM categorias WHERE
        // CatId = ?".
        const QString check = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ?")
                                  .arg(QString::fromLatin1(c.description), QString::fromLatin1(c.flag), table,
                                       QString::fromLatin1(c.key));
        // For categories this builds "INSERT INTO categorias (CatDescripcion, CatDesactivada)
        // VALUES (?, 0)".
        const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, 0)")
                                   .arg(table, QString::fromLatin1(c.description), QString::fromLatin1(c.flag));
        // The table's name ends the description, so the three insert cases store three different
        // texts.
        cases.append({.query = QString::fromLatin1(c.insertQuery),
                      .parameters = {u("Insertado d'Ñuñoa en ") + table},
                      .checks = {{check, {ref("new")}, {{u("Insertado d'Ñuñoa en ") + table, 0}}}}});
        // The key first, then the description and the flag, passed as -1 and read back as 1. The
        // witness keeps its description and its 0.
        cases.append({.query = QString::fromLatin1(c.updateQuery),
                      .setup = {{u("k"), insert, {u("Por actualizar en ") + table}},
                                {u("b"), insert, {u("Testigo en ") + table}}},
                      .parameters = {ref("k"), u("Actualizado d'Ávila en ") + table, -1},
                      .checks = {{check, {ref("k")}, {{u("Actualizado d'Ávila en ") + table, 1}}},
                                 {check, {ref("b")}, {{u("Testigo en ") + table, 0}}}}});
    }

    // Lots and warehouse quantities
    const QString lotColumns = u("SELECT ProId, DepId, LotNumero, LotIngreso, LotVencimiento, LotUbicacion, LotCantidad "
                                 "FROM lotes WHERE LotId = ?");
    // The two dates go to LotIngreso and LotVencimiento in that order. They are different days, so
    // a swap fails the check.
    cases.append({.query = u("Lote_Insertar"),
                  .parameters = {4501, 4502, u("L'ñ-01"), dia3, dia2, u("Estante d'Ñ"), 6.5},
                  .checks = {{lotColumns, {ref("new")}, {{4501, 4502, u("L'ñ-01"), dia3, dia2, u("Estante d'Ñ"), 6.5}}}}});
    // Two names that differ only in letter case, each run as a case of its own, so
    // EjecutarConsulta is tried under both spellings.
    for (const char *name : {"Lote_Actualizar_Cantidad", "lote_actualizar_cantidad"}) {
        // Both rows belong to product 4601, lot "x", and start at 10, so only the lot's key tells
        // the target from the witness.
        const QString insert = u("INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad) VALUES (?, 1, 'x', 10)");
        const QString check = u("SELECT LotCantidad FROM lotes WHERE LotId = ?");
        // The key first, then the new quantity. The witness must still read 10.
        cases.append({.query = QString::fromLatin1(name),
                      .setup = {{u("k"), insert, {4601}}, {u("b"), insert, {4601}}},
                      .parameters = {ref("k"), 3.75},
                      .checks = {{check, {ref("k")}, {{3.75}}}, {check, {ref("b")}, {{10.0}}}}});
    }
    {
        // Each row is inserted with its DepId first. The fourth row holds the same two numbers as
        // the first, in the other columns.
        const QString insert = u("INSERT INTO depositos_productos (DepId, ProId, DepCantidad) VALUES (?, ?, 5)");
        // (37, 901) is the row the same values would reach taken as (ProId, DepId).
        cases.append({.query = u("deposito_producto_actualizar_cantidad"),
                      .setup = {{{}, insert, {901, 37}}, {{}, insert, {901, 38}}, {{}, insert, {902, 37}},
                                {{}, insert, {37, 901}}},
                      .parameters = {901, 37, 12.5},
                      .checks = {{u("SELECT DepId, ProId, DepCantidad FROM depositos_productos "
                                    "WHERE DepId IN (901, 902, 37) ORDER BY DepId, ProId"),
                                  {},
                                  {{37, 901, 5.0}, {901, 37, 12.5}, {901, 38, 5.0}, {902, 37, 5.0}}}}});
    }
    // The WHERE accepts either number as DepId, so values stored the other way round still come
    // back and fail the comparison instead of vanishing.
    cases.append({.query = u("deposito_producto_insertar_cantidad"),
                  .parameters = {903, 41, 7.25},
                  .checks = {{u("SELECT DepId, ProId, DepCantidad FROM depositos_productos WHERE DepId IN (903, 41)"),
                              {},
                              {{903, 41, 7.25}}}}});
    // A missing total is created (the summing of an existing one is tested
    // with the stock movements: MariaDB counts an updated row twice).
    cases.append({.query = u("deposito_producto_sumar_cantidad"),
                  .label = u("missing total"),
                  .parameters = {904, 42, 2.5},
                  .checks = {{u("SELECT DepId, ProId, DepCantidad FROM depositos_productos WHERE DepId = 904"),
                              {},
                              {{904, 42, 2.5}}}}});

    // Purchases
    const QString purchaseColumns = u("SELECT TipDocDescripcion, FacNumero, FacFecha, FacDescripcion, EmpId, DepId, "
                                      "UsuLogin, CtaId FROM facturas WHERE FacId = ?");
    // The purchase fixture for the update and line cases: number and date come from the step's
    // values. DepId 4702 and CtaId 4703 are values the update case has no parameter for.
    const QString purchase = u("INSERT INTO facturas (TipDocDescripcion, FacNumero, FacFecha, FacDescripcion, EmpId, "
                               "DepId, UsuLogin, CtaId) VALUES ('Contado', ?, ?, 'vieja', 1, 4702, 'viejo', 4703)");
    // Seven values, and CtaId is not passed: it must read 0.
    cases.append({.query = u("Factura_Insertar"),
                  .parameters = {u("Crédito"), u("A-0001'ñ"), dia1, u("Compra de café d'Olañeta"), 4601, 4602,
                                 u("josé.o'neil")},
                  .checks = {{purchaseColumns,
                              {ref("new")},
                              {{u("Crédito"), u("A-0001'ñ"), dia1, u("Compra de café d'Olañeta"), 4601, 4602,
                                u("josé.o'neil"), 0}}}}});
    // Type, number, date, description, EmpId, login and the key last. Nothing reaches DepId or
    // CtaId, so the target keeps 4702 and 4703 from the fixture, and the witness keeps everything.
    cases.append({.query = u("Factura_Actualizar"),
                  .setup = {{u("k"), purchase, {u("vieja-1"), dia3}}, {u("b"), purchase, {u("testigo-1"), dia3}}},
                  .parameters = {u("Crédito - Con tarjeta"), u("B-0002'ñ"), dia2, u("Compra d'insumos"), 4701,
                                 u("maría.d'ñ"), ref("k")},
                  .checks = {{purchaseColumns,
                              {ref("k")},
                              {{u("Crédito - Con tarjeta"), u("B-0002'ñ"), dia2, u("Compra d'insumos"), 4701, 4702,
                                u("maría.d'ñ"), 4703}}},
                             {purchaseColumns,
                              {ref("b")},
                              {{u("Contado"), u("testigo-1"), dia3, u("vieja"), 1, 4702, u("viejo"), 4703}}}}});
    // The purchase's key first, then product 4801, cost, currency, VAT, quantity, the stock-entry
    // flag and the lot.
    cases.append({.query = u("Factura_Producto_Insertar"),
                  .setup = {{u("f"), purchase, {u("con línea"), dia3}}},
                  .parameters = {ref("f"), 4801, 12.75, u("Dólar'ñ"), 21.0, 3.5, 1, 4802},
                  .checks = {{u("SELECT FacProCosto, FacProMoneda, FacProIVA, FacProCantidad, FacProAltaStock, LotId "
                                "FROM facturas_productos WHERE FacId = ? AND ProId = 4801"),
                              {ref("f")},
                              {{12.75, u("Dólar'ñ"), 21.0, 3.5, 1, 4802}}}}});
    // Three different numbers for EmpId, FacId and the amount.
    cases.append({.query = u("acreedor_insertar"),
                  .parameters = {4901, 4902, 1500.5},
                  .checks = {{u("SELECT EmpId, FacId, Importe FROM acreedores WHERE EmpId IN (4901, 4902)"),
                              {},
                              {{4901, 4902, 1500.5}}}}});
    // The five columns of a supplier movement, read in the order CtaDebe then CtaHaber.
    const QString supplierMovement = u("SELECT CtaConcepto, CtaFecha, CtaDebe, CtaHaber, FacId "
                                       "FROM cuenta_corriente_proveedores WHERE CtaId = ?");
    // The third value, 11.25, must come back in CtaHaber and the fourth, 2420.75, in CtaDebe: this
    // query takes the credit before the debit.
    cases.append({.query = u("cuenta_corriente_proveedor_insertar"),
                  .parameters = {u("Pago d'Ñandú"), dia1, 11.25, 2420.75, 5001},
                  .checks = {{supplierMovement, {ref("new")}, {{u("Pago d'Ñandú"), dia1, 2420.75, 11.25, 5001}}}}});
    // The purchase summary posts its total through the credit-first order.
    cases.append({.query = u("cuenta_corriente_proveedor_insertar"),
                  .label = u("purchase summary"),
                  .parameters = {u("Compra según Crédito número A-0001'ñ"), dia2, 0.0, 242.0, 5002},
                  .checks = {{supplierMovement,
                              {ref("new")},
                              {{u("Compra según Crédito número A-0001'ñ"), dia2, 242.0, 0.0, 5002}}}}});
    // Six values. DevAnulada and CtaId are not passed and must read 0.
    cases.append({.query = u("Factura_Devolucion_Insertar"),
                  .parameters = {u("Nota de Crédito"), u("DF-1'ñ"), dia1, u("A-0001'ñ"), 5101, u("ana.d'ñ")},
                  .checks = {{u("SELECT TipDocDescripcion, DevNumero, DevFecha, FacNumero, EmpId, UsuLogin, DevAnulada, "
                                "CtaId FROM facturas_devoluciones WHERE DevId = ?"),
                              {ref("new")},
                              {{u("Nota de Crédito"), u("DF-1'ñ"), dia1, u("A-0001'ñ"), 5101, u("ana.d'ñ"), 0, 0}}}}});
    // The return needs only its number. The line's stock-removal flag, passed as -1, must read
    // back as 1.
    cases.append({.query = u("factura_devolucion_producto_insertar"),
                  .setup = {{u("d"), u("INSERT INTO facturas_devoluciones (DevNumero) VALUES ('dev-lin')"), {}}},
                  .parameters = {ref("d"), 5201, 8.5, 10.25, u("Euro'ñ"), 10.5, 2.0, -1, 5202},
                  .checks = {{u("SELECT DevProCosto, DevProPrecio, DevProMoneda, DevProIVA, DevProCantidad, "
                                "DevProBajaStock, LotId FROM facturas_devoluciones_productos "
                                "WHERE DevId = ? AND ProId = 5201"),
                              {ref("d")},
                              {{8.5, 10.25, u("Euro'ñ"), 10.5, 2.0, 1, 5202}}}}});

    // Delivery notes
    const QString noteColumns = u("SELECT RemNumero, RemFecha, DepIdOrigen, DepIdDestino, PreNumero, EmpId, SecId, "
                                  "RemNomSolicitante, UsuLogin, RemAnulado FROM remitos WHERE RemId = ?");
    // The delivery-note fixture: origin 5401, destination 5402 and annulled 1. The update passes
    // no origin or destination, so the target keeps 5401 and 5402, while its annulled flag becomes
    // 0.
    const QString note = u("INSERT INTO remitos (RemNumero, RemFecha, DepIdOrigen, DepIdDestino, PreNumero, EmpId, "
                           "SecId, RemNomSolicitante, UsuLogin, RemAnulado) "
                           "VALUES (?, ?, 5401, 5402, 'p', 1, 1, 's', 'viejo', 1)");
    // Nine values. RemAnulado is not passed and must read 0.
    cases.append({.query = u("Remito_Insertar"),
                  .parameters = {u("R-1'ñ"), dia1, 5301, 5302, u("P-1'ñ"), 5303, 5304, u("Sr. O'Higgins ñ"),
                                 u("luis.d'ñ")},
                  .checks = {{noteColumns,
                              {ref("new")},
                              {{u("R-1'ñ"), dia1, 5301, 5302, u("P-1'ñ"), 5303, 5304, u("Sr. O'Higgins ñ"),
                                u("luis.d'ñ"), 0}}}}});
    // The delivery-note form passes False as the annulled flag.
    cases.append({.query = u("Remito_Actualizar"),
                  .setup = {{u("k"), note, {u("rem-act"), dia3}}, {u("b"), note, {u("rem-testigo"), dia3}}},
                  .parameters = {u("R-2'ñ"), dia2, u("P-2'ñ"), 5403, 5404, u("Sra. D'Ávila"), u("eva.o'ñ"), ref("k"),
                                 false},
                  .checks = {{noteColumns,
                              {ref("k")},
                              {{u("R-2'ñ"), dia2, 5401, 5402, u("P-2'ñ"), 5403, 5404, u("Sra. D'Ávila"), u("eva.o'ñ"),
                                0}}},
                             {noteColumns,
                              {ref("b")},
                              {{u("rem-testigo"), dia3, 5401, 5402, u("p"), 1, 1, u("s"), u("viejo"), 1}}}}});
    // Price before cost here, 15.5 then 9.75. true for the stock-removal flag reads back as 1.
    cases.append({.query = u("Remito_Producto_Insertar"),
                  .setup = {{u("r"), note, {u("rem-lin"), dia3}}},
                  .parameters = {ref("r"), 5501, 15.5, 9.75, u("Peso'ñ"), 21.0, 4.0, true, 5502},
                  .checks = {{u("SELECT RemProPrecio, RemProCosto, RemProMoneda, RemProIVA, RemProCantidad, "
                                "RemProBajaStock, LotId FROM remitos_productos WHERE RemId = ? AND ProId = 5501"),
                              {ref("r")},
                              {{15.5, 9.75, u("Peso'ñ"), 21.0, 4.0, 1, 5502}}}}});

    // Sales, returns and the customer account
    cases.append({.query = u("Venta_Insertar"),
                  .parameters = {u("Contado"), u("V-1'ñ"), dia1, 5601, u("R-1'ñ"), 5602, u("ana.o'ñ")},
                  .checks = {{u("SELECT TipDocDescripcion, VenNumero, VenFecha, DepIdOrigen, RemNumero, EmpId, UsuLogin, "
                                "VenAnulada, CtaId FROM ventas WHERE VenId = ?"),
                              {ref("new")},
                              {{u("Contado"), u("V-1'ñ"), dia1, 5601, u("R-1'ñ"), 5602, u("ana.o'ñ"), 0, 0}}}}});
    // Cost before price here, 7.5 then 11.25, the other way round from the delivery-note line.
    // VenProFacturado is not passed and must read 0.
    cases.append({.query = u("venta_producto_insertar"),
                  .setup = {{u("v"), u("INSERT INTO ventas (VenNumero) VALUES ('ven-lin')"), {}}},
                  .parameters = {ref("v"), 5701, 7.5, 11.25, u("Dólar'ñ"), 10.5, 6.0, 1, 5702},
                  .checks = {{u("SELECT VenProCosto, VenProPrecio, VenProMoneda, VenProIVA, VenProCantidad, "
                                "VenProBajaStock, LotId, VenProFacturado FROM ventas_productos "
                                "WHERE VenId = ? AND ProId = 5701"),
                              {ref("v")},
                              {{7.5, 11.25, u("Dólar'ñ"), 10.5, 6.0, 1, 5702, 0}}}}});
    // Three different numbers for EmpId, VenId and the amount.
    cases.append({.query = u("deudor_insertar"),
                  .parameters = {5801, 5802, 321.45},
                  .checks = {{u("SELECT EmpId, VenId, Importe FROM deudores WHERE EmpId IN (5801, 5802)"),
                              {},
                              {{5801, 5802, 321.45}}}}});
    // CtaSaldo and EmpId are read too. Neither is passed, and they must come back as 0 and Null.
    const QString customerMovement = u("SELECT CtaConcepto, CtaFecha, CtaDebe, CtaHaber, VenId, CtaSaldo, EmpId "
                                       "FROM cuenta_corriente WHERE CtaId = ?");
    // Here the third value, 250.5, lands in CtaDebe and the fourth, 13.75, in CtaHaber.
    cases.append({.query = u("cuenta_corriente_insertar"),
                  .parameters = {u("Venta según Contado número V-1'ñ"), dia1, 250.5, 13.75, 5901},
                  .checks = {{customerMovement,
                              {ref("new")},
                              {{u("Venta según Contado número V-1'ñ"), dia1, 250.5, 13.75, 5901, 0.0, QVariant()}}}}});
    // The same values as the purchase summary above land the other way round here.
    cases.append({.query = u("cuenta_corriente_insertar"),
                  .label = u("debit first"),
                  .parameters = {u("Compra según Crédito número A-0001'ñ"), dia2, 0.0, 242.0, 5902},
                  .checks = {{customerMovement,
                              {ref("new")},
                              {{u("Compra según Crédito número A-0001'ñ"), dia2, 0.0, 242.0, 5902, 0.0, QVariant()}}}}});
    // Six values. DevAnulada and CtaId are not passed and must read 0.
    cases.append({.query = u("Venta_Devolucion_Insertar"),
                  .parameters = {u("Devolución"), u("DV-1'ñ"), dia1, u("V-1'ñ"), 6001, u("pía.o'ñ")},
                  .checks = {{u("SELECT TipDocDescripcion, DevNumero, DevFecha, VenNumero, EmpId, UsuLogin, DevAnulada, "
                                "CtaId FROM ventas_devoluciones WHERE DevId = ?"),
                              {ref("new")},
                              {{u("Devolución"), u("DV-1'ñ"), dia1, u("V-1'ñ"), 6001, u("pía.o'ñ"), 0, 0}}}}});
    // The stock-return flag, passed as -1, reads back as 1. DevProFacturado is not passed and must
    // read 0.
    cases.append({.query = u("venta_devolucion_producto_insertar"),
                  .setup = {{u("d"), u("INSERT INTO ventas_devoluciones (DevNumero) VALUES ('dev-lin')"), {}}},
                  .parameters = {ref("d"), 6101, 5.5, 8.25, u("Euro'ñ"), 21.0, 1.5, -1, 6102},
                  .checks = {{u("SELECT DevProCosto, DevProPrecio, DevProMoneda, DevProIVA, DevProCantidad, "
                                "DevProAltaStock, LotId, DevProFacturado FROM ventas_devoluciones_productos "
                                "WHERE DevId = ? AND ProId = 6101"),
                              {ref("d")},
                              {{5.5, 8.25, u("Euro'ñ"), 21.0, 1.5, 1, 6102, 0}}}}});
    // One insert case per receipt table, built from the same values except the contact.
    for (const char *table : {"recibos", "recibos_proveedores"}) {
        // Chooses the query's name and the contact: 6201 for customers, 6301 for suppliers.
        const bool customer = QByteArray(table) == "recibos";
        // RecAnulado must read 0, and CtaId and CtaIdSobre Null, none of them being passed.
        cases.append({.query = customer ? u("Recibo_Insertar") : u("Recibo_Proveedor_Insertar"),
                      .parameters = {customer ? 6201 : 6301, u("Rc-1'ñ"), dia1, 99.95, u("raúl.o'ñ")},
                      .checks = {{QStringLiteral("SELECT EmpId, RecNumero, RecFecha, RecImporte, UsuLogin, RecAnulado, "
                                                 "CtaId, CtaIdSobre FROM %1 WHERE RecId = ?")
                                      .arg(QString::fromLatin1(table)),
                                  {ref("new")},
                                  {{customer ? 6201 : 6301, u("Rc-1'ñ"), dia1, 99.95, u("raúl.o'ñ"), 0, QVariant(),
                                    QVariant()}}}}});
    }

    // Quotes
    const QString quoteColumns = u("SELECT PreNumero, PreLugar, PreFecha, PreSaludo, EmpId, PreDescripcion1, "
                                   "PreDescripcion2, PreDescripcion3, PreOtroConcepto1, PreOtroPrecio1, PreOtroMoneda1, "
                                   "PreOtroConcepto2, PreOtroPrecio2, PreOtroMoneda2, PreOtroConcepto3, PreOtroPrecio3, "
                                   "PreOtroMoneda3, PreDespedida, PreFirma, PreTextoVigencia, PreVigencia, UsuLogin "
                                   "FROM presupuestos WHERE PreId = ?");
    // Twenty-two values in the order of quoteColumns, each different. The three other prices and
    // the validity in days are numbers.
    const QVariantList quote1 = {u("Q-1'ñ"), u("Córdoba d'ñ"), dia1, u("Estimado Sr. O'Neil"), 6351,
                                 u("Párrafo uno d'ñ"), u("Párrafo dos d'ñ"), u("Párrafo tres d'ñ"), u("Flete d'ñ"),
                                 11.5, u("Peso'ñ"), u("Instalación d'ñ"), 22.25, u("Dólar'ñ"), u("Seguro d'ñ"), 33.75,
                                 u("Euro'ñ"), u("Saludos d'ñ"), u("Firma d'ñ"), u("Válido d'ñ"), 30, u("quote.o'ñ")};
    // The same list is both the parameters and the one row expected.
    cases.append({.query = u("Presupuesto_Insertar"),
                  .parameters = quote1,
                  .checks = {{quoteColumns, {ref("new")}, {quote1}}}});
    {
        // The fixture sets only number, date, contact, first other price, validity and login. The
        // witness's expected row shows the other texts Null and the second and third other prices
        // as 0.
        const QString insert = u("INSERT INTO presupuestos (PreNumero, PreFecha, EmpId, PreOtroPrecio1, PreVigencia, "
                                 "UsuLogin) VALUES (?, ?, 1, 1, 1, 'viejo')");
        // Twenty-two values unlike quote1's, for the update.
        const QVariantList quote2 = {u("Q-2'ñ"), u("Mendoza d'ñ"), dia2, u("Estimada Sra. D'Ávila"), 6352,
                                     u("Primero d'ñ"), u("Segundo d'ñ"), u("Tercero d'ñ"), u("Embalaje d'ñ"), 44.5,
                                     u("Real'ñ"), u("Montaje d'ñ"), 55.25, u("Yen'ñ"), u("Envío d'ñ"), 66.75,
                                     u("Libra'ñ"), u("Atte. d'ñ"), u("Firmado d'ñ"), u("Vigencia d'ñ"), 45,
                                     u("otra.o'ñ")};
        // A Null QVariant, which sameValue matches only against a Null.
        const QVariant none;
        // The twenty-two values, then the key last.
        cases.append({.query = u("Presupuesto_Actualizar"),
                      .setup = {{u("k"), insert, {u("pre-act"), dia3}}, {u("b"), insert, {u("pre-testigo"), dia3}}},
                      .parameters = quote2 + QVariantList{ref("k")},
                      .checks = {{quoteColumns, {ref("k")}, {quote2}},
                                 {quoteColumns,
                                  {ref("b")},
                                  {{u("pre-testigo"), none, dia3, none, 1, none, none, none, none, 1.0, none, none, 0.0,
                                    none, none, 0.0, none, none, none, none, 1, u("viejo")}}}}});
    }
    // The quote's key, product 6401, price, currency and quantity.
    cases.append({.query = u("Presupuesto_Producto_Insertar"),
                  .setup = {{u("p"), u("INSERT INTO presupuestos (PreNumero) VALUES ('pre-lin')"), {}}},
                  .parameters = {ref("p"), 6401, 45.5, u("Real'ñ"), 2.5},
                  .checks = {{u("SELECT PreProPrecio, PreProMoneda, PreProCantidad FROM presupuestos_productos "
                                "WHERE PreId = ? AND ProId = 6401"),
                              {ref("p")},
                              {{45.5, u("Real'ñ"), 2.5}}}}});

    // Purchase orders and their prices
    const QString orderColumns = u("SELECT OrdFecha, OrdCantidad, OrdUnidadMedida, ProId, OrdComentario, "
                                   "OrdLugarEntrega, OrdPrioridad, SecId, CenCosId, SolicitanteId, AutorizanteId, "
                                   "UsuLogin, OrdEstado, ProcesadoId FROM ordenes WHERE OrdId = ?");
    // Each has a time of day down to the seconds, and sameValue compares a QDateTime by date and
    // time, so a time cut to the day or to the minute fails.
    const QDateTime moment1(dia1, QTime(14, 35, 20));
    const QDateTime moment2(dia2, QTime(9, 5, 40));
    const QDateTime moment3(dia3, QTime(23, 10, 0));
    // Twelve values. OrdEstado and ProcesadoId are not passed and must read "Pendiente" and 0.
    cases.append({.query = u("orden_insertar"),
                  .parameters = {moment1, 3.5, u("Caja d'ñ"), 6501, u("Tóner d'HP"), u("Depósito d'Ñuñoa"),
                                 u("Urgente"), 6502, 6503, 6504, 6505, u("sol.o'ñ")},
                  .checks = {{orderColumns,
                              {ref("new")},
                              {{moment1, 3.5, u("Caja d'ñ"), 6501, u("Tóner d'HP"), u("Depósito d'Ñuñoa"),
                                u("Urgente"), 6502, 6503, 6504, 6505, u("sol.o'ñ"), u("Pendiente"), 0}}}}});
    {
        // The fixture sets UsuLogin "autor", OrdEstado "En trámite" and ProcesadoId 6606. The
        // update passes nothing for these three, so the target must keep them.
        const QString insert = u("INSERT INTO ordenes (OrdFecha, OrdCantidad, OrdUnidadMedida, ProId, OrdComentario, "
                                 "OrdLugarEntrega, OrdPrioridad, SecId, CenCosId, SolicitanteId, AutorizanteId, "
                                 "UsuLogin, OrdEstado, ProcesadoId) VALUES (?, 1, 'u', 1, ?, 'l', 'Normal', 1, 1, 1, 0, "
                                 "'autor', 'En trámite', 6606)");
        // The key first, then eleven values, the date and time among them.
        cases.append({.query = u("orden_actualizar"),
                      .setup = {{u("k"), insert, {moment3, u("por actualizar")}},
                                {u("b"), insert, {moment3, u("testigo")}}},
                      .parameters = {ref("k"), moment2, 7.25, u("Resma d'ñ"), 6601, u("Comentario d'ñ"),
                                     u("Oficina d'ñ"), u("Normal"), 6602, 6603, 6604, 6605},
                      .checks = {{orderColumns,
                                  {ref("k")},
                                  {{moment2, 7.25, u("Resma d'ñ"), 6601, u("Comentario d'ñ"), u("Oficina d'ñ"),
                                    u("Normal"), 6602, 6603, 6604, 6605, u("autor"), u("En trámite"), 6606}}},
                                 {orderColumns,
                                  {ref("b")},
                                  {{moment3, 1.0, u("u"), 1, u("testigo"), u("l"), u("Normal"), 1, 1, 1, 0, u("autor"),
                                    u("En trámite"), 6606}}}}});
        // One count per key: 0 once deleted, 1 while kept.
        const QString count = u("SELECT COUNT(*) FROM ordenes WHERE OrdId = ?");
        // Only the target goes. The witness inserted beside it must still count 1.
        cases.append({.query = u("orden_eliminar"),
                      .setup = {{u("k"), insert, {moment3, u("por eliminar")}},
                                {u("b"), insert, {moment3, u("testigo de eliminar")}}},
                      .parameters = {ref("k")},
                      .checks = {{count, {ref("k")}, {{0}}}, {count, {ref("b")}, {{1}}}}});
    }
    // Nine values. true for PreAceptado must read back as 1.
    cases.append({.query = u("precio_Insertar"),
                  .parameters = {6701, 6702, u("Sr. D'Ávila"), 150.75, u("Dólar'ñ"), u("30 días d'ñ"), dia1, dia2,
                                 true},
                  .checks = {{u("SELECT OrdId, EmpId, PreContacto, PrePrecio, PreMoneda, PreFormaPago, PreFecha, "
                                "PreFecVigencia, PreAceptado FROM precios WHERE PreId = ?"),
                              {ref("new")},
                              {{6701, 6702, u("Sr. D'Ávila"), 150.75, u("Dólar'ñ"), u("30 días d'ñ"), dia1, dia2,
                                1}}}}});

    // The three line look-ups: the second case asks with document and product
    // swapped, which must find nothing.
    struct LookUp {
        const char *query;
        const char *table;
        const char *document;
        // Keeps each table's numbers apart: a table's rows use base + 1 to base + 12.
        int base;
    };
    const LookUp lookUps[] = {{"Facturas_Productos_Existe", "facturas_productos", "FacId", 7100},
                              {"Remitos_Productos_Existe", "remitos_productos", "RemId", 7200},
                              {"Presupuestos_Productos_Existe", "presupuestos_productos", "PreId", 7300}};
    // Two look-up cases per table, six in all.
    for (const LookUp &l : lookUps) {
        // For invoices this builds "INSERT INTO facturas_productos (FacId, ProId) VALUES (?, ?)".
        const QString insert = QStringLiteral("INSERT INTO %1 (%2, ProId) VALUES (?, ?)")
                                   .arg(QString::fromLatin1(l.table), QString::fromLatin1(l.document));
        // With base 7100, document 7101 holds products 7102 and 7103. Asking for 7101 and 7102
        // must open on a single row holding 1, although the document has two lines.
        cases.append({.query = QString::fromLatin1(l.query),
                      .label = u("line exists"),
                      .setup = {{{}, insert, {l.base + 1, l.base + 2}}, {{}, insert, {l.base + 1, l.base + 3}}},
                      .parameters = {l.base + 1, l.base + 2},
                      .result = -1,
                      .opensOn = {1}});
        // Only (7111, 7112) is inserted for base 7100. Asking for 7112 then 7111 must open on a
        // row holding 0, not on an empty result.
        cases.append({.query = QString::fromLatin1(l.query),
                      .label = u("document and product swapped"),
                      .setup = {{{}, insert, {l.base + 11, l.base + 12}}},
                      .parameters = {l.base + 12, l.base + 11},
                      .result = -1,
                      .opensOn = {0}});
    }
    return cases;
}

const QList<QueryCase> &queryCases()
{
    // Built on the first call and shared by savedQuery_data and everySavedQueryHasACase. A
    // function-local static is initialised once, even when several threads call at the same time.
    static const QList<QueryCase> cases = buildQueryCases();
    return cases;
}

QString caseName(const QueryCase &c)
{
    // The label, when set, goes in parentheses after the query, e.g.
    // "deposito_producto_sumar_cantidad (missing total)", so rows of one query get different QTest
    // tags.
    return c.label.isEmpty() ? c.query : c.query + QStringLiteral(" (") + c.label + QLatin1Char(')');
}

// Replaces each Ref by the key it names; "new" is read the first time it is asked for.
QVariantList resolve(const QVariantList &values, QHash<QString, QVariant> &keys)
{
    QVariantList resolved;
    for (const QVariant &value : values) {
        // Plain values pass through untouched; only a value holding a Ref is replaced.
        if (value.metaType() != QMetaType::fromType<Ref>()) {
            resolved.append(value);
            continue;
        }
        const QString name = value.value<Ref>().name;
        // "new" is fetched at most once and then kept, so a case's check values and expected rows
        // see the same key even though statements run between them.
        if (!keys.contains(name) && name == QLatin1String("new"))
            keys.insert(name, UltimoIdInsertado().toInt());
        // A name neither kept nor "new" gives an invalid QVariant.
        resolved.append(keys.value(name));
    }
    return resolved;
}

QSet<QString> columnTexts(const QList<QVariantList> &rows)
{
    // The first column only, as text. Duplicates collapse, and a row without columns gives an
    // empty text.
    QSet<QString> texts;
    for (const QVariantList &row : rows)
        texts.insert(row.value(0).toString());
    return texts;
}

// How many rows hold each text of the first column.
QHash<QString, int> textCounts(const QList<QVariantList> &rows)
{
    QHash<QString, int> counts;
    for (const QVariantList &row : rows)
        ++counts[row.value(0).isNull() ? QStringLiteral("<Null>") : row.value(0).toString()];
    return counts;
}

// Rows of workstations starting at once on each server engine: the row's
// name after the engine's, and how many start.
// What breaks a start's read of the database's version, for real.
enum class VersionFault {
    ColumnRenamed,  // another tool renamed the version's column
    TableEmpty,     // the version table holds no version
    NotAVersion,    // another tool wrote a version that is no whole number
    TableAbsent,    // no version table: a database not made yet
    TableForbidden, // the start's login has no right on the version table
    LockedTooLong,  // another session holds the table past the lock wait
    ReadCancelled,  // an administrator cancels the read (the query killed)
    SessionEnded,   // an administrator ends the read's session (the connection killed)
};

// Another session holding the version table from before a start until the
// start has ended (PostgreSQL: a lock of its transaction; MariaDB: LOCK
// TABLES), and, once the start waits to read it, cancelling that read or
// ending the start's session, as an administrator would. Its own thread and
// connection.
class VersionTableHeld {
public:
    // Starts the thread, then blocks on the latch until that thread has taken the lock or failed
    // to. The start under test therefore never runs before the table is held.
    VersionTableHeld(const TestEngine &engine, VersionFault fault)
        : m_thread([this, engine, fault] { run(engine, fault); })
    {
        m_held.wait();
    }
    // Joining in the destructor means a QVERIFY that leaves the test early does not destroy a
    // joinable std::thread, which would end the program.
    ~VersionTableHeld() { finish(); }
    // Not copyable: the running thread holds this object's address.
    VersionTableHeld(const VersionTableHeld &) = delete;
    VersionTableHeld &operator=(const VersionTableHeld &) = delete;

    // Lets go of the table once the start has ended; what went wrong, empty
    // when nothing did.
    QString finish()
    {
        // Tells the thread that the start has ended. It lets go of the table at its next poll, at
        // most about 20 ms later.
        m_startEnded = true;
        // A second call, as the destructor makes after an explicit finish, finds the thread
        // already joined and only returns the error again.
        if (m_thread.joinable())
            m_thread.join();
        // Read after the join, so the thread has stopped writing it.
        return m_error;
    }

private:
    void run(const TestEngine &engine, VersionFault fault)
    {
        // The session lives on this thread. holding is declared after it and is therefore
        // destroyed before it, while its connection is still open.
        DatabaseConnection session;
        // Keeps the first engine message, empty when there is none, followed by any error from
        // opening the connection.
        const auto failedOn = [this](const DatabaseConnection &on, const QString &what) {
            m_error = what + u": "_s + on.lastErrors().value(0).message + on.openError();
        };
        const auto failed = [&](const QString &what) { failedOn(session, what); };
        // PostgreSQL's LOCK TABLE works only inside a transaction and holds until that transaction
        // ends, so one is begun here and kept until run returns.
        std::optional<Transaction> holding;
        bool postgres = false;
        {
            // Opens the latch on every way out of this block, early failures included, so the
            // constructor never waits forever. A failure has already set m_error when the guard
            // fires.
            const auto held = qScopeGuard([this] { m_held.count_down(); });
            // Connections that write nothing of their own (commit marks, say)
            // into the database the start must leave as it was.
            if (!session.open(engine.dataSource, {}, DatabaseConnection::Use::ReadOnly))
                return failed(u"open"_s);
            // The dialect's name chooses between the two locking statements and, below, between
            // the two catalogues of sessions.
            postgres = session.dialect().name() == QLatin1String("postgresql");
            if (postgres) {
                holding.emplace(session);
                // ACCESS EXCLUSIVE conflicts with every other lock, plain reads included, so the
                // start's SELECT on schema_version waits behind it.
                if (!holding->begun()
                    || !session.execute(u"LOCK TABLE schema_version IN ACCESS EXCLUSIVE MODE"_s).ok)
                    return failed(u"lock"_s);
            } else if (!session.execute(u"LOCK TABLES schema_version WRITE"_s).ok) {
                // A WRITE lock taken by LOCK TABLES keeps every other session from reading the
                // table until UNLOCK TABLES.
                return failed(u"lock"_s);
            }
        }
        // Only these two faults need the waiting read found and stopped. The others just hold the
        // lock until the start ends.
        if (fault == VersionFault::ReadCancelled || fault == VersionFault::SessionEnded) {
            // Only this test's database: the server is shared with the other
            // test programs, which may be running the same rows at this moment.
            const QString waiting = postgres
                ? u"SELECT pid FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                  "AND datname = current_database() "
                  "AND wait_event_type = 'Lock' AND query LIKE '%FROM schema_version%'"_s
                : u"SELECT ID FROM information_schema.PROCESSLIST WHERE ID <> CONNECTION_ID() "
                  "AND DB = DATABASE() AND INFO LIKE '%FROM schema_version%'"_s;
            const bool cancel = fault == VersionFault::ReadCancelled;
            // Cancelling stops only the waiting statement; pg_terminate_backend and KILL
            // CONNECTION end the whole session.
            const QString kill = postgres
                ? (cancel ? u"SELECT pg_cancel_backend(?)"_s : u"SELECT pg_terminate_backend(?)"_s)
                : (cancel ? u"KILL QUERY ?"_s : u"KILL CONNECTION ?"_s);
            // Another session: a transaction sees one picture of the sessions.
            DatabaseConnection watcher;
            if (!watcher.open(engine.dataSource, {}, DatabaseConnection::Use::ReadOnly))
                return failedOn(watcher, u"open the watcher"_s);
            // The start's read has twenty seconds to show up as waiting.
            const QDeadlineTimer deadline(20'000);
            Recordset reader;
            // Polls every 50 ms. The loop also ends when the start has ended, when the time runs
            // out or when the look-up itself fails, and each of those leaves no row in the reader.
            while (!m_startEnded && !deadline.hasExpired()
                   && watcher.execute(waiting, {}, &reader).ok && reader.recordCount() == 0)
                QThread::msleep(50);
            // Every way out of the loop other than a row found lands here.
            if (reader.recordCount() == 0)
                return failedOn(watcher, u"the start's read of the version was not seen waiting"_s);
            // The first waiting session listed is the one cancelled or ended.
            if (!watcher.execute(kill, {reader.value(0)}).ok)
                return failedOn(watcher, kill);
        }
        // The lock stays until finish reports the start's end, checked every 20 ms.
        while (!m_startEnded)
            QThread::msleep(20);
        // MariaDB's table lock is let go explicitly. PostgreSQL's belongs to the transaction in
        // holding and is released when that transaction or its session ends.
        if (!postgres)
            session.execute(u"UNLOCK TABLES"_s);
    }

    // Counted down once, when the attempt to take the lock is over, whether it worked or not.
    std::latch m_held{1};
    // Atomic because it is written by the test's thread and read by this one.
    std::atomic<bool> m_startEnded = false;
    // Written only by the thread and read by finish after the join.
    QString m_error;
    // Declared last: members are built in the order they are declared, so the latch, the flag and
    // the error exist before the thread that uses them starts.
    std::thread m_thread;
};

// A login of the server engine's database with every right on its tables
// but none on the version table, reached through a data source of its own;
// dropped again when this ends.
class LoginWithoutVersion {
public:
    // The login's name ends with the test database's name, lowercased, so each test database gets
    // a login of its own.
    LoginWithoutVersion(DatabaseConnection &owner, const TestEngine &engine,
                        const QString &dataSource)
        : m_owner(owner)
        , m_postgres(owner.dialect().name() == QLatin1String("postgresql"))
        , m_login(u"sin_version_"_s
                  + dataSourceAttribute(engine.dataSource, u"Database"_s).toLower())
    {
        // A PostgreSQL role is named bare; a MariaDB account also names a host, here 127.0.0.1.
        const QString grantee = m_postgres ? m_login : u"'%1'@'127.0.0.1'"_s.arg(m_login);
        QStringList statements;
        // PostgreSQL grants on every existing table and sequence of the schema at once, then takes
        // the version table back.
        if (m_postgres) {
            statements << u"CREATE ROLE %1 LOGIN"_s.arg(m_login)
                       << u"GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public "
                          "TO %1"_s.arg(m_login)
                       << u"GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO %1"_s.arg(m_login)
                       << u"REVOKE ALL ON schema_version FROM %1"_s.arg(m_login);
        } else {
            // MariaDB grants by table: every table but the version's.
            statements << u"CREATE USER %1"_s.arg(grantee);
            // The names of this database's tables other than schema_version, each granted
            // separately below.
            Recordset tables;
            // When the listing fails, nothing has run yet and m_made stays false, so the
            // destructor drops nothing; error() tells why.
            if (!run(u"SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                     "DATABASE() AND TABLE_NAME <> 'schema_version'"_s,
                     &tables))
                return;
            for (tables.moveFirst(); !tables.eof(); tables.moveNext()) {
                statements << u"GRANT SELECT, INSERT, UPDATE, DELETE ON \"%1\" TO %2"_s.arg(
                    tables.value(0).toString(), grantee);
            }
        }
        // Run in order. The first failure stops the rest and leaves its statement and message in
        // m_error.
        for (const QString &statement : std::as_const(statements)) {
            if (!run(statement))
                return;
            // Set after the first statement that worked, so a login created but not fully granted
            // is still dropped.
            m_made = true;
        }
        // Registers a data source like the engine's under the given name, whose user is the new
        // login; PostgreSQL's key for it is Username, the other engines' is User. Its error, empty
        // on success, becomes this object's error.
        m_error = test::registerDataSourceLike(
            engine, dataSource, {{m_postgres ? u"Username"_s : u"User"_s, m_login}});
    }
    ~LoginWithoutVersion()
    {
        // Nothing to drop when no statement worked.
        if (!m_made)
            return;
        if (m_postgres) {
            // DROP OWNED BY also takes back the role's grants, which must be gone before DROP ROLE
            // can succeed.
            run(u"DROP OWNED BY %1"_s.arg(m_login));
            run(u"DROP ROLE %1"_s.arg(m_login));
        } else {
            run(u"DROP USER '%1'@'127.0.0.1'"_s.arg(m_login));
        }
    }
    LoginWithoutVersion(const LoginWithoutVersion &) = delete;
    LoginWithoutVersion &operator=(const LoginWithoutVersion &) = delete;

    // Empty when made.
    QString error() const { return m_error; }

private:
    // Runs on the owner's connection. A failure leaves the statement and the engine's first
    // message in m_error.
    bool run(const QString &sql, Recordset *rows = nullptr)
    {
        if (m_owner.execute(sql, {}, rows).ok)
            return true;
        m_error = sql + u": "_s + m_owner.lastErrors().value(0).message;
        return false;
    }

    // The owner's connection must outlive this object; in the test, other is declared before it.
    DatabaseConnection &m_owner;
    const bool m_postgres;
    const QString m_login;
    // True once any statement worked, which is what the destructor goes by.
    bool m_made = false;
    QString m_error;
};

// Adds the engine and start-count columns: one row per server engine and entry, tagged e.g.
// "postgresql: one start". SQLite is left out.
void addServerStartRows(std::initializer_list<std::pair<const char *, int>> starts)
{
    QTest::addColumn<TestEngine>("engine");
    QTest::addColumn<int>("startsAtOnce");
    for (const TestEngine &engine : test::testEngines()) {
        if (engine.name == QLatin1String("sqlite"))
            continue;
        for (const auto &[name, count] : starts)
            QTest::addRow("%s: %s", qPrintable(engine.name), name) << engine << count;
    }
}

} // namespace

// Data-driven slots, each with its _data companion, so every check runs once per engine.
class TestConsultas : public QObject {
    Q_OBJECT

private slots:
    // The schema is installed once per engine; each test then reads and adds rows
    // of its own, so the order the tests run in does not matter.
    void initTestCase() { m_installErrors = test::instalarEsquemaEnCadaMotor(); }

    // A row of a data-driven slot has a tag, and its engine is made current by
    // usarMotorConEsquema. A slot without data, such as everySavedQueryHasACase, has no tag and is
    // left alone.
    void init()
    {
        if (QTest::currentDataTag())
            test::usarMotorConEsquema(m_installErrors);
    }

    // Closes the main connection after every row, so the next row starts on its own engine.
    void cleanup() { CerrarConexion(); }

    // One row for each engine and each starting fact.
    void startingRows_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QList<QVariantList>>("rows");
        struct Row {
            const char *name;
            const char *sql;
            QList<QVariantList> rows;
        };
        // Facts the schema's starting rows must hold. For example, the admin login is found
        // whatever its letter case, and its password reads as empty through COALESCE whether it is
        // empty or Null.
        const Row table[] = {
            {"schema version", "SELECT MAX(version) FROM schema_version", {{3}}},
            {"admin without password",
             "SELECT UsuLogin, COALESCE(UsuPassword, ''), UsuDesactivado FROM usuarios WHERE lower(UsuLogin) = 'admin'",
             {{u("admin"), u(""), 0}}},
            {"relation kinds", "SELECT VinId FROM vinculos WHERE VinId IN (1, 2, 3) ORDER BY VinId", {{1}, {2}, {3}}},
            {"modules by name",
             "SELECT COUNT(DISTINCT Nombre) FROM modulos "
             "WHERE Nombre IN ('Contactos', 'Compras', 'Stock', 'Presupuestos', 'Ventas', 'Herramientas')",
             {{6}}},
            {"module of purchase orders", "SELECT COUNT(*) FROM modulos WHERE ModId = 2", {{1}}},
            {"permissions by name",
             "SELECT COUNT(DISTINCT Nombre) FROM permisos WHERE Nombre IN ('Todo', 'Solo lectura', 'Solicitar', 'Autorizar')",
             {{4}}},
            {"order state permissions", "SELECT PerId FROM permisos WHERE ModId = 2 AND PerId IN (5, 7) ORDER BY PerId",
             {{5}, {7}}},
            {"document types of every operation",
             "SELECT COUNT(DISTINCT TipDocOperacion) FROM \"tipos de documento\" "
             "WHERE TipDocOperacion IN ('Compra', 'Venta', 'Devolución')",
             {{3}}},
            {"credit documents of purchases and sales",
             "SELECT COUNT(*) FROM \"tipos de documento\" "
             "WHERE TipDocDescripcion IN ('Crédito', 'Crédito - Con tarjeta') AND TipDocOperacion IN ('Compra', 'Venta')",
             {{4}}},
            {"automatic incoming entry type",
             "SELECT COUNT(*) FROM \"tipos de documento\" WHERE TipDocDescripcion = 'Factura' AND TipDocOperacion = 'Compra'",
             {{1}}},
        };
        for (const TestEngine &engine : test::testEngines()) {
            for (const Row &row : table) {
                QTest::addRow("%s: %s", qPrintable(engine.name), row.name)
                    << engine << QString::fromUtf8(row.sql) << row.rows;
            }
        }
    }
    // The query must return exactly the rows expected, compared cell by cell with sameValue.
    void startingRows()
    {
        QFETCH(QString, sql);
        QFETCH(QList<QVariantList>, rows);
        // No values: none of the starting statements has placeholders.
        FETCH(actual, sql, {});
        COMPARE_ROWS(actual, rows);
    }

    // A server database of the first schema version, without the indexes the
    // annulments and deletions read through, gets them and the current
    // version when the program opens it; opening it again finds nothing to
    // do. Workstations starting at once on it all start, the work done once.
    // (The SQLite file's upgrade is tst_archivosqlite's.)
    void serverDatabaseOfTheFirstVersionIsUpgraded_data()
    {
        // Two rows per server engine.
        addServerStartRows({{"one start", 1}, {"four starts at once", 4}});
    }
    void serverDatabaseOfTheFirstVersionIsUpgraded()
    {
        QFETCH(TestEngine, engine);
        QFETCH(int, startsAtOnce);
        const bool postgres = engine.name == QLatin1String("postgresql");
        // The five indexes the upgrade adds, each with its table, which MariaDB's DROP INDEX
        // needs.
        const QList<std::pair<QString, QString>> added = {
            {QStringLiteral("ix_ventas_remnumero"), QStringLiteral("ventas")},
            {QStringLiteral("ix_facturas_remid"), QStringLiteral("facturas")},
            {QStringLiteral("ix_cuenta_corriente_saldo"), QStringLiteral("cuenta_corriente")},
            {QStringLiteral("ix_facturas_devoluciones_facid"),
             QStringLiteral("facturas_devoluciones")},
            {QStringLiteral("ix_ventas_devoluciones_venid"), QStringLiteral("ventas_devoluciones")}};
        const QString names = QStringLiteral("('ix_ventas_remnumero', 'ix_facturas_remid', "
                                             "'ix_cuenta_corriente_saldo', "
                                             "'ix_facturas_devoluciones_facid', "
                                             "'ix_ventas_devoluciones_venid')");
        // Counts how many of the five exist. MariaDB's STATISTICS holds one row per indexed
        // column, hence DISTINCT.
        const QString present
            = postgres ? QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname IN ") + names
                       : QStringLiteral("SELECT COUNT(DISTINCT INDEX_NAME) FROM "
                                        "information_schema.STATISTICS WHERE TABLE_SCHEMA = "
                                        "DATABASE() AND INDEX_NAME IN ")
                    + names;
        for (const auto &[index, table] : added) {
            QVERIFY(test::ejecutar(postgres ? QStringLiteral("DROP INDEX %1").arg(index)
                                            : QStringLiteral("DROP INDEX %1 ON %2").arg(index, table)));
        }
        // With the indexes gone and the version at 1, the database looks like one of the first
        // version.
        QVERIFY(test::ejecutar(QStringLiteral("UPDATE schema_version SET version = 1")));
        // The drops worked: none of the five is left.
        QCOMPARE(test::valor(present).toInt(), 0);
        // A single start is just the opening below; with more, the workstations upgrade at the
        // same time first.
        if (startsAtOnce > 1) {
            // Each slot starts as "not run", so a workstation whose work never ran still fails the
            // check below.
            std::vector<QString> errors(size_t(startsAtOnce), QStringLiteral("not run"));
            QString why;
            QVERIFY2(test::onWorkstations(
                         engine, startsAtOnce,
                         [&](test::Workstation &station) {
                             station.together();
                             QString error;
                             // A true result clears the error text. Each workstation writes only
                             // the slot of its own index, so no two share one.
                             if (upgradeSchema(station.connection, &error))
                                 error.clear();
                             errors[size_t(station.index)] = error;
                         },
                         &why),
                     qPrintable(why));
            for (const QString &error : errors)
                QVERIFY2(error.isEmpty(), qPrintable(error));
        }
        // The first opening upgrades when no workstation did. The second must find the current
        // version and all five indexes, with nothing more to do.
        for (int opening = 1; opening <= 2; ++opening) {
            AbrirConexion(engine.dataSource);
            QCOMPARE(schemaVersion(*ConexionPrincipal()), currentSchemaVersion);
            QCOMPARE(test::valor(present).toInt(), int(added.size()));
        }
    }

    // Workstations starting at once on a server database whose upgrade
    // lasts longer than a session waits for a lock (a second here; the
    // fixture's trigger makes the upgrade's last statement take three): the
    // others wait their turn, their lock wait never running out, on MariaDB
    // too, where each CREATE INDEX commits and lets go of the version's row.
    // All start, and the upgrade script ran once.
    void upgradeOutlastingTheLockWaitRunsOnce_data()
    {
        // Two rows per server engine.
        addServerStartRows({{"two starts at once", 2}, {"three starts at once", 3}});
    }
    void upgradeOutlastingTheLockWaitRunsOnce()
    {
        QFETCH(TestEngine, engine);
        QFETCH(int, startsAtOnce);
        const bool postgres = engine.name == QLatin1String("postgresql");
        // Two indexes are dropped to give the upgrade work. PostgreSQL's DROP INDEX takes the name
        // alone, which section cuts from the text before " ON".
        for (const QString &index :
             {u"ix_facturas_devoluciones_facid ON facturas_devoluciones"_s,
              u"ix_ventas_devoluciones_venid ON ventas_devoluciones"_s}) {
            QVERIFY(test::ejecutar(u"DROP INDEX "_s
                                   + (postgres ? index.section(u' ', 0, 0) : index)));
        }
        // Version 2: the upgrade from it is the script the trigger slows down.
        QVERIFY(test::ejecutar(u"UPDATE schema_version SET version = 2"_s));
        // Each run of the script ends by writing the version: the trigger
        // counts the runs, and holds each one three seconds there.
        const QStringList fixture = postgres
            ? QStringList{u"CREATE TABLE prueba_corridas (n INTEGER)"_s,
                          u"CREATE FUNCTION prueba_corrida_lenta() RETURNS trigger LANGUAGE "
                          "plpgsql AS 'BEGIN PERFORM pg_sleep(3); INSERT INTO prueba_corridas "
                          "VALUES (1); RETURN NEW; END'"_s,
                          u"CREATE TRIGGER prueba_corrida_lenta BEFORE UPDATE ON schema_version "
                          "FOR EACH ROW EXECUTE FUNCTION prueba_corrida_lenta()"_s}
            : QStringList{u"CREATE TABLE prueba_corridas (n INT)"_s,
                          u"CREATE TRIGGER prueba_corrida_lenta BEFORE UPDATE ON schema_version "
                          "FOR EACH ROW INSERT INTO prueba_corridas (n) SELECT SLEEP(3)"_s};
        // Drops the trigger, its function and the count table whatever the outcome, even when a
        // QVERIFY leaves early. PostgreSQL's DROP TRIGGER must name its table.
        const auto removeFixture = qScopeGuard([postgres] {
            test::ejecutar(u"DROP TRIGGER prueba_corrida_lenta"_s
                           + (postgres ? u" ON schema_version"_s : QString()));
            if (postgres)
                test::ejecutar(u"DROP FUNCTION prueba_corrida_lenta()"_s);
            test::ejecutar(u"DROP TABLE prueba_corridas"_s);
        });
        for (const QString &statement : fixture)
            QVERIFY(test::ejecutar(statement));
        // One second of lock wait, well short of the three seconds the trigger holds the version's
        // update.
        const QString shortLockWait = postgres
            ? u"SET lock_timeout TO '1s'"_s
            : u"SET SESSION innodb_lock_wait_timeout = 1"_s;
        std::vector<QString> errors(size_t(startsAtOnce), QStringLiteral("not run"));
        QString why;
        QVERIFY2(test::onWorkstations(
                     engine, startsAtOnce,
                     [&](test::Workstation &station) {
                         // The wait is shortened before together is called, so every session has
                         // it before any upgrade begins.
                         const bool shortened = station.connection.execute(shortLockWait).ok;
                         station.together();
                         // Kept when the shortening failed; otherwise replaced by upgradeSchema's
                         // words, or cleared on success.
                         QString error = u"the lock wait was not shortened"_s;
                         if (shortened && upgradeSchema(station.connection, &error))
                             error.clear();
                         errors[size_t(station.index)] = error;
                     },
                     &why),
                 qPrintable(why));
        for (const QString &error : errors)
            QVERIFY2(error.isEmpty(), qPrintable(error));
        // The trigger adds a row each time the version row is updated, so one row means the script
        // ran once.
        QCOMPARE(test::valor(u"SELECT COUNT(*) FROM prueba_corridas"_s).toInt(), 1);
        QCOMPARE(schemaVersion(*ConexionPrincipal()), currentSchemaVersion);
    }

    // A start whose server fails to take the upgrade's lock is told at once,
    // as the failure it is, never after the whole wait as a database another
    // program holds: the lock's statement refused, or answered with Null (the
    // dialect's own statement with the lock's name or key Null, which the
    // server answers as it answers an error of its own, MariaDB's GET_LOCK
    // for one). Nothing is upgraded; the next start upgrades.
    void failedUpgradeLockIsToldAtOnce_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<bool>("answeredNull");
        QTest::addColumn<QString>("detail");
        for (const TestEngine &engine : test::testEngines()) {
            if (engine.name == QLatin1String("sqlite"))
                continue;
            // The refused row expects, word for word, the detail of the refusal StatementFailure
            // causes.
            QTest::addRow("%s: lock statement refused", qPrintable(engine.name))
                << engine << false << u"Sentencia 2 rechazada a propósito."_s;
            // The Null row's detail names the lock statement, filled in with take when compared.
            QTest::addRow("%s: lock answered Null", qPrintable(engine.name))
                << engine << true
                << u"El servidor de la base de datos no pudo tomar el bloqueo para actualizarla: "
                   "%1 respondió NULL."_s;
        }
    }
    void failedUpgradeLockIsToldAtOnce()
    {
        QFETCH(bool, answeredNull);
        QFETCH(QString, detail);
        DatabaseConnection &db = *ConexionPrincipal();
        // The dialect's own statement for taking the upgrade lock.
        const QString take = db.dialect().upgradeLock().take;
        QString nullTake = take;
        // Each "MD5(DATABASE())", and each run of digits standing alone between parentheses,
        // becomes NULL; the lookarounds keep the parentheses, so "F(42)" turns into "F(NULL)".
        nullTake.replace(QRegularExpression(u"MD5\\(DATABASE\\(\\)\\)|(?<=\\()\\d+(?=\\))"_s),
                         u"NULL"_s);
        // The statement must hold something the pattern replaced, or the Null row would send it
        // unchanged.
        QVERIFY(nullTake != take);
        QVERIFY(test::ejecutar(u"UPDATE schema_version SET version = 2"_s));
        // The longest upgrade wait is raised to ten seconds and restored by the guard, so an
        // answer within three seconds shows the failure was reported without waiting.
        const std::chrono::milliseconds wait = longestUpgradeWait();
        setLongestUpgradeWait(std::chrono::seconds(10));
        const auto restore = qScopeGuard([wait] { setLongestUpgradeWait(wait); });
        // The version is read first, then the lock taken.
        std::optional<StatementFailure> fault;
        // The second statement sent on db is made to fail, or replaced by its Null form.
        if (answeredNull)
            fault.emplace(db, 2, nullTake);
        else
            fault.emplace(db, 2);
        QString error;
        FallaDatos failure;
        QElapsedTimer took;
        took.start();
        // The failure's kind and words land in failure, read below through mensajeFallaConDetalle.
        const bool upgraded = upgradeSchema(db, &error, {}, &failure);
        const qint64 milliseconds = took.elapsed();
        // The statement the fault met must be the lock's, unchanged, which confirms the version
        // read came first.
        QCOMPARE(fault->statement(), take);
        // Lifted here, so the next upgrade below runs normally.
        fault.reset();
        QVERIFY(!upgraded);
        QVERIFY2(milliseconds < 3000, qPrintable(u"told after %1 ms"_s.arg(milliseconds)));
        // Error number 0 is expected. The Null row's detail names the lock statement with its real
        // arguments, not the altered one.
        QCOMPARE(mensajeFallaConDetalle(failure, Operacion::Abrir),
                 u"No se pudo abrir la base de datos.\n\nError número: 0\n"_s
                     + (answeredNull ? detail.arg(take) : detail));
        // The failed start left the version at 2.
        QCOMPARE(schemaVersion(db), 2);
        // The next start, with nothing in its way, upgrades.
        QVERIFY2(upgradeSchema(db, &error), qPrintable(error));
        QCOMPARE(schemaVersion(db), currentSchemaVersion);
    }

    // A start whose read of the database's version fails stops there, with
    // the words of any other failed statement at start (its kind first: the
    // server busy, the connection lost, a refusal with the engine's words),
    // never taking the database for one not made yet: the column renamed by
    // another tool, a login without a right on the table (a server's
    // catalogue does not list it to that login), the table held by another
    // session past the lock wait, the read cancelled or its session ended by
    // an administrator. A version table without a version, or with one that
    // is no whole number, is refused too; only a database without a version
    // table is left alone. Nothing is written, on a server neither (an old
    // commit mark stays; a table of marks dropped is not made again), and
    // nothing is upgraded; the next start upgrades.
    void failedVersionReadStopsTheStart_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("stored"); // the version another tool wrote, as text
        QTest::addColumn<bool>("marksDropped"); // commit_marks dropped before the start
        QTest::addColumn<QString>("said"); // how the start's words begin; empty: it opens
        // The text every plain refusal begins with. Rows compare only a beginning, so the engine's
        // words after it are allowed.
        const QString refused = mensajeFalla(ErrorKind::Other, Operacion::Abrir) + u"\n\n"_s;
        // The whole message for a stored value that is no version, with the stored text, e.g.
        // "dos", inside it.
        const auto notAVersion = [&refused](const QString &stored) {
            return refused
                + detalleError(0, u"La tabla schema_version de la base de datos registra «%1», "
                                  "que no es un número de versión, y el programa no puede saber "
                                  "qué contiene la base de datos ni si debe actualizarla. "
                                  "Corrija esa fila con el programa que la escribió y vuelva a "
                                  "iniciar este. El programa no abrió la base de datos ni cambió "
                                  "nada en ella."_s.arg(stored));
        };
        const QString empty = refused
            + detalleError(0, u"La base de datos no registra la versión de su esquema (la tabla "
                              "schema_version está vacía), y el programa no puede saber si debe "
                              "actualizarla. Si su creación no terminó, vuelva a crearla con el "
                              "esquema del programa. El programa no abrió la base de datos ni "
                              "cambió nada en ella."_s);
        for (const TestEngine &engine : test::testEngines()) {
            const QByteArray engineName = engine.name.toLatin1();
            const char *name = engineName.constData();
            const bool server = engine.name != QLatin1String("sqlite");
            QTest::addRow("%s: the version's column renamed", name)
                << engine << int(VersionFault::ColumnRenamed) << QString() << false << refused;
            QTest::addRow("%s: a version table without a version", name)
                << engine << int(VersionFault::TableEmpty) << QString() << false << empty;
            // A word, digits followed by a letter, and "0", which is refused just like the two
            // texts.
            for (const QString &stored : {u"dos"_s, u"2x"_s, u"0"_s}) {
                QTest::addRow("%s: a version '%s'", name, qPrintable(stored))
                    << engine << int(VersionFault::NotAVersion) << stored << false
                    << notAVersion(stored);
            }
            // The one row expected to open: its "said" is empty.
            QTest::addRow("%s: no version table", name)
                << engine << int(VersionFault::TableAbsent) << QString() << false << QString();
            // The rows below need a server: commit marks, logins, locks and sessions.
            if (!server)
                continue;
            // commit_marks is dropped first; the refused start must not make it again.
            QTest::addRow("%s: a version table without a version, no table of marks", name)
                << engine << int(VersionFault::TableEmpty) << QString() << true << empty;
            QTest::addRow("%s: a login without a right on the version table", name)
                << engine << int(VersionFault::TableForbidden) << QString() << false << refused;
            // Only PostgreSQL's row expects the busy message.
            if (engine.name == QLatin1String("postgresql")) {
                QTest::addRow("%s: the version table held past the lock wait", name)
                    << engine << int(VersionFault::LockedTooLong) << QString() << false
                    << mensajeFalla(ErrorKind::Busy, Operacion::Abrir) + u"\n\n"_s;
            }
            QTest::addRow("%s: the version's read cancelled", name)
                << engine << int(VersionFault::ReadCancelled) << QString() << false << refused;
            // An ended session expects the connection-lost message.
            QTest::addRow("%s: the version's read's session ended", name)
                << engine << int(VersionFault::SessionEnded) << QString() << false
                << mensajeFalla(ErrorKind::ConnectionLost, Operacion::Abrir);
        }
    }
    void failedVersionReadStopsTheStart()
    {
        QFETCH(TestEngine, engine);
        QFETCH(int, fault);
        QFETCH(QString, stored);
        QFETCH(bool, marksDropped);
        QFETCH(QString, said);
        const auto how = VersionFault(fault);
        // Version 2, so any start that gets through upgrades, which the last checks rely on.
        QVERIFY(test::ejecutar(u"UPDATE schema_version SET version = 2"_s));
        // The start below opens the main connection afresh.
        CerrarConexion();
        // Another workstation, which breaks the version's read and mends it.
        DatabaseConnection other;
        QVERIFY2(other.open(engine.dataSource), qPrintable(other.openError()));
        // The commit_marks steps and checks below are made only where the dialect marks commits.
        const bool server = other.dialect().marksCommits();
        const bool postgres = other.dialect().name() == QLatin1String("postgresql");
        // Logs a failure instead of ending the test, so the guard below can use it. The result
        // still goes to QVERIFY wherever a step must work.
        const auto run = [&other](const QString &sql, const QVariantList &values = {}) {
            const bool ok = other.execute(sql, values).ok;
            if (!ok)
                qWarning("%s: %s", qPrintable(sql), qPrintable(other.lastErrors().value(0).message));
            return ok;
        };
        // Statements that undo the fault, run at the end or by the guard.
        QStringList mend;
        // The data source the start opens; only the forbidden-login row changes it.
        QString startWith = engine.dataSource;
        std::optional<LoginWithoutVersion> forbidden;
        switch (how) {
        case VersionFault::ColumnRenamed:
            QVERIFY(run(u"ALTER TABLE schema_version RENAME COLUMN version TO version_aparte"_s));
            mend << u"ALTER TABLE schema_version RENAME COLUMN version_aparte TO version"_s;
            break;
        case VersionFault::TableEmpty:
            QVERIFY(run(u"DELETE FROM schema_version"_s));
            mend << u"INSERT INTO schema_version (version) VALUES (2)"_s;
            break;
        case VersionFault::NotAVersion:
            // A server's column takes a text once another tool changed its type.
            if (server) {
                QVERIFY(run(
                    postgres ? u"ALTER TABLE schema_version ALTER COLUMN version TYPE VARCHAR(10)"_s
                             : u"ALTER TABLE schema_version MODIFY version VARCHAR(10) NOT NULL"_s));
            }
            // Binds the stored text, e.g. "2x", as the version.
            QVERIFY(run(u"UPDATE schema_version SET version = ?"_s, {stored}));
            // The version goes back to '2' before the column is made numeric again, and
            // PostgreSQL's USING CAST converts that text.
            mend << u"UPDATE schema_version SET version = '2'"_s;
            if (server) {
                mend << (postgres ? u"ALTER TABLE schema_version ALTER COLUMN version TYPE INTEGER "
                                    "USING CAST(version AS INTEGER)"_s
                                  : u"ALTER TABLE schema_version MODIFY version INT NOT NULL"_s);
            }
            break;
        case VersionFault::TableAbsent:
            // Renamed rather than dropped, so the mend can put the table back with its row.
            QVERIFY(run(u"ALTER TABLE schema_version RENAME TO schema_version_aparte"_s));
            mend << u"ALTER TABLE schema_version_aparte RENAME TO schema_version"_s;
            break;
        case VersionFault::TableForbidden:
            // A name of its own on each engine: the driver manager keeps what
            // it looked up of a name for a while.
            startWith = u"PEXALO_SINVERSION_"_s + engine.name.toUpper();
            // Creates the login and its data source through the other workstation's connection.
            forbidden.emplace(other, engine, startWith);
            QCOMPARE(forbidden->error(), QString());
            break;
        // The lock faults leave the table as it is; VersionTableHeld stops the read instead.
        default:
            break;
        }
        // Runs the mend on any way out. Reaching the end empties the list first, so the guard then
        // runs nothing.
        const auto mended = qScopeGuard([&] {
            for (const QString &statement : std::as_const(mend))
                run(statement);
        });
        // What a start that writes would change on a server: an old mark it
        // removes, or the table of marks it makes again.
        const QString oldMark = u"viejo-"_s + QString::number(QDateTime::currentMSecsSinceEpoch());
        const QString countOldMark = u"SELECT COUNT(*) FROM commit_marks WHERE Token = ?"_s;
        // On a server, either there is no table of marks at all, or there is a mark ten days old
        // that a start that writes would remove.
        if (server) {
            if (marksDropped) {
                QVERIFY(run(u"DROP TABLE commit_marks"_s));
            } else {
                QVERIFY(run(u"INSERT INTO commit_marks (Token, MadeAt) VALUES (?, ?)"_s,
                            {oldMark, QDateTime::currentDateTime().addDays(-10)}));
            }
        }
        // Built only for the three lock faults; its constructor returns once the version table is
        // held.
        std::optional<VersionTableHeld> held;
        if (how == VersionFault::LockedTooLong || how == VersionFault::ReadCancelled
            || how == VersionFault::SessionEnded)
            held.emplace(engine, how);

        QString told;
        bool opened = false;
        // AbrirConexion throws ConnectionError when it refuses, and the message a user would see
        // is built from its failure.
        try {
            AbrirConexion(startWith);
            opened = true;
        } catch (const ConnectionError &error) {
            told = mensajeFallaConDetalle(error.failure(), Operacion::Abrir);
        }
        // Ends the hold before checking, so the lock is let go and any error of the other session
        // is seen.
        if (held)
            QCOMPARE(held->finish(), QString());
        // The row without a version table: the start opens, the renamed table still has its row,
        // and no schema_version was made.
        if (said.isEmpty()) {
            QVERIFY2(opened, qPrintable(told));
            // Left alone: no version table made.
            QCOMPARE(test::valor(u"SELECT COUNT(*) FROM schema_version_aparte"_s).toInt(), 1);
            QVERIFY(!ConexionPrincipal()->execute(u"SELECT version FROM schema_version"_s).ok);
        } else {
            QVERIFY(!opened);
            QVERIFY2(told.startsWith(said), qPrintable(told));
            // The engine's own words for a refused right must be in the message.
            if (how == VersionFault::TableForbidden) {
                QVERIFY2(told.contains(postgres ? u"permission denied"_s : u"denied"_s),
                         qPrintable(told));
            }
        }
        CerrarConexion();
        if (server) {
            Recordset marks;
            const bool read = other.execute(countOldMark, {oldMark}, &marks).ok;
            // With the marks dropped, a failed read proves the table was not made again. With an
            // old mark and a refusal, the mark must still be there.
            if (marksDropped) {
                QVERIFY2(!read, "the refused start made the table of commit marks again");
            } else if (!said.isEmpty()) {
                QVERIFY(read);
                QCOMPARE(marks.value(0).toInt(), 1);
            }
        }
        // Emptied here, so the guard runs nothing afterwards; each mend statement must work.
        for (const QString &statement : std::exchange(mend, QStringList()))
            QVERIFY(run(statement));
        // The refused start upgraded nothing: the other workstation still reads 2.
        QCOMPARE(schemaVersion(other), std::optional<int>(2));
        // A normal start now upgrades from version 2.
        AbrirConexion(engine.dataSource);
        QCOMPARE(schemaVersion(*ConexionPrincipal()), std::optional<int>(currentSchemaVersion));
        // The start that opens writes: the old mark goes, the table of marks
        // is made again.
        if (server)
            QCOMPARE(test::valor(countOldMark, {oldMark}).toInt(), 0);
    }

    // Document numbers stored with white space around them (any character
    // Qt counts as white space) lose it when the program opens a database of
    // the version before, so that a look-up by number finds them on every
    // engine; white space inside a number, and what is not white space, stay.
    void numbersLoseTheWhiteSpaceAroundThemOnUpgrade_data() { test::addEngineRows(); }
    void numbersLoseTheWhiteSpaceAroundThemOnUpgrade()
    {
        QFETCH(TestEngine, engine);
        // Fourteen columns of document numbers.
        const QList<std::pair<QString, QString>> numberColumns = {
            {QStringLiteral("facturas"), QStringLiteral("FacNumero")},
            {QStringLiteral("facturas_devoluciones"), QStringLiteral("DevNumero")},
            {QStringLiteral("facturas_devoluciones"), QStringLiteral("FacNumero")},
            {QStringLiteral("recibos_proveedores"), QStringLiteral("RecNumero")},
            {QStringLiteral("recibos_proveedores"), QStringLiteral("FacNumero")},
            {QStringLiteral("remitos"), QStringLiteral("RemNumero")},
            {QStringLiteral("remitos"), QStringLiteral("PreNumero")},
            {QStringLiteral("ventas"), QStringLiteral("VenNumero")},
            {QStringLiteral("ventas"), QStringLiteral("RemNumero")},
            {QStringLiteral("ventas_devoluciones"), QStringLiteral("DevNumero")},
            {QStringLiteral("ventas_devoluciones"), QStringLiteral("VenNumero")},
            {QStringLiteral("recibos"), QStringLiteral("RecNumero")},
            {QStringLiteral("recibos"), QStringLiteral("VenNumero")},
            {QStringLiteral("presupuestos"), QStringLiteral("PreNumero")}};
        // "ws" marks this test's rows: every other test's numbers lack it.
        QStringList stored = {QStringLiteral("ws 1"), QStringLiteral("\u200Bws2\u200B"),
                              QStringLiteral("ws3")};
        // These three must come back as stored: the space inside "ws 1", and the zero-width
        // characters around ws2, which are not white space.
        QStringList expected = stored;
        // Every UTF-16 unit below 0xFFFF that Qt counts as white space gives one number. The space
        // 0x20, for example, gives "ws-0020", stored as " ws-0020 " and expected back as
        // "ws-0020".
        for (char16_t unit = 0; unit < 0xFFFF; ++unit) {
            if (!QChar(unit).isSpace())
                continue;
            const QString number = QStringLiteral("ws-%1").arg(int(unit), 4, 16, QLatin1Char('0'));
            stored.append(QChar(unit) + number + QChar(unit));
            expected.append(number);
        }
        // Sorted, as the rows found are, so both lists compare as one text.
        expected.sort();
        // Every stored number goes into every column.
        for (const auto &[table, column] : numberColumns) {
            for (const QString &number : std::as_const(stored))
                QVERIFY(test::ejecutar(
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), {number}));
        }
        // Version 2: the next opening runs the upgrade that trims the numbers.
        QVERIFY(test::ejecutar(QStringLiteral("UPDATE schema_version SET version = 2")));
        AbrirConexion(engine.dataSource);
        QCOMPARE(schemaVersion(*ConexionPrincipal()), currentSchemaVersion);
        for (const auto &[table, column] : numberColumns) {
            Recordset rows;
            // Rows containing "ws" are this test's; they are deleted after each column's check, so
            // a later run starts without them.
            QVERIFY(ConexionPrincipal()
                        ->execute(QStringLiteral("SELECT %2 FROM %1 WHERE %2 LIKE '%ws%'")
                                      .arg(table, column),
                                  {}, &rows)
                        .ok);
            QStringList found;
            for (rows.moveFirst(); !rows.eof(); rows.moveNext())
                found.append(rows.value(0).toString());
            found.sort();
            const QString where = table + u'.' + column + QStringLiteral(": ");
            // The table and column head both texts, so a failure names the column.
            QCOMPARE(where + found.join(QStringLiteral(", ")),
                     where + expected.join(QStringLiteral(", ")));
            QVERIFY(test::ejecutar(
                QStringLiteral("DELETE FROM %1 WHERE %2 LIKE '%ws%'").arg(table, column)));
        }
    }

    // One row per engine and case, tagged e.g. "mariadb: usuario_insertar".
    void savedQuery_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QueryCase>("queryCase");
        for (const TestEngine &engine : test::testEngines()) {
            for (const QueryCase &c : queryCases())
                QTest::addRow("%s: %s", qPrintable(engine.name), qPrintable(caseName(c))) << engine << c;
        }
    }
    void savedQuery()
    {
        QFETCH(QueryCase, queryCase);
        QHash<QString, QVariant> keys;
        // Steps run in order, so a step can name only the keys of the steps before it.
        for (const Step &step : queryCase.setup) {
            RUN(step.sql, resolve(step.values, keys));
            if (!step.key.isEmpty())
                keys.insert(step.key, UltimoIdInsertado().toInt());
        }
        Recordset rs;
        bool ok = false;
        // Refs in the parameters become keys first; ok reports whether the query ran.
        const int result = EjecutarConsulta(queryCase.query, rs, resolve(queryCase.parameters, keys), &ok);
        QVERIFY(ok);
        // Rows affected, or -1 for a look-up.
        QCOMPARE(result, queryCase.result);
        // A look-up opens on its first row, holds exactly one row and has Existe as its first
        // field.
        if (queryCase.result == -1) {
            QVERIFY(rs.isOpen());
            QCOMPARE(rs.absolutePosition(), 1);
            QCOMPARE(rs.recordCount(), 1);
            QVERIFY(rs.fieldIndex(QStringLiteral("Existe")) == 0);
            QVariantList firstRow;
            // Reads only as many fields as opensOn holds.
            for (int i = 0; i < queryCase.opensOn.size(); ++i)
                firstRow.append(rs.value(i));
            COMPARE_ROWS(QList<QVariantList>{firstRow}, QList<QVariantList>{queryCase.opensOn});
        } else {
            // A query that changes rows must leave the recordset closed.
            QVERIFY(!rs.isOpen());
        }
        // The first Ref("new") resolved here is read right after the query, so it is the query's
        // own new key.
        for (const Check &check : queryCase.checks) {
            FETCH(actual, check.sql, resolve(check.values, keys));
            QList<QVariantList> expected;
            for (const QVariantList &row : check.rows)
                expected.append(resolve(row, keys));
            COMPARE_ROWS(actual, expected);
        }
    }

    // A saved query added to the catalogue without a case above fails here.
    void everySavedQueryHasACase()
    {
        // An empty list would make both checks below pass without checking anything.
        const QStringList names = StatementCatalogue::program().names();
        QVERIFY(!names.isEmpty());
        QSet<QString> tested;
        // Lowercased on both sides, so a case may name its query in any letter case.
        for (const QueryCase &c : queryCases())
            tested.insert(c.query.toLower());
        QStringList untested;
        for (const QString &name : names) {
            if (!tested.contains(name.toLower()))
                untested.append(name);
        }
        untested.sort();
        QVERIFY2(untested.isEmpty(), qPrintable(QStringLiteral("no case for: ") + untested.join(QStringLiteral(", "))));
        // The other way round: a case whose query is not in the catalogue fails too.
        QSet<QString> catalogued;
        for (const QString &name : names)
            catalogued.insert(name.toLower());
        for (const QString &query : std::as_const(tested))
            QVERIFY2(catalogued.contains(query), qPrintable(QStringLiteral("not in the catalogue: ") + query));
    }

    void uniqueWithoutLetterCase_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVariantList>("first"); // empty: the starting rows hold it
        QTest::addColumn<QVariantList>("second");
        QTest::addColumn<QString>("count");
        for (const TestEngine &engine : test::testEngines()) {
            const QByteArray name = engine.name.toUtf8();
            const char *e = name.constData();
            // The admin login is a starting row, so first is empty, and "ADMIN", with a Null
            // password, must be refused.
            QTest::addRow("%s: user login", e)
                << engine << u("usuario_insertar") << QVariantList{}
                << QVariantList{u("ADMIN"), QString(), u("Otro administrador")}
                << u("SELECT COUNT(*) FROM usuarios WHERE lower(UsuLogin) = 'admin'");
            QTest::addRow("%s: category", e)
                << engine << u("categoria_insertar") << QVariantList{u("Limpieza de oficinas")}
                << QVariantList{u("LIMPIEZA de Oficinas")}
                << u("SELECT COUNT(*) FROM categorias WHERE lower(CatDescripcion) = 'limpieza de oficinas'");
            QTest::addRow("%s: sector", e)
                << engine << u("sector_insertar") << QVariantList{u("Mantenimiento general")}
                << QVariantList{u("mantenimiento GENERAL")}
                << u("SELECT COUNT(*) FROM sectores WHERE lower(SecDescripcion) = 'mantenimiento general'");
            // Twelve values in producto_insertar's order; only the description differs between
            // first and second.
            const auto product = [](const QString &description) {
                return QVariantList{u("T1"), description, 1, u("u"), 1.0, 1.0, u("m"), 21.0, 0, 0, 0, 0};
            };
            QTest::addRow("%s: product description", e)
                << engine << u("producto_insertar") << product(u("Tornillo de acero"))
                << product(u("TORNILLO de Acero"))
                << u("SELECT COUNT(*) FROM productos WHERE lower(ProDescripcion) = 'tornillo de acero'");
        }
    }
    void uniqueWithoutLetterCase()
    {
        QFETCH(QString, query);
        QFETCH(QVariantList, first);
        QFETCH(QVariantList, second);
        QFETCH(QString, count);
        Recordset rs;
        bool ok = false;
        // The first insert must work before the second can be refused as its repeat.
        if (!first.isEmpty()) {
            EjecutarConsulta(query, rs, first, &ok);
            QVERIFY(ok);
        }
        {
            // Collects the messages shown while the repeat fails. At least one must be shown, and
            // the failure's kind must be a duplicate key.
            RecordingMessageSink sink;
            EjecutarConsulta(query, rs, second, &ok);
            QVERIFY(!ok);
            QCOMPARE(ConexionPrincipal()->lastErrorKind(), ErrorKind::DuplicateKey);
            QVERIFY(!sink.messages.isEmpty());
        }
        // Only one row of that text, however written, is stored.
        FETCH(rows, count, {});
        COMPARE_ROWS(rows, {{1}});
    }

    // The one rule of letter case and accents, on every engine: a text stored
    // as a category, then the same text typed otherwise. "same" is what the
    // login, the administrator confirmation and the checks for a repeated
    // login or description see, and the unique index refuses, and what the
    // purchase orders' state change sees of its user's login and the stock
    // search and stock reports of a lot's location; "found" is what every
    // "contains" search finds.
    void textComparedAsAUserExpects_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("same");
        QTest::addColumn<bool>("found");
        struct Row {
            const char *name;
            const char *stored;
            const char *typed;
            bool same;
            bool found;
        };
        // In every row where "same" is true, "found" is true too: a text the same as another also
        // contains it.
        const Row rows[] = {
            {"letters A to Z", "Tornillo Largo", "tornillo LARGO", true, true},
            {"accented capitals", "ÁLVARO", "álvaro", true, true},
            {"eñe and accent in capitals", "Ñandú", "ÑANDÚ", true, true},
            {"Greek", "ΣΟΦΊΑ", "σοφία", true, true},
            {"Cyrillic", "СКЛАД", "склад", true, true},
            {"an accent left out", "Café", "cafe", false, true},
            {"eñe typed as n, in capitals", "Ñandú", "NANDU", false, true},
            {"part of a word, accent left out", "Jabón de coco", "JABON", false, true},
            {"cedilla and diaeresis", "Façade Müller", "facade muller", false, true},
            {"accent added", "Cafe", "Café", false, true},
            {"another word", "Tornillo", "Tuerca", false, false},
            {"percent sign is a character", "100% algodón", "0% ALGODON", false, true},
            {"underscore is a character", "100 piezas", "1_0", false, false},
        };
        for (const TestEngine &engine : test::testEngines()) {
            for (const Row &row : rows) {
                QTest::addRow("%s: %s", qPrintable(engine.name), row.name)
                    << engine << u(row.stored) << u(row.typed) << row.same << row.found;
            }
        }
    }
    void textComparedAsAUserExpects()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, same);
        QFETCH(bool, found);
        DatabaseConnection &db = *ConexionPrincipal();
        const QString column = QStringLiteral("CatDescripcion");
        // Both texts are removed first, as categories refuse a repeated description.
        RUN(QStringLiteral("DELETE FROM categorias WHERE CatDescripcion IN (?, ?)"), {stored, typed});
        Recordset rs;
        bool ok = false;
        EjecutarConsulta(QStringLiteral("categoria_insertar"), rs, {stored}, &ok);
        QVERIFY(ok);
        // The counts below look at this one row only.
        const QVariant catId = UltimoIdInsertado();
        // 1 when the dialect's same-text condition takes typed for stored.
        FETCH(sameRows,
              QStringLiteral("SELECT COUNT(*) FROM categorias WHERE CatId = ? AND ")
                  + sameTextCondition(db.dialect(), column),
              {catId, typed});
        // 1 when a contains search for typed finds stored.
        FETCH(foundRows,
              QStringLiteral("SELECT COUNT(*) FROM categorias WHERE CatId = ? AND ")
                  + containsCondition(db.dialect(), column),
              {catId, containsPattern(typed)});
        RecordingMessageSink sink;
        EjecutarConsulta(QStringLiteral("categoria_insertar"), rs, {typed}, &ok);
        // Any other failure counts as not refused.
        const bool refusedAsDuplicate = !ok && db.lastErrorKind() == ErrorKind::DuplicateKey;
        // Both are removed again, since typed is stored too whenever it was not refused.
        RUN(QStringLiteral("DELETE FROM categorias WHERE CatDescripcion IN (?, ?)"), {stored, typed});

        // A user of that login who may pass orders to "En trámite", who logs
        // in as typed.
        INSERT_KEY(usuId, QStringLiteral("INSERT INTO usuarios (UsuLogin, UsuDesactivado) VALUES (?, 0)"),
                   {stored});
        // Module 2, permission 5: the order-state permission among the starting rows.
        RUN(QStringLiteral("INSERT INTO usuarios_permisos (UsuId, ModId, PerId) VALUES (?, 2, 5)"),
            {usuId});
        QString failure;
        // Asks who may change an order to "En trámite" for the login written as typed; failure
        // holds any error.
        const std::optional<int> stateChanger
            = CambioEstadoOrdenes(db).procesadoPor(estados::enTramite, typed, &failure);
        // The user is removed before the failure is checked, so a failed check leaves no user
        // behind.
        RUN(QStringLiteral("DELETE FROM usuarios_permisos WHERE UsuId = ?"), {usuId});
        RUN(QStringLiteral("DELETE FROM usuarios WHERE UsuId = ?"), {usuId});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // A lot at that location, searched for at the location as typed.
        INSERT_KEY(proId, QStringLiteral("INSERT INTO productos (ProDescripcion, ProDesactivado) VALUES (?, 0)"),
                   {QStringLiteral("Producto de ubicación")});
        // The warehouse is made with a fixed key and deleted again at the end of this part.
        RUN(QStringLiteral("INSERT INTO depositos (DepId, DepNombre, DepDesactivado) VALUES (?, ?, 0)"),
            {depositoUbicaciones, QStringLiteral("Ubicaciones")});
        INSERT_KEY(lotId, QStringLiteral("INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad, "
                                         "LotUbicacion) VALUES (?, ?, ?, ?, ?)"),
                   {proId, depositoUbicaciones, QStringLiteral("U-1"), 5, stored});
        FiltroBusquedaStock search;
        search.ubicacion = typed;
        // The stock search's statement for the typed location, narrowed to this lot by one more
        // condition, with its value appended last.
        CommandStatement atLocation = FiltroStock::busquedaStock(db.dialect(), search);
        atLocation.sql += QStringLiteral(" AND L.LotId = ?");
        atLocation.values.append(lotId);
        Recordset lots;
        // The outcome is kept and checked only after the rows are deleted.
        const bool searched = db.execute(atLocation.sql, atLocation.values, &lots).ok;
        RUN(QStringLiteral("DELETE FROM lotes WHERE LotId = ?"), {lotId});
        RUN(QStringLiteral("DELETE FROM depositos WHERE DepId = ?"), {depositoUbicaciones});
        RUN(QStringLiteral("DELETE FROM productos WHERE ProId = ?"), {proId});
        QVERIFY2(searched, qPrintable(atLocation.sql));

        // One comparison of five results, so a failing row shows them all. "Café" typed as "cafe"
        // expects "same 0, found 1" and every result tied to same false.
        QCOMPARE(QStringLiteral("same %1, found %2, refused as a repeat %3, state changer %4, "
                                "lot at the location %5")
                     .arg(sameRows.value(0).value(0).toInt())
                     .arg(foundRows.value(0).value(0).toInt())
                     .arg(refusedAsDuplicate)
                     .arg(stateChanger.has_value() && *stateChanger == usuId)
                     .arg(lots.recordCount()),
                 QStringLiteral("same %1, found %2, refused as a repeat %3, state changer %4, "
                                "lot at the location %5")
                     .arg(same ? 1 : 0)
                     .arg(found ? 1 : 0)
                     .arg(same)
                     .arg(same)
                     .arg(same ? 1 : 0));
    }

    // A date is searched as its "dd/mm/yy" text on every engine, a stored
    // time of day aside; a text no such date can hold is judged so, and the
    // lists leave their date columns out of its search.
    void dateSearchedAsItsShortText_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("mayBeInADate");
        // Both are the same day; the second carries a time of day that the search must ignore.
        const QVariant day = QDate(2024, 3, 5);
        const QVariant withTime = QDateTime(QDate(2024, 3, 5), QTime(10, 30));
        struct Row {
            const char *name;
            QVariant stored;
            const char *typed;
            bool found;
            bool mayBeInADate;
        };
        // typed is searched with containsPattern; mayBeInADate is what mayBeInShortDate must
        // answer for it.
        const Row rows[] = {
            {"the whole date", day, "05/03/24", true, true},
            {"day and month", day, "05/03", true, true},
            {"across a slash", day, "5/0", true, true},
            {"a slash and the year", day, "/24", true, true},
            {"a date with its time", withTime, "05/03/24", true, true},
            {"another day", day, "06/03/24", false, true},
            {"a four-digit year", day, "05/03/2024", false, false},
            {"a run of digits", day, "2024", false, false},
            {"a one-digit month inside", day, "5/3/24", false, false},
            {"dashes", day, "2024-03", false, false},
            {"letters", day, "mar", false, false},
        };
        for (const TestEngine &engine : test::testEngines()) {
            for (const Row &row : rows) {
                QTest::addRow("%s: %s", qPrintable(engine.name), row.name)
                    << engine << row.stored << u(row.typed) << row.found << row.mayBeInADate;
            }
        }
    }
    void dateSearchedAsItsShortText()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, typed);
        QFETCH(bool, found);
        QFETCH(bool, mayBeInADate);
        DatabaseConnection &db = *ConexionPrincipal();
        INSERT_KEY(lotId, QStringLiteral("INSERT INTO lotes (LotNumero, LotVencimiento) VALUES (?, ?)"),
                   {QStringLiteral("F-1"), stored});
        // The expiry as the dialect's "dd/mm/yy" text, searched with contains, so "5/0" can match
        // across a slash while a four-digit year cannot.
        FETCH(rows,
              QStringLiteral("SELECT COUNT(*) FROM lotes WHERE LotId = ? AND ")
                  + containsCondition(db.dialect(), db.dialect().dateAsText(QStringLiteral("LotVencimiento"))),
              {lotId, containsPattern(typed)});
        // Deleted before the checks.
        RUN(QStringLiteral("DELETE FROM lotes WHERE LotId = ?"), {lotId});
        QCOMPARE(rows.value(0).value(0).toInt(), found ? 1 : 0);
        // Judged on the typed text alone, without the database.
        QCOMPARE(mayBeInShortDate(typed), mayBeInADate);
    }

    // A text longer than its column is refused by every engine, by an update
    // as by an insert, and nothing of it is stored; one that just fits, counted
    // in characters, is stored whole.
    void overLongTextIsRefused_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QVariantList>("parameters"); // "new" stands for the row's key
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        // Forty-nine a's and an ñ: fifty characters but fifty-one bytes in UTF-8, so a limit
        // counted in bytes would refuse what must be stored.
        const QString fits = QString(49, u'a') + QStringLiteral("ñ");
        // One character more than fits.
        const QString tooLong = fits + QStringLiteral("x");
        for (const TestEngine &engine : test::testEngines()) {
            const QByteArray name = engine.name.toUtf8();
            const char *e = name.constData();
            QTest::addRow("%s: insert, fits", e)
                << engine << u("categoria_insertar") << QVariantList{fits} << fits << true;
            QTest::addRow("%s: insert, one too many", e)
                << engine << u("categoria_insertar") << QVariantList{tooLong} << tooLong << false;
            QTest::addRow("%s: update, fits", e)
                << engine << u("categoria_actualizar") << QVariantList{ref("new"), fits, 0} << fits
                << true;
            QTest::addRow("%s: update, one too many", e)
                << engine << u("categoria_actualizar") << QVariantList{ref("new"), tooLong, 0}
                << tooLong << false;
            // Twenty-one characters, one too many for the login column.
            QTest::addRow("%s: update of a login, one too many", e)
                << engine << u("usuario_actualizar")
                << QVariantList{ref("new"), QString(21, u'L'), QString(), u("Nombre"), 0}
                << QString(21, u'L') << false;
        }
    }
    void overLongTextIsRefused()
    {
        QFETCH(QString, query);
        QFETCH(QVariantList, parameters);
        QFETCH(QString, text);
        QFETCH(bool, stored);
        // Chooses the user table and its login column, or the category table and its description
        // column.
        const bool user = query.startsWith(QLatin1String("usuario"));
        const QString table = user ? QStringLiteral("usuarios") : QStringLiteral("categorias");
        const QString key = user ? QStringLiteral("UsuId") : QStringLiteral("CatId");
        const QString column = user ? QStringLiteral("UsuLogin") : QStringLiteral("CatDescripcion");
        // Leftovers of the text or of "antes" are removed, so the read below sees this row's
        // outcome only.
        RUN(QStringLiteral("DELETE FROM %1 WHERE %2 IN (?, ?)").arg(table, column),
            {text, QStringLiteral("antes")});
        Recordset rs;
        bool ok = false;
        QHash<QString, QVariant> keys;
        // An update needs a row: "antes" is inserted and its key stored under "new", as resolve
        // expects.
        if (query.endsWith(QLatin1String("actualizar"))) {
            RUN(QStringLiteral("INSERT INTO %1 (%2) VALUES ('antes')").arg(table, column));
            keys.insert(QStringLiteral("new"), UltimoIdInsertado().toInt());
        }
        RecordingMessageSink sink;
        EjecutarConsulta(query, rs, resolve(parameters, keys), &ok);
        // Any row that holds the text or "antes".
        FETCH(rows,
              QStringLiteral("SELECT %1 FROM %2 WHERE %1 IN (?, ?)").arg(column, table),
              {text, QStringLiteral("antes")});
        // Deleted before the checks.
        RUN(QStringLiteral("DELETE FROM %1 WHERE %2 IN (?, ?)").arg(table, column),
            {text, QStringLiteral("antes")});
        QCOMPARE(ok, stored);
        // Refused with the database's words, in its error box.
        QCOMPARE(sink.messages.isEmpty(), stored);
        // What must be left: the text when stored, nothing after a refused insert, and the
        // untouched "antes" after a refused update.
        const QString left = stored ? text
            : keys.isEmpty()        ? QStringLiteral("<none>")
                                    : QStringLiteral("antes");
        QCOMPARE(rows.isEmpty() ? QStringLiteral("<none>") : rows.value(0).value(0).toString(),
                 left);
    }

    void stockPerProduct_data() { test::addEngineRows(); }
    void stockPerProduct()
    {
        const QString product = u("INSERT INTO productos (ProDescripcion, ProMinimo, ProDesactivado) VALUES (?, ?, ?)");
        const QString lot = u("INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad) VALUES (?, ?, ?, ?)");
        // Minimum 1 and no lots, so its quantity must be 0, not Null.
        INSERT_KEY(withoutLots, product, {u("Stock: sin lotes"), 1, 0});
        INSERT_KEY(twoWarehouses, product, {u("Stock: dos depósitos"), 10, 0});
        INSERT_KEY(enough, product, {u("Stock: sobrado"), 2, 0});
        INSERT_KEY(noMinimum, product, {u("Stock: sin mínimo"), 0, 0});
        // Disabled, yet still listed by the view.
        INSERT_KEY(deactivated, product, {u("Stock: desactivado"), 0, 1});
        // Made only so its row shows in the view; its key is not needed.
        Q_UNUSED(noMinimum);
        RUN(lot, {twoWarehouses, 1, u("A1"), 4.5});
        RUN(lot, {twoWarehouses, 2, u("A2"), 3.25});
        RUN(lot, {enough, 1, u("B1"), 5.0});
        RUN(lot, {enough, 2, u("B2"), 0.0});
        RUN(lot, {deactivated, 1, u("C1"), 3.0});

        // The view's rows of this fixture's products, by description.
        const auto fixtureStock = [](QList<QVariantList> *fixture) {
            QList<QVariantList> rows;
            const QString failure = fetch(u("SELECT PRODESCRIPCION, PROMINIMO, CANTIDAD FROM cantidad_stock"), {}, &rows);
            for (const QVariantList &row : rows) {
                if (row.value(0).toString().startsWith(u("Stock: ")))
                    fixture->append(row);
            }
            std::sort(fixture->begin(), fixture->end(), [](const QVariantList &a, const QVariantList &b) {
                return a.value(0).toString() < b.value(0).toString();
            });
            return failure;
        };
        QList<QVariantList> fixture;
        QVERIFY2(fixtureStock(&fixture).isEmpty(), "the view cannot be read");
        // 4.5 + 3.25 gives 7.75 for the two warehouses, 5.0 + 0.0 gives 5.0, and a product without
        // lots shows 0.0.
        COMPARE_ROWS(fixture, {{u("Stock: desactivado"), 0, 3.0},
                               {u("Stock: dos depósitos"), 10, 7.75},
                               {u("Stock: sin lotes"), 1, 0.0},
                               {u("Stock: sin mínimo"), 0, 0.0},
                               {u("Stock: sobrado"), 2, 5.0}});

        // The main window's selection of products under their minimum.
        FETCH(below, u("SELECT PRODESCRIPCION FROM cantidad_stock WHERE PROMINIMO>CANTIDAD"), {});
        // Minimum over quantity: 1 over 0 and 10 over 7.75 qualify; 2 against 5.0, 0 against 0.0
        // and 0 against 3.0 do not.
        QSet<QString> belowFixture;
        for (const QString &text : columnTexts(below)) {
            if (text.startsWith(u("Stock: ")))
                belowFixture.insert(text);
        }
        QCOMPARE(belowFixture, (QSet<QString>{u("Stock: sin lotes"), u("Stock: dos depósitos")}));

        // The sums follow the lots as the saves, annulments and the lots form
        // change them: a quantity taken out, a lot given to another product,
        // a lot removed, a lot without a product.
        RUN(u("UPDATE lotes SET LotCantidad = COALESCE(LotCantidad, 0) - ? WHERE LotNumero = ?"), {4.5, u("A1")});
        // B1's 5.0 moves from "sobrado", which keeps only B2's 0.0, to "sin lotes".
        RUN(u("UPDATE lotes SET ProId = ? WHERE LotNumero = ?"), {withoutLots, u("B1")});
        // With C1 removed, the disabled product falls to 0.0.
        RUN(u("DELETE FROM lotes WHERE LotNumero = ?"), {u("C1")});
        // A lot without a product, then changed. None of the fixture's sums may take its quantity.
        RUN(u("INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad) VALUES (NULL, 1, ?, ?)"), {u("Z1"), 9.0});
        RUN(u("UPDATE lotes SET LotCantidad = ? WHERE LotNumero = ?"), {2.0, u("Z1")});
        QList<QVariantList> changed;
        QVERIFY2(fixtureStock(&changed).isEmpty(), "the view cannot be read");
        COMPARE_ROWS(changed, {{u("Stock: desactivado"), 0, 0.0},
                               {u("Stock: dos depósitos"), 10, 3.25},
                               {u("Stock: sin lotes"), 1, 5.0},
                               {u("Stock: sin mínimo"), 0, 0.0},
                               {u("Stock: sobrado"), 2, 0.0}});
    }

    void lotsCloseToExpiry_data() { test::addEngineRows(); }
    void lotsCloseToExpiry()
    {
        // The view counts from the engine's day, by its own clock and time
        // zone, which need not be this process's: the lots are dated from it.
        QFETCH(TestEngine, engine);
        // The engine's own today: SQLite's in local time, MariaDB's CURDATE(), the others'
        // CURRENT_DATE.
        const QString engineDay = engine.name == u"sqlite" ? u("date('now', 'localtime')")
            : engine.name == u"mariadb"                   ? u("CURDATE()")
                                                          : u("CURRENT_DATE");
        // A date may come back as a QDate or as ISO text.
        const auto dayOf = [](const QVariant &value) {
            return value.typeId() == QMetaType::QDate ? value.toDate()
                                                      : QDate::fromString(value.toString(), Qt::ISODate);
        };
        // Read from the engine, not from this process.
        FETCH(start, u("SELECT ") + engineDay, {});
        QDate today = dayOf(start.value(0).value(0));
        QVERIFY(today.isValid());
        const QString product = u("INSERT INTO productos (ProDescripcion, ProSinVencimiento) VALUES (?, ?)");
        const QString lot = u("INSERT INTO lotes (ProId, DepId, LotNumero, LotCantidad, LotIngreso, LotVencimiento) "
                              "VALUES (?, 1, ?, ?, ?, ?)");
        // A product that expires; the other never does.
        INSERT_KEY(expires, product, {u("Vence: leche d'ñ"), 0});
        INSERT_KEY(never, product, {u("Vence: tornillo"), 1});
        struct Lot {
            const char *number;
            int product;
            double quantity;
            int days;
            bool listed;
        };
        // Listed are lots from today on that hold some quantity. Not listed are yesterday's lot,
        // an empty lot and a lot of a product that never expires.
        const Lot lots[] = {
            {"hoy", expires, 2, 0, true},
            {"en 7", expires, 2, 7, true},
            {"en 15", expires, 2, 15, true},
            // The warning days are the main window's: the view lists from today on.
            {"en 16", expires, 2, 16, true},
            {"en 400", expires, 2, 400, true},
            {"ayer", expires, 2, -1, false},
            {"vacío en 7", expires, 0, 7, false},
            {"no vence", never, 2, 3, false},
        };
        // Maps a lot's key to its row of the table above; the pointers stay valid for this
        // function.
        QHash<int, const Lot *> lotOf;
        QSet<int> listed;
        for (const Lot &l : lots) {
            // Entered thirty days ago, expiring the row's days from today; each pass of the loop
            // declares its own id.
            INSERT_KEY(id, lot, {l.product, u(l.number), l.quantity, today.addDays(-30), today.addDays(l.days)});
            lotOf.insert(id, &l);
            if (l.listed)
                listed.insert(id);
        }

        // Read with the day the view counted from; when midnight came in
        // between, the lots are dated from the new day and read again.
        QList<QVariantList> rows;
        // Up to three readings; the day is read in the same statement as the view.
        for (int reading = 0; reading < 3; ++reading) {
            FETCH(read, u("SELECT LOTID, PRODESCRIPCION, LOTNUMERO, LOTINGRESO, LOTVENCIMIENTO, ")
                      + engineDay + u(" FROM venc_proximo"),
                  {});
            rows = read;
            // At least the listed fixture lots must be there, or the day could not be read.
            QVERIFY(!rows.isEmpty());
            const QDate counted = dayOf(rows.first().last());
            if (counted == today)
                break;
            today = counted;
            // Midnight passed: every lot is dated again from the new day.
            for (auto l = lotOf.cbegin(); l != lotOf.cend(); ++l) {
                RUN(u("UPDATE lotes SET LotIngreso = ?, LotVencimiento = ? WHERE LotId = ?"),
                    {today.addDays(-30), today.addDays(l.value()->days), l.key()});
            }
        }
        QSet<int> shown;
        // Copied, so the day's column can be dropped before comparing.
        for (QVariantList row : rows) {
            row.removeLast();
            const int id = row.value(0).toInt();
            // Lots of other tests are skipped.
            if (!lotOf.contains(id))
                continue;
            QVERIFY2(!shown.contains(id), "a lot shown twice");
            shown.insert(id);
            const Lot *l = lotOf.value(id);
            // Key, product description, number, entry date and expiry.
            COMPARE_ROWS({row}, {{id, u("Vence: leche d'ñ"), u(l->number), today.addDays(-30), today.addDays(l->days)}});
        }
        // Each listed lot is shown once, and none of the others.
        QCOMPARE(shown, listed);
    }

    void customerMovementsWithTheirDocuments_data() { test::addEngineRows(); }
    void customerMovementsWithTheirDocuments()
    {
        const QString contact = u("INSERT INTO contactos (EmpNombreFantasia, VinId) VALUES (?, 1)");
        const QString sale = u("INSERT INTO ventas (TipDocDescripcion, VenNumero, EmpId) VALUES (?, ?, ?)");
        const QString movement = u("INSERT INTO cuenta_corriente (CtaConcepto, CtaDebe, CtaHaber, VenId, CtaSaldo, EmpId) "
                                   "VALUES (?, ?, ?, ?, ?, ?)");
        const QVariant none;
        INSERT_KEY(first, contact, {u("Cliente d'Uno")});
        INSERT_KEY(second, contact, {u("Cliente Dos")});
        // A credit sale V-0001 to the first customer; the next is a cash sale V-0002 to the
        // second.
        INSERT_KEY(saleOfFirst, sale, {u("Crédito"), u("V-0001"), first});
        INSERT_KEY(saleOfSecond, sale, {u("Contado"), u("V-0002"), second});
        // First, so that a column typed by its first row sees a movement without a contact.
        INSERT_KEY(returnLine, movement, {u("Café 1 kg"), 30.0, 0.0, 0, 0.0, none});
        // A sale's line: its document and contact come from the sale.
        INSERT_KEY(line, movement, {u("Café 1 kg"), 0.0, 121.0, saleOfFirst, 0.0, none});
        INSERT_KEY(summary, movement, {u("Venta según Crédito número V-0001"), 121.0, 0.0, saleOfFirst, 0.0, none});
        // A receipt's fifth value is a balance, which may equal any sale's key.
        INSERT_KEY(receipt, movement, {u("Recibo sobre Crédito número V-0001"), 50.0, 0.0, saleOfSecond, 0.0, none});
        // No sale; its document comes from the return below, whose CtaId names this movement.
        INSERT_KEY(returned, movement, {u("Devolución según Nota de Crédito número D-0001"), 0.0, 30.0, 0, 0.0, none});
        // Tied to the second sale, with a balance of 75.5.
        INSERT_KEY(voided, movement, {u("Anulado"), 0.0, 0.0, saleOfSecond, 75.5, none});
        // Its own contact, the second, is shown, while its document is still the first customer's
        // sale.
        INSERT_KEY(ownContact, movement, {u("Ajuste"), 10.0, 0.0, saleOfFirst, 0.0, second});
        // The receipt names its movement and, as CtaIdSobre, the summary. The receipt's movement
        // shows the receipt and the first customer although its VenId is the second sale's; the
        // summary keeps its sale.
        RUN(u("INSERT INTO recibos (RecNumero, EmpId, RecImporte, CtaId, CtaIdSobre) VALUES ('R-0001', ?, 50, ?, ?)"),
            {first, receipt, summary});
        // A receipt without a movement: no expected row comes from it.
        RUN(u("INSERT INTO recibos (RecNumero, EmpId, RecImporte) VALUES ('R-0002', ?, 10)"), {first});
        RUN(u("INSERT INTO ventas_devoluciones (TipDocDescripcion, DevNumero, EmpId, CtaId) VALUES (?, 'D-0001', ?, ?)"),
            {u("Nota de Crédito"), second, returned});

        FETCH(rows,
              u("SELECT CtaId, CtaConcepto, CtaDebe, CtaHaber, CtaSaldo, EmpId, EmpNombreFantasia, TipDocDescripcion, "
                "NroDoc FROM cuenta_corriente_documentos WHERE CtaId IN (?, ?, ?, ?, ?, ?, ?) ORDER BY CtaId"),
              {returnLine, line, summary, receipt, returned, voided, ownContact});
        // The movement without sale or document comes back with Nulls for contact and document.
        COMPARE_ROWS(rows,
                     {{returnLine, u("Café 1 kg"), 30.0, 0.0, 0.0, none, none, none, none},
                      {line, u("Café 1 kg"), 0.0, 121.0, 0.0, first, u("Cliente d'Uno"), u("Crédito"), u("V-0001")},
                      {summary, u("Venta según Crédito número V-0001"), 121.0, 0.0, 0.0, first, u("Cliente d'Uno"),
                       u("Crédito"), u("V-0001")},
                      {receipt, u("Recibo sobre Crédito número V-0001"), 50.0, 0.0, 0.0, first, u("Cliente d'Uno"),
                       u("Recibo"), u("R-0001")},
                      {returned, u("Devolución según Nota de Crédito número D-0001"), 0.0, 30.0, 0.0, second,
                       u("Cliente Dos"), u("Nota de Crédito"), u("D-0001")},
                      {voided, u("Anulado"), 0.0, 0.0, 75.5, second, u("Cliente Dos"), u("Contado"), u("V-0002")},
                      {ownContact, u("Ajuste"), 10.0, 0.0, 0.0, second, u("Cliente Dos"), u("Crédito"), u("V-0001")}});

        // The movements form's balance of one customer.
        FETCH(balance, u("SELECT SUM(CtaHaber-CtaDebe), COUNT(*) FROM cuenta_corriente_documentos WHERE EmpId = ?"),
              {first});
        // The first customer's three movements: 121 − 0 for the line, 0 − 121 for the summary and
        // 0 − 50 for the receipt, −50 in all. The adjustment belongs to the second customer.
        COMPARE_ROWS(balance, {{-50.0, 3}});
    }

    void supplierMovementsWithTheirDocuments_data() { test::addEngineRows(); }
    void supplierMovementsWithTheirDocuments()
    {
        const QString contact = u("INSERT INTO contactos (EmpNombreFantasia, VinId) VALUES (?, 2)");
        const QString purchase = u("INSERT INTO facturas (TipDocDescripcion, FacNumero, EmpId) VALUES (?, ?, ?)");
        const QString movement = u("INSERT INTO cuenta_corriente_proveedores (CtaConcepto, CtaDebe, CtaHaber, FacId) "
                                   "VALUES (?, ?, ?, ?)");
        const QVariant none;
        INSERT_KEY(first, contact, {u("Proveedor d'Uno")});
        INSERT_KEY(second, contact, {u("Proveedor Dos")});
        INSERT_KEY(ofFirst, purchase, {u("Crédito"), u("F-0001"), first});
        INSERT_KEY(ofSecond, purchase, {u("Contado"), u("F-0002"), second});
        // First, so that a column typed by its first row sees a movement without a contact.
        INSERT_KEY(returnLine, movement, {u("Resma A4 2 u"), 40.0, 0.0, 0});
        INSERT_KEY(line, movement, {u("Resma A4 10 u"), 0.0, 242.0, ofFirst});
        INSERT_KEY(summary, movement, {u("Compra según Crédito número F-0001"), 242.0, 0.0, ofFirst});
        INSERT_KEY(pending, movement, {u("Documento pendiente número F-0001"), 100.0, 0.0, ofFirst});
        // The receipt's movement names a purchase of another supplier: the receipt wins.
        INSERT_KEY(receipt, movement, {u("Recibo sobre Crédito número F-0001"), 0.0, 100.0, ofSecond});
        INSERT_KEY(returned, movement, {u("Devolución según Devolución número DF-0001"), 0.0, 40.0, 0});
        // The receipt names its movement and the summary, as the customer receipt does.
        RUN(u("INSERT INTO recibos_proveedores (RecNumero, EmpId, RecImporte, CtaId, CtaIdSobre) "
              "VALUES ('RP-0001', ?, 100, ?, ?)"),
            {first, receipt, summary});
        // The return names its movement and the second supplier.
        RUN(u("INSERT INTO facturas_devoluciones (TipDocDescripcion, DevNumero, EmpId, CtaId) VALUES (?, 'DF-0001', ?, ?)"),
            {u("Devolución"), second, returned});

        FETCH(rows,
              u("SELECT CtaId, CtaConcepto, CtaDebe, CtaHaber, EmpId, EmpNombreFantasia, TipDocDescripcion, NroDoc "
                "FROM cuenta_corriente_proveedores_documentos WHERE CtaId IN (?, ?, ?, ?, ?, ?) ORDER BY CtaId"),
              {returnLine, line, summary, pending, receipt, returned});
        // The receipt's movement shows the receipt and the first supplier.
        COMPARE_ROWS(rows,
                     {{returnLine, u("Resma A4 2 u"), 40.0, 0.0, none, none, none, none},
                      {line, u("Resma A4 10 u"), 0.0, 242.0, first, u("Proveedor d'Uno"), u("Crédito"), u("F-0001")},
                      {summary, u("Compra según Crédito número F-0001"), 242.0, 0.0, first, u("Proveedor d'Uno"),
                       u("Crédito"), u("F-0001")},
                      {pending, u("Documento pendiente número F-0001"), 100.0, 0.0, first, u("Proveedor d'Uno"),
                       u("Crédito"), u("F-0001")},
                      {receipt, u("Recibo sobre Crédito número F-0001"), 0.0, 100.0, first, u("Proveedor d'Uno"),
                       u("Recibo"), u("RP-0001")},
                      {returned, u("Devolución según Devolución número DF-0001"), 0.0, 40.0, second,
                       u("Proveedor Dos"), u("Devolución"), u("DF-0001")}});

        // The supplier movements form's total of one supplier.
        FETCH(total, u("SELECT SUM(CtaDebe), COUNT(*) FROM cuenta_corriente_proveedores_documentos WHERE EmpId = ?"),
              {first});
        // CtaDebe of the first supplier's four movements: 0 + 242 + 100 + 0 = 342.
        COMPARE_ROWS(total, {{342.0, 4}});
    }

    void ordersWithTheirAcceptedPrice_data() { test::addEngineRows(); }
    void ordersWithTheirAcceptedPrice()
    {
        // The process's day, used for the prices' dates and for the orders' late evening two days
        // before.
        const QDate today = QDate::currentDate();
        const QVariant none;
        INSERT_KEY(product, u("INSERT INTO productos (ProDescripcion) VALUES (?)"), {u("Orden: resma d'ñ")});
        INSERT_KEY(sector, u("INSERT INTO sectores (SecDescripcion) VALUES (?)"), {u("Orden: sector")});
        INSERT_KEY(centre, u("INSERT INTO centrosdecosto (CenCosDescripcion) VALUES (?)"), {u("Orden: centro")});
        const QString user = u("INSERT INTO usuarios (UsuLogin, UsuNombre) VALUES (?, ?)");
        INSERT_KEY(requester, user, {u("orden.sol"), u("Sol Icitante")});
        INSERT_KEY(authoriser, user, {u("orden.aut"), u("Au Torizante")});
        const QString contact = u("INSERT INTO contactos (EmpNombreFantasia, VinId) VALUES (?, 2)");
        INSERT_KEY(cheap, contact, {u("Orden: barato")});
        INSERT_KEY(chosen, contact, {u("Orden: elegido")});
        // Quantity 3 and unit "caja" are fixed, so the part common to each expected row is the
        // same.
        const QString order = u("INSERT INTO ordenes (OrdFecha, UsuLogin, OrdCantidad, OrdUnidadMedida, ProId, "
                                "OrdComentario, OrdLugarEntrega, OrdPrioridad, SolicitanteId, AutorizanteId, SecId, "
                                "CenCosId, OrdEstado, ProcesadoId) "
                                "VALUES (?, 'orden.sol', 3, 'caja', ?, ?, 'Oficina', 'Urgente', ?, ?, ?, ?, ?, ?)");
        // Late in the evening, so that a date filter that keeps the time loses it.
        const QDateTime late(today.addDays(-2), QTime(23, 30, 0));
        // The order without prices first: its Null price columns open the result.
        INSERT_KEY(unpriced, order, {late, product, u("sin precios"), requester, 0, sector, centre, u("Pendiente"), 0});
        // Authorised, "En trámite", and processed by the requester.
        INSERT_KEY(priced, order, {late, product, u("con precios"), requester, authoriser, sector, centre,
                                   u("En trámite"), requester});
        INSERT_KEY(twoAccepted, order, {late, product, u("dos aceptados"), requester, 0, sector, centre,
                                        u("Pendiente"), 0});
        const QString price = u("INSERT INTO precios (OrdId, EmpId, PreContacto, PrePrecio, PreMoneda, PreFormaPago, "
                                "PreFecha, PreFecVigencia, PreAceptado) VALUES (?, ?, 'Sr. X', ?, ?, 'Contado', ?, ?, ?)");
        // Three prices of one order, only one of them accepted: the view must show the chosen 12.5
        // U$S.
        RUN(price, {priced, cheap, 10.0, u("Peso"), today, today.addDays(30), 0});
        RUN(price, {priced, chosen, 12.5, u("U$S"), today, today.addDays(30), 1});
        RUN(price, {priced, cheap, 9.0, u("Peso"), today, today.addDays(30), 0});
        // Two accepted prices: the expected row is a single one, with 20.0 Peso from the cheap
        // supplier.
        RUN(price, {twoAccepted, cheap, 20.0, u("Peso"), today, today.addDays(30), 1});
        RUN(price, {twoAccepted, chosen, 21.0, u("Peso"), today, today.addDays(30), 1});

        FETCH(rows,
              u("SELECT OrdId, OrdFecha, UsuLogin, OrdCantidad, OrdUnidadMedida, ProId, OrdComentario, OrdLugarEntrega, "
                "OrdPrioridad, SolicitanteId, AutorizanteId, SecId, CenCosId, OrdEstado, ProcesadoId, ProDescripcion, "
                "OrdDescripcion, SecDescripcion, CenCosDescripcion, NomSolicitante, NomAutorizante, PrePrecio, "
                "PreMoneda, Proveedor, OrdFecGestion FROM v_ordenes_preciosaceptados WHERE OrdId IN (?, ?, ?) "
                "ORDER BY OrdId"),
              {unpriced, priced, twoAccepted});
        // The columns every row shares after its key and date.
        const QVariantList common = {u("orden.sol"), 3.0, u("caja"), product};
        // The product's description twice, as ProDescripcion and OrdDescripcion, then sector,
        // centre and the requester's name.
        const QVariantList names = {u("Orden: resma d'ñ"), u("Orden: resma d'ñ"), u("Orden: sector"),
                                    u("Orden: centro"), u("Sol Icitante")};
        // The authoriser's name is Null where AutorizanteId is 0, prices are Null for the unpriced
        // order, and OrdFecGestion is the day without its time.
        COMPARE_ROWS(rows,
                     {QVariantList{unpriced, late} + common
                          + QVariantList{u("sin precios"), u("Oficina"), u("Urgente"), requester, 0, sector, centre,
                                         u("Pendiente"), 0}
                          + names + QVariantList{none, none, none, none, late.date()},
                      QVariantList{priced, late} + common
                          + QVariantList{u("con precios"), u("Oficina"), u("Urgente"), requester, authoriser, sector,
                                         centre, u("En trámite"), requester}
                          + names + QVariantList{u("Au Torizante"), 12.5, u("U$S"), u("Orden: elegido"), late.date()},
                      QVariantList{twoAccepted, late} + common
                          + QVariantList{u("dos aceptados"), u("Oficina"), u("Urgente"), requester, 0, sector, centre,
                                         u("Pendiente"), 0}
                          + names + QVariantList{none, 20.0, u("Peso"), u("Orden: barato"), late.date()}});

        // The rankings' filter by a range of days takes in the whole last day.
        FETCH(ranked, u("SELECT OrdId FROM v_ordenes_preciosaceptados WHERE OrdFecGestion BETWEEN ? AND ? "
                        "AND OrdId IN (?, ?, ?) ORDER BY OrdId"),
              {late.date(), late.date(), unpriced, priced, twoAccepted});
        // All three are found with the range from that day to the same day, although their time is
        // 23:30.
        COMPARE_ROWS(ranked, {{unpriced}, {priced}, {twoAccepted}});
    }

    void pricesWithTheirSupplier_data() { test::addEngineRows(); }
    void pricesWithTheirSupplier()
    {
        const QDate today = QDate::currentDate();
        const QVariant none;
        INSERT_KEY(order, u("INSERT INTO ordenes (OrdComentario) VALUES ('precios')"), {});
        INSERT_KEY(supplier, u("INSERT INTO contactos (EmpNombreFantasia, VinId) VALUES (?, 2)"), {u("Precio: d'Ñandú")});
        const QString price = u("INSERT INTO precios (OrdId, EmpId, PreContacto, PrePrecio, PreMoneda, PreFormaPago, "
                                "PreFecha, PreFecVigencia, PreAceptado) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Accepted, valid for ten days.
        INSERT_KEY(offered, price, {order, supplier, u("Sra. D'Ávila"), 150.75, u("U$S"), u("30 días"), today,
                                    today.addDays(10), 1});
        // EmpId 999999 names no contact, yet the row is still listed, with a Null supplier.
        INSERT_KEY(orphan, price, {order, 999999, u("Nadie"), 99.0, u("Peso"), u("Contado"), today, today, 0});

        FETCH(rows,
              u("SELECT PreId, OrdId, EmpId, Proveedor, PreContacto, PrePrecio, PreMoneda, PreFormaPago, PreFecha, "
                "PreFecVigencia, PreAceptado FROM v_precios_proveedores WHERE OrdId = ? ORDER BY PreId"),
              {order});
        COMPARE_ROWS(rows, {{offered, order, supplier, u("Precio: d'Ñandú"), u("Sra. D'Ávila"), 150.75, u("U$S"),
                             u("30 días"), today, today.addDays(10), 1},
                            {orphan, order, 999999, none, u("Nadie"), 99.0, u("Peso"), u("Contado"), today, today, 0}});
    }

    void quoteListsOfferEachTextOnce_data()
    {
        QTest::addColumn<TestEngine>("engine");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("offered");
        for (const TestEngine &engine : test::testEngines()) {
            // Three concepts from the quotes' other concepts.
            QTest::addRow("%s: concepts", qPrintable(engine.name))
                << engine << u("SELECT Concepto FROM V_PRESUPUESTOS_CONCEPTOS")
                << QStringList{u("Lista: flete"), u("Lista: instalación"), u("Lista: seguro d'obra")};
            // Peso and dólar from the quotes, euro from a quote line, real from a product's
            // currency.
            QTest::addRow("%s: currencies", qPrintable(engine.name))
                << engine << u("SELECT Moneda FROM V_PRESUPUESTOS_MONEDAS")
                << QStringList{u("Lista: peso"), u("Lista: dólar"), u("Lista: euro"), u("Lista: real")};
        }
    }
    void quoteListsOfferEachTextOnce()
    {
        QFETCH(QString, view);
        QFETCH(QStringList, offered);
        const QString quote = u("INSERT INTO presupuestos (PreNumero, PreOtroConcepto1, PreOtroMoneda1, PreOtroConcepto2, "
                                "PreOtroMoneda2, PreOtroConcepto3, PreOtroMoneda3) VALUES (?, ?, ?, ?, ?, ?, ?)");
        const QVariant none;
        // Each concept or currency is used more than once and in more than one place.
        INSERT_KEY(first, quote, {u("L-1"), u("Lista: flete"), u("Lista: peso"), u(""), u(""), u("Lista: instalación"),
                                  u("Lista: dólar")});
        // The second quote's third pair is Null; the first quote's second pair is empty text.
        INSERT_KEY(second, quote, {u("L-2"), u("Lista: instalación"), u("Lista: dólar"), u("Lista: seguro d'obra"),
                                   u("Lista: peso"), none, none});
        RUN(u("INSERT INTO presupuestos_productos (PreId, ProId, PreProMoneda) VALUES (?, 1, ?)"),
            {first, u("Lista: euro")});
        RUN(u("INSERT INTO presupuestos_productos (PreId, ProId, PreProMoneda) VALUES (?, 2, ?)"),
            {second, u("Lista: peso")});
        // Product descriptions are unique, and this test runs once per list.
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        const QString product = u("INSERT INTO productos (ProDescripcion, ProMoneda) VALUES (?, ?)");
        RUN(product, {u("Lista: real de ") + tag, u("Lista: real")});
        // An empty currency, which must not be offered.
        RUN(product, {u("Lista: vacío de ") + tag, u("")});

        FETCH(rows, view, {});
        // Counts per text, with a Null under "<Null>".
        const QHash<QString, int> counts = textCounts(rows);
        QVERIFY2(!counts.contains(u("")), "an empty text is offered");
        QVERIFY2(!counts.contains(u("<Null>")), "a Null is offered");
        QStringList fixture;
        // Other tests' texts are ignored; each of this fixture's must be offered exactly once.
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.key().startsWith(u("Lista: "))) {
                QVERIFY2(it.value() == 1, qPrintable(it.key() + u(" offered more than once")));
                fixture.append(it.key());
            }
        }
        // Sorted, so the view's order does not matter.
        fixture.sort();
        offered.sort();
        QCOMPARE(fixture, offered);
    }

private:
    // The install errors per engine, filled by initTestCase and passed to usarMotorConEsquema in
    // init.
    QHash<QString, QString> m_installErrors;
};

PEXALO_TEST_MAIN(TestConsultas)
#include "tst_consultas.moc"
