#include "ConsultasPrueba.h"

#include "TestEngines.h"

#include "data/Conexiones.h"
#include "data/DataEnvironment.h"
#include "data/SchemaInstaller.h"

#include <QStringList>
#include <QTest>

namespace pexalo::test {

void instalarEsquemas()
{
    for (const TestEngine &engine : testEngines()) {
        if (!engine.missing.isEmpty())
            continue;
        AbrirConexion(engine.dataSource);
        QString error;
        QVERIFY2(installSchema(*ConexionPrincipal(), &error), qPrintable(error));
        CerrarConexion();
    }
}

bool ejecutar(const QString &sql, const QVariantList &values)
{
    DatabaseConnection *db = ConexionPrincipal();
    if (db->execute(sql, values).ok)
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(db->lastErrors().value(0).message));
    return false;
}

int insertar(const QString &sql, const QVariantList &values)
{
    if (!ejecutar(sql, values))
        return 0;
    return ConexionPrincipal()->lastInsertId().toInt();
}

QVariant valor(const QString &sql, const QVariantList &values)
{
    Recordset rs;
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
    for (const QString &name : environment.commandNames()) {
        Command &command = environment.command(name);
        command.close();
        command.setStatement(command.storedStatement());
    }
    if (environment.isConnectionOpen()) {
        QString error;
        environment.connection(&error)->close();
    }
}

} // namespace pexalo::test
