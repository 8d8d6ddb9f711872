// The data side of the users maintenance: the list of users without their
// stored passwords, and the save (GuardadoUsuario), which keeps a stored
// password the user did not retype, stores a typed one only as its hash, and
// refuses a login already taken and a save that would leave no active
// administrator.
#pragma once

#include "forms/MaintenanceVariant.h"
#include "forms/UnboundVariant.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;

namespace pexalo {

// The controls of frmMantUsuarios the save reads and the row change sets.
struct UsuariosControls {
    QLineEdit *codigo = nullptr;   // txtFields(0): UsuId, empty for a new user
    QLineEdit *login = nullptr;    // txtFields(1)
    QLineEdit *password = nullptr; // txtFields(2): only ever what the user types
    QLineEdit *nombre = nullptr;   // txtFields(3)
    QCheckBox *desactivado = nullptr;
    QAbstractButton *permisos = nullptr;
};

class UsuariosVariant : public MaintenanceVariant {
public:
    explicit UsuariosVariant(UsuariosControls controls);
    ~UsuariosVariant() override;

    // The statement of the users' list: every user by name, no password.
    static UnboundTable tabla();

    void attach(const MaintenanceView &view) override;
    void showAll() override;
    void search(const QString &text) override;
    bool sort(const QString &field, bool descending) override;
    void addNew() override;
    // Duplicate when another user has the login, letter case aside; Failed,
    // once told, when the save would leave no active administrator, the
    // password could not be hashed or the database refused.
    SaveResult save() override;
    // The list is read again, which shows its first row.
    void cancel() override;
    void unload() override;
    void handOver(QWidget *report) override;

private:
    void rowShown();

    UsuariosControls m_controls;
    UnboundVariant m_list;
    MaintenanceView m_view;
    // Set by the user's own edits of the password box, cleared whenever a
    // row or a new record is shown.
    bool m_passwordTyped = false;
};

} // namespace pexalo
