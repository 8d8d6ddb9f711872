// frmMantUsuarios: the users of the program, kept by an administrator on the
// maintenance form pattern with a bar of its own (no search, print or
// deletion). It never shows a stored password: the password box holds only
// what is typed into it, and a user saved with it untouched keeps the stored
// one. It opens frmPermisosUsuario for the user shown.
#pragma once

#include "forms/MantenimientoBase.h"

#include <memory>

namespace Ui {
class frmMantUsuarios;
}

namespace pexalo {

class frmMantUsuarios : public MantenimientoBase {
    Q_OBJECT

public:
    explicit frmMantUsuarios(QWidget *parent = nullptr);
    ~frmMantUsuarios() override;

private:
    // Shows the permissions of the user in the code box, modally.
    void cmdPermisos_Click();

    std::unique_ptr<Ui::frmMantUsuarios> ui;
};

} // namespace pexalo
