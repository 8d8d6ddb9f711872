// Word-processor templates as a company may leave them, for the tests of the
// printed documents: a copy of a template with some of its bookmarks gone, a
// filled document read back (one part, what its bookmarks hold, its money),
// and the commands that stand in for the converter and the printer.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace pexalo::test {

// The bytes of one part of an OOXML file ("word/document.xml"); empty when
// the file or the part cannot be read.
QByteArray parteDelArchivo(const QString &archivo, const char *parte);

// What a filled document holds in each of its bookmarks, by name.
QHash<QString, QString> textosDeMarcadores(const QString &archivo);

// A printed amount as the Spanish documents print it ("-80,03") in cents; 0
// for what is no such amount.
long long centimosImpresos(const QString &impreso);

// Copies `plantilla` to `destino` with every start of the named bookmarks
// renamed away, so the copy no longer has them. False when the copy could not
// be written or a name was not there.
bool copiarSinMarcadores(const QString &plantilla, const QString &destino,
                         const QStringList &marcadores);

// Writes a shell script the tests give the program as its converter or
// print command, its owner's to read, change and run. A script already there
// is replaced by a new file, so that one still running reads on undisturbed.
// False when it could not be written.
bool escribirGuion(const QString &ruta, const QByteArray &texto);

} // namespace pexalo::test
