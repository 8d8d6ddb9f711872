// The steps of one save, annulment or deletion inside one transaction: saved
// queries by name with their parameter count checked, statements with their
// values bound, reads and the engine's new keys. The first refusal or database
// failure is kept with its words, the body stops, and the whole transaction
// rolls back. Nothing here shows a message box: the caller shows the result
// once the transaction has ended, so that no box waits holding its locks.
#pragma once

#include "CommitMark.h"
#include "IdiomaMensajes.h"
#include "MensajesDatos.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace pexalo {

class DatabaseConnection;
class Recordset;

struct ResultadoPasos {
    enum class Falla {
        Ninguna,
        Rechazo,   // refused by a rule: motivo under titulo, nothing written
        BaseDatos, // the database failed or stayed busy: motivo holds its words
    };
    Falla falla = Falla::Ninguna;
    QString motivo;
    QString titulo;
    // A database failure: the engine's own words behind the plain motivo
    // (detalleFalla, MensajesDatos.h); empty when the program's words alone
    // tell it.
    QString detalle;
    // The language of a refusal's words: its title is shown in the same one.
    IdiomaMensajes idioma = IdiomaMensajes::Elegido;

    bool ok() const { return falla == Falla::Ninguna; }
};

class PasosTransaccion {
public:
    // What the steps do, for the words of a failure (a save, an annulment...).
    explicit PasosTransaccion(DatabaseConnection &connection,
                              Operacion operacion = Operacion::Guardar);

    // Runs the body in one transaction of the connection (joining the
    // caller's when one is open): committed when it returns true, rolled
    // back otherwise or when the commit fails. A transaction of its own that
    // the engine ended to break a deadlock or a serialization conflict runs
    // again from the start, up to vecesEnConflicto runs in all, after a short
    // random wait, before its result is given; so the body must set
    // everything it hands out afresh on each run. When the server went away
    // at the commit of its own transaction, the result says what its mark
    // found once connected again (CommitMark.h): kept (a success), not kept,
    // or not known.
    ResultadoPasos enTransaccion(const std::function<bool()> &cuerpo);
    // The runs a transaction in conflict is given before the user hears of it.
    static constexpr int vecesEnConflicto = 5;
    // The pause before run vez + 1 of a transaction in conflict.
    static void esperarTrasConflicto(int vez);

    // The steps of a body. Each returns false once something failed or was
    // refused; the body then stops and returns false.
    // A saved query by name, its parameter count checked; rows into *filas,
    // the rows it changed into *filasAfectadas.
    bool consulta(const QString &nombre, const QVariantList &valores, Recordset *filas = nullptr,
                  int *filasAfectadas = nullptr);
    bool ejecutar(const QString &sql, const QVariantList &valores, int *filasAfectadas = nullptr);
    bool leer(const QString &sql, const QVariantList &valores, Recordset &filas);
    // A read (a SELECT) that also holds the rows it found until the
    // transaction ends: what it read cannot change meanwhile, and another
    // transaction taking them waits for this one. The first step of a body
    // that depends on another document's state.
    bool leerBloqueando(const QString &sql, const QVariantList &valores, Recordset &filas);
    // The key the engine gave the last insert; 0 (and failed) when none.
    int ultimoId();
    // Ends the body with a refusal: nothing is written, the message says why.
    // The title is Spanish; whoever shows the message translates it, unless
    // the words are a text the form keeps Spanish in every language.
    bool rechazar(const QString &motivo, const QString &titulo = QStringLiteral("Atención"),
                  IdiomaMensajes idioma = IdiomaMensajes::Elegido);
    // Refuses when the read finds a row (another document that keeps this
    // one): `motivo`'s %1 names the first row by its number, the first
    // column, or by its key, the second, when it has none. True when nothing
    // was found.
    bool rechazarSiHay(const QString &sql, const QVariantList &valores, const QString &motivo,
                       const QString &titulo = QStringLiteral("Atención"));
    // Ends the body with the connection's last failure told in plain words
    // (MensajesDatos.h), or with a failure a service described in words.
    bool fallar();
    bool fallar(const QString &motivo, const QString &detalle = {});

    const ResultadoPasos &resultado() const { return m_resultado; }

private:
    // One run of the body, its result in m_resultado; a transaction of its
    // own marks its commit.
    void intentar(const std::function<bool()> &cuerpo, bool propia);
    // The result of a commit whose answer was lost, from what its mark found.
    void contarDesenlace(CommitMark::Outcome desenlace);

    DatabaseConnection &m_db;
    Operacion m_operacion;
    ResultadoPasos m_resultado;
};

// The same for a body that takes the steps as its argument.
ResultadoPasos enTransaccion(DatabaseConnection &connection,
                             const std::function<bool(PasosTransaccion &)> &cuerpo,
                             Operacion operacion = Operacion::Guardar);

} // namespace pexalo
