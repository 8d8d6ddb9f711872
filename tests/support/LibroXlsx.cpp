/*
 * Runs leer_libro.py under python3 on a workbook and parses the JSON it prints into an object. Two
 * lookups read that object: one worksheet cell, or any value along a slash-joined path of keys and
 * array indices.
 */
#include "LibroXlsx.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace pexalo::test {

QJsonObject leerLibro(const QString &path, QString *error)
{
    // The system's interpreter holds the distribution's openpyxl, whatever
    // other python3 comes first in PATH.
    QString python = QStandardPaths::findExecutable(QStringLiteral("python3"),
                                                    {QStringLiteral("/usr/bin")});
    // When /usr/bin has no python3, the first one in PATH is used.
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess reader;
    reader.start(python, {QStringLiteral(PEXALO_TEST_SUPPORT_DIR "/leer_libro.py"), path});
    // Allows three minutes; a timeout, crash or nonzero exit all report the process error and the
    // script's stderr.
    if (!reader.waitForFinished(180000) || reader.exitStatus() != QProcess::NormalExit
        || reader.exitCode() != 0) {
        *error = QStringLiteral("leer_libro.py failed: ") + reader.errorString() + QLatin1Char(' ')
            + QString::fromUtf8(reader.readAllStandardError());
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(reader.readAllStandardOutput(), &parse);
    if (parse.error != QJsonParseError::NoError) {
        *error = parse.errorString();
        return {};
    }
    return document.object();
}

QJsonObject celdaLibro(const QJsonObject &libro, const QString &hoja, const QString &celda)
{
    // Each missing level yields an empty object, so a missing sheet or cell ends as an empty
    // object.
    return libro.value(QStringLiteral("worksheets")).toObject().value(hoja).toObject().value(celda).toObject();
}

QJsonValue valorLibro(const QJsonObject &libro, const QString &ruta)
{
    QJsonValue valor = libro;
    for (const QString &paso : ruta.split(QLatin1Char('/'))) {
        bool esIndice = false;
        const int indice = paso.toInt(&esIndice);
        // A number is taken as an index only on an array; on an object "0" is looked up as the key
        // "0".
        if (valor.isArray() && esIndice)
            valor = valor.toArray().at(indice);
        else if (valor.isObject())
            valor = valor.toObject().value(paso);
        else
            return QJsonValue::Null;
    }
    // An index past the end or an absent key leaves Undefined, which is returned as Null like any
    // other dead end.
    return valor.isUndefined() ? QJsonValue(QJsonValue::Null) : valor;
}

} // namespace pexalo::test
