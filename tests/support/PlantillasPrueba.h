// Word-processor templates as a company may leave them, for the tests of the
// printed documents: a copy of a template with some of its bookmarks gone.
#pragma once

#include <QString>
#include <QStringList>

namespace pexalo::test {

// Copies `plantilla` to `destino` with every start of the named bookmarks
// renamed away, so the copy no longer has them. False when the copy could not
// be written or a name was not there.
bool copiarSinMarcadores(const QString &plantilla, const QString &destino,
                         const QStringList &marcadores);

} // namespace pexalo::test
