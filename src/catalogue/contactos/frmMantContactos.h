// frmMantContactos: the company's customers and suppliers, listed, searched by
// trade name, sorted by any column, printed, created and edited. Contacts are
// neither deleted nor deactivated here. A user who holds "Solo lectura" on
// "Contactos" may browse, search, sort and print only.
#pragma once

#include "forms/MantenimientoBase.h"

#include <memory>

namespace Ui {
class frmMantContactos;
}

namespace pexalo {

class ContactVariant;

class frmMantContactos : public MantenimientoBase {
    Q_OBJECT

public:
    explicit frmMantContactos(QWidget *parent = nullptr);
    ~frmMantContactos() override;

    // The command bar by index, for the buttons and for other forms. Nuevo
    // (0) starts a new contact in any state, dropping what was being typed;
    // for a read-only user Nuevo, Editar and Guardar do nothing, as their
    // disabled buttons would, and Editar does nothing without a current row.
    void cmdMenu_Click(int index) override;
    // What the document forms' new-contact buttons call after showing the
    // form: cmdMenu_Click(0).
    void nuevoContacto();

    // Read once at load.
    bool soloLectura() const { return m_soloLectura; }

private:
    // Nuevo and Editar as the user's permission and the list allow.
    void actualizarBotones();

    std::unique_ptr<Ui::frmMantContactos> ui;
    ContactVariant *m_datos = nullptr;
    bool m_soloLectura = false;
};

} // namespace pexalo
