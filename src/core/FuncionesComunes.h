// Business functions shared by forms of several parts of the program: the
// error box of a failed handler, single product and lot values, customer
// account balances, and the annulment of documents.
#pragma once

#include "data/DatabaseError.h"
#include "platform/MessageSink.h"

#include <QList>
#include <QString>

#include <exception>

namespace pexalo {

class DatabaseConnection;
struct ResultadoPasos;

// The message box for an error caught in a handler: a recordset without a
// current row asks the user to pick a row first; anything else shows its
// description with the warning icon.
void MostrarError(const std::exception &error);
void MostrarError(int number, const QString &description);

// One column of a product, as text; "" when the product is missing or the
// value is Null. Only the product columns the documents read are allowed.
QString ObtenerCampoProducto(int proId, const QString &column);

// The quantity of a lot when it belongs to the product; 0 otherwise.
double ObtenerCantidadLote(int proId, int lotId);

// Sums of CtaSaldo over customer movements: of the customer (every one for
// 0), up to the date when one is given ("yyyy-mm-dd", "mm-d-yy", "d/m/yyyy",
// "d/m/yy" or "d-m-yyyy"). A date that is none of them throws
// std::invalid_argument, whose words say so.
QString CalcularSaldoCliente(int empId, const QString &fecha);
QString CalcularSaldoAcumulado(int ctaId);

// The documents that AnularDocumento annuls.
enum class DocumentoAnulable { Venta, Recibo, DevolucionCompra, DevolucionVenta };

// Annuls a sale, receipt, purchase return or sales return in one transaction: the lots
// get back what the moved lines took (lines are flagged as no longer moved,
// so a second annulment moves nothing), the document is flagged annulled and,
// with the current account in use, its movement is voided. The document and
// each line's flag are claimed by conditional updates before anything is
// given back: a document annulled already, even by another workstation at the
// same moment, gives nothing back. An annulled sale's debtor entry is settled
// (nothing more is owed on it); a return gives its total back to the creditor
// or debtor entry of the document it returned, which its save lowered, unless
// that document was annulled or deleted since (its entry is settled or gone,
// and stays so). A sale is refused while a sales return that is not annulled
// returns part of it. False when refused or when the database failed (nothing
// is changed then); the reason is shown once the transaction is over.
bool AnularDocumento(DocumentoAnulable tipo, int id);

// The check before a sale's annulment is confirmed: false, with its reason
// shown, while a sales return that is not annulled returns part of it (annul
// the return first). The annulment checks again.
bool ventaAnulable(DatabaseConnection &connection, int venId);

// Tells the user why steps run in one transaction did not go through, once
// nothing holds their locks: a rule's refusal under its own title, a
// database failure in its plain words with the engine's after them.
// True when they went through.
bool MostrarResultadoPasos(const ResultadoPasos &resultado, MessageIcon iconoFalla);
// The same on a connection, without any message box: false when refused or
// failed, the database's errors in *errors (none for a refusal).
bool AnularDocumento(DatabaseConnection &connection, DocumentoAnulable tipo, int id,
                     QList<DatabaseError> *errors = nullptr);

} // namespace pexalo
