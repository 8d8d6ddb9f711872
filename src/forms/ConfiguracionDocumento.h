// What each document form makes of the document-entry
// pattern, as data: its command bar, header boxes and their typing limits,
// what a new document clears, what editing and storing switch on and off, the
// number proposal, the owner look-up, the required data and the shortcut
// buttons. Statements take the document's identifier as their one value.
#pragma once

#include "data/IdiomaMensajes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace pexalo {

enum class TipoDocumento { Compra, DevolucionCompra, Remito, Venta, DevolucionVenta, Presupuesto };

struct ConfiguracionDocumento {
    // What a button of the command bar does. Imprimir, Modificar and Enviar
    // work on a stored document: they are offered only while one is shown.
    enum class Comando {
        Nuevo,
        Editar,
        Guardar,
        GuardarNuevo,
        Cancelar,
        Imprimir,
        Modificar,
        Enviar,
        Atras,
    };

    struct Boton {
        Comando comando;
        QString caption;
        QString toolTip;
    };

    // One item of the required-data message, tested in the order of the list.
    struct Requisito {
        enum class Prueba {
            TextoVacio,        // the box `control` holds no text
            SinValor,          // the data combo `control` has nothing chosen
            SinContacto,       // the box `control`'s Tag (the contact) is empty or "0"
            SinLineas,         // the line list is empty
            DocumentoReferido, // `control` empty: texto; else `sentencia` finds no row: textoNoExiste
            OpcionSinValor,    // the option `opcion` is chosen and the combo `control` is not
        };
        Prueba prueba;
        QString control;
        QString texto;
        QString sentencia{};
        QString textoNoExiste{};
        QString opcion{};
    };

    // A small button that shows a maintenance form, as its menu item does.
    struct Atajo {
        QString boton;
        QString toolTip;
        QString formulario;
    };

    TipoDocumento tipo;
    QList<Boton> botones{}; // cmdMenu_0, cmdMenu_1, ...
    // The typing limit of each txtFields box by index; txtFields_0 (the
    // identifier) is never typed in.
    QList<int> largos{};
    // The line list.
    QString lista{};
    // Nuevo: emptied (a box's Tag with its text) and enabled; enabled keeping
    // their value. Every txtFields box but the identifier is emptied and
    // enabled, and the date enabled and set to today, besides these.
    QStringList nuevoVacia{};
    QStringList nuevoHabilita{};
    // Editar, for its owner: enabled and disabled (the date is enabled too).
    // Empty in the forms without Editar.
    QStringList edicionHabilita{};
    QStringList edicionInhabilita{};
    // Locked once the document is stored or shown, besides every txtFields
    // box and the date.
    QStringList consultaInhabilita{};
    // The kind's documents' numbers, newest first; empty: no number proposed.
    QString sentenciaNumero{};
    // The stored document's row, and its UsuLogin. The quote form gives its
    // own row statement, the quote store's, which adds the customer's name.
    QString sentenciaDocumento{};
    QString sentenciaLogin{};
    // Editar's refusal for another user's document.
    QString rechazoEditar{};
    QList<Requisito> requisitos{};
    QList<Atajo> atajos{};
    // Controls whose texts pass through Traducir at load; the window caption
    // is translated in every form.
    QStringList traducidos{};

    bool tieneEditar() const;
    bool tieneComando(Comando comando) const;
    // The language of what the form shows: the chosen one where it
    // translates its controls, Spanish where it translates none.
    IdiomaMensajes idioma() const;

    static ConfiguracionDocumento de(TipoDocumento tipo);
};

} // namespace pexalo
