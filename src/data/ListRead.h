// A long list read for a grid in its statement's order: the first rows at
// once, the rest on a thread of its own, so that the grid shows its first
// screen before the whole list is read, and has the whole list soon after.
#pragma once

#include "DatabaseConnection.h"
#include "MensajesDatos.h"
#include "Recordset.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QObject;
struct sqlite3;

namespace pexalo {

class ListRead {
public:
    ~ListRead();
    ListRead(const ListRead &) = delete;
    ListRead &operator=(const ListRead &) = delete;

    // Rows already read in full (a list read inside a transaction, or one
    // shorter than its first rows).
    static std::unique_ptr<ListRead> complete(const Recordset &rows);
    // Runs the statement on a read-only connection of its own to the SQLite
    // file and reads its first `firstRows` rows now, the rest once the list
    // is waited for or watched (wait(), whenComplete()): a list read ahead of
    // its grid leaves the machine to the work done meanwhile. Values reach it
    // as they reach the program's connection, and come back as that
    // connection gives them (typed by their columns' declared types).
    // nullptr, with *falla set, when the file or the statement cannot be
    // opened.
    static std::unique_ptr<ListRead> start(const QString &file, const QString &sql,
                                           const QVariantList &values, int firstRows,
                                           FallaDatos *falla);
    // A read-only connection of its own to the SQLite file, as start() opens
    // one, with the file's schema read: opened ahead of a list, on any
    // thread, it leaves start() only the list's rows to read. nullptr, with
    // *falla set, when the file cannot be opened.
    struct CloseConnection {
        void operator()(sqlite3 *database) const;
    };
    using OwnConnection = std::unique_ptr<sqlite3, CloseConnection>;
    static OwnConnection openOwn(const QString &file, FallaDatos *falla);
    // start() on a connection openOwn() opened.
    static std::unique_ptr<ListRead> start(OwnConnection database, const QString &sql,
                                           const QVariantList &values, int firstRows,
                                           FallaDatos *falla);
    // A server's list whose first rows are read: the whole statement runs on
    // a connection of its own to the same database, opened with `source` on
    // the reading thread. Dropping the read waits for the statement to end.
    static std::unique_ptr<ListRead> startOnServer(const Recordset &firstRows,
                                                   const DatabaseConnection::Source &source,
                                                   const QString &sql, const QVariantList &values);

    const Recordset &firstRows() const { return m_first; }
    bool isComplete() const;
    // Waits for the rest and gives every row, the first ones included. A
    // read that failed midway gives the rows read before, and its failure.
    Recordset wait();
    std::optional<FallaDatos> falla() const;
    // `done` runs in `context`'s thread once every row is read; it does not
    // run when the context is gone by then. The context must outlive the
    // read (the read stops and waits for its thread when dropped).
    void whenComplete(QObject *context, std::function<void()> done);

private:
    ListRead() = default;
    struct Rest;

    Recordset m_first;
    std::unique_ptr<Rest> m_rest;
};

// Through the program's connection (Conexiones.h):

// The ORDER BY terms that list rows as the grids order a text column
// (RowOrder.h), ties by the key, where the engine orders so: the embedded
// SQLite file, through the program's collation (SqliteFunctions.h), and a
// PostgreSQL database through the ICU collation its schema creates; an index
// may hold either. Empty elsewhere: those lists are ordered once read. Rows
// that another tool wrote into the SQLite file meanwhile get their collation
// keys first (ProgramColumns.h), so that the list holds them in their place.
QString OrdenDeGrilla(const QString &columna, const QString &clave);
// The same for a column of dates or numbers, which the engines the program
// writes to all order as the grids do.
QString OrdenDeGrillaPorValor(const QString &columna, const QString &clave);

// The rows AbrirLista reads at once: more than a screen of the tallest grid.
constexpr int primerasFilasLista = 200;

// The SQLite file AbrirLista reads lists from on connections of their own
// (ListRead::start); empty where it reads them through the program's
// connection: a server, an in-memory database, or a transaction open.
QString ArchivoListasPropias();

// Opens a grid's long list: its first rows now and the rest as they are
// read, on a connection of its own (the embedded SQLite file read from its
// first row; on a server, the statement run whole once its first rows are
// read through the program's connection). Inside a transaction, which only
// the program's connection sees, every row now. nullptr (after the error
// boxes) when the statement failed.
std::unique_ptr<ListRead> AbrirLista(const QString &sql, const QVariantList &valores = {});

// Shows, in the box of a failed statement, a failure met after the statement
// ran (the rest of a list that could not be read): the list was not read.
void MostrarErrorBaseDatos(const FallaDatos &falla);

} // namespace pexalo
