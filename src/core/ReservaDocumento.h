// The credit document a return refers to (a sale or a purchase), read and held
// for the rest of the open transaction before anything is given back to or
// taken from its debtor or creditor entry: its annulment or deletion on another
// workstation waits for this one and then finds what it did, or this one waits
// and finds it annulled or gone.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace pexalo {

class PasosTransaccion;
class Recordset;

struct DocumentoReferido {
    enum class Estado { Vivo, Anulado, Inexistente };

    // Where such a document lies: its table, its key and its annulled flag
    // (empty for a document that is deleted rather than annulled).
    QString tabla;
    QString columnaId;
    QString columnaAnulado;

    static DocumentoReferido venta();
    static DocumentoReferido compra();

    // Reads the document by its key with PasosTransaccion::leerBloqueando
    // and tells its state; the columns asked for come into `fila` after the
    // annulled flag (from index 1). nullopt when the read failed, the steps
    // holding why.
    std::optional<Estado> tomar(PasosTransaccion &pasos, const QVariant &id,
                                const QStringList &columnas = {},
                                Recordset *fila = nullptr) const;
};

} // namespace pexalo
