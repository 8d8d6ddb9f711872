// The save of a return, purchase or sales return alike (its descriptor says
// which): documents of at most fifteen lines numbered one after another, each
// line's stock moved against the document returned (chosen by its id), one
// account movement per line and, with the current-account module, one per
// document linked to it and the open amount of the document returned lowered
// once by the whole save. Everything in one transaction through
// GuardadoDocumento; a stored return is never changed.
#pragma once

#include "DescriptorDevolucion.h"
#include "GuardadoDocumento.h"

#include "forms/LineasDocumento.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace pexalo {

class DatabaseConnection;

struct Devolucion {
    QString tipoDocumento;
    QString numero; // the first document's, as typed
    QDate fecha;
    int idReferido = 0;       // the document returned, as chosen
    QString numeroReferido;   // its number, as typed
    int empId = 0;
    QString login;
    // The contact data to write back, when the user agreed.
    std::optional<DatosContacto> contacto;
    QList<LineaDocumento> lineas;

    // Set by the save: each document's DevId and number, in order; each
    // line's movido once its stock moved.
    QList<int> devIds;
    QStringList numeros;
};

class GuardadoDevolucion {
public:
    GuardadoDevolucion(DatabaseConnection &connection, const DescriptorDevolucion &descriptor);

    // Stores a new return. Refused before anything is written when its lines
    // need several documents and its number is not a whole number, when a
    // line names no lot, when the document returned no longer exists or is
    // annulled, or a text is longer than its column; a lot short of an
    // outgoing quantity refuses it too. False, with its message shown once and nothing
    // written, when refused or failed.
    bool guardar(Devolucion &devolucion);

private:
    // Refuses the return of a document annulled, or gone.
    bool rechazarReferido(PasosTransaccion &pasos, const Devolucion &devolucion,
                          DocumentoReferido::Estado situacion) const;

    DatabaseConnection &m_db;
    const DescriptorDevolucion &m_d;
};

} // namespace pexalo
