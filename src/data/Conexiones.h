// The program's two connections (the company database and the translations)
// and the functions every form uses to read and write through them. A database
// failure is shown here, in one box (its sentence and the engine's "Error
// número: " lines), and the caller goes on.
// Inside a transaction the boxes wait until it has ended (rolled back, as a
// failure inside it ends it), so that no box holds the transaction's locks.
#pragma once

#include "DatabaseConnection.h"
#include "KeyRange.h"
#include "ProgramColumns.h"
#include "Recordset.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <stdexcept>

namespace pexalo {

struct FallaDatos;

// A connection that could not be opened; start-up reports it and ends.
// what() holds the driver's words.
class ConnectionError : public std::runtime_error {
public:
    // Known only by the driver's words and number (0 for none).
    explicit ConnectionError(const std::string &driverWords, int nativeCode = 0);
    // Opened, then its preparation failed, of a kind the engine told.
    ConnectionError(const std::string &what, const FallaDatos &failure);

    // Why, in the kinds the user is told (MensajesDatos.h).
    FallaDatos failure() const;

private:
    std::optional<ErrorKind> m_kind;
    QList<DatabaseError> m_errors;
    int m_nativeCode = 0;
};

// The company database holds a key the program cannot carry (KeyRange.h),
// found before anything was written into it: start-up tells it
// (mensajeClaveFueraDeRango) and ends. what() holds the same words.
class KeyOutOfRangeError : public ConnectionError {
public:
    explicit KeyOutOfRangeError(const KeyOutOfRange &found);
    const KeyOutOfRange &found() const { return m_found; }

private:
    KeyOutOfRange m_found;
};

// The open connections, or nullptr when unset.
DatabaseConnection *ConexionPrincipal();
DatabaseConnection *ConexionSecundaria();

// The password, when given, is passed to the driver (never kept in a data-source file).
// A database of an earlier version, or whose columns the program keeps
// another tool left empty, is brought up to date first (SchemaInstaller.h),
// telling its progress; one that holds a key beyond the range the program
// carries is refused before that (KeyOutOfRangeError), nothing in it changed,
// and one whose version could not be read is not opened (ConnectionError,
// with that read's failure).
void AbrirConexion(const QString &dataSource, const QString &password = {},
                   const WorkProgress &progress = {});
void CerrarConexion();
void AbrirConexionSecundaria(const QString &dataSource, const QString &password);
// The translation connection otherwise lasts as long as the process.
void CerrarConexionSecundaria();

// Runs a saved query by name with its parameters in order. Returns the
// records affected (-1 for a query that returns rows, which land in rs);
// 0 and an unopened rs on failure, *ok telling the two apart.
int EjecutarConsulta(const QString &nombre, Recordset &rs, const QVariantList &parametros,
                     bool *ok = nullptr);

// Opens a statement with bound values into rs; an action statement runs and
// leaves rs closed. False (after the error boxes) when it failed.
bool AbrirRecordset(const QString &sql, Recordset &rs, const QVariantList &valores = {});
void CerrarRecordset(Recordset &rs, bool liberar = true);
bool AbrirRecordsetSecundario(const QString &sql, Recordset &rs, const QVariantList &valores = {});
void CerrarRecordsetSecundario(Recordset &rs, bool liberar = true);

// The key the engine gave the main connection's last insert.
QVariant UltimoIdInsertado();

// The box of the query functions for the connection's last failure: its
// plain sentence, then the engine's number and words, once the open
// transaction, if any, has ended. `sql` tells whether it read or wrote.
void MostrarFallaConsulta(DatabaseConnection &connection, const QString &sql);

} // namespace pexalo
