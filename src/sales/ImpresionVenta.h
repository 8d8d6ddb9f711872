// The printed sale or sales-return document: the company's template filled
// through its bookmarks with the document's header and at most fifteen of its
// lines not printed yet, sent in two copies; the lines sent (or perhaps sent,
// when the print command may have queued them before it failed) are then
// marked printed in a small transaction of their own, so a document is never
// printed twice. The figures add up on paper (ImporteImpreso.h): a line's
// amount is its quantity times its price rounded to the cent, the subtotal
// the sum of the printed amounts, the VAT rounded on the printed subtotal,
// the total the printed subtotal plus the printed VAT; a price keeps every
// decimal it has, two at least. Dates in the chosen language; a template that
// lacks a bookmark the document needs (the header, a printed line's, a total)
// prints nothing and marks nothing.
#pragma once

#include "GuardadoVenta.h"

#include "core/FuncionesComunes.h"
#include "office/SalidaDocumentos.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace pexalo {

class DatabaseConnection;

class ImpresionVenta {
public:
    enum class Clase { Venta, DevolucionVenta };

    ImpresionVenta(DatabaseConnection &connection, Clase clase,
                   ComandosSalida comandos = ComandosSalida::deAjustes());

    // Fills, sends and marks. The reason in words when the document was not
    // sent (its lines then stay unprinted: a bookmark missing from the
    // template, named with it, among the reasons) or its lines could not be
    // marked. When the print command may have queued it all the same, its
    // lines are marked as a sent document's, the words tell the user to look
    // at the print queue, and *quizaEnviado is set.
    std::optional<QString> imprimir(const DocumentoImpreso &documento,
                                    bool *quizaEnviado = nullptr);

    // The template in the database's folder: factura.dotx or devolucion.dotx.
    QString plantilla() const;

    // Runs every few tens of milliseconds while the document is converted
    // and handed to the print command (SalidaDocumentos::mientrasEspera).
    std::function<void()> mientrasImprime;

private:
    DatabaseConnection &m_db;
    Clase m_clase;
    ComandosSalida m_comandos;
};

// What follows a print: "¿El documento se imprimió correctamente?"; on No,
// the offer to annul it and start a new one, which an administrator must
// confirm. Both questions are in the chosen language, as their buttons are.
// The document is then annulled as tipoAnulacion (a sale or a sales return);
// true when it was, and the form starts a new one.
bool anularTrasImpresion(DocumentoAnulable tipoAnulacion, int id,
                         const std::function<bool()> &confirmarAdministrador);

// The whole print of a form's document: the print itself, with a window that
// says it is printing while the print command takes its time (its failure
// shown, the program going on), and the questions that follow, also after a
// print that may have come out. True when the document was annulled.
bool imprimirDocumentoVenta(ImpresionVenta::Clase clase, const DocumentoImpreso &documento,
                            const std::function<bool()> &confirmarAdministrador);

} // namespace pexalo
