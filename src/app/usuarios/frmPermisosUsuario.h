// frmPermisosUsuario: the permissions of one user, granted and revoked module
// by module. Each grant or revocation is stored at once; granting a
// permission the user already holds changes nothing and says nothing.
#pragma once

#include "data/Recordset.h"

#include <QDialog>
#include <QString>

#include <memory>

class QResizeEvent;

namespace Ui {
class frmPermisosUsuario;
}

namespace pexalo {

class RecordsetModel;

class frmPermisosUsuario : public QDialog {
    Q_OBJECT

public:
    // The user whose permissions are kept: its id and its login as the users
    // form shows them.
    frmPermisosUsuario(int usuId, const QString &login, QWidget *parent = nullptr);
    ~frmPermisosUsuario() override;

    // Atras and the close box unload the form: its recordsets are released.
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The word-wrapped descriptions take the lines their width needs: the
    // window keeps the height that leaves the grid above the buttons.
    void ajustarAlto();
    void CargarGrilla();
    void CargarModulos();
    // A module chosen (by the user or by a row of the grid): its permissions
    // fill dtcPermisos.
    void dtcModulos_Click();
    void dtcPermisos_Click();
    void dtgLista_RowColChange(int row);
    // usuario_permiso_insertar or usuario_permiso_eliminar for the chosen
    // module and permission, then the grid again.
    void aplicar(const QString &consulta);

    std::unique_ptr<Ui::frmPermisosUsuario> ui;
    int m_usuId = 0;
    RecordsetModel *m_modelo = nullptr;
    Recordset m_lista;
    Recordset m_modulos;
    Recordset m_permisos;
};

} // namespace pexalo
