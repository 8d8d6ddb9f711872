/*
 * Gives database tests their setup and their reads and writes. Schema installation either goes
 * through the main connection engine by engine, or through a private connection per engine, whose
 * errors are kept by name. usarMotorConEsquema fetches the data row's "engine" column, so it only
 * works in a data-driven test that has one. Afterwards ejecutar, insertar, valor and filas run on
 * the main connection it opened. soltarEntornoDeDatos resets the shared data environment between
 * cases.
 */
#include "ConsultasPrueba.h"

#include "TestEngines.h"

#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "data/DatabaseConnection.h"
#include "data/SchemaInstaller.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace pexalo::test {

void instalarEsquemas()
{
    for (const TestEngine &engine : testEngines()) {
        // Engines whose server is missing are skipped, not failed.
        if (!engine.missing.isEmpty())
            continue;
        AbrirConexion(engine.dataSource);
        QString error;
        // On failure QVERIFY2 returns from this function, so later engines are not installed.
        QVERIFY2(installSchema(*ConexionPrincipal(), &error), qPrintable(error));
        CerrarConexion();
    }
}

QHash<QString, QString> instalarEsquemaEnCadaMotor()
{
    QHash<QString, QString> errores;
    for (const TestEngine &engine : testEngines()) {
        if (!engine.missing.isEmpty())
            continue;
        DatabaseConnection connection;
        QString error;
        if (!connection.open(engine.dataSource))
            error = connection.openError();
        else if (!installSchema(connection, &error) && error.isEmpty())
            error = QStringLiteral("installSchema failed without a word");
        // Every engine that is present gets an entry, even when it succeeded.
        errores.insert(engine.name, error);
    }
    return errores;
}

bool usarMotorConEsquema(const QHash<QString, QString> &erroresDePreparacion)
{
    QFETCH(TestEngine, engine);
    if (!engine.missing.isEmpty()) {
        // Under CI a missing server fails the row; locally it is skipped. Either way, qFail/qSkip
        // are called directly, so the function must return itself.
        if (qEnvironmentVariable("CI") == QLatin1String("true"))
            QTest::qFail(qPrintable(engine.missing), __FILE__, __LINE__);
        else
            QTest::qSkip(qPrintable(engine.missing), __FILE__, __LINE__);
        return false;
    }
    // An engine absent from the hash gives an empty string and counts as ready.
    const QString error = erroresDePreparacion.value(engine.name);
    if (!error.isEmpty()) {
        QTest::qFail(qPrintable(engine.name + QStringLiteral(" not ready: ") + error), __FILE__,
                     __LINE__);
        return false;
    }
    AbrirConexion(engine.dataSource);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Unexpected message box")));
    return true;
}

void abrirTraducciones(const QString &dataSource)
{
    const QString langDb = QCoreApplication::applicationDirPath() + QStringLiteral("/lang.db");
    const QString error = registerSqliteDataSource(dataSource, langDb);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    AbrirConexionSecundaria(dataSource, {});
}

bool ejecutar(const QString &sql, const QVariantList &values)
{
    DatabaseConnection *db = ConexionPrincipal();
    if (db->execute(sql, values).ok)
        return true;
    // value(0) yields a default error, with an empty message, when the list holds none.
    qWarning("%s: %s", qPrintable(sql), qPrintable(db->lastErrors().value(0).message));
    return false;
}

int insertar(const QString &sql, const QVariantList &values)
{
    if (!ejecutar(sql, values))
        return 0;
    // A failed statement gives 0 here without reading lastInsertId.
    return ConexionPrincipal()->lastInsertId().toInt();
}

QVariant valor(const QString &sql, const QVariantList &values)
{
    Recordset rs;
    // A position below 1 is taken as an empty result, giving an invalid QVariant.
    if (!ConexionPrincipal()->execute(sql, values, &rs).ok || rs.absolutePosition() < 1)
        return {};
    return rs.value(0);
}

QString filas(const QString &sql, const QVariantList &values)
{
    Recordset rows;
    if (!ConexionPrincipal()->execute(sql, values, &rows).ok)
        return QStringLiteral("<failed>");
    QStringList texts;
    for (; !rows.eof(); rows.moveNext()) {
        QStringList cells;
        for (int i = 0; i < rows.fieldCount(); ++i) {
            const QVariant value = rows.value(i);
            // Floating values use QString::number's default form, so 2.50 prints as "2.5" and 10.0
            // as "10". A row (1, 2.5, NULL) reads "1|2.5|null".
            cells.append(value.isNull() ? QStringLiteral("null")
                         : value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float
                             ? QString::number(value.toDouble())
                             : value.toString());
        }
        texts.append(cells.join(QLatin1Char('|')));
    }
    return texts.join(QStringLiteral("; "));
}

void soltarEntornoDeDatos()
{
    DataEnvironment &environment = dtrAdedi();
    // Each command is closed and given back its stored statement, so one case's changes don't
    // carry over.
    for (const QString &name : environment.commandNames()) {
        Command &command = environment.command(name);
        command.close();
        command.setStatement(command.storedStatement());
    }
    // The connection is closed only when open; any error text is ignored.
    if (environment.isConnectionOpen()) {
        QString error;
        environment.connection(&error)->close();
    }
}

} // namespace pexalo::test
