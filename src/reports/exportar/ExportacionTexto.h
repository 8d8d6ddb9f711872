// The data sets the export offers and the writer of tab-separated text that
// a spreadsheet program opens: a header line of field names, then one line
// per row, every line ended by CR LF.
#pragma once

#include <QChar>
#include <QList>
#include <QString>

namespace pexalo {

class Dialect;
class Recordset;

struct ConjuntoExportable {
    QString titulo;
    QString sql;
};

// The five fixed data sets, in the order the dialog offers them, as the
// engine of `dialect` is to run them. Every engine writes the same file: the
// columns are named as the schema spells them, and the rows come in one
// order, each set's own (by key; the general stock, which has none, by all
// of its columns).
QList<ConjuntoExportable> conjuntosExportables(const Dialect &dialect);

// Writes the rows from the recordset's current one to its end. Null is an
// empty value; a TAB, CR or LF inside a value becomes a blank, so that every
// row stays one line of the same columns. UTF-8 with a byte-order mark, for
// spreadsheet programs to read it as such. Written whole or not at all: on
// failure a file already there keeps what it held. A data set without rows
// writes its header alone, and that counts as written. The program's open
// database (or its -wal or -shm) is never written: false.
bool writeRecordsetToFile(const Recordset &rsExport, const QString &fileName, QChar cDelimeter);

} // namespace pexalo
