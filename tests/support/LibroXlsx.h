// Reads an .xlsx workbook the way a reader independent of ours does
// (openpyxl, through leer_libro.py), for tests that check what a user's
// spreadsheet program would find in the file.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace pexalo::test {

// The workbook as leer_libro.py describes it; an empty object with *error set
// when it could not be read.
QJsonObject leerLibro(const QString &path, QString *error);

// One cell of a worksheet of that description ("A1"); empty when unwritten.
QJsonObject celdaLibro(const QJsonObject &libro, const QString &hoja, const QString &celda);

// What lies at a path of keys and array indices joined by "/"
// ("worksheets/Hoja1/B2/value", "charts/Gráfico1/0/title"); Null where
// nothing does.
QJsonValue valorLibro(const QJsonObject &libro, const QString &ruta);

} // namespace pexalo::test
