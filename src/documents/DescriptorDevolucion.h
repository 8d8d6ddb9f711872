// What one kind of return makes of the return form and its save, as data: a
// purchase return sends goods back to a supplier out of the purchase's
// warehouse; a sales return takes them back from a customer into the sale's.
// The tables, saved queries, referenced document, contact kind, stock movement,
// account and open-amount entry are all that differ.
#pragma once

#include "core/ReservaDocumento.h"
#include "forms/ConfiguracionDocumento.h"
#include "documents/MovimientoStock.h"

#include <QString>

namespace pexalo {

struct DescriptorDevolucion {
    // The account a return posts to, each with its own order of amounts.
    enum class Cuenta { Proveedor, Cliente };

    // The document-entry configuration and the line rules.
    TipoDocumento tipo;
    // The entry form's registry name.
    QString formulario;

    // The return's rows: header and lines, their saved queries, and the
    // header's column that keeps the id of the document returned.
    QString tabla;
    QString tablaLineas;
    QString campoMovido;
    QString consultaInsertar;
    QString consultaLinea;

    // The document returned: its table, id and annulled flag (a return
    // against an annulled or deleted one is refused), number (as the return
    // row also stores it), date and warehouse; its lines with their amount,
    // quantity and moved flag; the width of its number in the return's row.
    DocumentoReferido referido;
    QString campoNumeroReferido;
    int largoNumeroReferido = 12;
    QString campoFechaReferida;
    QString campoDeposito;
    QString tablaLineasReferidas;
    QString campoImporteReferido;
    QString campoCantidadReferida;
    QString campoMovidoReferido;
    // "Compra:" / "Doc.Vta.:", the refusal when no such document exists and
    // the one when it is annulled ("%1" its number).
    QString etiquetaReferencia;
    QString noExiste;
    QString anulado;
    // Asked when several documents share the typed number.
    QString eligeReferido;

    // The contact: the pick list's kind and the box's label.
    QString tipoContacto;
    QString etiquetaContacto;

    // A line's stock movement against the document returned.
    ResultadoStock (MovimientoStock::*mover)(int idReferido, const LineaStock &linea) = nullptr;

    // The account; whether a line's amount on it is the product's current
    // cost (else the line's price); the open-amount entry the save lowers,
    // keyed by contact and the document returned.
    Cuenta cuenta = Cuenta::Proveedor;
    bool importeConCosto = true;
    QString tablaPendiente;
};

DescriptorDevolucion devolucionCompra();

} // namespace pexalo
