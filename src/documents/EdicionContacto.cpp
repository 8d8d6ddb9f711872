/*
 * Sets a flag from the user's typing in the contact boxes; aGuardar turns it into data to write
 * back, after asking.
 */
#include "EdicionContacto.h"

#include <QLineEdit>

namespace pexalo {

EdicionContacto::EdicionContacto(QLineEdit *nombre, QLineEdit *ruc, QLineEdit *direccion,
                                 QObject *parent)
    : QObject(parent)
    , m_nombre(nombre)
    , m_ruc(ruc)
    , m_direccion(direccion)
{
    // textEdited fires on user typing only, not on setText, so the form's own fills leave the flag
    // alone.
    connect(nombre, &QLineEdit::textEdited, this, [this] { m_modificados = true; });
    for (QLineEdit *dato : {ruc, direccion}) {
        connect(dato, &QLineEdit::textEdited, this, [this] {
            if (!m_nombre->property("Tag").toString().isEmpty())
                m_modificados = true;
        });
    }
}

std::optional<DatosContacto> EdicionContacto::aGuardar() const
{
    const int empId = m_nombre->property("Tag").toString().trimmed().toInt();
    // The question comes last, so nothing is asked for an unedited or unpicked contact.
    if (!m_modificados || empId <= 0 || !GuardadoDocumento::guardarDatosCliente())
        return std::nullopt;
    return DatosContacto{empId, m_nombre->text(), m_ruc->text(), m_direccion->text()};
}

} // namespace pexalo
