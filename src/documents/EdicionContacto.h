// Whether the user typed over the contact a document form shows: into its
// name box at any time, into its tax-id or address box once a contact was
// picked (the name box's "Tag" property holds the contact's EmpId). The form
// forgets it whenever it fills the contact itself; its save offers to write
// what was typed back to the contact.
#pragma once

#include "GuardadoDocumento.h"

#include <QObject>

#include <optional>

class QLineEdit;

namespace pexalo {

class EdicionContacto : public QObject {
    Q_OBJECT
public:
    EdicionContacto(QLineEdit *nombre, QLineEdit *ruc, QLineEdit *direccion, QObject *parent);

    bool modificados() const { return m_modificados; }
    void olvidar() { m_modificados = false; }

    // The contact's data as the boxes show them, when the user typed over a
    // picked contact and agrees to store them ("Guardar Cliente"); nothing
    // otherwise, without asking.
    std::optional<DatosContacto> aGuardar() const;

private:
    QLineEdit *m_nombre;
    QLineEdit *m_ruc;
    QLineEdit *m_direccion;
    bool m_modificados = false;
};

} // namespace pexalo
